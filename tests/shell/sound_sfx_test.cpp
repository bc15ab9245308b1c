/*
 * Checks the table that maps effect indices to clip names, and the calls that play those clips.
 * Clips of a chosen length are registered with a recording back end, which logs play events
 * instead of needing audible output. The tests then read the return values and the logged events.
 * Capped plays depend on whether an earlier clip of the same cap is still running, so clip lengths
 * and frame counts have to be changed together.
 */
#include "shell/sound_sfx.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/audio/recording_audio_backend.h"
#include "engine/audio/sound_manager.h"
#include "tests/support/engine_fixture.h"

using namespace oak;
using engine::SoundEventKind;

namespace {

// Gives the tests short access to the sound manager and its recording back end.
class SoundSFXTest : public oaktest::EngineTest {
 protected:
  engine::SoundManager* sm() { return engine::SoundManager::Instance(); }
  // Registers the clip under the name the table gives, so the test keeps working if that name
  // changes.
  void AddClip(SFXIndex i, float seconds) { sm()->recording()->AddClip(std::string(SoundSFX::ClipName(i)), seconds); }
};

TEST_F(SoundSFXTest, ClipTableHas117EntriesWithTheNamedClips) {
  int withClip = 0;
  std::set<std::string> names;
  for (int i = 0; i < kSFXIndexCount; ++i) {
    auto c = SoundSFX::ClipName(static_cast<SFXIndex>(i));
    if (!c.empty()) {
      ++withClip;
      names.insert(std::string(c));
    }
  }
  // The 104 of the game's table and the 13 of the crow, the pastry bag and the slime.
  EXPECT_EQ(withClip, 117);
  // A set drops repeats, so equal counts here and above prove that no two indices share a clip.
  EXPECT_EQ(names.size(), 117u) << "every clip is used once";
  struct Row {
    SFXIndex index;
    const char* clip;
  };
  const Row rows[] = {
      {SFXIndex::Combo_1, "MG_ingame_sfx_combo_01"},
      {SFXIndex::Combo_10, "MG_ingame_sfx_combo_10"},
      {SFXIndex::BlockRemove, "MG_ingame_sfx_block_clear"},
      {SFXIndex::BlockMismatch, "MG_ingame_sfx_block_missmatch"},
      {SFXIndex::HVBombMix, "MG_ingame_sfx_4141"},
      {SFXIndex::Bomb2x2End, "sfx_2x2_explosion"},
      {SFXIndex::ButtonClick, "MG_lobby_sfx_click"},
      {SFXIndex::DailyBonusGet, "MG_Lobby_sfx_dailybonus_get"},
      {SFXIndex::DialogWomanSFX7, "Tb_lobby_dialog_woman_7_ready"},
      {SFXIndex::BoardIncomingEffect, "Tb_ingame_obj_board_loop"},
      {SFXIndex::TextDepth, ""},
      {SFXIndex::GameItemButtonClickCrane, ""},
      {SFXIndex::CrowMove, "MG_ingame_sfx_crow_move"},
      {SFXIndex::GreenSlimeParentBreed, "MG_ingame_sfx_green_slime_parent_breed"},
      {SFXIndex::PastryBagStun, "MG_ingame_sfx_pastry_bag_stun"},
      {SFXIndex::ChameleonChangeColor, ""},
      {SFXIndex::BonusLevelOpen, ""},
  };
  for (const Row& r : rows) EXPECT_EQ(SoundSFX::ClipName(r.index), r.clip) << static_cast<int>(r.index);
}

// An index with an empty clip name is a normal case: both calls return false, log no play event
// and write no warning.
TEST_F(SoundSFXTest, IndexWithoutClipPlaysNothingAndRaisesNoError) {
  EXPECT_FALSE(SoundSFX::Play(SFXIndex::TextDepth));
  EXPECT_FALSE(SoundSFX::PlayCap(SFXIndex::TextDepth));
  EXPECT_EQ(sm()->CountEvents(SoundEventKind::Play), 0);
  EXPECT_TRUE(LogLines(engine::LogType::Warning).empty());
}

// Without a cap id the clip's group acts as the cap, so Combo_1 blocks Combo_2 but not the button
// click.
TEST_F(SoundSFXTest, EmptyCapIdUsesTheClipGroup) {
  AddClip(SFXIndex::Combo_1, 1.0f);
  AddClip(SFXIndex::Combo_2, 1.0f);
  AddClip(SFXIndex::ButtonClick, 1.0f);
  EXPECT_EQ(sm()->GroupOf(std::string(SoundSFX::ClipName(SFXIndex::Combo_1))), "combo");
  EXPECT_TRUE(SoundSFX::PlayCap(SFXIndex::Combo_1));
  EXPECT_FALSE(SoundSFX::PlayCap(SFXIndex::Combo_2)) << "same group, still playing";
  EXPECT_TRUE(SoundSFX::PlayCap(SFXIndex::ButtonClick));
  EXPECT_TRUE(SoundSFX::PlayCap(SFXIndex::Combo_2, "other")) << "an explicit cap id is its own";
  // 70 frames are about 1.17 s, longer than the 1 s clips, so the group is free again.
  RunFrames(70);
  EXPECT_TRUE(SoundSFX::PlayCap(SFXIndex::Combo_2)) << "free again once the first ended";
}

// The delay runs on the host component and is lost when that host is destroyed. Each call has its
// own cap id; with a shared one, the 0.5 s clip could block the second play and hide a delay that
// wrongly survived.
TEST_F(SoundSFXTest, PlayCapDelayDiesWithItsHost) {
  AddClip(SFXIndex::BlockRemove, 0.5f);
  struct Host : engine::Component {};
  auto* keep = engine::GameObject::Create("keep")->Add<Host>();
  auto* gone = engine::GameObject::Create("gone")->Add<Host>();
  SoundSFX::PlayCapDelay(keep, 0.2f, SFXIndex::BlockRemove, "a");
  SoundSFX::PlayCapDelay(gone, 0.2f, SFXIndex::BlockRemove, "b");
  engine::GameObject::Destroy(gone->gameObject());
  // The 0.2 s delay is 12 frames, so 20 are enough for the surviving host to play.
  RunFrames(20);
  EXPECT_EQ(sm()->CountEvents(SoundEventKind::Play, std::string(SoundSFX::ClipName(SFXIndex::BlockRemove))), 1);
}

}  // namespace
