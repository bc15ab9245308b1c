/*
 * Renders the sibling Camera into a temporary texture, then has Blur write the softened picture
 * into the caller's target.
 */
#include "engine/render/camera_blur.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/blur.h"
#include "engine/render/camera.h"

namespace engine {

bool CameraBlur::Capture(const RenderTexture& target) {
  Camera* cam = gameObject() ? gameObject()->Get<Camera>() : nullptr;
  if (!cam) {
    Log::Error("[Blur] CameraBlur needs a Camera on its object");
    return false;
  }
  if (!target) {
    Log::Error("[Blur] CameraBlur.Capture without a target texture");
    return false;
  }
  // Matching the target's size gives the camera its aspect while rendering and spares the blur any
  // resampling.
  RenderTexture temp(target.width(), target.height(), 0);
  RenderTexture previous = cam->targetTexture();
  cam->SetTargetTexture(temp);
  cam->Render();
  // Put back before blurring, so a failed blur still leaves the camera as it was.
  cam->SetTargetTexture(previous);
  bool ok = Blur::Apply(temp, target, radius_, iterations_);
  temp.Release();
  return ok;
}

}  // namespace engine
