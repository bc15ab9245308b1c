/*
 * Keeps a renderer's sorting layer valid and turns world geometry into draw commands in target
 * pixels. A CameraView is built from a camera and a target size, and holds the camera position,
 * rotation terms, scale and pixel centre. EmitWorldQuad sends a quad's corners through that view,
 * drops quads that cannot be seen and appends a command for the rest.
 */
#include "engine/render/render_component.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/render/sorting_layer.h"

namespace engine {
RenderComponent::RenderComponent() = default;

// entry_ is missing from the list because an Entry cannot be copied. Its default initializer
// registers the copy under a higher serial, so the copy draws after its source at equal layer and
// order.
RenderComponent::RenderComponent(const RenderComponent& other)
    : Component(other),
      sortingLayerID_(other.sortingLayerID_),
      sortingOrder_(other.sortingOrder_),
      animTint_(other.animTint_),
      animScale_(other.animScale_) {}

RenderComponent::~RenderComponent() = default;

void RenderComponent::SetSortingLayerID(int id) {
  sortingLayerID_ = SortingLayer::IsValid(id) ? id : SortingLayer::kDefaultID;
}

const std::string& RenderComponent::sortingLayerName() const { return SortingLayer::IDToName(sortingLayerID_); }

void RenderComponent::SetSortingLayerName(std::string_view name) {
  if (!SortingLayer::Exists(name)) {
    static std::unordered_set<std::string> logged;
    if (logged.insert(std::string(name)).second)
      Log::Warning("[Render] no sorting layer named '" + std::string(name) + "'; using \"Default\"");
    sortingLayerID_ = SortingLayer::kDefaultID;
    return;
  }
  sortingLayerID_ = SortingLayer::NameToID(name);
}

}  // namespace engine

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/camera_view.h"
#include "engine/render/render_frame.h"

namespace engine {

// With a 720 x 1280 target, a full rect and orthographic size 5, halfW is 5 * 720 / 1280 = 2.8125,
// both scales are 128 pixels per unit and the centre is (360, 640).
CameraView::CameraView(const Camera& cam, int targetWidth, int targetHeight, RenderFrame* f) : camera(&cam), frame(f) {
  Transform* t = cam.transform();
  pos = t ? t->position() : Vector3{};
  float rot = t ? t->rotation().z * kDeg2Rad : 0;
  cosr = std::cos(rot);
  sinr = std::sin(rot);
  float w = static_cast<float>(targetWidth), h = static_cast<float>(targetHeight);
  Rect r = cam.rect();
  Rect px{r.x * w, r.y * h, r.width * w, r.height * h};
  float halfH = cam.orthographicSize();
  float halfW = halfH * (px.height > 0 ? px.width / px.height : 1.0f);
  pixelsPerUnitX = halfW > 0 ? px.width / (2 * halfW) : 0;
  pixelsPerUnitY = halfH > 0 ? px.height / (2 * halfH) : 0;
  centerX = px.x + px.width * 0.5f;
  // Camera rects measure y from the bottom and draw space from the top, hence the subtraction from
  // h.
  centerY = h - (px.y + px.height * 0.5f);
  viewport = {px.x, h - (px.y + px.height), px.width, px.height};
}

bool EmitWorldQuad(const CameraView& view, DrawList& out, std::string_view sprite, Vector3 origin, Vector2 axisX,
                   Vector2 axisY, Rect local, Color color, Rect uv) {
  if (color.a <= 0) return false;
  auto at = [&](float x, float y) {
    Vector3 w{origin.x + axisX.x * x + axisY.x * y, origin.y + axisX.y * x + axisY.y * y, origin.z};
    return view.ToDraw(w);
  };
  Vector2 tl = at(local.x, local.yMax()), tr = at(local.xMax(), local.yMax());
  Vector2 br = at(local.xMax(), local.y), bl = at(local.x, local.y);
  float minX = std::min({tl.x, tr.x, br.x, bl.x}), maxX = std::max({tl.x, tr.x, br.x, bl.x});
  float minY = std::min({tl.y, tr.y, br.y, bl.y}), maxY = std::max({tl.y, tr.y, br.y, bl.y});
  // One infinite or NaN bound makes the whole sum non-finite, so a single test covers the four.
  if (!std::isfinite(minX + minY + maxX + maxY) || view.Outside(minX, minY, maxX, maxY)) return false;
  DrawCommand& c = out.Add();
  c.kind = sprite.empty() ? DrawCommand::Kind::Solid : DrawCommand::Kind::Sprite;
  c.corners[0] = tl;
  c.corners[1] = tr;
  c.corners[2] = br;
  c.corners[3] = bl;
  c.color = color;
  c.sprite = sprite;
  c.uv = uv;
  return true;
}

}  // namespace engine
