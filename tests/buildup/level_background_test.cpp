// The level background: the lobby's city (without its controls) blurred. It is drawn from a
// reduced copy, which must stay close to blurring the full-size picture, and it is kept between
// Play presses only while what it shows is the same.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "buildup/episode_prefab.h"
#include "engine/render/blur.h"
#include "engine/render/render_frame.h"
#include "engine/render/texture_2d.h"
#include "engine/render/texture_store.h"
#include "tests/buildup/buildup_fixture.h"

namespace {

class LevelBackground : public oaktest::BuildUpTest {
 protected:
  static engine::Texture2D Make() { return oak::BuildUpManager::CreateGameBackgroundTexture(); }
  static const uint8_t* Pixels(const engine::Texture2D& t, int* pitch) {
    engine::TextureEntry* e = engine::TextureStore::Find(t.id());
    *pitch = e ? e->surface->pitch : 0;
    return e ? static_cast<const uint8_t*>(e->surface->pixels) : nullptr;
  }
  // Share of colour values that differ by more than `tolerance`.
  static double Differing(const engine::Texture2D& a, const engine::Texture2D& b, int tolerance) {
    int pa = 0, pb = 0;
    const uint8_t* x = Pixels(a, &pa);
    const uint8_t* y = Pixels(b, &pb);
    if (!x || !y || a.width() != b.width() || a.height() != b.height()) return 1.0;
    long differ = 0;
    for (int r = 0; r < a.height(); ++r)
      for (int c = 0; c < a.width() * 4; ++c)
        if (c % 4 != 3) differ += std::abs(x[r * pa + c] - y[r * pb + c]) > tolerance ? 1 : 0;
    return static_cast<double>(differ) / (static_cast<double>(a.width()) * a.height() * 3);
  }
};

TEST_F(LevelBackground, IsTheCityAloneBlurredCloseToBlurringItAtFullSize) {
  ToCity();
  engine::Texture2D bg = Make();
  ASSERT_TRUE(bg);
  oak::EpisodePrefab* city = City()->episodePrefab.Get();
  const int width = city->GetHalfWidthByDataType();
  const int height = width * engine::Screen::height() / engine::Screen::width();
  ASSERT_EQ(bg.width(), width);
  ASSERT_EQ(bg.height(), height);

  // The frame it is drawn from holds the city and what lies under it, not the lobby's controls.
  engine::RenderFrame frame;
  engine::RenderSystem::BuildScreenFrameUpTo(frame, engine::Screen::width(), engine::Screen::height(),
                                             City()->EpisodeCamera.Get());
  engine::RenderFrame whole;
  engine::RenderSystem::BuildScreenFrame(whole);
  auto hasText = [](const engine::RenderFrame& f, const std::string& part) {
    for (const engine::DrawCommand& c : f.list().commands())
      if (c.kind == engine::DrawCommand::Kind::Text && std::string(c.text).find(part) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(hasText(whole, "Level")) << "the play button is in the lobby's frame";
  EXPECT_FALSE(hasText(frame, "Level")) << "but not in the background's";
  EXPECT_GT(frame.list().size(), 20u) << "the city is drawn";

  // The reference: that frame at full size with the full-size blur.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_TRUE(engine::RenderSystem::DrawToSurface(frame, surface));
  engine::Texture2D shot(width, height), reference(width, height);
  engine::TextureEntry* s = engine::TextureStore::Find(shot.id());
  for (int y = 0; y < height; ++y) {
    auto* dst = static_cast<uint8_t*>(s->surface->pixels) + y * s->surface->pitch;
    std::memcpy(dst, static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, static_cast<size_t>(width) * 4);
    for (int x = 0; x < width; ++x) dst[x * 4 + 3] = 255;
  }
  SDL_FreeSurface(surface);
  ASSERT_TRUE(engine::Blur::Apply(shot.id(), reference.id(), 5, 2));

  if (const char* keep = std::getenv("OAK_SHOT_DIR")) {
    for (auto [t, name] : {std::pair{bg, "bg_reduced.png"}, std::pair{reference, "bg_full.png"}}) {
      engine::TextureEntry* e = engine::TextureStore::Find(t.id());
      IMG_SavePNG(e->surface, (std::string(keep) + "/" + name).c_str());
    }
  }
  // Nearly every value within a few steps, the rest (thin lines drawn on the coarser grid) within
  // an eighth of the range. Today: 1.3% over 8, 0.2% over 16, none over 32.
  EXPECT_LT(Differing(bg, reference, 8), 0.025);
  EXPECT_LT(Differing(bg, reference, 16), 0.005);
  EXPECT_EQ(Differing(bg, reference, 32), 0.0);
  // And not a flat picture, which would be close to nothing.
  EXPECT_GT(Differing(bg, shot, 24), 0.001) << "blurred";
  int pitch = 0;
  const uint8_t* px = Pixels(bg, &pitch);
  int lo = 255, hi = 0;
  for (int y = 0; y < height; y += 7)
    for (int x = 0; x < width; x += 7) {
      lo = std::min<int>(lo, px[y * pitch + x * 4 + 1]);
      hi = std::max<int>(hi, px[y * pitch + x * 4 + 1]);
    }
  EXPECT_GT(hi - lo, 60) << "the city shows";
}

TEST_F(LevelBackground, IsKeptWhileTheCityIsUnchanged) {
  ToCity();
  engine::Texture2D first = Make();
  ASSERT_TRUE(first);
  RunFrames(120);
  engine::Texture2D again = Make();
  EXPECT_EQ(again.id(), first.id()) << "nothing the picture shows changed: the same picture";
  EXPECT_TRUE(first);
}

TEST_F(LevelBackground, IsMadeAgainAtEveryChangeOfWhatItShows) {
  ToCity();
  Player().SetSoftCoin(20000);
  engine::Texture2D last = Make();
  ASSERT_TRUE(last);
  // Each change makes a new picture, which is then kept until the next change.
  auto expectNew = [&](const char* what) {
    SCOPED_TRACE(what);
    engine::Texture2D now = Make();
    ASSERT_TRUE(now);
    EXPECT_NE(now.id(), last.id());
    EXPECT_FALSE(last) << "the old picture is dropped";
    EXPECT_EQ(Make().id(), now.id());
    last = now;
  };
  ASSERT_TRUE(Build(0));  // the site cleared
  SkipDialogs();
  expectNew("a first build");
  ASSERT_TRUE(Build(1, 2));
  SkipDialogs();
  expectNew("another object built");
  const engine::Texture2D beforeLook = last;
  int pitch = 0;
  std::vector<uint8_t> before(Pixels(beforeLook, &pitch), Pixels(beforeLook, &pitch) + pitch * beforeLook.height());
  ASSERT_TRUE(Build(1, 3));
  RunFrames(60);
  expectNew("a new look of a built object");
  const uint8_t* after = Pixels(last, &pitch);
  long changed = 0;
  for (size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i] ? 1 : 0;
  EXPECT_GT(changed, 1000) << "the new look shows in the picture";

  engine::Screen::SetSize(1080, 2340);
  RunFrames(2);
  expectNew("the screen size");
  EXPECT_EQ(last.width(), 1024);
  EXPECT_EQ(last.height(), 2218);
  engine::Screen::Reset();
  RunFrames(2);
  expectNew("the screen size back");

  City()->LoadEpisodeDataFromAssetBundle(2, nullptr);
  ASSERT_TRUE(RunUntil([] { return oak::BuildUpManager::EpisodeNo == 2 && !City()->IsLoadingEpisode(); }, 5));
  SkipDialogs();
  expectNew("another episode");
}

}  // namespace
