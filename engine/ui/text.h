#pragma once
// A text label laid out inside its rectangle by the renderer.
//
// Rich text: <color=#rrggbb[aa]>..</color> (and <b>, <i>, <size=n>) when supportRichText.
// Gradient: a vertical two-colour blend, top to bottom, multiplied by the colour.
// Preferred size: measured by a hook the renderer fills with real font metrics; until then
// (and headless without fonts) an estimate from the font size.
// Font: a font family name the renderer resolves ("default", "bold", or one registered with the
// font cache); the localisation hook runs on every new text so the game can swap in the font of
// the device language. The font reaches the draw command and the measuring hook.
#include <functional>
#include <string>
#include <string_view>

#include "engine/ui/graphic.h"

namespace engine {

class Text : public Graphic {
 public:
  ENGINE_CLONEABLE(Text)
  // Size of `text` in pixels at `fontSize`; `maxWidth` > 0 asks for wrapping at that width.
  using MeasureFn =
      std::function<Vector2(std::string_view text, int fontSize, std::string_view font, bool richText, float maxWidth)>;
  static void SetMeasureHook(MeasureFn fn);
  // Called on Awake of every Text (the localised font swap).
  using FontHook = std::function<void(Text&)>;
  static void SetFontHook(FontHook fn);

  // The estimate used without a measuring hook: average glyph 0.55 em (1 em for wide
  // characters), line height 1.2 em, tags not counted.
  static Vector2 EstimateSize(std::string_view text, int fontSize, bool richText, float maxWidth);
  // `text` without rich-text tags.
  static std::string StripRichText(std::string_view text);

  const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int s) { fontSize_ = s > 0 ? s : 1; }
  const std::string& font() const { return font_; }
  void SetFont(std::string f) { font_ = std::move(f); }
  TextAlign alignment() const { return alignment_; }
  void SetAlignment(TextAlign a) { alignment_ = a; }
  bool supportRichText() const { return richText_; }
  void SetSupportRichText(bool r) { richText_ = r; }
  // Wrap at the rectangle's width when measuring the preferred height.
  bool wrap() const { return wrap_; }
  void SetWrap(bool w) { wrap_ = w; }
  // Fitting (on unless switched off): a text too large for its rectangle is drawn smaller. It
  // first shrinks on one line, down to three quarters of its size; when it still does not fit it
  // wraps at spaces, at the largest size (down to half) at which every line fits the width and
  // all lines the height. Words are never cut.
  bool bestFit() const { return bestFit_; }
  void SetBestFit(bool f) { bestFit_ = f; }
  // The size the text is drawn at in a box of `size` (its rectangle's); computed when the text,
  // size, font or box change, not on every frame.
  int FittedFontSize(Vector2 size) const;
  // The size of the text laid out at `fontSize` and wrapped at `width` (0: no wrapping).
  Vector2 MeasureAt(int fontSize, float width) const;

  // An edge of `width` canvas units around the glyphs (eight offset copies under the text).
  void SetOutline(Color color, float width);
  void ClearOutline() { outline_ = false; }
  bool hasOutline() const { return outline_; }
  Color outlineColor() const { return outlineColor_; }
  float outlineWidth() const { return outlineWidth_; }

  void SetGradient(Color top, Color bottom);
  void ClearGradient() { gradient_ = false; }
  bool hasGradient() const { return gradient_; }
  Color gradientTop() const { return gradientTop_; }
  Color gradientBottom() const { return gradientBottom_; }

  float preferredWidth() const;
  float preferredHeight() const;
  // Sets the rectangle to the preferred size.
  void SetNativeSize() override;

  void Awake() override;
  void Emit(DrawList& out, const UiDrawContext& ctx) const override;

 private:
  Vector2 Measure(float maxWidth) const;

  struct FitCache {
    std::string text, font;
    int fontSize = 0;
    Vector2 box{-1, -1};
    int result = 0;
  };
  mutable FitCache fit_;
  bool bestFit_ = true;
  std::string text_;
  std::string font_ = "default";
  int fontSize_ = 28;
  TextAlign alignment_ = TextAlign::UpperLeft;
  bool richText_ = true;
  bool wrap_ = true;
  bool gradient_ = false;
  bool outline_ = false;
  Color outlineColor_{0, 0, 0, 1};
  float outlineWidth_ = 0;
  Color gradientTop_{1, 1, 1, 1};
  Color gradientBottom_{1, 1, 1, 1};
};

}  // namespace engine
