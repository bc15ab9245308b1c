// The in-game boosters on a small board played in the whole level scene: what each clears, what
// it counts and what it costs, arming and every way of disarming (none of which costs a booster),
// locks, free uses and the store, and the stock on disk when the process dies between the tap and
// the effect.
#include "pieces/booster.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "analytics/fernwick_analytics.h"
#include "analytics/outside_sdks.h"
#include "board/chip.h"
#include "board/control_assistant.h"
#include "board/slot.h"
#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "engine/platform/reachability.h"
#include "engine/ui/image.h"
#include "level/c_panel_game_ui.h"
#include "level/in_game_booster_button.h"
#include "level/in_game_ui_orientation_variable.h"
#include "pieces/block_interface.h"
#include "pieces/booster_magic_hammer.h"
#include "pieces/booster_shuffle.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/ui_manager.h"
#include "shop/popup_in_game_item_store.h"
#include "shop/shop_popup_templates.h"
#include "tests/level/level_flow_fixture.h"
#include "tests/support/child_process.h"

namespace {
using namespace oak;

// Colour 4 (N5, blue) is never dropped by the generators (they drop 0 to 3): its goal counts only what
// a booster or a match of the fixture clears.
constexpr int kBlue = 4;

class BoosterTest : public oaktest::LevelFlowTest {
 protected:
  void SetUp() override {
    LevelFlowTest::SetUp();
    realSpecials = true;
    beforeContent = [] { RegisterShopPopupTemplates(); };
    Fresh();
    Player().CurrentLevelNo = 30;  // every booster open, none free
  }
  // y4 generators; y3..y1 alternate 3 and 4 so nothing lines up; y0 "N1 N2 N1 N1 N3".
  bool Start(const std::string& collect = "N5:40", int moves = 20) {
    if (!StartLevel(Spec(moves, collect))) return false;
    // Some levels open a short tutorial as they start.
    RunFrames(5);
    if (CurrentType() == PopupType::PopupLiteTutorial) {
      Current()->OnEventClose();
      RunFrames(30);
    }
    return WaitForInput();
  }
  static InGameBoosterButton* Button(BoosterType t) { return CPanelGameUI::Instance()->varPortrait->BoosterButton(t); }
  static bool Armed() { return CPanelGameUI::Instance()->isPlayingBoosterItem; }
  int BlueLeft() const { return gm()->goals.countOfEachTargetCount[kBlue]; }
  // Presses the button, waits until it takes a tap.
  bool Arm(BoosterType t) {
    Button(t)->OnPress();
    RunFrames(12);
    Booster* b = Button(t)->Behaviour();
    return b && b->onSelect && Armed();
  }
  void TapCell(int x, int y) {
    oaktest::Tap(ScreenOf(x, y));
    RunFrames(2);
  }
  // The board and the booster's use are over.
  bool Settle() {
    return RunUntil(
        [&] { return !Armed() && oak::ControlAssistant::IsInputOpen() && gm()->IsCompletedThrowCollectItem(); }, 10);
  }
  void OnDisk() {
    engine::Prefs::Open(dataDir().str());
    Player().UpdateBoosterData(BoosterType::Hammer, 2);
    engine::Prefs::SaveAll();
  }
  int StoredHammers() {
    engine::Prefs::Reset();
    engine::Prefs::Open(dataDir().str());
    return engine::ObscuredPrefs::GetInt(Player().KEY_HEADER_BOOSTER + "0", -1);
  }
};

TEST_F(BoosterTest, EachBoosterClearsItsCellsCostsOneAndNoMove) {
  struct Case {
    BoosterType type;
    int x, y;
    int blueCleared;  // the tapped cell's piece included, and a bomb of the colour when it fires
    int usedCount;    // the level's count of uses for the type (kept for hammer, candy pack, shuffle)
  };
  const Case cases[] = {
      {BoosterType::Hammer, 0, 2, 1, 1},  // the one piece
      {BoosterType::HBomb, 0, 2, 4, 0},   // row 2: N5 N4 N5 N4 N5, and the blue bomb itself
      {BoosterType::VBomb, 1, 1, 3, 0},   // column 1: blues at y1 and y3, and the bomb
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Fresh();
    Player().CurrentLevelNo = 30;
    Player().UpdateBoosterData(c.type, 2);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Arm(c.type));
    EXPECT_EQ(Player().BoosterStock(c.type), 2) << "arming costs nothing";
    EXPECT_TRUE(CPanelGameUI::Instance()->boosterDimLayer->gameObject()->activeSelf());
    TapCell(c.x, c.y);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(BlueLeft(), 40 - c.blueCleared);
    EXPECT_EQ(Player().BoosterStock(c.type), 1);
    EXPECT_EQ(gm()->tally.moveCount, 20) << "no move used";
    EXPECT_EQ(gm()->tally.usedMoveCount, 0);
    EXPECT_EQ(gm()->tally.UsedBoosterCount[static_cast<size_t>(c.type)], c.usedCount);
    EXPECT_TRUE(gm()->life.IsUseBooster);
    EXPECT_EQ(Button(c.type)->textCount->text(), "1");
  }
}

// The maker library's records of that event kept in the data folder's buffer (it is written at
// the end of each frame; this build has no analytics server, so nothing leaves it).
std::vector<nlohmann::json> MakerRecords(const std::string& event) {
  std::vector<nlohmann::json> out;
  auto text = engine::Files::ReadText(engine::DataFolder::PathOf(FernWick::Analytics::ZorvEvent::kBufferFile));
  if (!text) return out;
  auto all = nlohmann::json::parse(*text, nullptr, false);
  if (!all.is_array()) return out;
  for (auto& r : all)
    if (r.value("event_name", "") == event) out.push_back(r["event_params"]);
  return out;
}

TEST_F(BoosterTest, APressAndAUseEachReportOnceAndEditorTestPlayReportsNothing) {
  struct Case {
    BoosterType type;
    const char* name;
    int x, y;
    bool cancel;  // pressed again instead of used
    bool editor;  // a test play from the level editor
  };
  const Case cases[] = {
      {BoosterType::Hammer, "Hammer", 0, 2, false, false}, {BoosterType::HBomb, "HBomb", 0, 2, false, false},
      {BoosterType::VBomb, "VBomb", 1, 1, false, false},   {BoosterType::Shuffle, "Shuffle", 3, 3, false, false},
      {BoosterType::Hammer, "Hammer", 0, 2, true, false},  {BoosterType::Hammer, "Hammer", 0, 2, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.cancel ? " cancelled" : "") + (c.editor ? " editor" : ""));
    Fresh();
    FernWick::Analytics::ZorvEvent::Initialized = true;
    FernWick::Analytics::ZorvEvent::EventState = 1;
    Player().CurrentLevelNo = 30;
    Player().UpdateBoosterData(c.type, 2);
    ASSERT_TRUE(Start());
    if (c.editor) SceneControlManager::Instance()->OldSceneType = SceneType::MapTool;
    RunFrames(1);
    const size_t clicks = MakerRecords("INGAME_ITEM_CLICK").size();
    const size_t uses = MakerRecords("INGAME_ITEM_USED").size();
    const size_t mobileUses = MobileAnalyticsSdk::Current().Events("ITEM_INGAME_USED_M").size();
    ASSERT_TRUE(Arm(c.type));
    if (c.cancel) {
      Button(c.type)->OnPress();
      RunFrames(30);
    } else {
      TapCell(c.x, c.y);
      ASSERT_TRUE(Settle());
    }
    RunFrames(1);
    const auto clickRecords = MakerRecords("INGAME_ITEM_CLICK");
    const auto useRecords = MakerRecords("INGAME_ITEM_USED");
    const size_t sent = c.editor ? 0 : 1;
    ASSERT_EQ(clickRecords.size(), clicks + sent);
    if (sent) EXPECT_EQ(clickRecords.back()["type"], c.name);
    const size_t used = c.editor || c.cancel ? 0 : 1;
    ASSERT_EQ(useRecords.size(), uses + used);
    EXPECT_EQ(MobileAnalyticsSdk::Current().Events("ITEM_INGAME_USED_M").size(), mobileUses + used);
    if (!used) continue;
    const nlohmann::json& u = useRecords.back();
    EXPECT_EQ(u["type"], c.name);
    EXPECT_EQ(u["property"], "1") << "the stock after the use";
    EXPECT_EQ(u["amount"], "1");
    EXPECT_EQ(u["at"], "Game");
    EXPECT_EQ(u["at_detail"], "Game");
    EXPECT_EQ(u["left_move"], "20");
    EXPECT_EQ(u["condition1_count"], "40") << "the goal as the use ends: what it cleared is still flying to it";
  }
}

TEST_F(BoosterTest, ALineBombOnAJailHitsItFiresColourlessAndPutsThePieceBack) {
  Player().UpdateBoosterData(BoosterType::HBomb, 1);
  ASSERT_TRUE(Start());
  bm()->CompatibleCreateBlock(0, 2, IBlockType::ChocolateJail);
  ASSERT_TRUE(Arm(BoosterType::HBomb));
  TapCell(0, 2);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(BlueLeft(), 38) << "the row's two other blues; the jailed one is kept";
  EXPECT_EQ(ColourAt(0, 2), kBlue) << "the jailed piece is back in its cell";
  EXPECT_EQ(Player().BoosterStock(BoosterType::HBomb), 0);
  // The last one used: the buy mark replaces the count.
  EXPECT_TRUE(Button(BoosterType::HBomb)->objBuy->activeSelf());
  EXPECT_FALSE(Button(BoosterType::HBomb)->objCount->activeSelf());
}

TEST_F(BoosterTest, TheHammerRefusesACellItCannotSmashAndStaysArmed) {
  Player().UpdateBoosterData(BoosterType::Hammer, 1);
  ASSERT_TRUE(Start());
  bm()->CompatibleCreateBlock(2, 2, IBlockType::DiggingBlank);  // a kind the hammer may not hit
  ASSERT_TRUE(Arm(BoosterType::Hammer));
  TapCell(2, 2);
  RunFrames(30);
  EXPECT_TRUE(Armed()) << "still armed";
  EXPECT_EQ(Player().BoosterStock(BoosterType::Hammer), 1);
  TapCell(0, 2);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Player().BoosterStock(BoosterType::Hammer), 0);
  EXPECT_EQ(BlueLeft(), 39);
}

TEST_F(BoosterTest, TheHammerTappedOnAPocketIsNotUsedUp) {
  Player().UpdateBoosterData(BoosterType::Hammer, 1);
  ASSERT_TRUE(Start());
  bm()->CompatibleCreateBlock(2, 2, IBlockType::Pocket);  // no hit changes a pocket
  ASSERT_NE(bm()->GetSlot(2, 2)->GetBlock(), nullptr);
  ASSERT_TRUE(Arm(BoosterType::Hammer));
  TapCell(2, 2);
  RunFrames(30);
  EXPECT_TRUE(Armed()) << "still armed";
  EXPECT_EQ(Player().BoosterStock(BoosterType::Hammer), 1);
  EXPECT_NE(bm()->GetSlot(2, 2)->GetBlock(), nullptr);
}

// A carbonated drink takes no hammer hit: a tap on it keeps the hammer armed and unspent (a line
// booster is used there for its line, see goal_play_test).
TEST_F(BoosterTest, NoHammerIsUsedUpOnADrink) {
  for (BoosterType type : {BoosterType::Hammer}) {
    SCOPED_TRACE(static_cast<int>(type));
    Fresh();
    Player().CurrentLevelNo = 30;
    Player().UpdateBoosterData(type, 1);
    ASSERT_TRUE(Start());
    bm()->CompatibleCreateBlock(2, 2, IBlockType::SpriteDrink_1_HP2);
    engine::Ref<BlockInterface> drink = bm()->GetSlot(2, 2)->GetBlock();
    ASSERT_TRUE(drink);
    ASSERT_TRUE(Arm(type));
    TapCell(2, 2);
    RunFrames(30);
    EXPECT_TRUE(Armed()) << "still armed";
    EXPECT_EQ(Player().BoosterStock(type), 1);
    EXPECT_EQ(bm()->GetSlot(2, 2)->GetBlock(), drink.Get());
    EXPECT_EQ(bm()->boardData->blocks[2][2], IBlockType::SpriteDrink_1_HP2) << "the drink kept its level";
  }
}

TEST_F(BoosterTest, ALineBombOnARainbowBombDisarmsWithoutCost) {
  Player().UpdateBoosterData(BoosterType::VBomb, 1);
  ASSERT_TRUE(Start());
  bm()->AddPowerup(2, 2, Powerup::RainbowBomb, -1);
  RunFrames(10);
  ASSERT_TRUE(Arm(BoosterType::VBomb));
  TapCell(2, 2);
  RunFrames(30);
  EXPECT_FALSE(Armed());
  EXPECT_EQ(Player().BoosterStock(BoosterType::VBomb), 1);
  EXPECT_EQ(BlueLeft(), 40);
}

TEST_F(BoosterTest, EveryCancelLeavesTheStockAndTheBoardAlone) {
  // The UI's cancel event is what the level's option button and the level's end raise.
  enum class How { SecondPress, BackKey, Orientation, CancelEvent, BoardBusy };
  for (How how : {How::SecondPress, How::BackKey, How::Orientation, How::CancelEvent, How::BoardBusy}) {
    SCOPED_TRACE(static_cast<int>(how));
    Fresh();
    Player().CurrentLevelNo = 30;
    Player().UpdateBoosterData(BoosterType::Hammer, 2);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Arm(BoosterType::Hammer));
    switch (how) {
      case How::SecondPress: Button(BoosterType::Hammer)->OnPress(); break;
      case How::BackKey: oaktest::Back(); break;
      case How::Orientation: engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft); break;
      case How::CancelEvent: UIManager::Instance()->CancelBooster(); break;
      case How::BoardBusy: bm()->SlotCrush(0, 3, SlotHit{}); break;  // pieces fall: the board is busy
    }
    RunFrames(30);
    engine::Screen::SetOrientation(engine::ScreenOrientation::Portrait);
    EXPECT_FALSE(Armed());
    EXPECT_FALSE(Button(BoosterType::Hammer)->Behaviour()->onSelect);
    EXPECT_FALSE(CPanelGameUI::Instance()->boosterDimLayer->gameObject()->activeSelf()) << "the dim is gone";
    EXPECT_EQ(Player().BoosterStock(BoosterType::Hammer), 2);
    // A tap on the board afterwards is no hammer blow.
    ASSERT_TRUE(Settle());
    const int left = BlueLeft();
    TapCell(0, 2);
    RunFrames(60);
    EXPECT_EQ(BlueLeft(), left);
    EXPECT_EQ(Player().BoosterStock(BoosterType::Hammer), 2);
  }
}

TEST_F(BoosterTest, TheCandyPackClearsTheBoardInRingsFromItsCell) {
  // Not in the bar: a button of its own.
  Player().UpdateBoosterData(BoosterType::CandyPack, 1);
  ASSERT_TRUE(Start());
  engine::GameObject* go = engine::GameObject::Create("CandyPackButton");
  auto* button = go->Add<InGameBoosterButton>();
  button->boosterType = BoosterType::CandyPack;
  ButtonBooster* host = ButtonBooster::Of(*button);
  ASSERT_TRUE(host && host->booster);
  host->UseBoosterInterface();
  RunFrames(12);
  ASSERT_TRUE(host->booster->onSelect);
  host->booster->SelectCell(2, 2);
  RunFrames(60);
  EXPECT_EQ(BlueLeft(), 40) << "the candy is still falling";
  EXPECT_EQ(Player().BoosterStock(BoosterType::CandyPack), 1);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(BlueLeft(), 33) << "every blue of the board";
  EXPECT_EQ(Player().BoosterStock(BoosterType::CandyPack), 0);
  EXPECT_EQ(gm()->tally.UsedBoosterCount[static_cast<size_t>(BoosterType::CandyPack)], 1);
  EXPECT_EQ(gm()->tally.moveCount, 20);
}

TEST_F(BoosterTest, TheLevelGoingWhileArmedCostsNothing) {
  Player().UpdateBoosterData(BoosterType::VBomb, 3);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(Arm(BoosterType::VBomb));
  ASSERT_EQ(UIManager::Instance()->eventCancelBooster.Count(), 1u);
  // What a scene change does to the level: its HUD and controller are destroyed.
  engine::GameObject::Destroy(CPanelGameUI::Instance()->gameObject());
  engine::GameObject::Destroy(gm()->gameObject());
  RunFrames(5);
  EXPECT_EQ(Player().BoosterStock(BoosterType::VBomb), 3);
  EXPECT_EQ(engine::ObscuredPrefs::GetInt(Player().KEY_HEADER_BOOSTER + "4", -1), 3);
  EXPECT_EQ(UIManager::Instance()->eventCancelBooster.Count(), 0u) << "no handler of a gone button is left";
}

TEST_F(BoosterTest, TheShuffleStartsOneUseAndIsCountedWhenTheBoardIsMixed) {
  Player().UpdateBoosterData(BoosterType::Shuffle, 1);
  ASSERT_TRUE(Start());
  const int started = BoosterShuffle::useTasksStarted;
  ASSERT_TRUE(Arm(BoosterType::Shuffle));
  EXPECT_EQ(BoosterShuffle::useTasksStarted, started + 1) << "one use task per press";
  std::vector<int> before;
  for (int x = 0; x < 5; ++x) before.push_back(ColourAt(x, 2));
  TapCell(3, 3);
  // Counted off in the frame of the mix, before the pieces have flown back.
  ASSERT_TRUE(RunUntil([] { return PlayerDataManager::Instance()->BoosterStock(BoosterType::Shuffle) == 0; }, 2));
  EXPECT_FALSE(gm()->life.isPlaying) << "the pieces are still flying";
  ASSERT_TRUE(Settle());
  std::vector<int> after;
  for (int x = 0; x < 5; ++x) after.push_back(ColourAt(x, 2));
  EXPECT_EQ(gm()->tally.UsedBoosterCount[static_cast<size_t>(BoosterType::Shuffle)], 1);
  EXPECT_EQ(gm()->turn.shuffleOccurredCount, 0);
  EXPECT_EQ(gm()->tally.moveCount, 20);
  EXPECT_FALSE(gm()->FindMoves(false).empty());
  EXPECT_EQ(BoosterShuffle::useTasksStarted, started + 1);
  // The last shuffle: the count badge gives way to the buy mark.
  EXPECT_TRUE(Button(BoosterType::Shuffle)->objBuy->activeSelf());
}

TEST_F(BoosterTest, LockedFreeAndNoneOwned) {
  struct Case {
    int level;
    int owned;
    bool online;
    bool arms;
    PopupType popup;  // what the press opens
    int ownedAfterUse;
  };
  const Case cases[] = {
      {12, 3, true, false, PopupType::PopupNone, 3},             // the hammer opens on 13
      {13, 0, true, true, PopupType::PopupNone, 0},              // free on 13: used, nothing taken
      {14, 0, true, false, PopupType::PopupInGameItemStore, 0},  // none: the store
      {14, 2, true, true, PopupType::PopupNone, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Fresh();
    Player().CurrentLevelNo = c.level;
    Player().UpdateBoosterData(BoosterType::Hammer, c.owned);
    ASSERT_TRUE(Start());
    RunFrames(20);
    // A booster free on the level is armed as play begins.
    if (c.level == 13) {
      EXPECT_TRUE(Armed());
    } else {
      ASSERT_FALSE(Armed());
      Button(BoosterType::Hammer)->OnPress();
      RunFrames(12);
    }
    EXPECT_EQ(Armed(), c.arms);
    EXPECT_EQ(Button(BoosterType::Hammer)->locked, c.level < 13);
    EXPECT_EQ(CurrentType(), c.popup);
    if (c.arms) {
      TapCell(0, 2);
      ASSERT_TRUE(Settle());
      EXPECT_EQ(BlueLeft(), 39);
    }
    EXPECT_EQ(Player().BoosterStock(BoosterType::Hammer), c.ownedAfterUse);
  }
}

TEST_F(BoosterTest, BuyingFromTheStoreGrantsAndSavesBeforeTheFlight) {
  engine::Prefs::Open(dataDir().str());
  Player().CurrentLevelNo = 30;
  Player().UpdateBoosterData(BoosterType::VBomb, 0);
  Player().SetCoin(500);
  ASSERT_TRUE(Start());
  Button(BoosterType::VBomb)->OnPress();
  ASSERT_TRUE(WaitForPopup(PopupType::PopupInGameItemStore));
  auto* store = CurrentAs<PopupInGameItemStoreNew>();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->OnPressBuyItem(), PopupInGameItemStoreNew::BuyResult::Bought);
  EXPECT_EQ(Player().BoosterStock(BoosterType::VBomb), 3);
  EXPECT_EQ(Player().Coin(), 210);
  EXPECT_EQ(engine::ObscuredPrefs::GetInt(Player().KEY_HEADER_BOOSTER + "4", -1), 3);
  RunFrames(20);
  EXPECT_EQ(Button(BoosterType::VBomb)->textCount->text(), "0") << "shown when the flight lands";
  ASSERT_TRUE(RunUntil([&] { return Button(BoosterType::VBomb)->textCount->text() == "3"; }, 4));
  EXPECT_EQ(Player().BoosterStock(BoosterType::VBomb), 3) << "granted once";
}

TEST_F(BoosterTest, AShuffleWithNoneOwnedOfflineSaysTheConnectionIsLost) {
  Player().UpdateBoosterData(BoosterType::Shuffle, 0);
  ASSERT_TRUE(Start());
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
  Button(BoosterType::Shuffle)->OnPress();
  RunFrames(12);
  EXPECT_EQ(CurrentType(), PopupType::PopupConnectionLost);
  EXPECT_FALSE(Armed());
}

TEST_F(BoosterTest, AProcessKilledBetweenTapAndBlowKeepsTheHammer) {
  OnDisk();
  const std::optional<int> killed = oaktest::RunInChildUntilSignal([&] {
    if (!Start() || !Arm(BoosterType::Hammer)) return;
    TapCell(0, 2);
    RunFrames(10);  // the hammer swings for half a second
    if (!Armed() || BlueLeft() != 40) return;
    std::raise(SIGKILL);
  });
  ASSERT_EQ(killed, SIGKILL);
  EXPECT_EQ(StoredHammers(), 2);
}

TEST_F(BoosterTest, AProcessKilledRightAfterTheBlowHasCountedItOnce) {
  OnDisk();
  const std::optional<int> killed = oaktest::RunInChildUntilSignal([&] {
    if (!Start() || !Arm(BoosterType::Hammer)) return;
    TapCell(0, 2);
    if (!RunUntil([&] { return BlueLeft() == 39; }, 2)) return;
    std::raise(SIGKILL);
  });
  ASSERT_EQ(killed, SIGKILL);
  EXPECT_EQ(StoredHammers(), 1);
}

}  // namespace
