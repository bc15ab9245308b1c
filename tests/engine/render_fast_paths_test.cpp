// The quick forms of the picture work hold to their plain forms: recipe rows filled in spans give
// the bytes of shading every pixel, the integer box blur of the float blur, a frame's content
// hash moves with what the frame shows, and a first camera clearing the whole screen, cleared in
// one go with the screen, leaves the pixels a clear and a fill leave.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/blur.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/sprite_recipe.h"
#include "engine/render/texture_2d.h"
#include "engine/render/texture_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::SpriteRecipe;
using engine::SpriteShape;

// The settings that vary from case to case; the colours, inset and stripe are the same for all and
// come from Make.
struct RecipeCase {
  const char* name;
  SpriteShape shape;
  int w, h;
  float outline;
  bool gradient, shine;
  float radius;
};

SpriteRecipe Make(const RecipeCase& c) {
  SpriteRecipe r;
  r.shape = c.shape;
  r.width = c.w;
  r.height = c.h;
  r.fill = {0.83f, 0.41f, 0.17f, 0.9f};
  r.fill2 = {0.12f, 0.55f, 0.93f, 1};
  r.gradient = c.gradient;
  r.outline = {0.2f, 0.1f, 0.05f, 1};
  r.outlineWidth = c.outline;
  r.shine = c.shine;
  r.radius = c.radius;
  // Fractional measures such as 1.5 and 7.3 put edges between pixels, where the two ways of
  // filling could round differently.
  r.inset = 1.5f;
  r.stripe = {1, 1, 1, 0.5f};
  r.stripeWidth = 7.3f;
  return r;
}

class RenderFastPaths : public oaktest::EngineTest {};

TEST_F(RenderFastPaths, RecipeSpansGiveTheBytesOfShadingEveryPixel) {
  // The extremes matter most: a radius of 400 is far larger than its 33 x 90 box, and a picture
  // one pixel wide leaves hardly any room for a span.
  const RecipeCase cases[] = {
      {"box", SpriteShape::Box, 64, 40, 0, false, false, 0},
      {"box outlined odd", SpriteShape::Box, 63, 41, 3, true, false, 0},
      {"rounded", SpriteShape::RoundedBox, 120, 70, 4, false, false, 18},
      {"rounded odd gradient", SpriteShape::RoundedBox, 121, 77, 2.5f, true, false, 30},
      {"rounded shine", SpriteShape::RoundedBox, 96, 96, 3, true, true, 20},
      {"rounded wide radius", SpriteShape::RoundedBox, 33, 90, 0, false, false, 400},
      {"circle", SpriteShape::Circle, 80, 80, 0, false, false, 0},
      {"ellipse outlined", SpriteShape::Circle, 131, 47, 5, true, false, 0},
      {"ellipse shine", SpriteShape::Circle, 70, 90, 2, false, true, 0},
      {"stripes", SpriteShape::Stripes, 150, 60, 3, false, false, 12},
      {"thin", SpriteShape::RoundedBox, 1, 9, 0, false, false, 2},
      {"triangle", SpriteShape::Triangle, 50, 44, 2, false, false, 0},
  };
  for (const RecipeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SpriteRecipe r = Make(c);
    SDL_Surface* fast = engine::RasteriseRecipe(r);
    SDL_Surface* plain = engine::RasteriseRecipeEveryPixel(r);
    ASSERT_TRUE(fast && plain);
    int opaque = 0;
    for (int y = 0; y < r.height; ++y) {
      const auto* a = static_cast<const uint8_t*>(fast->pixels) + y * fast->pitch;
      const auto* b = static_cast<const uint8_t*>(plain->pixels) + y * plain->pitch;
      // Only the width * 4 bytes of picture are compared, because the rest of a row up to its
      // pitch is padding with no defined content.
      ASSERT_EQ(std::memcmp(a, b, static_cast<size_t>(r.width) * 4), 0) << "row " << y;
      for (int x = 0; x < r.width; ++x) opaque += a[x * 4 + 3] > 0 ? 1 : 0;
    }
    // Two blank pictures would match as well, so at least one pixel must have some alpha.
    EXPECT_GT(opaque, 0);
    SDL_FreeSurface(fast);
    SDL_FreeSurface(plain);
  }
}

// An opaque picture of noise and hard edges, RGBA32 rows top first.
std::vector<uint8_t> TestPicture(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  // The fixed start value gives the same picture on each run.
  uint32_t seed = 7;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;
      for (int c = 0; c < 3; ++c) {
        // Unsigned arithmetic wraps at 32 bits by definition, so overflow here is harmless. The
        // top five bits are used below as noise from 0 to 31.
        seed = seed * 1103515245u + 12345u;
        // Blocks of 9 x 5 pixels take the level 0, 100 or 200, shifted per channel. The highest
        // sum is 200 + 31 = 231, so the limit of 255 is not reached.
        const int block = ((x / 9 + y / 5 + c) % 3) * 100;
        p[c] = static_cast<uint8_t>(std::min(255, block + static_cast<int>(seed >> 27)));
      }
      p[3] = 255;
    }
  return px;
}

TEST_F(RenderFastPaths, IntegerBoxBlurMatchesTheFloatBlur) {
  const int w = 45, h = 38;
  std::vector<uint8_t> px = TestPicture(w, h);
  engine::Texture2D src(w, h), dst(w, h);
  auto* s = engine::TextureStore::Find(src.id());
  // Copied row by row, since the texture's pitch need not equal w * 4.
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(s->surface->pixels) + y * s->surface->pitch, px.data() + y * w * 4, w * 4);
  for (int radius : {1, 3, 5}) {
    SCOPED_TRACE(radius);
    // The integer blur works in place, so each radius starts from a fresh copy.
    std::vector<uint8_t> mine = px;
    // Two entries make two passes, to match the 2 handed to Apply.
    const int radii[] = {radius, radius};
    engine::Blur::BoxBlurOpaque(mine.data(), w, h, w * 4, radii);
    ASSERT_TRUE(engine::Blur::Apply(src.id(), dst.id(), radius, 2));
    auto* d = engine::TextureStore::Find(dst.id());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* a = mine.data() + (y * w + x) * 4;
        const uint8_t* b = static_cast<const uint8_t*>(d->surface->pixels) + y * d->surface->pitch + x * 4;
        // The two forms round differently, so a channel may be off by one but no more.
        for (int c = 0; c < 3; ++c) ASSERT_NEAR(a[c], b[c], 1) << x << "," << y << " channel " << c;
        ASSERT_EQ(a[3], 255);
      }
  }
}

TEST_F(RenderFastPaths, EnlargeKeepsFlatAreasAndRampsBetweenPixels) {
  // Two columns, black and white, enlarged four times: flat at the ends, a ramp in between.
  const uint8_t src[] = {0, 0, 0, 255, 255, 255, 255, 255};
  std::vector<uint8_t> out(8 * 3 * 4);
  // The source is 2 x 1 with 8 bytes to a row, the target 8 x 3 with 32, so the width grows four
  // times and the height three.
  engine::Blur::EnlargeOpaque(src, 2, 1, 8, out.data(), 8, 3, 8 * 4);
  auto at = [&](int x, int y) { return static_cast<int>(out[(y * 8 + x) * 4]); };
  for (int y = 0; y < 3; ++y) {
    // With pixel centres lined up, target x reads source place (x + 0.5) / 4 - 0.5. For x = 1 that
    // is -0.125, held at the black pixel, and for x = 6 it is 1.125, held at the white one.
    EXPECT_EQ(at(0, y), 0);
    EXPECT_EQ(at(1, y), 0);
    EXPECT_EQ(at(6, y), 255);
    EXPECT_EQ(at(7, y), 255);
    for (int x = 1; x < 8; ++x) EXPECT_LE(at(x - 1, y), at(x, y));
    // Places 0.375 and 0.625 add up to 1, so the two greys add up to 255, give or take rounding.
    EXPECT_NEAR(at(3, y) + at(4, y), 255, 2);  // symmetric about the middle
    EXPECT_EQ(out[(y * 8 + 5) * 4 + 3], 255);
  }
}

TEST_F(RenderFastPaths, FrameHashMovesWithWhatTheFrameShows) {
  engine::GameObject* canvasGo = engine::CreateUIObject("Canvas");
  canvasGo->Add<engine::Canvas>();
  engine::GameObject* a = engine::CreateUIObject("A", canvasGo);
  auto* img = a->Add<engine::Image>();
  img->SetColor({1, 0, 0, 1});
  engine::GameObject* b = engine::CreateUIObject("B", canvasGo);
  b->Add<engine::Image>()->SetColor({0, 0, 1, 1});
  engine::Texture2D tex(4, 4);
  // Each call builds a new frame, so equal hashes come from equal content and not from a reused
  // object. A null last object means the whole canvas.
  auto hashUpTo = [](const engine::GameObject* last) {
    engine::RenderFrame f;
    engine::RenderSystem::BuildScreenFrameUpTo(f, 360, 640, last);
    return f.ContentHash();
  };
  // B was created after A under the same canvas and so lies over it, which is why the frame up to
  // A leaves it out.
  const uint64_t all = hashUpTo(nullptr), toA = hashUpTo(a);
  EXPECT_EQ(all, hashUpTo(nullptr));
  EXPECT_NE(all, toA) << "what lies over A is left out";
  EXPECT_EQ(toA, hashUpTo(a));
  // A change over A leaves the cut frame alone; one at A moves it.
  b->Get<engine::Image>()->SetColor({0, 1, 0, 1});
  EXPECT_EQ(toA, hashUpTo(a));
  EXPECT_NE(all, hashUpTo(nullptr));
  static_cast<engine::RectTransform*>(a->transform())->SetAnchoredPosition({5, 0});
  const uint64_t moved = hashUpTo(a);
  EXPECT_NE(toA, moved);
  img->SetColor({1, 0, 0, 0.5f});
  const uint64_t faded = hashUpTo(a);
  EXPECT_NE(moved, faded);
  // New pixels in a texture the frame shows move it too.
  auto* raw = engine::CreateUIObject("Picture", a)->Add<engine::RawImage>();
  raw->SetTexture(tex.id());
  const uint64_t withTexture = hashUpTo(a);
  EXPECT_NE(faded, withTexture);
  // The texture id does not change here, so a hash built on the id alone would miss the new
  // pixels.
  tex.SetPixel(1, 1, {0, 1, 0, 1});
  tex.Apply();
  EXPECT_NE(withTexture, hashUpTo(a));
}

// Cases of the first passes' clears; each pixel is read at the left and right half and checked
// against the colour the plain form (black screen, then each pass filling its viewport) leaves.
TEST_F(RenderFastPaths, ClearingTheScreenWithTheFirstCameraLeavesThePixelsOfAClearAndAFill) {
  constexpr int W = 64, H = 32;
  const engine::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
  struct Pass {
    engine::Rect viewport;
    engine::Color colour;
  };
  struct Case {
    const char* name;
    bool clearTarget;
    std::vector<Pass> passes;
    uint32_t left, right;  // RGBA bytes, red first
  };
  // The readings are taken at x = 4 and x = 60, either side of the middle at 32. A half the passes
  // do not cover is black when the target is cleared, and keeps the grey it had when it is not.
  const Case cases[] = {
      {"one camera over the screen", true, {{{0, 0, W, H}, red}}, 0xff0000ffu, 0xff0000ffu},
      {"one camera over the left half", true, {{{0, 0, W / 2, H}, green}}, 0x00ff00ffu, 0x000000ffu},
      {"a second camera over the right half",
       true,
       {{{0, 0, W, H}, red}, {{W / 2, 0, W / 2, H}, blue}},
       0xff0000ffu,
       0x0000ffffu},
      {"a camera larger than the screen", true, {{{-4, -4, W + 8, H + 8}, blue}}, 0x0000ffffu, 0x0000ffffu},
      {"a camera into a picture, which is not cleared", false, {{{0, 0, W / 2, H}, green}}, 0x00ff00ffu, 0xc8c8c8ffu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    // Starting from grey 200, or 0xc8, tells a pixel that was never touched from one cleared to
    // black.
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 200, 200, 255));
    engine::RenderFrame frame;
    frame.Reset(W, H);
    frame.SetClearTarget(c.clearTarget);
    for (const Pass& p : c.passes) {
      engine::RenderPass pass;
      pass.viewport = p.viewport;
      pass.clear = true;
      pass.clearColor = p.colour;
      frame.passes().push_back(pass);
    }
    auto r = engine::SdlRenderer::ForSurface(surface);
    ASSERT_TRUE(r);
    r->Draw(frame);
    r->Present();
    auto at = [&](int x) {
      const auto* px = static_cast<const uint8_t*>(surface->pixels) + (H / 2) * surface->pitch + x * 4;
      // Building the value byte by byte puts red on top whatever the machine's byte order, as the
      // expected constants have it.
      return (uint32_t{px[0]} << 24) | (uint32_t{px[1]} << 16) | (uint32_t{px[2]} << 8) | px[3];
    };
    EXPECT_EQ(at(4), c.left);
    EXPECT_EQ(at(W - 4), c.right);
    // The renderer still refers to the surface, so it must go first.
    r.reset();
    SDL_FreeSurface(surface);
  }
}

}  // namespace
