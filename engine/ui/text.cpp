/*
 * Measures a label, picks the size it is drawn at and turns it into draw commands. Measuring goes
 * through MeasureAt, which uses the installed hook or falls back to EstimateSize, and both fitting
 * and the preferred sizes build on it. Emit settles the colours first, then asks FittedFontSize
 * for one size and uses it for the outline copies and the text itself. The two hooks are shared by
 * all labels.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cstring>

#include "engine/ui/rect_transform.h"

namespace engine {
namespace {
Text::MeasureFn& Measurer() {
  // A function-local static is built on first use, so the hook can be set even during another
  // file's static initialisation.
  static Text::MeasureFn fn;
  return fn;
}
Text::FontHook& FontHookFn() {
  static Text::FontHook fn;
  return fn;
}

// Length of a rich-text tag starting at `s[0] == '<'`, or 0 when it is not one.
size_t TagLength(std::string_view s) {
  // Only the name is matched, after an optional slash and up to any '='. "<color=#ff0000>" gives
  // 15 and "</b>" gives 4, while "<foo>" gives 0 and stays as visible text.
  static constexpr std::string_view kTags[] = {"color", "b", "i", "size", "material", "quad"};
  size_t end = s.find('>');
  if (end == std::string_view::npos) return 0;
  std::string_view body = s.substr(1, end - 1);
  if (!body.empty() && body[0] == '/') body.remove_prefix(1);
  size_t nameEnd = body.find('=');
  std::string_view name = body.substr(0, nameEnd);
  for (auto t : kTags) {
    if (name == t) return end + 1;
  }
  return 0;
}

// Code point count of a UTF-8 sequence start byte, and whether the character is wide.
bool IsWide(uint32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFF60);
}

// Needs i < s.size() and moves i past the character. The bytes E4 B8 AD give n = 3, the mask 0x0F
// leaves 4, and two steps of six bits make 0x4E2D. A byte that cannot start a sequence is taken
// alone.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  uint32_t cp = n == 1 ? c : c & (0x7F >> n);
  for (int k = 1; k < n; ++k) {
    if (i + static_cast<size_t>(k) >= s.size()) break;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
  }
  // A sequence cut off by the end of the text can push i beyond s.size(), so callers must loop
  // with < and not !=.
  i += static_cast<size_t>(n);
  return cp;
}
}  // namespace

void Text::SetMeasureHook(MeasureFn fn) { Measurer() = std::move(fn); }
void Text::SetFontHook(FontHook fn) { FontHookFn() = std::move(fn); }

std::string Text::StripRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      if (size_t n = TagLength(text.substr(i))) {
        i += n;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

Vector2 Text::EstimateSize(std::string_view text, int fontSize, bool richText, float maxWidth) {
  std::string plain = richText ? StripRichText(text) : std::string(text);
  const float em = static_cast<float>(std::max(1, fontSize));
  const float lineHeight = em * 1.2f;
  float widest = 0, line = 0;
  // Starting at one line gives empty text the height of a line. At size 20, "Hi" and "you" on two
  // lines measure 33 by 48.
  int lines = 1;
  for (size_t i = 0; i < plain.size();) {
    uint32_t cp = DecodeUtf8(plain, i);
    if (cp == '\n') {
      widest = std::max(widest, line);
      line = 0;
      ++lines;
      continue;
    }
    float w = em * (IsWide(cp) ? 1.0f : 0.55f);
    // The line > 0 test lets a character wider than maxWidth stand on its own line without an
    // empty line before it.
    if (maxWidth > 0 && line + w > maxWidth && line > 0) {
      widest = std::max(widest, line);
      line = 0;
      ++lines;
    }
    line += w;
  }
  widest = std::max(widest, line);
  return {widest, lines * lineHeight};
}

void Text::SetOutline(Color color, float width) {
  // A width of zero or less switches the outline off, though the colour and width are still
  // stored.
  outline_ = width > 0;
  outlineColor_ = color;
  outlineWidth_ = width;
}

void Text::SetGradient(Color top, Color bottom) {
  gradient_ = true;
  gradientTop_ = top;
  gradientBottom_ = bottom;
}

Vector2 Text::Measure(float maxWidth) const { return MeasureAt(fontSize_, maxWidth); }

Vector2 Text::MeasureAt(int fontSize, float width) const {
  auto& m = Measurer();
  if (m) return m(text_, fontSize, font_, richText_, width);
  return EstimateSize(text_, fontSize, richText_, width);
}

int Text::FittedFontSize(Vector2 size) const {
  if (!bestFit_ || text_.empty() || size.x <= 0 || size.y <= 0) return fontSize_;
  // The box starts at -1 by -1 and only positive sizes get this far, so the first call cannot
  // match and has to compute.
  if (fit_.fontSize == fontSize_ && fit_.box.x == size.x && fit_.box.y == size.y && fit_.text == text_ &&
      fit_.font == font_)
    return fit_.result;
  constexpr float kSlack = 0.5f;
  auto fits = [&](int s, float wrapWidth) {
    Vector2 m = MeasureAt(s, wrapWidth);
    return m.x <= size.x + kSlack && m.y <= size.y + kSlack;
  };
  // Rounded up: 28 gives 21 and 10 gives 8. The lower limit below is 14 for size 28, and 8 for
  // size 12; a size under 8 is its own limit, so fitting never enlarges text.
  const int threeQuarters = std::max(1, (fontSize_ * 3 + 3) / 4);
  const int half = std::max(std::min(fontSize_, 8), fontSize_ / 2);
  int result = 0;
  for (int s = fontSize_; s >= threeQuarters && result == 0; --s)
    if (fits(s, 0)) result = s;
  // Wrapping starts again from the full size, since it may now fit. With the estimate, 20 narrow
  // characters at 28 in a 200 by 80 box are still 231 wide at 21, but wrapped at 28 they take two
  // lines, 184.8 by 67.2, so 28 is the result.
  for (int s = fontSize_; s >= half && result == 0; --s)
    if (fits(s, size.x)) result = s;
  // When nothing fits, the smallest size is used and the text may still overflow.
  if (result == 0) result = half;
  fit_.text = text_;
  fit_.font = font_;
  fit_.fontSize = fontSize_;
  fit_.box = size;
  fit_.result = result;
  return result;
}

float Text::preferredWidth() const { return Measure(0).x; }

float Text::preferredHeight() const {
  // Zero means no wrapping, which also applies when there is no rectangle to take a width from.
  float maxWidth = 0;
  if (wrap_) {
    if (RectTransform* rt = rectTransform()) maxWidth = rt->rect().width;
  }
  return Measure(maxWidth).y;
}

void Text::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Vector2 s = Measure(0);
  rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, s.x);
  rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, s.y);
}

void Text::Awake() {
  Graphic::Awake();
  // Runs once the base has woken; labels woken before a hook was set are not revisited here.
  if (auto& hook = FontHookFn()) hook(*this);
}

void Text::Emit(DrawList& out, const UiDrawContext& ctx) const {
  if (text_.empty()) return;
  Color base = color();
  Color top = gradient_ ? Color{base.r * gradientTop_.r, base.g * gradientTop_.g, base.b * gradientTop_.b,
                                base.a * gradientTop_.a}
                        : base;
  Color c = FinalColor(top, ctx);
  Color bottom{};
  if (gradient_) {
    bottom = FinalColor({base.r * gradientBottom_.r, base.g * gradientBottom_.g, base.b * gradientBottom_.b,
                         base.a * gradientBottom_.a},
                        ctx);
    // Both ends must be invisible, because a gradient can fade in from a transparent top.
    // Returning here drops the outline too.
    if (c.a <= 0 && bottom.a <= 0) return;
  } else if (c.a <= 0) {
    return;
  }
  const int drawSize = FittedFontSize({ctx.rect.width, ctx.rect.height});
  if (outline_) {
    Color oc = FinalColor(outlineColor_, ctx);
    if (oc.a > 0) {
      // The diagonals use 0.7, about 1 / sqrt(2), so all eight copies lie at nearly the same
      // distance.
      static constexpr float kDirs[8][2] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                                            {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
      for (const auto& d : kDirs) {
        DrawCommand& o = out.Add();
        o.kind = DrawCommand::Kind::Text;
        o.text = text_;
        o.font = font_;
        o.fontSize = drawSize;
        o.align = alignment_;
        o.richText = richText_;
        o.color = oc;
        Rect r = ctx.rect;
        r.x += d[0] * outlineWidth_;
        r.y += d[1] * outlineWidth_;
        PlaceQuad(o, ctx, r);
      }
    }
  }
  // Added after the outline copies so that the text lies over them.
  DrawCommand& cmd = out.Add();
  cmd.kind = DrawCommand::Kind::Text;
  cmd.text = text_;
  cmd.font = font_;
  cmd.fontSize = drawSize;
  cmd.align = alignment_;
  cmd.richText = richText_;
  cmd.color = c;
  cmd.gradient = gradient_;
  if (gradient_) cmd.gradientBottom = bottom;
  PlaceQuad(cmd, ctx, ctx.rect);
}

}  // namespace engine
