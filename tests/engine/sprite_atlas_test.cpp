// Sprite atlas: PNG over recipe over placeholder, safe file names, recipe parsing, the shipped
// chip recipes, run-time sprites.
#include "engine/render/sprite_atlas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/render/sprite_recipe.h"
#include "engine/render/texture_2d.h"
#include "engine/render/texture_store.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Color32;
using engine::SpriteAtlas;

// Pixel of a stored texture, top-left origin.
Color32 TexturePixel(uint32_t id, int x, int y) {
  engine::TextureEntry* e = engine::TextureStore::Find(id);
  if (!e) return {0, 0, 0, 0};
  const uint8_t* p = static_cast<const uint8_t*>(e->surface->pixels) + y * e->surface->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

void WritePng(const std::string& path, int w, int h, Color32 fill) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, fill.r, fill.g, fill.b, fill.a));
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
}

int CountLines(const std::vector<std::string>& lines, const std::string& needle) {
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l.find(needle) != std::string::npos; }));
}

class SpriteAtlasTest : public oaktest::EngineTest {
 protected:
  void TearDown() override {
    SpriteAtlas::Instance().SetAssetsDir(SpriteAtlas::DefaultAssetsDir());
    EngineTest::TearDown();
  }
  void UseAssets(const std::string& json) {
    std::filesystem::create_directories(dir_.path() / "assets" / "sprites");
    std::ofstream(dir_.path() / "assets" / "sprites.json") << json;
    SpriteAtlas::Instance().SetAssetsDir((dir_.path() / "assets").string());
  }
  oaktest::TempDir dir_;
};

TEST_F(SpriteAtlasTest, PngWinsOverRecipeWhichWinsOverPlaceholder) {
  UseAssets(R"({"sprites": {
    "both": {"shape": "circle", "size": 50, "pivot": [0.5, 0], "ppu": 25, "fill": "#ff0000"},
    "only_recipe": {"shape": "box", "size": [30, 10], "inset": 0, "fill": "#0000ff"}}})");
  WritePng((dir_.path() / "assets/sprites/both.png").string(), 4, 2, {0, 255, 0, 255});
  SpriteAtlas& atlas = SpriteAtlas::Instance();

  engine::Sprite both = atlas.Get("both");
  ASSERT_TRUE(both);
  EXPECT_FALSE(both.isPlaceholder());
  EXPECT_EQ(both.rect(), (engine::Rect{0, 0, 4, 2}));
  EXPECT_EQ(TexturePixel(both.textureId(), 1, 1), (Color32{0, 255, 0, 255}));
  // The recipe of the same name still gives pivot and scale.
  EXPECT_EQ(both.pivotNormalized(), (engine::Vector2{0.5f, 0}));
  EXPECT_EQ(both.pivot(), (engine::Vector2{2, 0}));
  EXPECT_FLOAT_EQ(both.pixelsPerUnit(), 25);

  engine::Sprite recipe = atlas.Get("only_recipe");
  EXPECT_EQ(recipe.rect(), (engine::Rect{0, 0, 30, 10}));
  EXPECT_EQ(TexturePixel(recipe.textureId(), 15, 5), (Color32{0, 0, 255, 255}));
  EXPECT_TRUE(atlas.Has("only_recipe"));
  EXPECT_FALSE(atlas.Has("nothing_here"));
  EXPECT_TRUE(LogLines().empty());

  // Unknown: a magenta placeholder with one log line however often it is asked for.
  for (int i = 0; i < 5; ++i) {
    engine::Sprite p = atlas.Get("nothing_here");
    EXPECT_TRUE(p.isPlaceholder());
    ASSERT_NE(atlas.Resolve("nothing_here"), nullptr);
  }
  Color32 edge = TexturePixel(atlas.Get("nothing_here").textureId(), 8, 8);
  EXPECT_EQ(edge, (Color32{255, 0, 255, 255}));
  EXPECT_EQ(CountLines(LogLines(), "'nothing_here'"), 1);
  EXPECT_FALSE(atlas.Has("nothing_here"));
  EXPECT_EQ(atlas.Resolve(""), nullptr);
}

// A picture is its shape with layers laid over it in order: a shape of its own in its box, or
// another recipe drawn in that box (resized, its outline with it); a layer naming nothing, or
// naming pictures in a ring, draws what it can and stops.
TEST_F(SpriteAtlasTest, LayersAreDrawnOverTheShapeInOrder) {
  UseAssets(R"({"sprites": {
    "dot": {"shape": "box", "size": 10, "inset": 0, "fill": "#00ff00"},
    "pic": {"shape": "box", "size": [40, 20], "inset": 0, "fill": "#0000ff", "layers": [
      {"shape": "box", "size": [10, 10], "at": [5, 15], "inset": 0, "fill": "#ff0000"},
      {"shape": "box", "size": [10, 10], "at": [8, 15], "inset": 0, "fill": "#ffffff80"},
      {"sprite": "dot", "size": [6, 6], "at": [30, 5]},
      {"sprite": "no_such_picture", "at": [20, 10]}]},
    "clear": {"shape": "box", "size": 10, "inset": 0, "fill": "#00000000", "layers": [
      {"shape": "box", "size": 4, "at": [5, 5], "inset": 0, "fill": "#ff000080"}]},
    "ring_a": {"shape": "box", "size": 8, "inset": 0, "fill": "#00000000", "layers": [{"sprite": "ring_b"}]},
    "ring_b": {"shape": "box", "size": 8, "inset": 0, "fill": "#00000000", "layers": [{"sprite": "ring_a"}]}}})");
  SpriteAtlas& atlas = SpriteAtlas::Instance();
  engine::Sprite pic = atlas.Get("pic");
  ASSERT_TRUE(pic);
  const uint32_t t = pic.textureId();
  EXPECT_EQ(TexturePixel(t, 1, 1), (Color32{255, 0, 0, 255})) << "top left: the first layer";
  EXPECT_EQ(TexturePixel(t, 20, 15), (Color32{0, 0, 255, 255})) << "the shape where no layer is";
  // The half-clear white over the red, not over the blue.
  const Color32 mixed = TexturePixel(t, 6, 4);
  EXPECT_EQ(mixed.a, 255);
  EXPECT_NEAR(mixed.r, 255, 1);
  EXPECT_NEAR(mixed.g, 128, 2);
  EXPECT_EQ(TexturePixel(t, 30, 15), (Color32{0, 255, 0, 255})) << "the named picture, bottom right";
  EXPECT_EQ(TexturePixel(t, 30, 11), (Color32{0, 0, 255, 255})) << "in its own 6-pixel box";
  // Over a clear shape a half-clear layer keeps its own colour, not a darkened one.
  const Color32 over = TexturePixel(atlas.Get("clear").textureId(), 5, 5);
  EXPECT_EQ(over.r, 255);
  EXPECT_NEAR(over.a, 128, 1);
  EXPECT_FALSE(atlas.Get("ring_a").isPlaceholder()) << "a ring of pictures stops";
  // Drawing row spans and every pixel give the same bytes with layers too.
  const engine::SpriteRecipe* r = atlas.FindRecipe("pic");
  ASSERT_TRUE(r);
  auto lookup = [&](std::string_view n) { return atlas.FindRecipe(n); };
  SDL_Surface* fast = engine::RasteriseRecipe(*r, lookup);
  SDL_Surface* plain = engine::RasteriseRecipeEveryPixel(*r, lookup);
  ASSERT_TRUE(fast && plain);
  EXPECT_EQ(std::memcmp(fast->pixels, plain->pixels, static_cast<size_t>(fast->pitch) * fast->h), 0);
  SDL_FreeSurface(fast);
  SDL_FreeSurface(plain);
}

// Pictures, not words: the lock, the 2x2 badge and the sack are drawn, and every special in the
// editor's chip palette is the picture the board shows.
TEST_F(SpriteAtlasTest, TheShippedPicturesCarryNoWords) {
  SpriteAtlas& atlas = SpriteAtlas::Instance();
  for (const char* name :
       {"icon_lock", "special_2x2_badge", "piece_bringdown_bag", "UI/CollectIcon/N0D", "editor_chip_0_h",
        "editor_chip_5_v", "editor_chip_2_b", "editor_chip_3_c", "editor_rainbow", "editor_chameleon"}) {
    SCOPED_TRACE(name);
    const engine::SpriteRecipe* r = atlas.FindRecipe(name);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->label.empty());
    EXPECT_FALSE(r->layers.empty()) << "drawn from shapes";
    EXPECT_FALSE(atlas.Get(name).isPlaceholder());
  }
  EXPECT_TRUE(LogLines().empty()) << "every picture and every layer it names is known";
}

TEST_F(SpriteAtlasTest, NamesCannotReachFilesOutsideTheSpriteFolder) {
  UseAssets(R"({"sprites": {}})");
  WritePng((dir_.path() / "assets/secret.png").string(), 3, 3, {1, 2, 3, 255});
  WritePng((dir_.path() / "secret.png").string(), 3, 3, {1, 2, 3, 255});
  for (const char* name : {"../secret", "../../secret", "/etc/secret", "a\\..\\secret"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(SpriteAtlas::Instance().Has(name));
    EXPECT_TRUE(SpriteAtlas::Instance().Get(name).isPlaceholder());
  }
}

TEST_F(SpriteAtlasTest, BrokenRecipeFilesAreReportedAndDrawPlaceholders) {
  struct Case {
    const char* json;
    const char* log;
  };
  const Case cases[] = {
      {"{not json", "is not a JSON object"},
      {R"({"recipes": {}})", "has no \"sprites\" object"},
      {R"({"sprites": {"x": {"shape": "blob"}}})", "recipe 'x': missing or unknown shape"},
      {R"({"sprites": {"x": 7}})", "recipe 'x': not an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    UseAssets(c.json);
    EXPECT_TRUE(SpriteAtlas::Instance().Get("x").isPlaceholder());
    EXPECT_TRUE(LogContains(c.log));
  }
  // A bad field is reported, the rest of the recipe is kept.
  UseAssets(R"({"sprites": {"x": {"shape": "circle", "size": [10, 10], "fill": "#zzzzzz", "bogus": 1}}})");
  engine::Sprite x = SpriteAtlas::Instance().Get("x");
  EXPECT_FALSE(x.isPlaceholder());
  EXPECT_EQ(x.rect().width, 10);
  EXPECT_TRUE(LogContains("bad colour in 'fill'"));
  EXPECT_TRUE(LogContains("unknown field 'bogus'"));
}

// Hue in degrees of an opaque pixel.
float Hue(Color32 c) {
  float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
  float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  if (d < 1e-4f) return -1;
  float h = mx == r ? std::fmod((g - b) / d, 6.0f) : mx == g ? (b - r) / d + 2 : (r - g) / d + 4;
  h *= 60;
  return h < 0 ? h + 360 : h;
}

TEST_F(SpriteAtlasTest, ShippedChipsDifferByColourAndByShape) {
  SpriteAtlas& atlas = SpriteAtlas::Instance();
  atlas.Reload();
  // Every shipped recipe parses cleanly.
  auto names = atlas.RecipeNames();
  EXPECT_GE(names.size(), 25u);
  EXPECT_EQ(CountLines(LogLines(), "[Sprite]"), 0);

  const float hues[6] = {0, 30, 55, 120, 210, 285};  // red, orange, yellow, green, blue, purple
  std::vector<std::vector<bool>> masks;
  for (int id = 0; id < 6; ++id) {
    std::string name = "chip_" + std::to_string(id);
    SCOPED_TRACE(name);
    engine::Sprite s = atlas.Get(name);
    ASSERT_TRUE(s);
    ASSERT_FALSE(s.isPlaceholder());
    int w = static_cast<int>(s.rect().width), h = static_cast<int>(s.rect().height);
    // Colour a little below the middle (inside every shape, away from the shine).
    Color32 c = TexturePixel(s.textureId(), w / 2, h * 6 / 10);
    float dh = std::fabs(Hue(c) - hues[id]);
    EXPECT_LT(std::min(dh, 360 - dh), 22) << "hue " << Hue(c);
    std::vector<bool> mask(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) mask[static_cast<size_t>(y) * w + x] = TexturePixel(s.textureId(), x, y).a > 128;
    masks.push_back(std::move(mask));
  }
  // Silhouettes alone tell every pair apart (colour-blind players read shapes).
  for (int a = 0; a < 6; ++a) {
    for (int b = a + 1; b < 6; ++b) {
      ASSERT_EQ(masks[a].size(), masks[b].size());
      int differ = 0;
      for (size_t i = 0; i < masks[a].size(); ++i) differ += masks[a][i] != masks[b][i];
      EXPECT_GT(differ, static_cast<int>(masks[a].size() / 12)) << "chip_" << a << " vs chip_" << b;
    }
  }
  // A collider outline comes from the recipe's shape: the diamond's top point.
  std::vector<engine::Vector2> outline;
  atlas.Get("chip_4").GetPhysicsShape(outline);
  ASSERT_EQ(outline.size(), 4u);
  EXPECT_NEAR(outline[0].x, 0, 1e-4f);
  EXPECT_NEAR(outline[0].y, 0.48f, 1e-4f);
}

TEST_F(SpriteAtlasTest, RunTimeSpriteFromATextureWithPivotAndScale) {
  engine::Texture2D mask(40, 20, engine::TextureFormat::Alpha8);
  // Lower-left pivot and one pixel per unit.
  engine::Sprite s = engine::Sprite::Create(mask, {0, 0, 40, 20}, {0, 0}, 1, "test_mask");
  ASSERT_TRUE(s);
  EXPECT_EQ(s.name(), "test_mask");
  EXPECT_EQ(s.textureId(), mask.id());
  EXPECT_EQ(s.bounds(), (engine::Rect{0, 0, 40, 20}));
  EXPECT_EQ(s.size(), (engine::Vector2{40, 20}));
  EXPECT_TRUE(SpriteAtlas::Instance().Has("test_mask"));
  EXPECT_EQ(SpriteAtlas::Instance().Get("test_mask").textureId(), mask.id());

  engine::Sprite sub = engine::Sprite::Create(mask, {10, 5, 10, 10}, {0.5f, 0.5f});
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub.name().rfind("runtime:", 0), 0u);
  EXPECT_EQ(sub.pivot(), (engine::Vector2{5, 5}));

  EXPECT_FALSE(engine::Sprite::Create(mask, {30, 0, 20, 20}, {0, 0}));  // past the right edge
  EXPECT_FALSE(engine::Sprite::Create(engine::Texture2D(), {0, 0, 1, 1}, {0, 0}));
  EXPECT_TRUE(LogContains("rectangle outside its texture"));

  // A test reset drops run-time sprites and textures.
  eng().Reset();
  EXPECT_FALSE(SpriteAtlas::Instance().Has("test_mask"));
  EXPECT_FALSE(mask);
  EXPECT_TRUE(s);  // a held sprite stays readable
}

}  // namespace
