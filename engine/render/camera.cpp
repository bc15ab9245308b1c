/*
 * Converts points between world, viewport and screen space for an orthographic camera, and lists
 * the cameras that are in use. Conversions between world and screen go through viewport space, and
 * all of them rest on pixelRect, which scales the normalised rectangle by the size of the target
 * texture or else the screen. Results therefore change when the target or the window does. The
 * static queries filter the shared registry anew on each call.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/render/render_system.h"

namespace engine {
Camera::Camera() = default;

// entry_ is left out on purpose, so the copy gets a registry entry and serial of its own. The main
// flag is copied.
Camera::Camera(const Camera& other)
    : Component(other),
      depth_(other.depth_),
      orthographicSize_(other.orthographicSize_),
      rect_(other.rect_),
      background_(other.background_),
      clearFlags_(other.clearFlags_),
      cullingMask_(other.cullingMask_),
      target_(other.target_),
      isMain_(other.isMain_) {}

Camera::~Camera() = default;

// Infinity falls back to 5 just as NaN does; zero and negative sizes become 0.0001.
void Camera::SetOrthographicSize(float s) { orthographicSize_ = std::isfinite(s) ? std::max(s, 1e-4f) : 5.0f; }

void Camera::SetDepth(float d) { depth_ = std::isfinite(d) ? d : 0.0f; }

void Camera::SetRect(Rect r) {
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height)) return;
  float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
  // Clamps the far corner, not the size, so a rectangle hanging over the edge is cut: x -0.25 with
  // width 0.5 becomes x 0 with width 0.25. A negative size ends as 0.
  float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
  rect_ = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

int Camera::targetWidth() const {
  int w = target_.width();
  return w > 0 ? w : Screen::width();
}
int Camera::targetHeight() const {
  int h = target_.height();
  return h > 0 ? h : Screen::height();
}

Rect Camera::pixelRect() const {
  float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
  return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

float Camera::aspect() const {
  Rect p = pixelRect();
  return p.height > 0 ? p.width / p.height : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Transform* t = transform();
  Vector3 pos = t ? t->position() : Vector3{};
  float rot = t ? t->rotation().z : 0;
  // Undoes the camera's position and then its z rotation. With size 5 and aspect 2 the half width
  // is 10, so a point 5 units to the camera's right lands at 5 / 20 + 0.5 = 0.75.
  Vector3 local = Quaternion{-rot} * (world - pos);
  float halfH = orthographicSize_, halfW = orthographicSize_ * aspect();
  return {local.x / (2 * halfW) + 0.5f, local.y / (2 * halfH) + 0.5f, world.z - pos.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
  Transform* t = transform();
  Vector3 pos = t ? t->position() : Vector3{};
  float rot = t ? t->rotation().z : 0;
  float halfH = orthographicSize_, halfW = orthographicSize_ * aspect();
  Vector3 local{(v.x - 0.5f) * 2 * halfW, (v.y - 0.5f) * 2 * halfH, 0};
  Vector3 w = Quaternion{rot} * local + pos;
  // z carries the distance from the camera, so it is set apart from the rotated offset; this keeps
  // the method the inverse of WorldToViewportPoint.
  w.z = pos.z + v.z;
  return w;
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
  Rect p = pixelRect();
  return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
  Rect p = pixelRect();
  return {p.width > 0 ? (s.x - p.x) / p.width : 0, p.height > 0 ? (s.y - p.y) / p.height : 0, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  // Distance 0 puts the ray's origin on the camera's own plane, whatever z the caller passed.
  screen.z = 0;
  return {ScreenToWorldPoint(screen), {0, 0, 1}};
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  viewport.z = 0;
  return {ViewportToWorldPoint(viewport), {0, 0, 1}};
}

Vector3 Camera::ConvertPoint(const Camera& from, const Camera& to, Vector3 worldInFrom) {
  return to.ViewportToWorldPoint(from.WorldToViewportPoint(worldInFrom));
}

void Camera::Render() { RenderSystem::RenderCameraToTexture(*this); }

Camera* Camera::main() {
  Camera* best = nullptr;
  for (Camera* c : Registered()) {
    if (!c->isMain_ || c->IsPendingDestroy() || !c->isActiveAndEnabled()) continue;
    // Among several cameras flagged main, the lowest serial wins, regardless of registry order.
    if (!best || c->creationSerial() < best->creationSerial()) best = c;
  }
  return best;
}

void Camera::GetAllCameras(std::vector<Camera*>& out) {
  out.clear();
  for (Camera* c : Registered()) {
    if (!c->IsPendingDestroy() && c->isActiveAndEnabled()) out.push_back(c);
  }
  std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (a->depth_ != b->depth_) return a->depth_ < b->depth_;
    // std::sort is not stable, so equal depths need the serial to keep a fixed drawing order.
    return a->creationSerial() < b->creationSerial();
  });
}

int Camera::allCamerasCount() {
  int n = 0;
  for (Camera* c : Registered()) n += (!c->IsPendingDestroy() && c->isActiveAndEnabled()) ? 1 : 0;
  return n;
}

}  // namespace engine
