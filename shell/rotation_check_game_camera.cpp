/*
 * Polls the device orientation each update and sets the main camera's size only when it has to
 * change.
 */
#include "shell/rotation_check_game_camera.h"

#include "engine/core/screen.h"
#include "engine/render/camera.h"

namespace oak {

void RotationCheckGameCamera::Update() {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  using O = engine::ScreenOrientation;
  const O o = engine::Screen::orientation();
  // Any size but 5.7 counts as landscape: a camera at 5.0 goes to 5.7 in portrait but stays 5.0 in
  // landscape.
  const bool portraitSize = cam->orthographicSize() == kPortraitSize;
  if (!portraitSize && (o == O::Portrait || o == O::PortraitUpsideDown || o == O::FaceUp))
    cam->SetOrthographicSize(kPortraitSize);
  else if (portraitSize && (o == O::LandscapeLeft || o == O::LandscapeRight))
    cam->SetOrthographicSize(kLandscapeSize);
}

}  // namespace oak
