#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/render/camera_view.h"
#include "engine/render/sprite_atlas.h"

namespace engine {
namespace {
// The transform's world frame: origin and the images of the unit axes.
void Frame(const Transform* t, Vector3& o, Vector2& ax, Vector2& ay) {
  o = t->TransformPoint({0, 0, 0});
  Vector3 x = t->TransformPoint({1, 0, 0}), y = t->TransformPoint({0, 1, 0});
  ax = {x.x - o.x, x.y - o.y};
  ay = {y.x - o.x, y.y - o.y};
}
}  // namespace

Sprite SpriteRenderer::sprite() const { return SpriteAtlas::Instance().Get(sprite_); }

Rect SpriteRenderer::bounds() const {
  const SpriteData* d = SpriteAtlas::Instance().Resolve(sprite_);
  const Transform* t = transform();
  if (!d || !t) return {};
  float w = d->rect.width / d->pixelsPerUnit, h = d->rect.height / d->pixelsPerUnit;
  Rect local{-d->pivot.x * w, -d->pivot.y * h, w, h};
  Vector3 o;
  Vector2 ax, ay;
  Frame(t, o, ax, ay);
  float xs[4], ys[4];
  const float lx[4] = {local.x, local.xMax(), local.xMax(), local.x},
              ly[4] = {local.y, local.y, local.yMax(), local.yMax()};
  for (int i = 0; i < 4; ++i) {
    xs[i] = o.x + ax.x * lx[i] + ay.x * ly[i];
    ys[i] = o.y + ax.y * lx[i] + ay.y * ly[i];
  }
  float x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
  float y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
  return {x0, y0, x1 - x0, y1 - y0};
}

void SpriteRenderer::EmitDraws(const CameraView& view, DrawList& out) {
  if (sprite_.empty()) return;
  Color c = Multiply(color_, animationTint());
  if (c.a <= 0) return;
  const SpriteData* d = SpriteAtlas::Instance().Resolve(sprite_);
  const Transform* t = transform();
  if (!d || !t) return;
  float s = animationScale();
  float w = d->rect.width / d->pixelsPerUnit * s, h = d->rect.height / d->pixelsPerUnit * s;
  Rect local{-d->pivot.x * w, -d->pivot.y * h, w, h};
  Vector3 o;
  Vector2 ax, ay;
  Frame(t, o, ax, ay);
  Rect uv{flipX_ ? 1.0f : 0.0f, flipY_ ? 1.0f : 0.0f, flipX_ ? -1.0f : 1.0f, flipY_ ? -1.0f : 1.0f};
  // The command keeps a view of the resolved name, which lives as long as the atlas entry.
  EmitWorldQuad(view, out, d->name, o, ax, ay, local, c, uv);
}

}  // namespace engine
