// Saving: the level text the editor writes reads back as the same level, a level that would not
// is refused with the reason, file paths stay inside the levels folder, and the save and
// new-episode request chains against a real local HTTP server.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include "data/level_file.h"
#include "editor/editor_level_files.h"
#include "editor/map_tool_top_menu.h"
#include "engine/platform/files.h"
#include "engine/platform/reachability.h"
#include "online/server_settings.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/local_http_server.h"

namespace {

using oak::MenuType;
namespace files = oak::editor_files;

// The built-in levels folder is pointed at a temp copy holding only the small level.
class LocalSaveTest : public oaktest::LocalLevelsTest {};

// Drives the edits through the same calls the panels use, saves, and compares the file with the
// level still in the editor. Level choices are zero-based list positions, so 6 is level 7.
TEST_F(LocalSaveTest, AnEditedLevelIsSavedAndReadsBackAsItself) {
  top->WaitLoadData();
  top->OnSelectDropDownLevel(6);  // level 7
  ASSERT_EQ(oak::MapData::main->gid, 7);
  EXPECT_EQ(board().slots[0][0], false) << "the fixture's border is holes";
  Press(MenuType::Block, "N2", 3, 3);
  Press(MenuType::Obstacle, "O1", 3, 3);
  Press(MenuType::Slot, "J", 4, 4);
  Press(MenuType::Obstacle, "WV", 4, 4);
  Press(MenuType::Direction, "DLL", 5, 5);
  Press(MenuType::Direction, "Rail", 2, 2);
  Press(MenuType::Direction, "Rail", 2, 3);
  // The cell has to be opened before the "G" press further down, so that the generator lands on a
  // slot and not on one of the border's holes.
  Press(MenuType::Slot, "SLOT", 0, 0);  // a hole becomes a slot
  Press(MenuType::Block, "N5", 6, 6);
  Press(MenuType::Direction, "DUL", 6, 6);
  // No check below names cell (6,6). The comparison of the two whole level texts is what covers
  // it.
  Press(MenuType::Slot, "SLOT", 6, 6);  // and a slot with a chip and an arrow a hole
  Press(MenuType::Direction, "G", 0, 0);
  // The move list is zero-based too: entry 24 stands for 25 moves, which is the count expected
  // after reading back.
  top->OnSelectDropDownMoveCount(24);
  top->OnValueChangedInputScore(2, "4500");
  top->OnPressButtonSave();
  EXPECT_EQ(tool->messageText, "MapData Saved");

  auto file = oak::LoadBuiltInLevel(7);
  ASSERT_TRUE(file);
  oak::MapData back = file->ToMapData();
  // The saved file is exactly the level writer's text of the edited level.
  EXPECT_EQ(oak::WriteLevelFile(*file), oak::WriteLevelFile(oak::LevelFile::FromMapData(*oak::MapData::main)));
  // Equal texts alone would also pass if the editor had ignored a press, since both sides would
  // then lack it. These checks tie single presses to their fields, for example "O1" on (3,3) to
  // ChocolateJail with the chip "N2" still under it.
  const oak::MapBoardData& b = back.CurrentMapBoardData();
  EXPECT_EQ(b.blocks[3][3], oak::IBlockType::ChocolateJail);
  EXPECT_EQ(b.chips[3][3], 2);
  EXPECT_TRUE(b.wallsV[4][4]);
  EXPECT_TRUE(b.dropLock[5][5]);
  EXPECT_TRUE(b.rail[2][2]);
  EXPECT_TRUE(b.slots[0][0]);
  EXPECT_TRUE(b.dicGeneratorDropBlock.contains(oak::BoardPosition(0, 0)));
  EXPECT_EQ(back.moveCount, 25);
  EXPECT_EQ(back.scorePoint[2], 4500);
  // Choosing the level again shows what was saved.
  top->OnSelectDropDownLevel(0);
  top->OnSelectDropDownLevel(6);
  EXPECT_EQ(oak::MapData::main->moveCount, 25);
  EXPECT_EQ(cell(3, 3).ShownObstacle(), "O1");
}

TEST_F(LocalSaveTest, ALevelTheReaderWouldChangeIsNotSaved) {
  top->WaitLoadData();
  top->OnSelectDropDownLevel(6);
  // Kept to show at the end that a refused save leaves the stored text exactly as it was, not
  // merely that a message appears.
  const std::string before = *engine::Files::ReadText((assets_.path() / "levels" / "level_0007.json").string());
  // Values the level text cannot carry (a knot number of two digits, a third rock-candy layer,
  // a number-chocolate order past the text's range): each is named with its cell.
  struct Bad {
    // The same two indexes that set uses, in the same order: {2, 5} goes with rockCandyTile[2][5],
    // and the reason must then contain "cell (2,5)".
    int x, y;
    std::function<void(oak::MapBoardData&)> set;
    const char* what;
  };
  const Bad bad[] = {{4, 4, [](oak::MapBoardData& b) { b.knot[4][4] = 12; }, "knot"},
                     {2, 5, [](oak::MapBoardData& b) { b.rockCandyTile[2][5] = 3; }, "back tile"},
                     {6, 3, [](oak::MapBoardData& b) { b.inOrder[6][3] = 150; }, "number chocolate"}};
  for (const Bad& c : bad) {
    SCOPED_TRACE(c.what);
    // Choosing the level again drops the bad value of the case before, so the reason can only come
    // from the value set next.
    top->OnSelectDropDownLevel(6);
    c.set(board());
    // A returned value is the reason for refusal; an empty result means the level reads back
    // unchanged.
    auto why = files::CheckRoundTrip(*oak::MapData::main);
    ASSERT_TRUE(why.has_value());
    EXPECT_NE(why->find("cell (" + std::to_string(c.x) + "," + std::to_string(c.y) + ")"), std::string::npos) << *why;
    EXPECT_NE(why->find(c.what), std::string::npos) << *why;
  }
  // The level still holds the last case's value, 150 in inOrder[6][3], so this save has to be
  // refused.
  top->OnPressButtonSave();
  EXPECT_NE(tool->messageText.find("Not saved"), std::string::npos) << tool->messageText;
  EXPECT_EQ(*engine::Files::ReadText((assets_.path() / "levels" / "level_0007.json").string()), before);
}

// Copy and paste carry the moves, goals and board but not the id: after the paste the level has 20
// moves and still answers to 40. The paste lives only in the editor until it is saved.
TEST_F(LocalSaveTest, APastedLevelShowsUnderTheCurrentIdUntilChosenAgain) {
  top->WaitLoadData();
  top->OnSelectDropDownLevel(6);  // level 7: 20 moves, goal N1 x12
  top->OnPressLevelCopy();
  top->OnSelectDropDownLevel(39);  // level 40, not stored: an empty editor level
  ASSERT_EQ(oak::MapData::main->gid, 40);
  EXPECT_EQ(oak::MapData::main->moveCount, 30);
  top->OnPressLevelPaste();
  EXPECT_EQ(oak::MapData::main->gid, 40);
  EXPECT_EQ(oak::MapData::main->moveCount, 20);
  EXPECT_EQ(oak::MapData::main->collectBlocks[0].blockType, "N1");
  EXPECT_FALSE(board().slots[0][0]) << "level 7's board";
  EXPECT_TRUE(cell(0, 0).IsNull);
  // Reloads level 40 without saving, which brings back the empty level's 30 moves and its open
  // corner.
  top->OnSelectDropDownLevel(39);
  EXPECT_EQ(oak::MapData::main->moveCount, 30) << "nothing was saved under 40";
  EXPECT_TRUE(board().slots[0][0]);
}

TEST_F(LocalSaveTest, TestPlayCopiesPutTheBoardBackAsItWas) {
  top->WaitLoadData();
  top->OnSelectDropDownLevel(6);
  Press(MenuType::Block, "N2", 3, 3);
  Press(MenuType::Direction, "TN1", 4, 4);
  // Taken before test play starts and after both presses, so the restored board must include
  // unsaved edits and not just what the file holds.
  const oak::MapBoardData before = board();
  tool->InitTestGamePlay();
  // What play does to a board: pieces take colours, blocks break, cells open.
  board().chips[3][3] = 5;
  board().blocks[2][2] = oak::IBlockType::ChocolateJail;
  board().slots[0][0] = true;
  board().tunnel[4][4] = 0;
  tool->EndTestGamePlay();
  EXPECT_TRUE(board() == before);
}

// The parsers accept plain digits within range and nothing else, so no path text can reach a file
// name. With 45 levels to an episode, 999 episodes end at 999 x 45 = 44955, which is accepted;
// 45000 would belong to episode 1000, which ParseEpisode refuses as well.
TEST_F(LocalSaveTest, LevelIdsAndEpisodesFromInputsNeverLeaveTheLevelsFolder) {
  for (const char* bad : {"", "0", "-3", "7/../../x", "../7", "7 ", "1e3", "0x10", "9999999", "45000"})
    EXPECT_FALSE(files::ParseLevelId(bad).has_value()) << bad;
  // With value_or(0) a refused text shows up as a failed comparison instead of a read from an
  // empty optional.
  EXPECT_EQ(files::ParseLevelId("44955").value_or(0), 44955);
  EXPECT_FALSE(files::ParseEpisode("1000").has_value());
  EXPECT_EQ(files::ParseEpisode("3").value_or(0), 3);
  EXPECT_FALSE(files::LevelPath(0).has_value());
  EXPECT_FALSE(files::LevelPath(-1).has_value());
  EXPECT_FALSE(files::LevelPath(files::kMaxLevelId + 1).has_value());
  auto ok = files::LevelPath(46);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->parent_path(), oak::BuiltInLevelDir());
  // A level id the store refuses is not saved anywhere.
  oak::MapData level;
  level.gid = files::kMaxLevelId + 1;
  // Save returns a value when it refuses and nothing when it succeeds, so has_value() is the
  // expected outcome here.
  EXPECT_TRUE(files::Save(level).has_value());
}

// Episode 2 covers levels 46 to 90. Both ends are checked on disk, and 91 must be absent, which
// would catch a range that runs one too far.
TEST_F(LocalSaveTest, ANewEpisodeWritesFortyFiveLevelsWithoutGoal) {
  top->WaitLoadData();
  ASSERT_EQ(oak::MapData::MaxEpisode, 1);
  top->OnPressNewEpisodeYes();
  EXPECT_EQ(oak::MapData::MaxEpisode, 2);
  EXPECT_TRUE(std::filesystem::exists(assets_.path() / "levels" / "level_0046.json"));
  EXPECT_TRUE(std::filesystem::exists(assets_.path() / "levels" / "level_0090.json"));
  EXPECT_FALSE(std::filesystem::exists(assets_.path() / "levels" / "level_0091.json"));
  ASSERT_EQ(top->episodeEntries.size(), 2u);
  EXPECT_EQ(top->episodeEntries[1], "2 (46~90)");
  EXPECT_EQ(top->episodeIndex, 1);
  EXPECT_EQ(top->levelEntries[0], "LEVEL 1 X");
  EXPECT_FALSE(top->SaveAndPlayUsable()) << "a level without goal target cannot be saved or played";
  // Giving the level a target is what makes it savable; the save then takes the "X" off its list
  // entry.
  top->OnSelectDropDownGameMode(1);  // Score
  top->OnPressButtonSave();
  EXPECT_EQ(top->levelEntries[0], "LEVEL 1");
}

// --- the editor server ---

class ServerSaveTest : public oaktest::EditorTest {
 protected:
  // The settings must point at the local server before a request is sent, so they are installed
  // before the top menu exists. The address is asked for only once the server has started.
  void SetUp() override {
    EditorTest::SetUp();
    server = std::make_unique<oaktest::LocalHttpServer>();
    // Save requests get "{}" as their answer. The two load replies are read when the request
    // arrives, without a lock, so a test that changes them must do so before it starts a chain.
    server->server().Post(R"(/editor/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::string body = "{}";
      if (req.path == "/editor/load_game") body = loadGameReply;
      if (req.path == "/editor/load_map") body = loadMapReply;
      res.set_content(body, "application/json");
    });
    server->Start();
    oak::ServerSettings settings;
    settings.editor_server = server->Url("/editor/");
    oak::ServerSettings::Install(settings);
    engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
    top = engine::GameObject::Create("Top")->Add<oak::MapToolTopMenu>();
  }
  // The engine is reset while the server still exists, so the menu is gone before the server it
  // talks to. Installed settings outlive the fixture, hence the return to defaults for the tests
  // that follow.
  void TearDown() override {
    eng().Reset();
    server.reset();
    oak::ServerSettings::Install({});
    EditorTest::TearDown();
  }
  // The editor requests in order, as "path gid mid".
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    for (const auto& r : server->Requests()) {
      // Cuts off "/editor/", which is 8 characters: a board save for level 9 becomes "save_map 9
      // m1". A shorter path would make substr throw.
      std::string s = r.path.substr(8);
      if (r.HasParam("gid")) s += " " + r.Param("gid");
      if (r.HasParam("mid")) s += " m" + r.Param("mid");
      if (r.HasParam("del")) s += " del";
      if (r.HasParam("type")) s += " " + r.Param("type");
      out.push_back(s);
    }
    return out;
  }
  // True once no chain is running, false if the limit passes first. It cannot tell a finished
  // chain from one that never started, so the list of requests has to be checked as well.
  bool WaitChain() {
    return RunUntilReal([&] { return !top->chainRunning; }, 20);
  }
  // Both default replies describe level 9 with a single board, which is why the tests that reload
  // a level use gid 9.
  std::string loadGameReply = R"({"game":[{"gid":9,"map_count":1,"game_mode":0,"collect_data":"N1:3"}]})";
  std::string loadMapReply = R"({"map":[{"gid":9,"mid":1,"board_data":"","drop_block_prob":"25,25,25,25,0,0"}]})";
  std::unique_ptr<oaktest::LocalHttpServer> server;
  oak::MapToolTopMenu* top = nullptr;
};

// A Score level keeps one board, so the three on the server are cleared by the "del" request
// before the remaining board goes out as new, with mid 0. The reload then brings the server count
// down from 3 to 1.
TEST_F(ServerSaveTest, AScoreLevelWithThreeBoardsClearsTheServerAndSavesOneNewBoard) {
  EditEmpty();
  oak::MapData& level = *oak::MapData::main;
  level.gid = 9;
  level.target = oak::GoalTarget::Score;
  level.AddNewSubMap();
  level.AddNewSubMap();
  // AddNewSubMap marks its boards as new. Clearing the marks and setting the count to 3 imitates a
  // level that came from the server.
  for (auto& b : level.listBoardData) b.isNewMap = false;
  level.receivedServerMapCount = 3;
  top->levelEntries = {"LEVEL 1", "LEVEL 2", "LEVEL 3", "LEVEL 4",  "LEVEL 5",
                       "LEVEL 6", "LEVEL 7", "LEVEL 8", "LEVEL 9 X"};
  top->levelIndex = 8;
  top->OnPressButtonSave();
  ASSERT_TRUE(top->chainRunning);
  ASSERT_TRUE(WaitChain());
  std::vector<std::string> want = {"save_game 9 UP", "save_map 9 m999999 del", "save_map 9 m0", "load_game 9",
                                   "load_map 9"};
  EXPECT_EQ(Calls(), want);
  EXPECT_EQ(level.SubMapCount(), 1);
  EXPECT_EQ(tool->messageText, "MapData Saved");
  EXPECT_EQ(top->levelEntries[8], "LEVEL 9");
  EXPECT_EQ(level.receivedServerMapCount, 1);
}

// Boards the server has are sent under their position counted from 1, giving m1 and m2; the third
// is still marked new and goes out as m0. No "del" request is sent, since this target keeps its
// boards.
TEST_F(ServerSaveTest, AMarigroveLevelKeepsItsBoardsAndNumbersTheOnesTheServerHas) {
  EditEmpty();
  oak::MapData& level = *oak::MapData::main;
  level.gid = 9;
  level.target = oak::GoalTarget::Marigrove;
  level.AddNewSubMap();
  level.AddNewSubMap();
  level.listBoardData[0].isNewMap = level.listBoardData[1].isNewMap = false;
  level.receivedServerMapCount = 2;
  top->OnPressButtonSave();
  ASSERT_TRUE(WaitChain());
  std::vector<std::string> want = {"save_game 9 UP", "save_map 9 m1", "save_map 9 m2",
                                   "save_map 9 m0",  "load_game 9",   "load_map 9"};
  EXPECT_EQ(Calls(), want);
}

TEST_F(ServerSaveTest, AFailedReloadShowsTheErrorAndKeepsTheEdits) {
  // The saves still succeed; only the closing load_map finds no board, so the failure falls in the
  // reload step.
  loadMapReply = R"({"map":[]})";
  top->ChangeLevel(9);  // not on the server yet: a new level with a new board
  // A new level has no target and could not be saved without this choice.
  top->OnSelectDropDownGameMode(1);
  Press(MenuType::Block, "N4", 2, 2);
  top->OnPressButtonSave();
  ASSERT_TRUE(WaitChain());
  std::vector<std::string> want = {"save_game 9 IN", "save_map 9 m0", "load_game 9", "load_map 9"};
  EXPECT_EQ(Calls(), want);
  EXPECT_NE(tool->messageText.find("Reload map data error (Network)"), std::string::npos);
  // The chip "N4" survives because a failed reload must not replace the edited board.
  EXPECT_EQ(board().chips[2][2], 4);
}

// With MaxEpisode at 3 the new episode is the fourth, from 3 x 45 + 1 = 136 to 180. That makes 45
// level requests, 45 board requests and two loads, 92 in all.
TEST_F(ServerSaveTest, ANewEpisodeSendsFortyFiveLevelsThenFortyFiveBoardsThenReloads) {
  oak::MapData::MaxEpisode = 3;
  oak::MapData::main = std::make_shared<oak::MapData>();
  top->OnPressNewEpisodeYes();
  // The closing load_map is the last request expected, so its arrival means the whole list can be
  // checked.
  ASSERT_TRUE(RunUntilReal([&] { return server->RequestsTo("/editor/load_map").size() >= 1; }, 30));
  auto calls = Calls();
  ASSERT_EQ(calls.size(), 92u);
  EXPECT_EQ(calls[0], "save_game 136 IN");
  EXPECT_EQ(calls[44], "save_game 180 IN");
  EXPECT_EQ(calls[45], "save_map 136 m0");
  EXPECT_EQ(calls[89], "save_map 180 m0");
  // The final loads carry no gid, unlike those after saving a single level.
  EXPECT_EQ(calls[90], "load_game");
  EXPECT_EQ(calls[91], "load_map");
  auto firstLevel = server->RequestsTo("/editor/save_game").front();
  // A level sent without a goal target has game_mode -1.
  EXPECT_EQ(firstLevel.Param("game_mode"), "-1");
}

}  // namespace
