#pragma once
// An orthographic 2D camera. It looks down +z from its position (z only counts as distance);
// `orthographicSize` is half the height of the view in world units, and the width follows the
// aspect of its pixel rectangle. Cameras draw in ascending `depth` (then creation order); each
// draws the world renderers whose object layer is in its culling mask, then the draw sources
// (UI canvases) of its depth.
//
// Coordinate spaces:
//   world     - units, y up;
//   viewport  - 0..1 over the camera's rectangle, (0, 0) bottom-left; z = distance from camera;
//   screen    - pixels of the screen (or the target texture), (0, 0) bottom-left, y up, like
//               Screen::safeArea and pointer positions; z = distance from camera.
// Draw commands use target pixels with the origin at the top left: y_draw = height - y_screen.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/layer_mask.h"
#include "engine/render/render_registry.h"
#include "engine/render/render_texture.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  Camera();
  Camera(const Camera& other);
  ~Camera() override;
  ENGINE_CLONEABLE(Camera)

  float depth() const { return depth_; }
  // Not-a-number counts as 0 (it would break the ordering).
  void SetDepth(float d);
  float orthographicSize() const { return orthographicSize_; }
  // Clamped to a small positive value: a zero size would divide by zero. NaN keeps 5.
  void SetOrthographicSize(float s);
  bool orthographic() const { return true; }
  // Normalised viewport rectangle (0..1, bottom-left origin); clamped to the unit square,
  // ignored when not finite.
  Rect rect() const { return rect_; }
  void SetRect(Rect r);
  Color backgroundColor() const { return background_; }
  void SetBackgroundColor(Color c) { background_ = c; }
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
  uint32_t cullingMask() const { return cullingMask_; }
  void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }
  // Renders into a texture instead of the screen (Render() does it on demand).
  RenderTexture targetTexture() const { return target_; }
  void SetTargetTexture(const RenderTexture& rt) { target_ = rt; }
  // The main camera is the first enabled camera flagged main.
  bool isMain() const { return isMain_; }
  void SetMain(bool m) { isMain_ = m; }

  // Pixels of the target (screen or target texture).
  int targetWidth() const;
  int targetHeight() const;
  // The camera's rectangle in screen pixels (bottom-left origin).
  Rect pixelRect() const;
  int pixelWidth() const { return static_cast<int>(pixelRect().width); }
  int pixelHeight() const { return static_cast<int>(pixelRect().height); }
  float aspect() const;

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  // Orthographic: the origin is the screen point on the camera's plane, the direction +z.
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ViewportPointToRay(Vector3 viewport) const;
  // A point seen by `from` to the point at the same viewport place of `to` (a HUD icon's
  // position in an effect camera's world), keeping the distance from the camera.
  static Vector3 ConvertPoint(const Camera& from, const Camera& to, Vector3 worldInFrom);

  // Draws this camera into its target texture now (nothing without one). Works headless.
  void Render();

  static Camera* main();
  // Enabled cameras on active objects, in drawing order.
  static void GetAllCameras(std::vector<Camera*>& out);
  static int allCamerasCount();
  static const std::vector<Camera*>& Registered() { return RenderRegistry<Camera>::All(); }
  uint64_t creationSerial() const { return entry_.serial(); }

 private:
  float depth_ = 0;
  float orthographicSize_ = 5;
  Rect rect_{0, 0, 1, 1};
  Color background_{0.19f, 0.3f, 0.47f, 1};
  CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
  uint32_t cullingMask_ = LayerMask::kEverything;
  RenderTexture target_;
  bool isMain_ = false;
  RenderRegistry<Camera>::Entry entry_{this};  // a copy is listed anew
};

}  // namespace engine
