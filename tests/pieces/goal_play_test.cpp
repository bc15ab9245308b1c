// Goals and obstacles played as the level scene puts them together: real level texts, the
// game's own templates and hooks, and the player's swaps, taps and drags.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/animation_gingerman_under_tile.h"
#include "board/board_manager.h"
#include "board/chip.h"
#include "board/control_assistant.h"
#include "board/slot.h"
#include "data/level_file.h"
#include "data/map_board_data.h"
#include "data/map_data.h"
#include "data/player_data_manager.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"
#include "level/c_panel_game_ui.h"
#include "level/in_game_booster_button.h"
#include "level/in_game_ui_orientation_variable.h"
#include "level/level_scene.h"
#include "pieces/booster.h"
#include "pieces/candy_factory.h"
#include "pieces/green_slime.h"
#include "pieces/pastry_bag.h"
#include "pieces/pocket.h"
#include "pieces/rescue_friend.h"
#include "pieces/simple_chip.h"
#include "pieces/sprite_drink.h"
#include "shell/popup_manager.h"
#include "shell/sound_sfx.h"
#include "tests/level/level_flow_fixture.h"

namespace {
using namespace oak;

class GoalPlay : public oaktest::LevelFlowTest {
 protected:
  void SetUp() override {
    LevelFlowTest::SetUp();
    realSpecials = true;
    Fresh();
    Player().CurrentLevelNo = 30;  // every booster open, none free
  }
  // Starts the level and closes a short tutorial if one opens.
  bool Start(const oaktest::LevelSpec& spec) {
    if (!StartLevel(spec)) return false;
    RunFrames(5);
    if (CurrentType() == PopupType::PopupLiteTutorial) {
      Current()->OnEventClose();
      RunFrames(30);
    }
    return WaitForInput();
  }
  // A built-in level file, played as the game plays it.
  bool StartBuiltIn(int gid) {
    std::optional<LevelFile> f = LoadBuiltInLevel(gid);
    if (!f) return false;
    MapData::main = std::make_shared<MapData>(f->ToMapData());
    LevelScene::Build();
    if (!WaitForInput()) return false;
    RunFrames(5);
    if (CurrentType() == PopupType::PopupLiteTutorial) {
      Current()->OnEventClose();
      RunFrames(30);
    }
    return WaitForInput();
  }
  static InGameBoosterButton* Button(BoosterType t) { return CPanelGameUI::Instance()->varPortrait->BoosterButton(t); }
  static bool Armed() { return CPanelGameUI::Instance()->isPlayingBoosterItem; }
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
  bool Settle() {
    return RunUntil(
        [&] { return !Armed() && oak::ControlAssistant::IsInputOpen() && gm()->IsCompletedThrowCollectItem(); }, 15);
  }
  template <class T>
  T* BlockAt(int x, int y) const {
    Slot* s = bm()->GetSlot(x, y);
    return s ? engine::ComponentAs<T>(s->GetBlock()) : nullptr;
  }
  int Goal(CollectBlockType t) const { return gm()->goals.countOfEachTargetCount[static_cast<int>(t)]; }
};

// ---------------------------------------------------------------- rescue gingerman

// The figure lies under rock candy at (1, 0) and (2, 0); the bottom row's swap clears both.
TEST_F(GoalPlay, ARescueFigureIsPlacedDrawnAndFreedByTheMatchThatClearsItsCandy) {
  std::vector<std::string> rows = Board();
  rows[4] = "N1 N2:RB21:B1 N1:B1 N1 N3";
  oaktest::LevelSpec spec{oaktest::LevelRows(rows, false), GoalTarget::RescueGingerMan, 5, "RB:1"};
  ASSERT_TRUE(Start(spec));
  ASSERT_EQ(bm()->ObjRescueGingerMan.count("1x0"), 1u) << "the game has the figure's template";
  engine::GameObject* figure = bm()->ObjRescueGingerMan["1x0"].Get();
  ASSERT_NE(figure, nullptr);
  std::vector<engine::SpriteRenderer*> drawn;
  figure->GetAllInChildren<engine::SpriteRenderer>(drawn);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn[0]->spriteName(), "rescue_gingerman");
  EXPECT_NE(figure->Get<AnimationGingermanUnderTile>(), nullptr);
  PlayMatch();
  EXPECT_TRUE(WaitForPopup(PopupType::PopupGameClear, 15)) << "the figure was the level's only goal";
  EXPECT_EQ(Goal(CollectBlockType::RescueGingerMan), 0);
}

// A blue or purple drink standing on a figure's cell keeps it covered.
TEST_F(GoalPlay, EveryDrinkColourCoversARescueFigure) {
  for (const char* drink : {"O11.1.H1", "O11.5.H1", "O11.6.H1"}) {
    SCOPED_TRACE(drink);
    Fresh();
    Player().CurrentLevelNo = 30;
    std::vector<std::string> rows = Board();
    rows[3] = std::string("N5 N4:RB12 N5 N4 N5");
    rows[4] = std::string("N1 ") + drink + " N1 N1 N3";
    oaktest::LevelSpec spec{oaktest::LevelRows(rows, false), GoalTarget::RescueGingerMan, 5, "RB:1"};
    ASSERT_TRUE(Start(spec));
    ASSERT_EQ(bm()->ObjRescueGingerMan.count("1x1"), 1u);
    gm()->CheckRescueGingerMan(1, 1);
    gm()->CheckRescueGingerMan(1, 0);
    EXPECT_EQ(bm()->ObjRescueGingerMan.count("1x1"), 1u) << "the drink at (1, 0) still covers it";
  }
}

// A rescue-friend goal plays the friends' idle stir once the board rests.
TEST_F(GoalPlay, TheRescueFriendGoalPlaysTheFriendsIdle) {
  std::vector<std::string> rows = Board();
  rows[1] = "N4 N5 O2.3 N5 N4";
  rows[2] = "N5 O2.3 O5 O2.3 N5";
  rows[3] = "N4 N5 O2.3 N5 N4";
  oaktest::LevelSpec spec{oaktest::LevelRows(rows, false), GoalTarget::Score, 20, "O5:1"};
  ASSERT_TRUE(Start(spec));
  RescueFriend* friendBlock = BlockAt<RescueFriend>(2, 2);
  ASSERT_NE(friendBlock, nullptr);
  engine::Animator* a = friendBlock->gameObject()->Get<engine::Animator>();
  ASSERT_NE(a, nullptr) << "the friend's template animates";
  EXPECT_TRUE(RunUntil([&] { return a->currentStateName() == "IdleOnce"; }, 10));
}

// ---------------------------------------------------------------- chameleon

// The red chameleon swapped into the bottom row's reds is crushed and counts; the one above,
// untouched, changes colour at the end of the turn and counts nothing.
TEST_F(GoalPlay, ACrushedChameleonCountsAndAColourChangeDoesNot) {
  std::vector<std::string> rows = Board();
  rows[1] = "N4 N5 N4 N5 N4R";
  rows[4] = "N1R N2 N1 N1 N3";
  oaktest::LevelSpec spec{oaktest::LevelRows(rows, false), GoalTarget::Score, 5, "N0R:2"};
  ASSERT_TRUE(Start(spec));
  auto chameleon = [&](int x, int y) {
    auto* c = engine::ComponentAs<SimpleChip>(ChipAt(x, y));
    return c && c->subType == SimpleChipSubType::Chameleon ? c : nullptr;
  };
  ASSERT_NE(chameleon(0, 0), nullptr);
  ASSERT_NE(chameleon(4, 3), nullptr);
  const int before = ColourAt(4, 3);
  PlayMatch();
  ASSERT_TRUE(WaitForInput());
  ASSERT_TRUE(RunUntil([&] { return gm()->IsCompletedThrowCollectItem(); }, 5));
  EXPECT_EQ(Goal(CollectBlockType::Chameleon), 1);
  ASSERT_NE(chameleon(4, 3), nullptr) << "still a chameleon, of another colour";
  EXPECT_NE(ColourAt(4, 3), before);
}

// ---------------------------------------------------------------- sections

// The bottom middle three of the 3 x 3 section round (2, 2) match and arm it; the turn brings
// the two reds of its right column up beside the red at (0, 3), a match of the turn itself.
// The board is handed back only once that match and its refill are over.
TEST_F(GoalPlay, ARotatingSectionsOwnMatchEndsBeforeTheBoardTakesAMove) {
  const std::vector<std::string> rows = {"R:G R:G R:G R:G R:G", "N4 N5 N4 N1 N5", "N1 N4 N5 N1 N4",
                                         "N4 N5 N4 N2 N5",      "N5 N2 N2 N3 N4", "N2 N3 N5 N4 N3"};
  oaktest::LevelSpec spec{oaktest::LevelRows(rows, false), GoalTarget::Score, 20, "N5:40", "0,25,25,25,25,0"};
  spec.rotation = "22:3R";
  ASSERT_TRUE(Start(spec));
  Slot* rightTop = bm()->GetSlot(3, 3);
  Swipe(3, 1, 3, 2);
  // The turn ends (the board's own part is over) only on a board at rest.
  bool began = false, endedBusy = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        began |= !gm()->turn.isTurnResultEnd;
        endedBusy |= began && gm()->turn.isTurnResultEnd && !gm()->CanIWait();
        return ControlAssistant::IsInputOpen();
      },
      15));
  EXPECT_TRUE(began);
  EXPECT_FALSE(endedBusy) << "the turn ended while the section's match was still resolving";
  EXPECT_EQ(bm()->GetSlot(1, 3), rightTop) << "the section turned a quarter counter-clockwise";
  std::vector<int> handedBack;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) handedBack.push_back(ColourAt(x, y));
  RunFrames(120);
  std::vector<int> later;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) later.push_back(ColourAt(x, y));
  EXPECT_EQ(later, handedBack) << "nothing matched or fell after the board took moves again";
  EXPECT_TRUE(gm()->FindSolutions().empty());
}

// A crush inside a moving section sends it to its other place at the end of the turn, and the
// cells it lands on go to the place it left. The bottom row's match arms the section.
TEST_F(GoalPlay, AnArmedMovingSectionTravelsAndTheCellsItCoversTakeItsPlace) {
  using Cell = std::pair<int, int>;
  struct Case {
    const char* moving;
    std::vector<std::pair<Cell, Cell>> moves;
  };
  const Case cases[] = {
      // (1, 1) and (1, 0) change places with (3, 1) and (3, 0).
      {"1131:12", {{{1, 1}, {3, 1}}, {{1, 0}, {3, 0}}, {{3, 1}, {1, 1}}, {{3, 0}, {1, 0}}}},
      // (1, 0) and (2, 0) slide one right; (3, 0) comes round to (1, 0).
      {"1020:21", {{{1, 0}, {2, 0}}, {{2, 0}, {3, 0}}, {{3, 0}, {1, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moving);
    Fresh();
    Player().CurrentLevelNo = 30;
    oaktest::LevelSpec spec{oaktest::LevelRows(Board(), false), GoalTarget::Score, 20, "N5:40"};
    spec.moving = c.moving;
    ASSERT_TRUE(Start(spec));
    ASSERT_EQ(bm()->boardData->listMovingSlot.size(), 1u);
    std::map<Cell, Slot*> before;
    for (const auto& [from, to] : c.moves) before[from] = bm()->GetSlot(from.first, from.second);
    PlayMatch();
    ASSERT_TRUE(WaitForInput());
    for (const auto& [from, to] : c.moves) {
      SCOPED_TRACE(testing::Message() << "(" << from.first << ", " << from.second << ") to (" << to.first << ", "
                                      << to.second << ")");
      Slot* s = bm()->GetSlot(to.first, to.second);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s, before[from]);
      EXPECT_EQ(s->x, to.first);
      EXPECT_EQ(s->y, to.second);
      Chip* piece = s->GetChip();
      ASSERT_NE(piece, nullptr) << "the cell holds a piece at rest";
      EXPECT_NEAR(piece->transform()->position().x, bm()->GetSlotPosition(to.first, to.second).x, 0.5f);
    }
    EXPECT_TRUE(bm()->boardData->listMovingSlot[0].isMoveReverse) << "its next step goes back";
  }
}

// ---------------------------------------------------------------- boosters on obstacles

// A bag (O6), a slime parent (O9) and a red candy factory (O3.1) on the fixture's board.
oaktest::LevelSpec ObstacleSpec(const std::string& block) {
  std::vector<std::string> rows = {"R:G R:G R:G R:G R:G", "N4 N5 N4 N5 N4", "N5 N4 " + block + " N4 N5",
                                   "N4 N5 N4 N5 N4", "N1 N2 N1 N1 N3"};
  return {oaktest::LevelRows(rows, false), GoalTarget::Score, 20, "N5:40"};
}

TEST_F(GoalPlay, TheHammerDisablesABagAndASlimeParentForGoodWithOneHammer) {
  for (const char* token : {"O6", "O9"}) {
    SCOPED_TRACE(token);
    Fresh();
    Player().CurrentLevelNo = 30;
    Player().UpdateBoosterData(BoosterType::Hammer, 2);
    ASSERT_TRUE(Start(ObstacleSpec(token)));
    ASSERT_TRUE(Arm(BoosterType::Hammer));
    TapCell(2, 2);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Player().BoosterStock(BoosterType::Hammer), 1);
    if (auto* bag = BlockAt<PastryBag>(2, 2)) {
      EXPECT_TRUE(bag->isCrushed);
      EXPECT_FALSE(bag->isStunned) << "the smash itself is no stunning hit";
    } else {
      auto* slime = BlockAt<GreenSlimeParent>(2, 2);
      ASSERT_NE(slime, nullptr);
      EXPECT_TRUE(slime->isCrushed);
      EXPECT_TRUE(slime->CanBreeding) << "the smash itself is no stunning hit";
    }
    // Disabled: a second tap is refused and costs nothing.
    ASSERT_TRUE(Arm(BoosterType::Hammer));
    TapCell(2, 2);
    RunFrames(30);
    EXPECT_TRUE(Armed());
    EXPECT_EQ(Player().BoosterStock(BoosterType::Hammer), 1);
  }
}

TEST_F(GoalPlay, TheHammerBurstsACandyFactoryAtOnce) {
  Player().UpdateBoosterData(BoosterType::Hammer, 1);
  ASSERT_TRUE(Start(ObstacleSpec("O3.1")));
  CandyFactory* factory = BlockAt<CandyFactory>(2, 2);
  ASSERT_NE(factory, nullptr);
  ASSERT_TRUE(Arm(BoosterType::Hammer));
  TapCell(2, 2);
  EXPECT_TRUE(RunUntil([&] { return gm()->busy.SpewingCandyFactoryCount > 0; }, 10)) << "the factory spews";
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Player().BoosterStock(BoosterType::Hammer), 0);
  EXPECT_EQ(factory->needCreateCandyCount, factory->CreateCount) << "refilled from empty after the burst";
}

// A line booster on a carbonated drink fires its line; the drink, hit without its colour, stays.
TEST_F(GoalPlay, ALineBombOnADrinkSweepsItsRow) {
  Player().UpdateBoosterData(BoosterType::HBomb, 1);
  ASSERT_TRUE(Start(ObstacleSpec("O11.2.H2")));
  ASSERT_NE(BlockAt<SpriteDrink>(2, 2), nullptr);
  ASSERT_TRUE(Arm(BoosterType::HBomb));
  TapCell(2, 2);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Player().BoosterStock(BoosterType::HBomb), 0);
  EXPECT_EQ(Goal(CollectBlockType::NormalBlue), 38) << "the row's two blues";
  EXPECT_NE(BlockAt<SpriteDrink>(2, 2), nullptr);
}

// ---------------------------------------------------------------- road

// The road runs along the bottom row under back tiles from the enter gate at (1, 0) to the
// level's last cell (4, 0), where the connection object stands. The bottom row's swap clears
// (1, 0) to (3, 0): the milk runs from the gate to the object, and the road is connected.
TEST_F(GoalPlay, TheRoadsMilkRunsFromTheGateToTheConnectionObjectAndWins) {
  std::vector<std::string> rows = Board();
  rows[4] = "N1 N2:B1 N1:B1 N1:B1 N3:B1";
  oaktest::LevelSpec spec{oaktest::LevelRows(rows, false), GoalTarget::Marigrove, 5, ""};
  spec.road = "10:40";
  ASSERT_TRUE(Start(spec));
  ASSERT_NE(bm()->connectionObj.Get(), nullptr) << "the road's end holds the connection object";
  EXPECT_EQ(bm()->GetSlot(4, 0)->GetBlock(), bm()->connectionObj.Get());
  EXPECT_EQ(Goal(CollectBlockType::MarigroveConnect), 1) << "the road is the level's goal";
  EXPECT_FALSE(bm()->GetSlot(1, 0)->IsFilledSweet) << "the gate's cell is still under its tile";
  PlayMatch();
  ASSERT_TRUE(RunUntil([&] { return gm()->goals.countOfEachTargetCountPreValue[23] == 0; }, 10))
      << "the milk reached the connection object";
  for (int x = 1; x <= 4; ++x) EXPECT_TRUE(bm()->GetSlot(x, 0)->IsFilledSweet) << x;
  EXPECT_FALSE(bm()->GetSlot(0, 0)->IsFilledSweet) << "no back tile there: not on the road";
  EXPECT_TRUE(WaitForPopup(PopupType::PopupGameClear, 15));
}

// ---------------------------------------------------------------- pocket

// A plain piece dragged onto a pocket rolls in: one pocket candy for one move.
TEST_F(GoalPlay, APieceDraggedOntoAPocketRollsInForOneMove) {
  std::vector<std::string> rows = Board();
  rows[4] = "N1 N2 O12 N1 N3";
  oaktest::LevelSpec spec{oaktest::LevelRows(rows, false), GoalTarget::Score, 5, "N0P:2"};
  ASSERT_TRUE(Start(spec));
  ASSERT_NE(BlockAt<Pocket>(2, 0), nullptr);
  Swipe(1, 0, 2, 0);
  ASSERT_TRUE(WaitForInput());
  EXPECT_TRUE(RunUntil([&] { return Goal(CollectBlockType::PocketCandy) == 1; }, 5));
  EXPECT_EQ(gm()->tally.moveCount, 4);
  EXPECT_NE(BlockAt<Pocket>(2, 0), nullptr) << "the pocket stays";
  // From the other side: the move search offers it (the hint and the bench play it).
  std::vector<GameMain::Move> moves = gm()->FindMoves(false);
  bool offered = false;
  for (const GameMain::Move& m : moves) offered |= m.fromX == 3 && m.fromY == 0 && m.toX == 2 && m.toY == 0;
  EXPECT_TRUE(offered);
  Swipe(3, 0, 2, 0);
  EXPECT_TRUE(WaitForPopup(PopupType::PopupGameClear, 15));
}

// ---------------------------------------------------------------- obstacle sounds

// Whether the clip was asked for (played, or missing or muted here) since the frame.
bool SoundAskedSince(SFXIndex i, int frame) {
  engine::SoundManager* sm = engine::SoundManager::Instance();
  if (!sm) return false;
  const std::string clip(SoundSFX::ClipName(i));
  for (const engine::SoundEvent& e : sm->Events()) {
    if (e.clip == clip && e.frame >= frame &&
        (e.kind == engine::SoundEventKind::Play || e.kind == engine::SoundEventKind::Missing ||
         e.kind == engine::SoundEventKind::Muted))
      return true;
  }
  return false;
}

// A block above the bottom row's match takes the match's neighbour hit and says so.
TEST_F(GoalPlay, ObstaclesHitByAMatchBesideThemPlayTheirClips) {
  const struct {
    const char* token;
    SFXIndex clip;
  } cases[] = {{"O2.2", SFXIndex::CrackerRemove},
               {"O2.1", SFXIndex::CrackerRemoveLast},
               {"O3.1", SFXIndex::JamDrop},
               {"O8.H2", SFXIndex::DigBlock},
               {"O8.H1", SFXIndex::DigLastBlock}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    Fresh();
    std::vector<std::string> rows = Board();
    rows[3] = std::string("N5 N4 ") + c.token + " N4 N5";
    ASSERT_TRUE(Start({oaktest::LevelRows(rows, false), GoalTarget::Score, 20, "N5:40"}));
    const int since = engine::Time::frameCount();
    PlayMatch();
    ASSERT_TRUE(WaitForInput());
    EXPECT_TRUE(SoundAskedSince(c.clip, since));
  }
}

// ---------------------------------------------------------------- digging

// The built-in digging level: a hammer use scrolls the board as a move does.
TEST_F(GoalPlay, ABoosterUseScrollsADiggingBoard) {
  Player().UpdateBoosterData(BoosterType::Hammer, 1);
  ASSERT_TRUE(StartBuiltIn(25));
  ASSERT_TRUE(BoardManager::main->CheckDiggingCondition()) << "its dig blocks start low enough to scroll";
  const int before = MapData::main->currentLineDataIndex;
  ASSERT_TRUE(Arm(BoosterType::Hammer));
  TapCell(4, 6);
  ASSERT_TRUE(Settle());
  EXPECT_GT(MapData::main->currentLineDataIndex, before);
}

}  // namespace
