// Text layout (rich text, wrapping, alignment, gradient, UTF-8) and a frame-drawing path that
// allocates nothing once warm.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_layout.h"
#include "tests/engine/alloc_counter.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Color;
using engine::TextAlign;
using engine::TextLayout;
using engine::TextStyle;

// The tolerance of 1e-3 is under one 8-bit colour step (1/255, about 0.0039), so float rounding
// passes but a channel that is one step off fails.
bool SameColor(Color a, Color b) {
  return std::fabs(a.r - b.r) < 1e-3f && std::fabs(a.g - b.g) < 1e-3f && std::fabs(a.b - b.b) < 1e-3f &&
         std::fabs(a.a - b.a) < 1e-3f;
}

class RenderTextTest : public oaktest::EngineTest {
 protected:
  // The result refers to glyphs owned by the shared layout_, which the next Lay or Build call
  // fills again, so read it before laying out more text. A width and height of 0 give a layout
  // without a box, where only newlines break lines.
  const std::vector<engine::PlacedGlyph>& Lay(std::string_view text, float w = 0, float h = 0, TextStyle st = {}) {
    layout_.Build(text, st, w, h);
    return layout_.glyphs();
  }
  TextLayout layout_;
};

TEST_F(RenderTextTest, ColourTagsNestAndUnknownTagsStayText) {
  struct Case {
    const char* text;
    // The list has one entry per expected glyph, so the size check also proves that a recognised
    // tag left no glyphs behind. A rejected tag counts as text: "<color=nope>" is 12 characters,
    // and the "a" after it makes 13.
    std::vector<Color> colours;  // per visible glyph
  };
  const Color W{1, 1, 1, 1}, R{1, 0, 0, 1}, G{0, 1, 0, 1}, B{0, 0, 1, 128 / 255.0f};
  const Case cases[] = {
      {"a<color=#ff0000>b</color>c", {W, R, W}},
      {"<color=red>a<color=#00ff00>b</color>c</color>d", {R, G, R, W}},
      {"<color=#0000ff80>x</color>", {B}},
      {"<color=#f00>ab", {R, R}},                    // unclosed: to the end
      {"</color>a</color>", {W}},                    // stray closers are harmless
      {"<color=nope>a", std::vector<Color>(13, W)},  // not a colour: shown as written
      {"<b>a</b><i>b</i><size=40>c</size>", {W, W, W}},
      {"a<colour=#ff0000>b", std::vector<Color>(18, W)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto& g = Lay(c.text);
    ASSERT_EQ(g.size(), c.colours.size());
    for (size_t i = 0; i < g.size(); ++i) EXPECT_TRUE(SameColor(g[i].top, c.colours[i])) << i;
  }
  // Without rich text the tags are characters.
  TextStyle plain;
  // All 8 characters of "<b>a</b>" become glyphs: 3 for the opening tag, 1 for the letter and 4
  // for the closing tag.
  plain.richText = false;
  EXPECT_EQ(Lay("<b>a</b>", 0, 0, plain).size(), 8u);
  // A faded text fades its tagged parts too.
  TextStyle faded;
  // The tag gives no alpha and so counts as opaque; the alpha of the style multiplies it, 1 * 0.5
  // = 0.5. Without that, tagged words would stay solid while the rest of a text fades out.
  faded.color = {1, 1, 1, 0.5f};
  EXPECT_NEAR(Lay("<color=#ff0000>a</color>", 0, 0, faded)[0].top.a, 0.5f, 1e-3f);
  // Bold is wider.
  EXPECT_GT(TextLayout::Measure("<b>WWWW</b>", 30).x, TextLayout::Measure("WWWW", 30).x);
}

TEST_F(RenderTextTest, WrapsAtSpacesOnlyAndHonoursNewlines) {
  // Widths are given as multiples of a measured word, so the cases don't depend on the metrics of
  // one font. At 1.5 words a second word can't fit; at 2.5 two words and their space fit, so three
  // words take two lines.
  float word = TextLayout::Measure("abcd", 30).x;
  struct Case {
    const char* text;
    float width;
    int lines;
  };
  // A width of 0 turns wrapping off. A text has at least one line even when it is empty, and a
  // newline at the very end opens an empty second line.
  const Case cases[] = {
      {"abcd abcd abcd", word * 1.5f, 3},
      {"abcd abcd abcd", word * 2.5f, 2},
      {"abcd abcd abcd", 0, 1},
      {"abcd\nabcd", 0, 2},
      {"abcd\n", 0, 2},
      {"", 0, 1},
      {"abcdabcdabcd", word * 1.2f, 1},        // one long word is never cut ("Copie/r")
      {"ab abcdabcdabcd ab", word * 1.2f, 3},  // it keeps a line of its own
      {"abcd   abcd", word * 1.5f, 2},         // the run of spaces is dropped at the break
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TextStyle st;
    st.fontSize = 30;
    layout_.Build(c.text, st, c.width, 500);
    EXPECT_EQ(layout_.lineCount(), c.lines);
    const bool longWord = std::string_view(c.text).find("abcdabcd") != std::string_view::npos;
    // An uncut long word is wider than the box by design, so only the other cases must stay within
    // the width, with half a pixel of slack for rounding.
    if (c.width > 0 && !longWord) { EXPECT_LE(layout_.extent().x, c.width + 0.5f); }
  }
  EXPECT_NEAR(TextLayout::Measure("abcd abcd", 30, true, word * 1.5f).y, 2 * TextLayout::Measure("abcd", 30).y, 0.5f);
}

TEST_F(RenderTextTest, AlignmentPlacesTheBlockInTheBox) {
  TextStyle st;
  st.fontSize = 30;
  // Joins the glyph boxes into one rectangle. The limits start inside out (1e9 and -1e9) so that
  // the first glyph replaces them. The rectangle is returned by value, which lets the three
  // results below be compared although each call rebuilds layout_.
  auto bounds = [&](TextAlign a) {
    st.align = a;
    const auto& g = Lay("Hello", 400, 200, st);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (auto& p : g) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x + p.w);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y + p.h);
    }
    return engine::Rect{x0, y0, x1 - x0, y1 - y0};
  };
  engine::Rect ul = bounds(TextAlign::UpperLeft), mc = bounds(TextAlign::MiddleCenter),
               lr = bounds(TextAlign::LowerRight);
  // The box is 400 x 200 with y growing downwards, so its middle is (200, 100). A glyph box need
  // not fill its line, which is why the vertical limits are looser than the horizontal ones.
  EXPECT_LT(ul.x, 4);
  EXPECT_LT(ul.y, 12);
  EXPECT_NEAR(mc.x + mc.width / 2, 200, 4);
  EXPECT_NEAR(mc.y + mc.height / 2, 100, 8);
  EXPECT_GT(lr.xMax(), 394);
  EXPECT_GT(lr.yMax(), 180);
  // Alignment may only move the text, so the width has to be the same in two opposite corners.
  EXPECT_NEAR(ul.width, lr.width, 0.01f);
}

TEST_F(RenderTextTest, GradientRunsFromTopToBottomOfTheText) {
  TextStyle st;
  st.fontSize = 40;
  st.gradient = true;
  st.color = {1, 1, 0, 1};
  st.gradientBottom = {1, 0, 0, 1};
  // The newline makes no glyph, so indices 0 to 3 are the letters of "Hi" twice and index 4 is the
  // tagged "x". The two gradient colours differ only in green, which falls from 1 at the top to 0
  // at the bottom and so serves as the measure.
  const auto& g = Lay("Hi\nHi<color=#0000ff>x</color>", 0, 0, st);
  ASSERT_EQ(g.size(), 5u);
  EXPECT_GT(g[0].top.g, 0.85f);     // first line near the top colour
  EXPECT_LT(g[3].bottom.g, 0.15f);  // last line near the bottom colour
  EXPECT_GT(g[0].top.g, g[0].bottom.g);
  EXPECT_TRUE(SameColor(g[4].top, {0, 0, 1, 1}));  // a tagged glyph keeps its tag colour
}

TEST_F(RenderTextTest, Utf8AndColourTextParsing) {
  struct U {
    std::string text;
    std::vector<uint32_t> cps;
  };
  // A valid pair joins its payload bits: C3 A9 gives 0x03 << 6 | 0x29 = 0xE9. The bad inputs also
  // fix how many bytes are skipped: an overlong pair yields one U+FFFD per byte, a three-byte
  // surrogate yields a single one.
  const U us[] = {
      {"A\xC3\xA9", {'A', 0xE9}},                           // é
      {"\xE2\x82\xAC", {0x20AC}},                           // €
      {"\xF0\x9F\x98\x80", {0x1F600}}, {"\xC3", {0xFFFD}},  // cut short
      {"\xC3(", {0xFFFD, '('}},                             // bad continuation
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},                       // overlong form
      {"\xED\xA0\x80", {0xFFFD}},                           // surrogate
  };
  for (const auto& u : us) {
    std::vector<uint32_t> got;
    // The loop has no step of its own because DecodeUtf8 advances i. It has to advance on
    // malformed input too, or this loop would never end.
    for (size_t i = 0; i < u.text.size();) got.push_back(engine::DecodeUtf8(u.text, i));
    EXPECT_EQ(got, u.cps) << u.text;
  }
  EXPECT_EQ(Lay("\xC3\xA9\xE2\x82\xAC\xFF").size(), 3u);  // unknown bytes still show a glyph

  struct C {
    const char* text;
    bool ok;
    Color c;
  };
  // Three-digit colours repeat each digit, so "#fff" equals "#ffffff", and an eight-digit form
  // ends in alpha (80 hex is 128). Names match in any letter case and may stand in double quotes.
  const C cs[] = {{"#ff8000", true, {1, 128 / 255.0f, 0, 1}},
                  {"#FF800080", true, {1, 128 / 255.0f, 0, 128 / 255.0f}},
                  {"#fff", true, {1, 1, 1, 1}},
                  {"Yellow", true, {1, 1, 0, 1}},
                  {"\"red\"", true, {1, 0, 0, 1}},
                  {"#12345", false, {}},
                  {"#gg0000", false, {}},
                  {"", false, {}}};
  for (const auto& c : cs) {
    Color got;
    EXPECT_EQ(engine::ParseColorText(c.text, got), c.ok) << c.text;
    if (c.ok) { EXPECT_TRUE(SameColor(got, c.c)) << c.text; }
  }
}

// Registers itself when built and is then asked for its commands during the frame build, so the
// object has to stay alive while frames are made.
class CaptionSource : public engine::DrawSource {
 public:
  CaptionSource() { Register(this); }
  float DrawDepth() const override { return 100; }
  int DrawOrder() const override { return 0; }
  void CollectDraws(engine::DrawList& out) override {
    // The text cycles by 3 and the gradient by 2, so every text is drawn both with and without a
    // gradient. The rows are 40 high and the last ends at 800, inside the 1280-high frame.
    for (int i = 0; i < 20; ++i) {
      engine::DrawCommand& c = out.Add();
      c.kind = engine::DrawCommand::Kind::Text;
      float y = 40.0f * i;
      c.corners[0] = {0, y};
      c.corners[1] = {700, y};
      c.corners[2] = {700, y + 40};
      c.corners[3] = {0, y + 40};
      c.text = texts_[i % 3];
      c.fontSize = 24 + (i % 3) * 4;
      c.gradient = i % 2 == 0;
    }
  }

 private:
  std::string texts_[3] = {"Score <color=#ffcc00>12,340</color>", "Moves left: 17",
                           "<b>LEVEL CLEAR!</b> wrapped text \xC3\xA9"};
};

TEST_F(RenderTextTest, SteadyFramesAllocateNothing) {
  engine::GameObject* camGo = engine::GameObject::Create("cam");
  camGo->transform()->SetPosition({0, 0, -10});
  camGo->Add<engine::Camera>()->SetOrthographicSize(6.4f);
  // With a half-height of 6.4 and a 720 x 1280 frame the view is 3.6 units to each side. The chips
  // span x -3 to 2.6 and y -5 to 3.4, so all 60 are in view and count as drawn.
  for (int i = 0; i < 60; ++i) {
    auto* go = engine::GameObject::Create("chip");
    go->transform()->SetPosition({-3 + (i % 8) * 0.8f, -5 + (i / 8) * 1.2f, 0});
    go->Add<engine::SpriteRenderer>("chip_" + std::to_string(i % 6))->SetSortingOrder(i % 4);
  }
  auto* line = engine::GameObject::Create("line")->Add<engine::LineRenderer>();
  line->SetPositions({{-3, 0, 0}, {0, 2, 0}, {3, 0, 0}});
  line->SetColors({1, 1, 1, 1}, {1, 0, 0, 1});
  auto* ps = engine::GameObject::Create("fx")->Add<engine::ParticleSystem>();
  // No steady emission, just one burst of 20, which keeps the number of particles known.
  ps->SetEmissionRate(0);
  ps->SetBurstCount(20);
  CaptionSource captions;

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGBA32);
  auto backend = engine::SdlRenderer::ForSurface(surface);
  engine::RenderFrame frame;
  // Components get their Start and the burst goes off here. frameOnce below builds and draws
  // without stepping the engine, so the scene stands still while allocations are counted.
  RunFrames(2);
  auto frameOnce = [&] {
    engine::RenderSystem::BuildScreenFrame(frame, 720, 1280);
    backend->Draw(frame);
  };
  for (int i = 0; i < 3; ++i) frameOnce();  // warm: glyphs, uploads, buffers
  // These checks show that the frames carry real work, since an empty frame would allocate nothing
  // either. The 80 sprites are 60 chips plus 20 particles.
  ASSERT_GT(backend->lastFrame().glyphs, 200);
  ASSERT_EQ(backend->lastFrame().sprites, 80);
  // The counter sees allocations at all.
  {
    // Strings of 40 characters and more don't fit the small-string buffer and must use the heap. A
    // count of 0 here would mean that the zero expected below proves nothing. The block ends this
    // counter before the real one starts.
    oaktest::AllocationCounter probeCount;
    std::vector<std::string> probe;
    for (int i = 0; i < 4; ++i) probe.push_back(std::string(40 + i, 'x'));
    ASSERT_GT(probeCount.count(), 0u);
  }
  oaktest::AllocationCounter allocations;
  for (int i = 0; i < 5; ++i) frameOnce();
  EXPECT_EQ(allocations.count(), 0u);
  // The renderer draws into the surface, so it goes first and the surface after it.
  backend.reset();
  SDL_FreeSurface(surface);
}

}  // namespace
