#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Awake() { EnsureRectTransform(gameObject()); }

void Graphic::CrossFadeColor(Color target, float, bool, bool useAlpha) {
  float a = tint_.a;
  tint_ = target;
  if (!useAlpha) tint_.a = a;
}

void Graphic::CrossFadeAlpha(float alpha, float, bool) { fadeAlpha_ = alpha; }

RectTransform* Graphic::rectTransform() const {
  return gameObject() ? ComponentAs<RectTransform>(gameObject()->transform()) : nullptr;
}

Canvas* Graphic::canvas() const { return Canvas::FindNearest(gameObject()); }

Color Graphic::FinalColor(Color base, const UiDrawContext& ctx) const {
  return {base.r * tint_.r, base.g * tint_.g, base.b * tint_.b, base.a * tint_.a * fadeAlpha_ * ctx.alpha};
}

void Graphic::PlaceQuad(DrawCommand& cmd, const UiDrawContext& ctx, Rect r) {
  const float h = ctx.screenHeight;
  auto toScreen = [&](Vector2 p) {
    Vector2 w = ctx.matrix.Apply(p);
    return Vector2{w.x, h - w.y};
  };
  cmd.corners[0] = toScreen({r.x, r.yMax()});
  cmd.corners[1] = toScreen({r.xMax(), r.yMax()});
  cmd.corners[2] = toScreen({r.xMax(), r.y});
  cmd.corners[3] = toScreen({r.x, r.y});
  cmd.clip = ctx.clip;
  if (ctx.clip) cmd.clipRect = {ctx.clipRect.x, h - ctx.clipRect.yMax(), ctx.clipRect.width, ctx.clipRect.height};
}

}  // namespace engine
