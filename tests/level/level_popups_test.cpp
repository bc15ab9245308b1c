// The level-flow popups and the HUD parts they lean on: the game-over rows follow the goals the
// HUD shows, goal icons come only from known goal names, the start popup's goals and play, the
// quit popup's warning, the goal message's timing and the booster dim armed again in its fade.
#include <gtest/gtest.h>

#include <string>

#include "data/level_tokens.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/c_panel_game_ui.h"
#include "level/in_game_booster_button.h"
#include "level/in_game_ui_collect_block.h"
#include "level/in_game_ui_orientation_variable.h"
#include "level/popup_game_message.h"
#include "level/popup_game_over.h"
#include "level/popup_game_start.h"
#include "level/pre_booster_toggle.h"
#include "tests/level/level_flow_fixture.h"

namespace {
using namespace oak;

class LevelPopups : public oaktest::LevelFlowTest {};

TEST_F(LevelPopups, GameOverRowsFollowTheHudsGoalsPastSkippedAndUnknownOnes) {
  // The first goal names nothing known and the third counts 0: the HUD shows red and yellow.
  // The match collects three of the five reds.
  ASSERT_TRUE(StartLevel(Spec(1, "Z9:3,N1:5,N2:0,N3:4")));
  EXPECT_EQ(CPanelGameUI::Instance()->GoalsText(), "Red 5  Yellow 4");
  // The bottom row N1 N2 N1 N1 N3 becomes N2 N1 N1 N1 N3, so three reds match and the only move is
  // spent.
  PlayMatch();
  ASSERT_TRUE(WaitForPopup(PopupType::PopupGameOver, 15));
  auto* over = CurrentAs<PopupGameOver>();
  ASSERT_NE(over, nullptr);
  ASSERT_EQ(over->RowCount(), 2);
  std::vector<CollectBlockByGameOver*> rows;
  over->TargetList->GetAllInChildren(rows);
  ASSERT_EQ(rows.size(), 2u);
  // Rows are numbered by the goals shown, not by their place in the goal text: row 0 is the second
  // entry, because Z9 was skipped.
  EXPECT_EQ(rows[0]->collectType, CollectBlockType::NormalRed);
  EXPECT_EQ(rows[0]->ImageTarget->sprite(), "UI/CollectIcon/N1");
  // The first number is what is still missing, the second the goal: 5 - 3 = 2 reds left of 5.
  EXPECT_EQ(rows[0]->TextTargetCount->text(), "<color=#ff0000ff>2 </color>/5");
  EXPECT_EQ(rows[1]->collectType, CollectBlockType::NormalYellow);
  // No yellow was matched, so the whole goal of 4 is still missing.
  EXPECT_EQ(rows[1]->TextTargetCount->text(), "<color=#ff0000ff>4 </color>/4");
}

TEST_F(LevelPopups, AMetGoalGetsNoRowAndARowAtZeroShowsTheTick) {
  ASSERT_TRUE(StartLevel(Spec(1, "N1:3,N3:4,N5:6")));
  // The match takes exactly the three reds the first goal asks for; yellow and the third goal stay
  // open, so the level is still lost.
  PlayMatch();
  ASSERT_TRUE(WaitForPopup(PopupType::PopupGameOver, 15));
  EXPECT_EQ(CurrentAs<PopupGameOver>()->RowCount(), 2) << "three goals, one met: two rows";
  std::vector<CollectBlockByGameOver*> rows;
  CurrentAs<PopupGameOver>()->TargetList->GetAllInChildren(rows);
  ASSERT_FALSE(rows.empty());
  // The count is set by hand, because a goal already met never gets a row here and so the tick
  // could not be reached by playing.
  rows[0]->UpdateTargetCount(0, 0);
  EXPECT_TRUE(rows[0]->ObjCheck->activeSelf());
  EXPECT_FALSE(rows[0]->TextTargetCount->gameObject()->activeSelf());
}

TEST_F(LevelPopups, GoalIconsComeOnlyFromKnownGoalNames) {
  struct Case {
    const char* text;
    const char* path;
  };
  // A trailing count or stage is dropped where the icon is shared (B2 gives B, O11.3 gives O11)
  // but kept for O8.2, which has its own picture. Text that merely contains a known name, such as
  // a path around N1, must give an empty path rather than a partial match.
  const Case cases[] = {
      {"N1", "UI/CollectIcon/N1"},
      {"B2", "UI/CollectIcon/B"},
      {"O11.3", "UI/CollectIcon/O11"},
      {"O8.2", "UI/CollectIcon/O8.2"},
      {"../../../etc/passwd", ""},
      {"N1/../../sprites", ""},
      {"", ""},
      {"UI/CollectIcon/N1", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CPanelGameUI::CollectIconPath(c.text), c.path) << c.text;
  // Every goal the levels can name has its icon.
  for (int t = 0; t < static_cast<int>(CollectBlockType::Max); ++t) {
    if (t == static_cast<int>(CollectBlockType::MarigroveConnect)) continue;
    // Stays false when no token in the list maps to this type, so a goal type added to the enum
    // fails here until its token is listed as well.
    bool named = false;
    for (const char* token :
         {"N1", "N2", "N3",  "N4",  "N5",  "N6",  "RB",  "N0D", "B",    "O4",   "O5",   "O2",  "O1",  "J",   "N0R",
          "O6", "O7", "N0B", "N0H", "N0V", "N0L", "N0W", "O8",  "O8.3", "O8.2", "O8.1", "N0O", "O11", "N0P", "O13"}) {
      // Several tokens may map to one type; the loop does not stop at the first, so each of them
      // has its icon checked.
      if (static_cast<int>(GetCollectBlockTypeFromString(token)) != t) continue;
      named = true;
      const std::string path = CPanelGameUI::CollectIconPath(token);
      EXPECT_TRUE(engine::SpriteAtlas::Instance().Has(path)) << path;
    }
    EXPECT_TRUE(named) << "goal type " << t;
  }
}

TEST_F(LevelPopups, TheStartPopupShowsTheLevelItsGoalsAndItsBoosters) {
  ASSERT_TRUE(StartLevel(Spec(20, "N1:12,B:3", 12)));
  // The popup is created directly over the running level, whose goals it is expected to list: one
  // row for N1:12 and one for B:3.
  PopupGameStart* start = PopupManager::Instance()->Create<PopupGameStart>(PopupType::PopupGameStart).Get();
  ASSERT_NE(start, nullptr);
  start->Open(12);
  ASSERT_TRUE(WaitForPopup(PopupType::PopupGameStart));
  EXPECT_EQ(start->TextLevel->text(), "Level 12");
  std::vector<InGameUICollectBlock*> goals;
  start->TargetList->GetAllInChildren(goals);
  ASSERT_EQ(goals.size(), 2u);
  EXPECT_EQ(goals[0]->ShownCount(), 12);
  EXPECT_EQ(goals[1]->ImageTarget->sprite(), "UI/CollectIcon/B");
  // Choosing a pre-game booster arms its slot; one not owned cannot be chosen. (The player is
  // on level 12: the pre-game boosters are open.)
  Player().CurrentLevelNo = 12;
  // Only this booster is given stock; the rainbow one gets none, which is what makes its press
  // below have no effect.
  Player().UpdateBoosterData(BoosterType::PreHBomb, 2);
  // The toggles share their index with markPreBooster and runPreBooster: 0 is the rainbow, 1 the
  // HBomb, and 2 the simple bomb.
  PreBoosterToggle* hbomb = start->preBoosters[1].Get();
  PreBoosterToggle* rainbow = start->preBoosters[0].Get();
  hbomb->OnPress();
  rainbow->OnPress();
  EXPECT_TRUE(Player().markPreBooster[1] && Player().runPreBooster[1]);
  EXPECT_FALSE(Player().runPreBooster[0]);
  // A second press on a chosen toggle takes the choice back, and both flags must fall together.
  hbomb->OnPress();
  EXPECT_FALSE(Player().markPreBooster[1] || Player().runPreBooster[1]);
}

TEST_F(LevelPopups, PlayWithoutAHeartOpensNoLevel) {
  ASSERT_TRUE(StartLevel(Spec(20, "N1:12")));
  while (Player().HeartCount() > 0) Player().DecreaseHeart(PlayerAction::Game_Over, 1);
  PopupGameStart* start = PopupManager::Instance()->Create<PopupGameStart>(PopupType::PopupGameStart).Get();
  ASSERT_NE(start, nullptr);
  start->Open(2);
  ASSERT_TRUE(WaitForPopup(PopupType::PopupGameStart));
  // The counter is static and may already hold presses from earlier tests, so the check compares
  // with this value and not with 0.
  const int presses = PopupGameStart::playPresses;
  start->OnEventButtonGamePlay(false);
  // One second of frames lets the popup close, and gives a wrongly accepted press time to be
  // counted.
  RunFrames(60);
  EXPECT_EQ(PopupGameStart::playPresses, presses);
  EXPECT_NE(CurrentType(), PopupType::PopupGameStart) << "the popup is closed either way";
}

TEST_F(LevelPopups, AGoalMessageTappedDuringItsHoldLeavesAfterItsSlideOut) {
  ASSERT_TRUE(StartLevel(Spec(20, "N1:12")));
  auto* msg = PopupManager::Instance()->Create<PopupGameMessage>(PopupType::PopupGameMessageStart).Get();
  ASSERT_NE(msg, nullptr);
  msg->BaseOpen();
  RunFrames(30);  // sliding in: a tap changes nothing
  msg->OnEventClose();
  EXPECT_FALSE(msg->stopShowDelay);
  // isShowing marks the hold between the two slides, the only stretch in which this test expects a
  // tap to count.
  ASSERT_TRUE(RunUntil([&] { return msg->isShowing; }, 5));
  msg->OnEventClose();
  EXPECT_TRUE(msg->stopShowDelay);
  // 78 frames after the tap the message must still be up, and 20 frames later, at 98, it must be
  // gone. This brackets the end of the slide-out without fixing it to one frame; a change to the
  // slide's length has to keep within these bounds.
  RunFrames(static_cast<int>(60 * 1.3f));
  EXPECT_EQ(CurrentType(), PopupType::PopupGameMessageStart) << "still sliding out";
  RunFrames(20);
  EXPECT_NE(CurrentType(), PopupType::PopupGameMessageStart);
}

TEST_F(LevelPopups, TheBoosterDimStaysWhenABoosterIsArmedAgainDuringItsFade) {
  ASSERT_TRUE(StartLevel(Spec(20, "N1:12")));
  CPanelGameUI* hud = CPanelGameUI::Instance();
  InGameBoosterButton* hammer = hud->varPortrait->BoosterButton(BoosterType::Hammer);
  InGameBoosterButton* shuffle = hud->varPortrait->BoosterButton(BoosterType::Shuffle);
  ASSERT_TRUE(hammer && shuffle);
  gm()->ActivateBoosterDim(BoosterType::Hammer, hammer->gameObject());
  RunFrames(30);
  EXPECT_NEAR(hud->boosterDimLayer->color().a, 0.8f, 0.01f);
  EXPECT_EQ(hud->boosterTitle->text(), "Hammer");
  gm()->DeactivateBoosterDim();
  RunFrames(6);  // 0.1 s into the 0.25 s fade
  // Arming again while the first fade still runs is the case under test: the end of that fade must
  // not hide the layer or strip the canvas of the newly armed button.
  gm()->ActivateBoosterDim(BoosterType::Shuffle, shuffle->gameObject());
  // The interrupted fade had about 9 frames to go, so 60 frames pass its end and anything it still
  // did would show in the checks below.
  RunFrames(60);
  EXPECT_TRUE(hud->boosterDimLayer->gameObject()->activeSelf());
  EXPECT_NEAR(hud->boosterDimLayer->color().a, 0.8f, 0.01f);
  EXPECT_EQ(hud->boosterTitle->text(), "Pinwheel");
  EXPECT_NE(shuffle->gameObject()->Get<engine::Canvas>(), nullptr) << "the armed button keeps its own canvas";
  gm()->DeactivateBoosterDim();
  // Half a second is twice the fade, so this time it runs to its end undisturbed, and the layer
  // and the button's canvas both go.
  RunFrames(30);
  EXPECT_FALSE(hud->boosterDimLayer->gameObject()->activeSelf());
  EXPECT_EQ(shuffle->gameObject()->Get<engine::Canvas>(), nullptr);
  // A type without its row dims without title, text or icon.
  gm()->ActivateBoosterDim(BoosterType::CandyPack, nullptr);
  EXPECT_FALSE(hud->boosterTitle->gameObject()->activeSelf());
  EXPECT_TRUE(hud->boosterDimLayer->gameObject()->activeSelf());
}

TEST_F(LevelPopups, APreGameBoosterIsPlacedAtTheStartAndUsedUp) {
  Player().UpdateBoosterData(BoosterType::PreSimpleBomb, 2);
  // Slot 2 is the simple bomb. The choice and the stock are set before StartLevel, because the
  // booster is placed and paid for as the level starts.
  Player().runPreBooster = {false, false, true};
  ASSERT_TRUE(StartLevel(Spec(20, "N5:40")));
  RunFrames(60 * 3);
  int specials = 0;
  // Spec builds without a background, so the five rows of Board() at the bottom left are the only
  // cells and a 5 x 5 scan covers the whole board.
  for (int x = 0; x < 5; ++x) {
    for (int y = 0; y < 5; ++y) {
      if (Chip* c = ChipAt(x, y); c && c->chipType == ChipType::SimpleBomb) ++specials;
    }
  }
  // One use places two bombs but takes a single booster from the stock, 2 down to 1, and clears
  // the flag so that the next level does not place them again.
  EXPECT_EQ(specials, 2);
  EXPECT_EQ(Player().BoosterStock(BoosterType::PreSimpleBomb), 1);
  EXPECT_FALSE(Player().runPreBooster[2]);
}

}  // namespace

namespace {
using namespace oak;

class HudMask : public oaktest::LevelFlowTest {};

TEST_F(HudMask, TheDiggingMaskIsClearOverTheBoardAndOpaqueElsewhere) {
  ASSERT_TRUE(StartLevel(Spec(20, "N1:12")));
  CPanelGameUI* hud = CPanelGameUI::Instance();
  hud->EnableGameCameraMasking(CPanelGameUI::GameCameraMaskingType::Digging);
  const engine::Texture2D& mask = hud->MaskTexture();
  ASSERT_TRUE(mask);
  // The middle is projected through the camera and not written as a constant, so the check follows
  // the board to wherever the HUD layout puts it.
  const engine::Vector3 centre = engine::Camera::main()->WorldToScreenPoint(bm()->slotGroup->transform()->position());
  const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
  // Expected alpha at a mask pixel: 0 is open, 255 covered. The samples stay a little off the
  // edge, 310 or 311 inside and 320 outside, so that cutting the centre down to whole pixels
  // cannot tip them over. The last two are opposite corners of a 720 x 1280 mask.
  struct Case {
    int x, y, alpha;
  };
  // 312 units each way from the board's middle are open, edges included; the rest is covered.
  const Case cases[] = {{cx, cy, 0},         {cx - 311, cy, 0}, {cx + 310, cy + 310, 0}, {cx - 320, cy, 255},
                        {cx, cy + 320, 255}, {0, 0, 255},       {719, 1279, 255}};
  for (const Case& c : cases) EXPECT_EQ(mask.GetPixel32(c.x, c.y).a, c.alpha) << c.x << "," << c.y;
  EXPECT_TRUE(hud->ObjBGMask->activeSelf());
  EXPECT_FALSE(hud->ImageBGMask->sprite().empty());
  // Switching the mask off must hide its object again, or the cover would stay over the screen.
  hud->DisableGameCameraMasking();
  EXPECT_FALSE(hud->ObjBGMask->activeSelf());
}

}  // namespace
