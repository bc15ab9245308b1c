/*
 * Turns a named atlas sprite into one world-space quad for a view, and works out the axis-aligned
 * box around it. Both paths resolve the name through the atlas, build a local rectangle from pixel
 * size, pixels per unit and pivot, and map it with the transform's origin and axis vectors.
 * Drawing then adds tint, animation scale, mirroring and an optional clip rectangle, which is
 * converted to draw pixels before the quad is queued.
 */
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
  // Taking the origin away leaves only rotation and scale, so a local point (x, y) lands at o + ax
  // * x + ay * y.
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
  // The pivot is a share of the size: 200 x 100 pixels at 100 per unit with pivot (0.5, 0.5) gives
  // {-1, -0.5, 2, 1}.
  Rect local{-d->pivot.x * w, -d->pivot.y * h, w, h};
  Vector3 o;
  Vector2 ax, ay;
  Frame(t, o, ax, ay);
  float xs[4], ys[4];
  const float lx[4] = {local.x, local.xMax(), local.xMax(), local.x},
              ly[4] = {local.y, local.y, local.yMax(), local.yMax()};
  // All four corners are mapped because under rotation any of them can be the extreme one.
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
  // A mirrored axis starts at 1 and runs by -1, so the quad keeps its place and only the picture
  // turns over.
  Rect uv{flipX_ ? 1.0f : 0.0f, flipY_ ? 1.0f : 0.0f, flipX_ ? -1.0f : 1.0f, flipY_ ? -1.0f : 1.0f};
  Rect screenClip{};
  if (clipped_) {
    // The clip's corners in draw pixels, kept inside the viewport so far-off edges stay finite.
    const Vector2 p[4] = {view.ToDraw({clip_.x, clip_.y, 0}), view.ToDraw({clip_.xMax(), clip_.y, 0}),
                          view.ToDraw({clip_.xMax(), clip_.yMax(), 0}), view.ToDraw({clip_.x, clip_.yMax(), 0})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vector2& q : p) {
      x0 = std::min(x0, q.x);
      x1 = std::max(x1, q.x);
      y0 = std::min(y0, q.y);
      y1 = std::max(y1, q.y);
    }
    x0 = std::max(x0, view.viewport.x);
    y0 = std::max(y0, view.viewport.y);
    x1 = std::min(x1, view.viewport.xMax());
    y1 = std::min(y1, view.viewport.yMax());
    // Written as a negated test so that a NaN edge is rejected along with an empty overlap.
    if (!(x1 > x0 && y1 > y0)) return;
    screenClip = {x0, y0, x1 - x0, y1 - y0};
  }
  // The command keeps a view of the resolved name, which lives as long as the atlas entry.
  if (EmitWorldQuad(view, out, d->name, o, ax, ay, local, c, uv) && clipped_) {
    // Last() is this sprite's command only when EmitWorldQuad returned true; otherwise the clip
    // could land on an earlier one.
    DrawCommand& cmd = out.Last();
    cmd.clip = true;
    cmd.clipRect = screenClip;
  }
}

}  // namespace engine
