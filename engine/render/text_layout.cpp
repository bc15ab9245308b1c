/*
 * Turns a string into coloured glyph quads placed in a box. Parse decodes the UTF-8, consumes the
 * tags and leaves one item per character with its face and colour. Build then works over those
 * items in passes: advances, line breaking, line metrics, and placement by alignment. Lines hold
 * index ranges into the items, so the items must not change between breaking and placement.
 * Measure runs the same passes on a shared layout and keeps only the extent.
 */
#include "engine/render/text_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {

// Needs i < s.size(), as the first byte is read unchecked. Each path moves i on by at least one
// byte, so a caller's loop over the text ends.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = b0 >= 0xF0 && b0 < 0xF8 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC2 && b0 < 0xE0 ? 1 : -1;
  // A sequence cut off by the end of the text uses up one byte only, and the bytes after it are
  // then judged by themselves.
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three further
  // bytes. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
  uint32_t cp = b0 & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    uint8_t b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      // Stops on the offending byte without consuming it, so a plain letter after a broken
      // sequence still shows.
      i += k;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += extra + 1;
  // Surrogates and values past the Unicode range are replaced only after i has moved past the
  // whole sequence, so they give one U+FFFD.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

// Writes `out` only on success, so a caller's colour survives a failed parse.
bool ParseColorText(std::string_view t, Color& out) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (!t.empty() && t.front() == '"' && t.size() >= 2 && t.back() == '"') t = t.substr(1, t.size() - 2);
  if (!t.empty() && t[0] == '#') {
    t.remove_prefix(1);
    int v[8];
    if (t.size() != 3 && t.size() != 6 && t.size() != 8) return false;
    for (size_t k = 0; k < t.size(); ++k) {
      v[k] = hex(t[k]);
      if (v[k] < 0) return false;
    }
    if (t.size() == 3) {
      // Times 17 doubles a hex digit: 8 becomes 136, which is 0x88, and f becomes 255.
      out = {v[0] * 17 / 255.0f, v[1] * 17 / 255.0f, v[2] * 17 / 255.0f, 1};
    } else {
      out = {(v[0] * 16 + v[1]) / 255.0f, (v[2] * 16 + v[3]) / 255.0f, (v[4] * 16 + v[5]) / 255.0f,
             t.size() == 8 ? (v[6] * 16 + v[7]) / 255.0f : 1.0f};
    }
    return true;
  }
  struct Named {
    std::string_view name;
    uint32_t rgb;
  };
  static constexpr Named kNames[] = {
      {"black", 0x000000},  {"white", 0xffffff},    {"red", 0xff0000},       {"green", 0x008000},
      {"lime", 0x00ff00},   {"blue", 0x0000ff},     {"yellow", 0xffff00},    {"cyan", 0x00ffff},
      {"aqua", 0x00ffff},   {"magenta", 0xff00ff},  {"fuchsia", 0xff00ff},   {"grey", 0x808080},
      {"gray", 0x808080},   {"orange", 0xffa500},   {"purple", 0x800080},    {"brown", 0xa52a2a},
      {"navy", 0x000080},   {"maroon", 0x800000},   {"olive", 0x808000},     {"teal", 0x008080},
      {"silver", 0xc0c0c0}, {"darkblue", 0x0000a0}, {"lightblue", 0xadd8e6},
  };
  for (auto& n : kNames) {
    if (n.name.size() != t.size()) continue;
    bool eq = true;
    // Only the input is folded to lower case, so names in the table must be written in lower case.
    for (size_t k = 0; k < t.size() && eq; ++k) eq = std::tolower(static_cast<unsigned char>(t[k])) == n.name[k];
    if (eq) {
      out = {((n.rgb >> 16) & 255) / 255.0f, ((n.rgb >> 8) & 255) / 255.0f, (n.rgb & 255) / 255.0f, 1};
      return true;
    }
  }
  return false;
}

namespace {
// Tag at text[i] ('<'): returns its length, or 0 when it is no tag we know.
enum class Tag { None, ColorOpen, ColorClose, BoldOpen, BoldClose, Ignored };
// The kind is the return value and the length goes to `len`. `len` can be set even when the result
// is Tag::None, so test the kind before using it.
Tag ReadTag(std::string_view s, size_t i, size_t& len, Color& color) {
  size_t close = s.find('>', i);
  if (close == std::string_view::npos) return Tag::None;
  std::string_view body = s.substr(i + 1, close - i - 1);
  len = close - i + 1;
  auto starts = [&](std::string_view p) { return body.size() >= p.size() && body.substr(0, p.size()) == p; };
  if (starts("color=")) return ParseColorText(body.substr(6), color) ? Tag::ColorOpen : Tag::None;
  if (body == "/color") return Tag::ColorClose;
  if (body == "b") return Tag::BoldOpen;
  if (body == "/b") return Tag::BoldClose;
  if (body == "i" || body == "/i" || body == "/size") return Tag::Ignored;
  if (starts("size=") && body.size() > 5) {
    for (size_t k = 5; k < body.size(); ++k) {
      if (!std::isdigit(static_cast<unsigned char>(body[k])) && body[k] != '.') return Tag::None;
    }
    return Tag::Ignored;
  }
  return Tag::None;
}
}  // namespace

void TextLayout::Parse(std::string_view text, const TextStyle& style, FontFace* regular, FontFace* bold) {
  items_.clear();
  constexpr int kMaxDepth = 16;
  Color colorStack[kMaxDepth];
  int colorDepth = 0;
  int boldDepth = style.fontStyle == FontStyle::Bold ? 1 : 0;
  for (size_t i = 0; i < text.size();) {
    if (style.richText && text[i] == '<') {
      size_t len = 0;
      Color c;
      Tag t = ReadTag(text, i, len, c);
      if (t != Tag::None) {
        switch (t) {
          case Tag::ColorOpen:
            if (colorDepth < kMaxDepth) colorStack[colorDepth++] = c;
            break;
          case Tag::ColorClose:
            // An unmatched closing tag is still swallowed, but the check keeps the depth from
            // going below zero.
            if (colorDepth > 0) --colorDepth;
            break;
          case Tag::BoldOpen: ++boldDepth; break;
          case Tag::BoldClose:
            if (boldDepth > 0) --boldDepth;
            break;
          default: break;
        }
        i += len;
        continue;
      }
    }
    uint32_t cp = DecodeUtf8(text, i);
    // Dropping '\r' makes a "\r\n" pair count as one line break.
    if (cp == '\r') continue;
    if (cp == '\t') cp = ' ';
    Item it;
    it.cp = cp;
    it.face = boldDepth > 0 && bold ? bold : regular;
    it.tagged = colorDepth > 0;
    if (it.tagged) {
      it.color = colorStack[colorDepth - 1];
      it.color.a *= style.color.a;
    } else {
      it.color = style.color;
    }
    it.advance = 0;
    items_.push_back(it);
  }
}

void TextLayout::Build(std::string_view text, const TextStyle& style, float boxWidth, float boxHeight) {
  placed_.clear();
  lines_.clear();
  extent_ = {};
  FontCache& fc = FontCache::Instance();
  FontFace* regular = fc.Face(style.fontFamily, FontStyle::Regular, style.fontSize);
  FontFace* bold = fc.Face(style.fontFamily, FontStyle::Bold, style.fontSize);
  if (!regular) regular = bold;
  // With neither face the layout stays as cleared above: no glyphs, no lines and a zero extent.
  if (!regular) return;
  Parse(text, style, regular, bold);

  // Advances with kerning inside runs of one face.
  for (size_t k = 0; k < items_.size(); ++k) {
    Item& it = items_[k];
    if (it.cp == '\n') continue;
    const Glyph& g = it.face->GetGlyph(it.cp);
    float kern = 0;
    if (k > 0 && items_[k - 1].face == it.face && items_[k - 1].cp != '\n')
      kern = static_cast<float>(it.face->Kerning(items_[k - 1].cp, it.cp));
    it.advance = g.advance + kern;
  }

  // Line breaking: at the last space that fits; a word longer than the box keeps its line whole
  // (it runs over, which the text's fitting avoids by a smaller size) and is never cut.
  bool wrap = style.wrap && boxWidth > 0;
  size_t begin = 0;
  for (;;) {
    float x = 0;
    // SIZE_MAX means no space has been seen on this line yet.
    size_t lastSpace = SIZE_MAX;
    size_t end = items_.size(), next = items_.size();
    bool more = false;  // another line follows
    for (size_t k = begin; k < items_.size(); ++k) {
      const Item& it = items_[k];
      if (it.cp == '\n') {
        end = k;
        next = k + 1;
        more = true;
        break;
      }
      // Spaces never force a break, and half a pixel of slack absorbs rounding. With advances of
      // 10 and a box of 35, "aa bb" reaches 40 at the first b, goes back to the space at index 2
      // and starts the next line at index 3.
      if (wrap && k > begin && it.cp != ' ' && x + it.advance > boxWidth + 0.5f) {
        if (lastSpace != SIZE_MAX && lastSpace > begin) {
          end = lastSpace;
          next = lastSpace + 1;
          while (next < items_.size() && items_[next].cp == ' ') ++next;
          more = next < items_.size();
          break;
        }
      }
      if (it.cp == ' ') lastSpace = k;
      x += it.advance;
    }
    // Starting from the regular face's metrics gives a blank line its full height.
    Line line{begin, end, 0, regular->lineSkip(), regular->ascent()};
    size_t trimmed = end;
    while (trimmed > begin && items_[trimmed - 1].cp == ' ') --trimmed;
    // Trailing spaces are left out of the width, so centred and right-aligned lines are placed by
    // their visible part.
    for (size_t j = begin; j < trimmed; ++j) {
      line.width += items_[j].advance;
      line.skip = std::max(line.skip, items_[j].face->lineSkip());
      line.ascent = std::max(line.ascent, items_[j].face->ascent());
    }
    lines_.push_back(line);
    // A '\n' at the very end still sets `more`, so "a\n" makes two lines, the second empty; empty
    // text makes one.
    if (!more) break;
    begin = next;
  }

  float totalH = 0, maxW = 0;
  for (auto& l : lines_) {
    totalH += static_cast<float>(l.skip);
    maxW = std::max(maxW, l.width);
  }
  extent_ = {maxW, totalH};

  // The alignment value is row * 3 + column: 5 gives column 2 and row 1, the right edge at middle
  // height.
  int a = static_cast<int>(style.align);
  int col = a % 3, row = a / 3;
  float y0 = row == 0 ? 0 : row == 1 ? (boxHeight - totalH) * 0.5f : boxHeight - totalH;
  // Whole-pixel offsets keep the glyph images on the pixel grid. The offset may be negative: text
  // 130 high centred in a box of 100 starts at -15 and runs over equally at both ends.
  y0 = std::round(y0);
  // At least 1, because the gradient below divides by it.
  float blockTop = y0, blockH = std::max(1.0f, totalH);
  float y = y0;
  for (auto& l : lines_) {
    float x = col == 0 ? 0 : col == 1 ? (boxWidth - l.width) * 0.5f : boxWidth - l.width;
    x = std::round(x);
    float baseline = y + static_cast<float>(l.ascent);
    for (size_t j = l.begin; j < l.end; ++j) {
      const Item& it = items_[j];
      const Glyph& g = it.face->GetGlyph(it.cp);
      if (g.texture && g.w > 0) {
        PlacedGlyph p;
        p.texture = g.texture;
        p.x = x + static_cast<float>(g.left);
        p.y = baseline - static_cast<float>(g.top);
        p.w = static_cast<float>(g.w);
        p.h = static_cast<float>(g.h);
        p.srcX = g.x;
        p.srcY = g.y;
        p.srcW = g.w;
        p.srcH = g.h;
        if (style.gradient && !it.tagged) {
          Color top = style.color, bottom = style.gradientBottom;
          bottom.a *= style.color.a;
          // Each quad takes the gradient at its own top and bottom edge, so the blend runs on
          // across lines. In a block 100 high, a glyph from 20 to 40 below the top gets 0.2 and
          // 0.4.
          p.top = Color::Lerp(top, bottom, (p.y - blockTop) / blockH);
          p.bottom = Color::Lerp(top, bottom, (p.y + p.h - blockTop) / blockH);
        } else {
          p.top = p.bottom = it.color;
        }
        placed_.push_back(p);
      }
      // Outside the ink test, so that spaces still move the pen.
      x += it.advance;
    }
    y += static_cast<float>(l.skip);
  }
}

Vector2 TextLayout::Measure(std::string_view text, int fontSize, bool richText, float wrapWidth, FontStyle style,
                            int fontFamily) {
  static TextLayout shared;
  TextStyle s;
  s.fontFamily = fontFamily;
  s.fontSize = fontSize;
  s.richText = richText;
  s.fontStyle = style;
  // Upper-left alignment makes the zero box height harmless, and the extent does not depend on
  // alignment anyway.
  s.align = TextAlign::UpperLeft;
  shared.Build(text, s, wrapWidth, 0);
  return shared.extent();
}

}  // namespace engine
