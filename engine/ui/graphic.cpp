/*
 * Computes a graphic's drawn colour and screen quad. Starting a fade stores the target, start
 * value and clock time; the shown value is interpolated on each read, so nothing has to tick.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Awake() { EnsureRectTransform(gameObject()); }

// Zero or negative duration counts as finished, which also avoids dividing by zero. A 2-second
// fade started at 10 gives 0.25 at 10.5.
float Graphic::Fade::Progress() const {
  if (duration <= 0) return 1;
  double now = unscaled ? Time::unscaledTime() : Time::timeAsDouble();
  double t = (now - start) / duration;
  return t >= 1 ? 1.0f : t <= 0 ? 0.0f : static_cast<float>(t);
}

Color Graphic::shownTint() const {
  float k = tintFade_.Progress();
  if (k >= 1) return tint_;
  const float* f = tintFade_.from;
  return {f[0] + (tint_.r - f[0]) * k, f[1] + (tint_.g - f[1]) * k, f[2] + (tint_.b - f[2]) * k,
          f[3] + (tint_.a - f[3]) * k};
}

float Graphic::shownFadeAlpha() const {
  float k = alphaFade_.Progress();
  return k >= 1 ? fadeAlpha_ : alphaFade_.from[0] + (fadeAlpha_ - alphaFade_.from[0]) * k;
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
  // Read before the target changes, so interrupting a fade continues from the colour on screen
  // without a jump.
  Color now = shownTint();
  // Keeps the alpha target already set, not the alpha shown part-way through a fade.
  if (!useAlpha) target.a = tint_.a;
  tint_ = target;
  tintFade_.from[0] = now.r, tintFade_.from[1] = now.g, tintFade_.from[2] = now.b, tintFade_.from[3] = now.a;
  tintFade_.unscaled = ignoreTimeScale;
  tintFade_.start = ignoreTimeScale ? Time::unscaledTime() : Time::timeAsDouble();
  tintFade_.duration = duration;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  float now = shownFadeAlpha();
  fadeAlpha_ = alpha;
  alphaFade_.from[0] = now;
  alphaFade_.unscaled = ignoreTimeScale;
  alphaFade_.start = ignoreTimeScale ? Time::unscaledTime() : Time::timeAsDouble();
  alphaFade_.duration = duration;
}

RectTransform* Graphic::rectTransform() const {
  return gameObject() ? ComponentAs<RectTransform>(gameObject()->transform()) : nullptr;
}

Canvas* Graphic::canvas() const { return Canvas::FindNearest(gameObject()); }

Color Graphic::FinalColor(Color base, const UiDrawContext& ctx) const {
  Color t = shownTint();
  // Alphas multiply: 1 x 0.5 x 0.5 x 0.8 draws at 0.2.
  return {base.r * t.r, base.g * t.g, base.b * t.b, base.a * t.a * shownFadeAlpha() * ctx.alpha};
}

// Corners run top-left, top-right, bottom-right, bottom-left before any rotation. Flipping y turns
// 1000 into 80 on a 1080-high screen.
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
  // The clip's top edge becomes its y: y 100 and height 200 on a 1080-high screen give 780.
  if (ctx.clip) cmd.clipRect = {ctx.clipRect.x, h - ctx.clipRect.yMax(), ctx.clipRect.width, ctx.clipRect.height};
}

}  // namespace engine
