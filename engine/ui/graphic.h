#pragma once
// Base of everything a canvas draws: colour, raycast target, and the renderer-side multipliers
// that selectables and toggles drive (tint and fade alpha), kept apart from `color` so the
// game's own colour is never overwritten by a button state.
//
// A Graphic installs a RectTransform on its object on Awake. It is drawn and hit as part of the
// nearest sorting canvas above it.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/ui/affine_2d.h"

namespace engine {

class Canvas;
class RectTransform;

// Where and how one element is drawn in this frame's walk.
struct UiDrawContext {
  Affine2D matrix;  // local -> UI world (screen pixels, y up)
  Rect rect;        // the element's local rectangle
  float alpha = 1;  // canvas-group alpha down the tree
  bool clip = false;
  Rect clipRect{};  // UI world (y up)
  float screenHeight = 0;
};

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  void SetAlpha(float a) { color_.a = a; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool r) { raycastTarget_ = r; }

  // Renderer multipliers. tintColor() and fadeAlpha() give the target at once; the drawn value
  // runs to it over `duration` seconds (unscaled when ignoreTimeScale), worked out when it is
  // read, so a fade costs nothing per frame.
  void CrossFadeColor(Color target, float duration = 0, bool ignoreTimeScale = true, bool useAlpha = false);
  void CrossFadeAlpha(float alpha, float duration = 0, bool ignoreTimeScale = true);
  Color tintColor() const { return tint_; }
  float fadeAlpha() const { return fadeAlpha_; }
  // What is drawn now, part-way through a fade.
  Color shownTint() const;
  float shownFadeAlpha() const;

  RectTransform* rectTransform() const;
  // Nearest enabled canvas at or above this object.
  Canvas* canvas() const;

  // Sizes the rectangle to the content's natural size; no-op where there is none.
  virtual void SetNativeSize() {}
  // Refines the rectangle test of a raycast (local point inside the rectangle).
  virtual bool IsRaycastLocationValid(Vector2 localPoint) const { return true; }
  // Adds this element's commands.
  virtual void Emit(DrawList& out, const UiDrawContext& ctx) const {}

  void Awake() override;

 protected:
  // color x tint, with the fade alpha and the group alpha.
  Color FinalColor(Color base, const UiDrawContext& ctx) const;
  // Fills the quad corners (screen, y down) and clipping of `cmd` for local rectangle `r`.
  static void PlaceQuad(DrawCommand& cmd, const UiDrawContext& ctx, Rect r);

 private:
  Color color_{1, 1, 1, 1};
  bool raycastTarget_ = true;
  // A fade from `from` to the target, started at `start` (scaled or unscaled clock).
  struct Fade {
    float from[4] = {1, 1, 1, 1};
    double start = 0;
    float duration = 0;
    bool unscaled = true;
    float Progress() const;
  };
  Color tint_{1, 1, 1, 1};
  float fadeAlpha_ = 1;
  Fade tintFade_;
  Fade alphaFade_;
};

}  // namespace engine
