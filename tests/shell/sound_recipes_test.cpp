// The clips made from recipes: the shipped recipes cover what the game plays and sound, a clip is
// made once and again only when its recipe changes, and a file dropped into the assets folder
// plays instead of its recipe.
#include "shell/sound_recipes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_backend.h"
#include "engine/audio/sound_manager.h"
#include "engine/platform/files.h"
#include "shell/sfx_index.h"
#include "shell/sound_sfx.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

nlohmann::json Shipped() {
  auto text = engine::Files::ReadText(engine::SoundManager::SoundsDir() + "/" + oak::SoundRecipes::kRecipeFile);
  return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
}

double Rms(const std::vector<int16_t>& s) {
  double sum = 0;
  for (int16_t v : s) sum += double(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / s.size()) / 32767.0;
}

TEST(SoundRecipes, TheShippedRecipesCoverWhatTheGamePlaysAndAreAudible) {
  nlohmann::json doc = Shipped();
  ASSERT_TRUE(doc.is_object() && doc["clips"].is_object());
  struct Want {
    const char* clip;
    bool music;
  };
  // Taps, popups, swaps, matches, special pieces, the prize wheel, and the title (the
  // anniversary's too), lobby and level music.
  const Want wanted[] = {
      {"MG_lobby_sfx_click", false},
      {"MG_ingame_sfx_zoom_in", false},
      {"MG_lobby_sfx_popup_close", false},
      {"MG_lobby_sfx_popup_low", false},
      {"MG_ingame_sfx_move", false},
      {"MG_ingame_sfx_block_missmatch", false},
      {"MG_ingame_sfx_block_clear", false},
      {"MG_ingame_sfx_combo_01", false},
      {"MG_ingame_sfx_combo_10", false},
      {"MG_ingame_sfx_33", false},
      {"MG_ingame_sfx_4141", false},
      {"MG_ingame_sfx_5151", false},
      {"MG_ingame_sfx_hv_bomb_remove_rand1of2", false},
      {"MG_Lobby_wheel_loop", false},
      {"MG_Lobby_wheel_end", false},
      {"zv_sfx_spin_get_reward_oneyear", false},
      {"tb_title_bgm", true},
      {"tb_title_bgm_anniversary", true},
      {"tb_lobby_bgm_1", true},
      {"tb_lobby_bgm_2", true},
      {"tb_ingame_bgm_1", true},
      {"tb_ingame_bgm_2", true},
  };
  for (const Want& w : wanted) {
    SCOPED_TRACE(w.clip);
    ASSERT_TRUE(doc["clips"].contains(w.clip));
    std::vector<int16_t> s = oak::SoundRecipes::Render(doc["clips"][w.clip]);
    const double seconds = double(s.size()) / oak::SoundRecipes::kSampleRate;
    EXPECT_GT(Rms(s), 0.01) << "audible";
    if (w.music) {
      EXPECT_GT(seconds, 8.0);
      EXPECT_LE(seconds, 60.0);
    } else {
      EXPECT_GT(seconds, 0.02);
      EXPECT_LT(seconds, 2.0);
    }
  }
}

// Every clip the effect table names is made, so no effect the game plays is silent: a recipe, or a
// file of that name in the assets folder.
TEST(SoundRecipes, EveryClipOfTheEffectTableHasARecipeOrAFile) {
  nlohmann::json doc = Shipped();
  ASSERT_TRUE(doc.is_object() && doc["clips"].is_object());
  int named = 0;
  for (int i = 0; i < oak::kSFXIndexCount; ++i) {
    const std::string clip(oak::SoundSFX::ClipName(static_cast<oak::SFXIndex>(i)));
    if (clip.empty()) continue;
    ++named;
    SCOPED_TRACE(clip);
    const std::string dir = engine::SoundManager::SoundsDir() + "/";
    if (fs::exists(dir + clip + ".wav") || fs::exists(dir + clip + ".ogg")) continue;
    ASSERT_TRUE(doc["clips"].contains(clip));
    std::vector<int16_t> s = oak::SoundRecipes::Render(doc["clips"][clip]);
    EXPECT_GT(Rms(s), 0.01) << "audible";
    EXPECT_GT(double(s.size()) / oak::SoundRecipes::kSampleRate, 0.02);
  }
  EXPECT_EQ(named, 117);
}

TEST(SoundRecipes, NoteNames) {
  const std::pair<const char*, double> cases[] = {
      {"A4", 440.0}, {"A5", 880.0}, {"C4", 261.626}, {"C#5", 554.365}, {"Eb3", 155.563},
      {"-", 0},      {"H4", 0},     {"A", 0},        {"A44", 0},       {"", 0},
  };
  for (const auto& [name, f] : cases) EXPECT_NEAR(oak::SoundRecipes::NoteFrequency(name), f, 0.01) << name;
}

TEST(SoundRecipes, ClipsAreMadeOnceAgainOnARecipeChangeAndADroppedFileWins) {
  oaktest::TempDir dir;
  const fs::path assets = dir.path() / "assets";
  const fs::path out = dir.path() / "out";
  fs::create_directories(assets);
  auto recipes = [&](double f) {
    nlohmann::json doc = {{"clips",
                           {{"beep", {{"tones", {{{"d", 0.1}, {"f", f}}}}}},
                            {"boop", {{"tones", {{{"d", 0.2}, {"f", 220}, {"wave", "square"}}}}}},
                            {"../escape", {{"tones", {{{"d", 0.1}}}}}},
                            {"silent", {{"tones", nlohmann::json::array()}}},
                            {"dropped", {{"tones", {{{"d", 0.1}}}}}}}}};
    ASSERT_TRUE(engine::Files::WriteText((assets / "recipes.json").string(), doc.dump()));
  };
  recipes(880);
  // A real recording of "dropped" is in the assets folder.
  ASSERT_TRUE(engine::Files::WriteBytes((assets / "dropped.wav").string(), oak::SoundRecipes::Wav({1, 2, 3})));

  const std::string file = (assets / "recipes.json").string();
  EXPECT_EQ(oak::SoundRecipes::MakeMissing(file, assets.string(), out.string()), 2);
  EXPECT_TRUE(fs::is_regular_file(out / "beep.wav"));
  EXPECT_TRUE(fs::is_regular_file(out / "boop.wav"));
  EXPECT_FALSE(fs::exists(out / "dropped.wav"));
  EXPECT_FALSE(fs::exists(dir.path() / "escape.wav"));
  EXPECT_FALSE(fs::exists(out / "silent.wav"));
  auto beep = engine::Files::ReadBytes((out / "beep.wav").string());
  ASSERT_TRUE(beep);
  EXPECT_EQ(beep->size(), 44u + 2u * (oak::SoundRecipes::kSampleRate / 10));
  EXPECT_EQ(std::string(beep->begin(), beep->begin() + 4), "RIFF");

  EXPECT_EQ(oak::SoundRecipes::MakeMissing(file, assets.string(), out.string()), 0) << "nothing changed";
  recipes(660);
  EXPECT_EQ(oak::SoundRecipes::MakeMissing(file, assets.string(), out.string()), 1) << "only the changed recipe";
  fs::remove(out / "boop.wav");
  EXPECT_EQ(oak::SoundRecipes::MakeMissing(file, assets.string(), out.string()), 1) << "a lost file is made again";

  // The back ends look in the assets folder first, then in the made clips.
  engine::SetFallbackClipFolder(out.string());
  EXPECT_EQ(engine::FindClipFile(assets.string(), "dropped"), (assets / "dropped.wav").string());
  EXPECT_EQ(engine::FindClipFile(assets.string(), "beep"), (out / "beep.wav").string());
  EXPECT_EQ(engine::FindClipFile(assets.string(), "none"), "");
  engine::SetFallbackClipFolder("");

  // Unreadable recipe files make nothing and do not throw.
  ASSERT_TRUE(engine::Files::WriteText(file, "{not json"));
  EXPECT_EQ(oak::SoundRecipes::MakeMissing(file, assets.string(), out.string()), 0);
  EXPECT_EQ(oak::SoundRecipes::MakeMissing((assets / "missing.json").string(), assets.string(), out.string()), 0);
}

}  // namespace
