// The pre-game boosters: the start popup's toggles (locked, free, chosen, remembered, bought) and
// what the level's start places and takes for them.
#include <gtest/gtest.h>

#include <string>

#include "board/chip.h"
#include "data/player_data_manager.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "engine/ui/text.h"
#include "level/popup_game_start.h"
#include "level/pre_booster_toggle.h"
#include "shell/popup_manager.h"
#include "shop/popup_in_game_item_store.h"
#include "shop/shop_popup_templates.h"
#include "tests/level/level_flow_fixture.h"

namespace {
using namespace oak;

// Tests use slot 1 of the toggles, of runPreBooster and of markPreBooster for PreHBomb, and slot 2
// for PreSimpleBomb. runPreBooster is what the level start acts on, while markPreBooster is the
// remembered choice, and the two can differ.
class PreBoosterTest : public oaktest::LevelFlowTest {
 protected:
  void SetUp() override {
    LevelFlowTest::SetUp();
    // Set before Fresh(), since a hook assigned afterwards could not take part in that call.
    beforeContent = [] { RegisterShopPopupTemplates(); };
    Fresh();
  }
  PopupGameStart* OpenStart(int level) {
    // Returns null if the popup cannot be created or does not come up in time, so callers assert
    // on the result. The level passed here is separate from Player().CurrentLevelNo, which each
    // test sets itself.
    auto* start = PopupManager::Instance()->Create<PopupGameStart>(PopupType::PopupGameStart).Get();
    if (!start) return nullptr;
    start->Open(level);
    if (!WaitForPopup(PopupType::PopupGameStart)) return nullptr;
    return start;
  }
  // A missing object counts as hidden, and only the object's own active flag is read, not that of
  // its parents.
  static bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
  // Special pieces on the board by kind.
  int Count(ChipType t) const {
    int n = 0;
    // Only columns and rows 0 to 4 are scanned, and a piece that is being destroyed still counts
    // while it sits in its cell.
    for (int x = 0; x < 5; ++x) {
      for (int y = 0; y < 5; ++y) {
        if (Chip* c = ChipAt(x, y); c && c->chipType == t) ++n;
      }
    }
    return n;
  }
};

TEST_F(PreBoosterTest, TogglesByLevelAndStock) {
  struct Case {
    int level;
    int owned;
    bool markedAfterPress;
    const char* countText;
  };
  const Case cases[] = {
      {5, 2, false, "2"},      // locked below 6: the press shows the tooltip only
      {6, 0, true, "\u221e"},  // free on 6: chosen, always
      {7, 2, true, "2"},       // owned: the press chooses it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Each case starts afresh, so a slot armed or remembered by one case cannot decide the next.
    Fresh();
    ASSERT_TRUE(StartLevel(Spec(20, "N5:40")));
    Player().CurrentLevelNo = c.level;
    Player().UpdateBoosterData(BoosterType::PreHBomb, c.owned);
    PopupGameStart* start = OpenStart(c.level);
    ASSERT_NE(start, nullptr);
    PreBoosterToggle* t = start->preBoosters[1].Get();
    EXPECT_EQ(Shown(t->objLock), c.level < 6);
    // Level 6 is not pressed here: opening the popup alone must already have armed the slot, even
    // with 0 owned.
    if (c.level != 6) t->OnPress();
    EXPECT_EQ(Player().runPreBooster[1], c.markedAfterPress);
    EXPECT_EQ(Player().markPreBooster[1], c.markedAfterPress);
    EXPECT_EQ(Shown(t->objCheck), c.markedAfterPress);
    EXPECT_EQ(t->textCount->text(), c.countText);
    // The free toggle cannot be unchosen.
    if (c.level == 6) {
      t->OnPress();
      EXPECT_TRUE(Player().runPreBooster[1]);
    }
  }
}

TEST_F(PreBoosterTest, ARememberedChoiceOfABoosterSpentMeanwhileIsShownAndPlacedAsNone) {
  ASSERT_TRUE(StartLevel(Spec(20, "N5:40")));
  Player().CurrentLevelNo = 10;
  Player().UpdateBoosterData(BoosterType::PreHBomb, 0);
  PopupGameStart* start = OpenStart(10);
  ASSERT_NE(start, nullptr);
  // The flags are set after the popup has opened and are then refreshed with a stock of 0.
  // Refresh() has to clear the armed flag but keep the remembered one.
  Player().markPreBooster = {false, true, false};
  Player().runPreBooster = {false, true, false};
  PreBoosterToggle* t = start->preBoosters[1].Get();
  t->Refresh();
  EXPECT_FALSE(Shown(t->objCheck));
  EXPECT_TRUE(Shown(t->objBuy));
  EXPECT_TRUE(Player().markPreBooster[1]) << "the choice is remembered";
  EXPECT_FALSE(Player().runPreBooster[1]) << "but not armed: it is not shown as chosen";
}

TEST_F(PreBoosterTest, TheLevelStartPlacesNoBoosterThePlayerDoesNotOwn) {
  Player().CurrentLevelNo = 10;
  Player().UpdateBoosterData(BoosterType::PreHBomb, 0);
  // Arms the slot directly, past the popup and its own check, so the level start has to compare
  // the slot with the stock itself.
  Player().runPreBooster = {false, true, false};
  ASSERT_TRUE(StartLevel(Spec(20, "N5:40")));
  // Nothing signals that a booster was not placed, so the test runs a fixed number of frames
  // before it counts.
  RunFrames(60 * 3);
  // Both directions are summed, so a line bomb shows up whichever way it points.
  EXPECT_EQ(Count(ChipType::HBomb) + Count(ChipType::VBomb), 0);
  EXPECT_EQ(Player().BoosterStock(BoosterType::PreHBomb), 0);
  EXPECT_FALSE(Player().runPreBooster[1]);
}

TEST_F(PreBoosterTest, FreeOnLevelSixAllThreeArePlacedAndNoneIsTaken) {
  Player().CurrentLevelNo = 6;
  Player().UpdateBoosterData(BoosterType::PreRainbow, 1);
  ASSERT_TRUE(StartLevel(Spec(20, "N5:40", 6)));
  PopupGameStart* start = OpenStart(6);
  ASSERT_NE(start, nullptr);
  // No toggle was pressed: opening the popup on the free level arms all three slots, although only
  // PreRainbow is in stock.
  EXPECT_EQ(Player().runPreBooster, (std::vector<bool>{true, true, true}));
  start->OnEventClose();
  // The next level start (a fresh level scene) uses the armed slots.
  Fresh();
  Player().CurrentLevelNo = 6;
  Player().UpdateBoosterData(BoosterType::PreRainbow, 1);
  // Level, stock and armed slots are set again after Fresh(), so this half does not depend on what
  // the popup left behind.
  Player().runPreBooster = {true, true, true};
  ASSERT_TRUE(StartLevel(Spec(20, "N5:40", 6)));
  ASSERT_TRUE(RunUntil([&] { return Count(ChipType::RainbowBomb) == 1; }, 6));
  // The rainbow is only the first sign of placement. The extra frames give the other pieces time
  // to arrive before they are counted.
  RunFrames(60 * 2);
  EXPECT_EQ(Count(ChipType::HBomb), 1);
  EXPECT_EQ(Count(ChipType::VBomb), 1);
  EXPECT_EQ(Count(ChipType::SimpleBomb), 2);
  EXPECT_EQ(Player().BoosterStock(BoosterType::PreRainbow), 1) << "free: nothing taken";
  EXPECT_EQ(Player().runPreBooster, (std::vector<bool>{false, false, false}));
}

TEST_F(PreBoosterTest, AChosenBoosterIsPlacedAtTheStartAndTakenFromTheStockOnDisk) {
  // Opened on the test's own folder before the stock is set, so that the change has a store to be
  // written to.
  engine::Prefs::Open(dataDir().str());
  Player().CurrentLevelNo = 10;
  Player().UpdateBoosterData(BoosterType::PreSimpleBomb, 2);
  Player().runPreBooster = {false, false, true};  // as the popup's toggle arms it
  ASSERT_TRUE(StartLevel(Spec(20, "N5:40")));
  // The cleared slot is the sign that the booster was used. One booster places two area bombs but
  // costs one item, so the stock goes from 2 to 1.
  ASSERT_TRUE(RunUntil([&] { return !Player().runPreBooster[2]; }, 6));
  EXPECT_EQ(Count(ChipType::SimpleBomb), 2);
  EXPECT_EQ(Player().BoosterStock(BoosterType::PreSimpleBomb), 1);
  // What a restart reads.
  engine::Prefs::Reset();
  engine::Prefs::Open(dataDir().str());
  // The default of -1 is no possible stock, so a missing key fails here instead of passing for a
  // count.
  EXPECT_EQ(engine::ObscuredPrefs::GetInt(Player().KEY_HEADER_BOOSTER + "7", -1), 1);
}

TEST_F(PreBoosterTest, NoneOwnedOpensThePurchaseAndABuyChoosesIt) {
  for (bool buy : {true, false}) {
    SCOPED_TRACE(buy);
    Fresh();
    ASSERT_TRUE(StartLevel(Spec(20, "N5:40")));
    Player().CurrentLevelNo = 10;
    Player().UpdateBoosterData(BoosterType::PreHBomb, 0);
    Player().SetCoin(200);
    PopupGameStart* start = OpenStart(10);
    ASSERT_NE(start, nullptr);
    // With a stock of 0 the press leads to the purchase popup instead of arming the slot.
    start->preBoosters[1]->OnPress();
    ASSERT_TRUE(WaitForPopup(PopupType::PopupPurchaseBooster));
    auto* popup = CurrentAs<PopupPurchaseBooster>();
    ASSERT_NE(popup, nullptr);
    if (buy)
      EXPECT_TRUE(popup->OnEventBuy());
    else
      popup->OnEventClose();
    RunFrames(30);
    // A buy adds 3 items for 90 coins: 200 - 90 = 110, and the slot is then armed and checked
    // without a second press. Closing the popup leaves stock, coins and slot as they were.
    EXPECT_EQ(Player().BoosterStock(BoosterType::PreHBomb), buy ? 3 : 0);
    EXPECT_EQ(Player().Coin(), buy ? 110 : 200);
    EXPECT_EQ(Player().runPreBooster[1], buy);
    EXPECT_EQ(Shown(start->preBoosters[1]->objCheck), buy);
  }
}

}  // namespace
