/*
 * Turns an image's rectangle, sprite and colour into draw commands. Emit picks the path: a
 * nine-slice grid when the sprite has a border, a fan of triangles for a partial radial fill, and
 * otherwise one quad, which a linear fill trims. Sprite sizes and borders come from two callbacks
 * shared by all images. Until they are set, sliced images draw as one quad, aspect keeping has no
 * effect and SetNativeSize changes nothing.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {
// A function-local static is built on first use, so a provider can be set during static
// initialisation, whatever the order.
Image::SpriteSizeFn& Provider() {
  static Image::SpriteSizeFn fn;
  return fn;
}
Image::SpriteSliceFn& SliceProvider() {
  static Image::SpriteSliceFn fn;
  return fn;
}
}  // namespace

void Image::SetSpriteSizeProvider(SpriteSizeFn fn) { Provider() = std::move(fn); }
void Image::SetSpriteSliceProvider(SpriteSliceFn fn) { SliceProvider() = std::move(fn); }

std::optional<Vector2> Image::spriteSize() const {
  auto& p = Provider();
  // Calling an empty std::function throws, so an unset provider is answered here as an unknown
  // size.
  if (!p || activeSprite().empty()) return std::nullopt;
  return p(activeSprite());
}

void Image::SetNativeSize() {
  auto size = spriteSize();
  RectTransform* rt = rectTransform();
  if (!size || !rt) return;
  // Keep the anchors; the size along each axis becomes the sprite's.
  rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, size->x);
  rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, size->y);
}

void Image::Emit(DrawList& out, const UiDrawContext& ctx) const {
  Rect r = ctx.rect;
  Color c = FinalColor(color(), ctx);
  if (c.a <= 0) return;
  const std::string& s = activeSprite();
  if (type_ == ImageType::Sliced && !s.empty()) {
    if (auto& slice = SliceProvider()) {
      // No slice data, or a border of zero on all four sides, falls through to the single quad
      // below.
      if (auto info = slice(s); info && (info->left > 0 || info->right > 0 || info->top > 0 || info->bottom > 0)) {
        EmitSliced(out, ctx, r, c, *info);
        return;
      }
    }
  }
  Rect uv{0, 0, 1, 1};
  if (preserveAspect_ && type_ != ImageType::Sliced) {
    if (auto sz = spriteSize(); sz && sz->x > 0 && sz->y > 0 && r.width > 0 && r.height > 0) {
      // Fits the sprite's shape inside the rectangle and centres it: a 200x100 sprite in a 300x100
      // rectangle has want 2 and have 3, so the width becomes 200 and x moves by 50.
      float want = sz->x / sz->y, have = r.width / r.height;
      if (have > want) {
        float w = r.height * want;
        r.x += (r.width - w) * 0.5f;
        r.width = w;
      } else {
        float h = r.width / want;
        r.y += (r.height - h) * 0.5f;
        r.height = h;
      }
    }
  }
  if (type_ == ImageType::Filled) {
    const float f = fillAmount_;
    if (f <= 0) return;
    // Rectangle and uv are cut by the same share, so the sprite is revealed, not squeezed: width
    // 200, amount 0.25 and origin 1 give x + 150, width 50 and uv from 0.75 to 1.
    if (fillMethod_ == FillMethod::Horizontal) {
      float w = r.width * f;
      if (fillOrigin_ == 1) {
        r.x += r.width - w;
        uv.x = 1 - f;
      }
      r.width = w;
      uv.width = f;
    } else if (fillMethod_ == FillMethod::Vertical) {
      float h = r.height * f;
      if (fillOrigin_ == 1) {
        r.y += r.height - h;
        uv.y = 1 - f;
      }
      r.height = h;
      uv.height = f;
    } else if (f < 1) {
      EmitRadial(out, ctx, r, c);
      return;
    }
  }
  DrawCommand& cmd = out.Add();
  cmd.kind = s.empty() ? DrawCommand::Kind::Solid : DrawCommand::Kind::Sprite;
  cmd.sprite = s;
  cmd.color = c;
  cmd.uv = uv;
  PlaceQuad(cmd, ctx, r);
}

void Image::EmitSliced(DrawList& out, const UiDrawContext& ctx, Rect r, Color c, const SliceInfo& info) const {
  if (info.size.x <= 0 || info.size.y <= 0) return;
  float L = info.left, R = info.right, B = info.bottom, T = info.top;
  // Borders wider than the rectangle shrink together, keeping their proportion.
  if (L + R > r.width && L + R > 0) {
    // Borders of 20 and 30 in a width of 25 give k = 0.5, so 10 and 15; the middle column is then
    // empty and gets skipped.
    float k = r.width / (L + R);
    L *= k;
    R *= k;
  }
  if (B + T > r.height && B + T > 0) {
    float k = r.height / (B + T);
    B *= k;
    T *= k;
  }
  const float xs[4] = {r.x, r.x + L, r.xMax() - R, r.xMax()};
  const float ys[4] = {r.y, r.y + B, r.yMax() - T, r.yMax()};
  // The uv cuts use the unshrunk borders, so a shrunk corner still shows its whole piece of the
  // sprite.
  const float us[4] = {0, info.left / info.size.x, 1 - info.right / info.size.x, 1};
  const float vs[4] = {0, info.bottom / info.size.y, 1 - info.top / info.size.y, 1};
  const std::string& s = activeSprite();
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      float w = xs[i + 1] - xs[i], h = ys[j + 1] - ys[j];
      if (w <= 0.001f || h <= 0.001f) continue;
      DrawCommand& cmd = out.Add();
      cmd.kind = DrawCommand::Kind::Sprite;
      cmd.sprite = s;
      cmd.color = c;
      cmd.uv = {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]};
      PlaceQuad(cmd, ctx, {xs[i], ys[j], w, h});
    }
  }
}

void Image::EmitRadial(DrawList& out, const UiDrawContext& ctx, Rect r, Color c) const {
  if (r.width <= 0 || r.height <= 0) return;
  constexpr float kDeg = 3.14159265358979f / 180.0f;
  // Wraps the origin, negative values too, into 0 to 3 for the tables below: -1 becomes 3.
  const int origin = ((fillOrigin_ % 4) + 4) % 4;
  Vector2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  float sweep = 360, start = 0;  // the clockwise start, in degrees counter-clockwise from +x
  if (fillMethod_ == FillMethod::Radial360) {
    static constexpr float kStart[4] = {-90, 0, 90, 180};
    start = kStart[origin];
  } else if (fillMethod_ == FillMethod::Radial180) {
    sweep = 180;
    static constexpr float kStart[4] = {180, 90, 0, -90};
    const Vector2 kCentre[4] = {{centre.x, r.y}, {r.x, centre.y}, {centre.x, r.yMax()}, {r.xMax(), centre.y}};
    start = kStart[origin];
    centre = kCentre[origin];
  } else {
    sweep = 90;
    static constexpr float kStart[4] = {90, 0, -90, 180};
    const Vector2 kCentre[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
    start = kStart[origin];
    centre = kCentre[origin];
  }
  const float amount = sweep * fillAmount_;
  // Counter-clockwise fills start from the other end of the sweep.
  const float dir = fillClockwise_ ? -1.0f : 1.0f;
  const float from = fillClockwise_ ? start : start - sweep;
  // Follows a ray from the centre to the nearest side. The 1e-6 limits matter when the centre lies
  // on a side: rounding can tilt a ray along that side slightly outwards, which would otherwise
  // stop it at distance 0.
  auto boundary = [&](float deg) {
    Vector2 d{std::cos(deg * kDeg), std::sin(deg * kDeg)};
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (r.xMax() - centre.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.x - centre.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.yMax() - centre.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.y - centre.y) / d.y);
    if (t > 1e8f) t = 0;
    return Vector2{centre.x + d.x * t, centre.y + d.y * t};
  };
  // Split where the sweep passes a corner, so each triangle's far edge lies on one side.
  float cuts[8];
  int n = 0;
  cuts[n++] = 0;
  const Vector2 corners[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
  for (const Vector2& k : corners) {
    Vector2 v{k.x - centre.x, k.y - centre.y};
    // A quarter fill is centred on a corner, and that corner has no direction from itself.
    if (std::fabs(v.x) < 1e-4f && std::fabs(v.y) < 1e-4f) continue;
    float a = std::atan2(v.y, v.x) / kDeg;
    // Angle from the start to the corner, in the fill's direction. On a square filled clockwise
    // from the bottom the corners fall at 45, 135, 225 and 315; an amount of 180 keeps 45 and 135,
    // which gives three triangles.
    float off = std::fmod(dir * (a - from), 360.0f);
    if (off < 0) off += 360;
    if (off > 1e-3f && off < amount - 1e-3f) cuts[n++] = off;
  }
  // At most four cuts: an insertion sort (std::sort's unrolled paths draw a false bounds warning).
  for (int i = 2; i < n; ++i)
    for (int j = i; j > 1 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
  cuts[n++] = amount;
  const std::string& s = activeSprite();
  const float h = ctx.screenHeight;
  // Draw commands count y down from the top of the screen, the canvas up from the bottom.
  auto toScreen = [&](Vector2 p) {
    Vector2 w = ctx.matrix.Apply(p);
    return Vector2{w.x, h - w.y};
  };
  // Taken across the whole rectangle, so the sprite stays in place while the sweep uncovers it.
  auto uvOf = [&](Vector2 p) { return Vector2{(p.x - r.x) / r.width, (p.y - r.y) / r.height}; };
  for (int k = 0; k + 1 < n; ++k) {
    if (cuts[k + 1] - cuts[k] < 1e-4f) continue;
    Vector2 a = boundary(from + dir * cuts[k]);
    Vector2 b = boundary(from + dir * cuts[k + 1]);
    DrawCommand& cmd = out.Add();
    cmd.kind = s.empty() ? DrawCommand::Kind::Solid : DrawCommand::Kind::Sprite;
    cmd.sprite = s;
    cmd.color = c;
    // A triangle as a quad whose last corner lies on its closing edge: the second half of the
    // quad has no area. (A repeated corner would make it look like an upright rectangle to the
    // software rasteriser's blit path, which then drops it.)
    const Vector2 pts[4] = {centre, a, b, {(centre.x + b.x) * 0.5f, (centre.y + b.y) * 0.5f}};
    cmd.cornerUv = true;
    for (int i = 0; i < 4; ++i) {
      cmd.corners[i] = toScreen(pts[i]);
      cmd.uvCorners[i] = uvOf(pts[i]);
    }
    cmd.clip = ctx.clip;
    if (ctx.clip) cmd.clipRect = {ctx.clipRect.x, h - ctx.clipRect.yMax(), ctx.clipRect.width, ctx.clipRect.height};
  }
}

}  // namespace engine
