// The level panels beside the palettes, on the level data: the layer switches, the typed star
// scores, the mode panel's rows and the board lists of Marigrove and digging levels. What they
// set is saved to a level file and read back through the level reader.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "data/level_file.h"
#include "editor/editor_level_files.h"
#include "editor/map_tool_main_menu_mode.h"
#include "editor/map_tool_top_menu.h"
#include "editor/scene_map_tool.h"
#include "online/server_settings.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using oak::GoalTarget;
using oak::MapToolMainMenuMode;
using oak::MenuType;
using Layer = oak::MapToolSlot::Layer;

// The levels folder is a temp copy holding only the small level 7.
class PanelTest : public oaktest::LocalLevelsTest {
 protected:
  void SetUp() override {
    LocalLevelsTest::SetUp();
    Restore();
  }
  // Level 7 as the fixture has it, chosen in the editor.
  void Restore() {
    std::ofstream(assets_.path() / "levels" / "level_0007.json") << oaktest::kSmallLevelJson;
    top->WaitLoadData();
    top->OnSelectDropDownLevel(6);
  }
  // Saves through the top bar and reads the file back with the level reader.
  oak::MapData SaveAndReadBack() {
    top->OnPressButtonSave();
    EXPECT_EQ(tool->messageText, "MapData Saved");
    auto file = oak::LoadBuiltInLevel(7);
    EXPECT_TRUE(file.has_value());
    return file ? file->ToMapData() : oak::MapData();
  }
  oak::MapData& level() { return *oak::MapData::main; }
};

// --- layer switches ---

TEST_F(PanelTest, ALayerSwitchHidesItsPicturesOnlyAndEditsStillReachTheBoard) {
  Press(MenuType::Collect, "RB21", 2, 5);
  tool->sections.sizeWidth = tool->sections.sizeHeight = 1;
  tool->sections.ShowEnableMovingButton();
  tool->sections.rotationSize = 3;
  tool->sections.ShowEnableRotationButton();
  struct Case {
    const char* name;
    std::function<void(bool)> toggle;
    std::function<bool()> drawn;  // a picture of the layer is drawn
    std::function<void()> edit;   // an edit of the layer while it is hidden
    std::function<bool()> landed;
  };
  const Case cases[] = {
      {"arrows", [&](bool on) { tool->ToggleShowDirectionLayer(on); },
       [&] { return cell(3, 3).Drawn(Layer::DropDirection) && cell(5, 5).Drawn(Layer::DropDirection); },
       [&] { Press(MenuType::Direction, "DUL", 3, 3); },
       [&] { return board().dropDirection[3][3] == oak::DropDirection::Up && board().dropLock[3][3]; }},
      {"rescue friends", [&](bool on) { tool->ToggleShowRescueBearLayer(on); },
       [&] { return cell(2, 5).Drawn(Layer::RescueFriend) && cell(4, 2).Drawn(Layer::RescueFriend); },
       [&] { Press(MenuType::Collect, "RB12", 4, 2); },
       [&] { return board().rescueGinerManSize[4][2] != oak::RescueGingerManSize::Null; }},
      {"moving sections", [&](bool on) { tool->ToggleShowMovingLayer(on); },
       [&] { return tool->MovingButtonShown(*tool->sections.MovingAt(2, 5)); }, [&] { tool->OnSelectMovingSlot(2, 5); },
       [&] { return board().listMovingSlot.size() == 1; }},
      {"rotating sections", [&](bool on) { tool->ToggleShowRotationLayer(on); },
       [&] { return tool->RotationButtonShown(*tool->sections.RotationAt(false, 4, 4)); },
       [&] { tool->OnSelectRotationSlot(false, 4, 4); }, [&] { return board().listRotationSlot.size() == 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.toggle(false);
    c.edit();
    EXPECT_TRUE(c.landed()) << "a hidden layer is still edited";
    EXPECT_FALSE(c.drawn());
    c.toggle(true);
    EXPECT_TRUE(c.drawn());
  }
  // One layer hidden leaves the others drawn.
  tool->ToggleShowRescueBearLayer(false);
  EXPECT_TRUE(cell(3, 3).Drawn(Layer::DropDirection));
  EXPECT_EQ(cell(3, 3).Shown(Layer::DropDirection), "DUL");
  EXPECT_TRUE(cell(2, 5).Has(Layer::RescueFriend)) << "kept while hidden";
  // Rebuilding the grid switches every layer on again.
  tool->ToggleShowDirectionLayer(false);
  tool->ToggleShowMovingLayer(false);
  tool->ResetCurrentBoardData();
  EXPECT_TRUE(tool->directionLayerShown && tool->movingLayerShown && tool->rotationLayerShown &&
              tool->rescueLayerShown);
  EXPECT_TRUE(cell(2, 5).Drawn(Layer::RescueFriend));
  EXPECT_TRUE(cell(3, 3).Drawn(Layer::DropDirection));
  EXPECT_FALSE(cell(0, 0).Has(Layer::DropDirection)) << "a hole shows no arrow";
}

// --- typed star scores ---

TEST_F(PanelTest, TypedStarScoresAreReadAsWholeNumbersAndBadTextIsRefused) {
  struct Case {
    const char* text;
    bool accepted;
    int score;  // the score afterwards
  };
  const Case cases[] = {{"4500", true, 4500}, {" 1200 ", true, 1200}, {"+700", true, 700},
                        {"0", true, 0},       {"abc", false, 0},      {"12a", false, 0},
                        {"-5", false, 0},     {"3.5", false, 0},      {"99999999999", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    level().scorePoint[1] = 2222;
    tool->messageText.clear();
    EXPECT_EQ(top->OnValueChangedInputScore(1, c.text), c.accepted);
    EXPECT_EQ(level().scorePoint[1], c.accepted ? c.score : 2222) << "a refused text keeps the score";
    if (c.accepted) {
      EXPECT_TRUE(tool->messageText.empty()) << tool->messageText;
    } else {
      EXPECT_NE(tool->messageText.find("star score 2"), std::string::npos) << tool->messageText;
      EXPECT_NE(tool->messageText.find("kept"), std::string::npos) << tool->messageText;
    }
  }
  // An empty input changes nothing and says nothing.
  tool->messageText.clear();
  EXPECT_FALSE(top->OnValueChangedInputScore(0, ""));
  EXPECT_EQ(level().scorePoint[0], 1000);
  EXPECT_TRUE(tool->messageText.empty());
  top->OnValueChangedInputScore(0, "800");
  top->OnValueChangedInputScore(2, "9100");
  oak::MapData back = SaveAndReadBack();
  EXPECT_EQ(back.scorePoint, (std::array<int, 3>{800, 2222, 9100}));
}

// --- mode panel ---

TEST_F(PanelTest, ModeRowsTakeTypedAndPressedValuesAndSaveWithTheirTarget) {
  struct Typed {
    const char* what;
    std::function<bool(const std::string&)> type;
    std::function<int()> value;
    const char* good;
    int goodValue;
    const char* bad;
  };
  const Typed rows[] = {
      {"bring-down weight", [](const std::string& t) { return MapToolMainMenuMode::OnChangedInputText(1, t); },
       [&] { return level().dropBringDownProb[1]; }, "45", 45, "101"},
      {"keep-show count",
       [](const std::string& t) { return MapToolMainMenuMode::OnValueChangeBringDownKeepShowObject(t); },
       [&] { return level().keepShowBringDownObjectCount; }, "5", 5, "five"},
      {"boss-throw weight",
       [](const std::string& t) { return MapToolMainMenuMode::OnChangedBossThrowProbInputText(4, t); },
       [&] { return level().bossThrowObsProbs[4]; }, "30", 30, "-1"},
  };
  for (const Typed& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_TRUE(r.type(r.good));
    EXPECT_EQ(r.value(), r.goodValue);
    tool->messageText.clear();
    EXPECT_FALSE(r.type(r.bad));
    EXPECT_EQ(r.value(), r.goodValue) << "a refused text keeps the value";
    EXPECT_NE(tool->messageText.find(r.what), std::string::npos) << tool->messageText;
    EXPECT_FALSE(r.type(""));
  }
  // The buttons move a bring-down weight by one within 0 to 100.
  level().dropBringDownProb = {0, 100, 0};
  MapToolMainMenuMode::OnPressControlProbButton("0L");
  MapToolMainMenuMode::OnPressControlProbButton("1R");
  MapToolMainMenuMode::OnPressControlProbButton("2R");
  MapToolMainMenuMode::OnPressControlProbButton("7R");  // no such row
  EXPECT_EQ(level().dropBringDownProb, (std::array<int, 3>{0, 100, 1}));
  EXPECT_FALSE(MapToolMainMenuMode::BringDownBars()) << "101 in all: no bars";
  MapToolMainMenuMode::OnPressControlProbButton("1L");
  MapToolMainMenuMode::OnPressControlProbButton("1L");
  MapToolMainMenuMode::OnPressControlProbButton("0R");
  auto bars = MapToolMainMenuMode::BringDownBars();
  ASSERT_TRUE(bars);
  EXPECT_EQ(*bars, (std::vector<float>{0.01f, 0.99f, 1.0f}));
  // Digging directions 1 to 4 only.
  for (int d : {3, 0, 5, -1}) MapToolMainMenuMode::OnValueChangedDiggingDirection(d);
  EXPECT_EQ(level().diggingScrollDirection, 3);

  // Each target saves its own rows; the rows of other targets read back as a fresh level has them.
  struct Saved {
    GoalTarget target;
    std::array<int, 3> bringDown;
    int keepShow;
    int boss4;
    int direction;
  };
  const oak::MapData fresh;
  const Saved saved[] = {
      {GoalTarget::BringDown, {1, 99, 0}, 5, fresh.bossThrowObsProbs[4], fresh.diggingScrollDirection},
      {GoalTarget::CollectCracker, {1, 99, 0}, 5, fresh.bossThrowObsProbs[4], fresh.diggingScrollDirection},
      {GoalTarget::RescueVS, fresh.dropBringDownProb, fresh.keepShowBringDownObjectCount, 30,
       fresh.diggingScrollDirection},
      {GoalTarget::Digging, fresh.dropBringDownProb, fresh.keepShowBringDownObjectCount, fresh.bossThrowObsProbs[4], 3},
      {GoalTarget::Score, fresh.dropBringDownProb, fresh.keepShowBringDownObjectCount, fresh.bossThrowObsProbs[4],
       fresh.diggingScrollDirection},
  };
  for (const Saved& s : saved) {
    SCOPED_TRACE(static_cast<int>(s.target));
    top->OnSelectDropDownLevel(6);
    level().target = s.target;
    level().dropBringDownProb = {1, 99, 0};
    level().keepShowBringDownObjectCount = 5;
    level().bossThrowObsProbs[4] = 30;
    level().diggingScrollDirection = 3;
    oak::MapData back = SaveAndReadBack();
    EXPECT_EQ(back.target, s.target);
    EXPECT_EQ(back.dropBringDownProb, s.bringDown);
    EXPECT_EQ(back.keepShowBringDownObjectCount, s.keepShow);
    EXPECT_EQ(back.bossThrowObsProbs[4], s.boss4);
    EXPECT_EQ(back.diggingScrollDirection, s.direction);
    EXPECT_FALSE(oak::editor_files::CheckRoundTrip(level()).has_value()) << "the edited level is what was saved";
  }
}

// --- board lists ---

TEST_F(PanelTest, BoardListsAddChooseAndRemoveBoardsThatSaveAndReadBack) {
  for (GoalTarget target : {GoalTarget::Marigrove, GoalTarget::Digging}) {
    SCOPED_TRACE(static_cast<int>(target));
    Restore();
    level().target = target;
    ASSERT_EQ(MapToolMainMenuMode::SubLevelEntries(), (std::vector<std::string>{"7 - 1"}));
    // Removing the only board keeps it.
    MapToolMainMenuMode::OnPressRemoveSubLevel();
    ASSERT_EQ(level().SubMapCount(), 1);
    MapToolMainMenuMode::OnPressNewSubLevel();
    MapToolMainMenuMode::OnPressNewSubLevel();
    EXPECT_EQ(MapToolMainMenuMode::SubLevelEntries(), (std::vector<std::string>{"7 - 1", "7 - 2", "7 - 3"}));
    EXPECT_EQ(level().currentBoardDataIndex, 2) << "a new board is chosen";
    EXPECT_TRUE(level().listBoardData[2].isNewMap);
    // The grid shows the chosen board: a chip on board 3, a hole on board 2.
    Press(MenuType::Block, "N4", 1, 1);
    MapToolMainMenuMode::OnPressPrevSubLevel();
    EXPECT_EQ(level().currentBoardDataIndex, 1);
    EXPECT_NE(cell(1, 1).Shown(Layer::Chip), "N4");
    Press(MenuType::Slot, "SLOT", 6, 6);
    MapToolMainMenuMode::OnSelectSubLevel(0);
    EXPECT_TRUE(cell(0, 0).IsNull) << "board 1 is the stored level's";
    MapToolMainMenuMode::OnPressPrevSubLevel();  // already the first
    MapToolMainMenuMode::OnSelectSubLevel(3);    // no such board
    EXPECT_EQ(level().currentBoardDataIndex, 0);
    MapToolMainMenuMode::OnPressNextSubLevel();
    MapToolMainMenuMode::OnPressNextSubLevel();
    EXPECT_EQ(cell(1, 1).Shown(Layer::Chip), "N4");
    for (int i = 0; i < 3; ++i) level().listBoardData[i].rockCandyTile[4][4] = 1;

    oak::MapData back = SaveAndReadBack();
    ASSERT_EQ(back.SubMapCount(), 3);
    EXPECT_EQ(back.target, target);
    EXPECT_FALSE(back.listBoardData[0].slots[0][0]);
    EXPECT_FALSE(back.listBoardData[1].slots[6][6]);
    EXPECT_EQ(back.listBoardData[2].chips[1][1], 4);
    EXPECT_EQ(back.listBoardData, level().listBoardData);
    // Chosen again from the level list, the level shows its first board of three.
    top->OnSelectDropDownLevel(0);
    top->OnSelectDropDownLevel(6);
    ASSERT_EQ(level().SubMapCount(), 3);
    EXPECT_EQ(level().currentBoardDataIndex, 0);

    // Removing the middle board: two remain, the first is shown, and that saves too.
    MapToolMainMenuMode::OnSelectSubLevel(1);
    MapToolMainMenuMode::OnPressRemoveSubLevel();
    EXPECT_EQ(MapToolMainMenuMode::SubLevelEntries(), (std::vector<std::string>{"7 - 1", "7 - 2"}));
    EXPECT_EQ(level().currentBoardDataIndex, 0);
    back = SaveAndReadBack();
    ASSERT_EQ(back.SubMapCount(), 2);
    EXPECT_EQ(back.listBoardData[1].chips[1][1], 4) << "board 3 moved up";
    EXPECT_TRUE(back.listBoardData[1].slots[6][6]);
  }
  // A level of any other target keeps only the board shown when it is saved.
  level().target = GoalTarget::Score;
  MapToolMainMenuMode::OnPressNextSubLevel();
  oak::MapData back = SaveAndReadBack();
  ASSERT_EQ(back.SubMapCount(), 1);
  EXPECT_EQ(back.listBoardData[0].chips[1][1], 4);
}

TEST(OptionPanel, StartsFoldedOnAThreeByFourScreenOrATablet) {
  struct Case {
    int w, h;
    bool tablet, folded;
  };
  const Case cases[] = {{1280, 720, false, false}, {1024, 768, false, true}, {2048, 1536, false, true},
                        {768, 1024, false, false}, {1280, 720, true, true},  {0, 0, false, false}};
  for (const Case& c : cases)
    EXPECT_EQ(oak::SceneMapTool::OptionPanelStartsFolded(c.w, c.h, c.tablet), c.folded)
        << c.w << "x" << c.h << (c.tablet ? " tablet" : "");
}

}  // namespace
