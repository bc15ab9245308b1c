#pragma once
// Lays a string out into glyph quads inside a box: UTF-8, word wrap at spaces within the box
// width (never inside a word), '\n' breaks, nine-way alignment, rich-text tags and the two-colour vertical gradient.
//
// Rich text: <color=#rrggbb>, <color=#rrggbbaa> or <color=name> ... </color> (nested), <b> ...
// </b> for the bold face; <i>, <size=..> and their closing tags are accepted and ignored. A tag
// that does not parse is shown as plain text. A tag colour replaces the text colour (its alpha is
// multiplied by the text colour's alpha, so fades still work); with a gradient, untagged glyphs
// run from the top colour at the top of the laid-out text to the bottom colour at its bottom.
//
// A layout object keeps its buffers from call to call, so laying out the same texts every frame
// allocates nothing once they have grown.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/font_cache.h"

namespace engine {

struct TextStyle {
  int fontSize = 28;
  TextAlign align = TextAlign::MiddleCenter;
  bool richText = true;
  bool wrap = true;
  Color color{1, 1, 1, 1};
  bool gradient = false;
  Color gradientBottom{1, 1, 1, 1};
  FontStyle fontStyle = FontStyle::Regular;
  int fontFamily = 0;  // FontCache::FamilyOf(the text's font name)
};

struct PlacedGlyph {
  uint32_t texture = 0;
  float x = 0, y = 0, w = 0, h = 0;            // in the box, top-left origin, y down
  int srcX = 0, srcY = 0, srcW = 0, srcH = 0;  // pixels in the page
  Color top, bottom;                           // vertex colours
};

class TextLayout {
 public:
  // boxWidth <= 0 means no wrapping. Glyphs with no ink (spaces) are left out of glyphs().
  void Build(std::string_view text, const TextStyle& style, float boxWidth, float boxHeight);
  const std::vector<PlacedGlyph>& glyphs() const { return placed_; }
  // Width of the longest line and height of all lines.
  Vector2 extent() const { return extent_; }
  int lineCount() const { return static_cast<int>(lines_.size()); }

  // Size the text takes laid out at `wrapWidth` (0: one line per '\n'). Uses a shared layout.
  static Vector2 Measure(std::string_view text, int fontSize, bool richText = true, float wrapWidth = 0,
                         FontStyle style = FontStyle::Regular, int fontFamily = 0);

 private:
  struct Item {
    uint32_t cp;
    FontFace* face;
    Color color;
    bool tagged;
    float advance;
  };
  struct Line {
    size_t begin, end;
    float width;
    int skip;
    int ascent;
  };
  void Parse(std::string_view text, const TextStyle& style, FontFace* regular, FontFace* bold);
  std::vector<Item> items_;
  std::vector<Line> lines_;
  std::vector<PlacedGlyph> placed_;
  Vector2 extent_{};
};

// Decodes one UTF-8 code point at text[i], advancing i; bad bytes give U+FFFD.
uint32_t DecodeUtf8(std::string_view text, size_t& i);
// "#rgb", "#rrggbb", "#rrggbbaa" or a colour name; false when it is neither.
bool ParseColorText(std::string_view text, Color& out);

}  // namespace engine
