// The level files are the one source of the levels: a level saved in the editor with no editor
// server is the level the game plays at its next start, through the title's table load, the
// lobby's start popup and the level scene.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "board/board_manager.h"
#include "data/level_file.h"
#include "data/local_data_manager.h"
#include "data/map_data.h"
#include "editor/map_tool_manager.h"
#include "editor/map_tool_top_menu.h"
#include "editor/scene_map_tool.h"
#include "level/game_main.h"
#include "level/popup_game_start.h"
#include "pieces/block_interface.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_lobby.h"
#include "tests/support/app_fixture.h"

namespace {

namespace fs = std::filesystem;

// The game's assets with a levels folder of the test's own, a copy of the shipped levels, so the
// editor's save does not touch the checkout.
class LevelSourceTest : public oaktest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    const char* old = std::getenv("OAK_ASSETS_DIR");
    oldAssets_ = old ? old : "";
    for (const auto& entry : fs::directory_iterator(oak::AssetsDir()))
      if (entry.path().filename() != "levels")
        fs::create_symlink(entry.path(), assets_.path() / entry.path().filename());
    fs::copy(oak::BuiltInLevelDir(), assets_.path() / "levels");
    setenv("OAK_ASSETS_DIR", assets_.str().c_str(), 1);
  }
  void TearDown() override {
    engine_.reset();
    oak::MapData::main.reset();
    oak::MapData::ClearCaches();
    if (oldAssets_.empty())
      unsetenv("OAK_ASSETS_DIR");
    else
      setenv("OAK_ASSETS_DIR", oldAssets_.c_str(), 1);
    AppTest::TearDown();
  }
  static bool InScene(oak::SceneType type) {
    auto* scm = oak::SceneControlManager::Existing();
    return scm && scm->CurrentSceneType == type && !scm->IsLoadingScene;
  }

  oaktest::TempDir assets_;
  std::string oldAssets_;
};

constexpr int kJails[][2] = {{2, 2}, {6, 2}};

TEST_F(LevelSourceTest, ALevelSavedInTheEditorIsPlayedAtTheNextStart) {
  {
    auto shipped = oak::LoadBuiltInLevel(1);
    ASSERT_TRUE(shipped);
    ASSERT_EQ(shipped->level.move_count, 20);
    oak::MapData m = shipped->ToMapData();
    for (auto [x, y] : kJails) ASSERT_NE(m.CurrentMapBoardData().blocks[x][y], oak::IBlockType::ChocolateJail);
  }
  StartApp({"--headless"}, true, true);
  ASSERT_TRUE(RunUntil([] { return oak::SceneMapTool::Current() && oak::MapData::main; }, 10));
  auto* top = oak::MapToolTopMenu::Instance();
  auto* tool = oak::MapToolManager::Instance();
  ASSERT_TRUE(top && tool);
  top->WaitLoadData();
  top->OnSelectDropDownLevel(0);
  ASSERT_EQ(oak::MapData::main->gid, 1);
  top->OnSelectDropDownMoveCount(32);  // entry i is i + 1 moves
  for (auto [x, y] : kJails) {
    tool->OnSelectItem(oak::MenuType::Obstacle, "O1");
    tool->OnSelectSlot(tool->CellObject(x, y), engine::PointerButton::Left);
    tool->prevInputDownSlot.Reset();
  }
  top->OnPressButtonSave();
  EXPECT_EQ(tool->messageText, "MapData Saved");

  // The next start: the title loads the tables, the lobby offers level 1, its start popup plays it.
  RestartApp();
  ASSERT_TRUE(RunUntil([] { return InScene(oak::SceneType::Lobby); }, 30));
  EXPECT_EQ(oak::MapData::dicServerGameData.at(1).move_count, 33) << "the level table is the level files";
  ASSERT_EQ(oak::SceneLobby::LevelToPlay(), 1);
  oak::SceneLobby::OpenStartPopup(1);
  RunFrames(2);
  auto* start = dynamic_cast<oak::PopupGameStart*>(oak::PopupManager::Instance()->CurrentPopup.Get());
  ASSERT_TRUE(start);
  start->OnEventButtonGamePlay(false);
  ASSERT_TRUE(RunUntil([] { return InScene(oak::SceneType::Game) && oak::GameMain::main; }, 15));
  ASSERT_TRUE(RunUntil([] { return oak::GameMain::main && oak::GameMain::main->life.isPlaying; }, 15));
  EXPECT_EQ(oak::GameMain::main->MoveCount(), 33);
  oak::BoardManager* bm = oak::BoardManager::main.Get();
  ASSERT_TRUE(bm);
  for (auto [x, y] : kJails) {
    oak::BlockInterface* b = bm->GetBlock(x, y);
    ASSERT_TRUE(b) << x << "," << y;
    EXPECT_EQ(b->blockType, oak::IBlockType::ChocolateJail) << x << "," << y;
  }
}

// The shipped tables cannot drift from the level files: there is no second copy of the levels.
TEST_F(LevelSourceTest, TheLevelTablesHaveNoCopyBesideTheLevelFiles) {
  for (const char* name :
       {oak::LocalDataManager::FILE_NAME_TABLE_LEVEL_DATA, oak::LocalDataManager::FILE_NAME_TABLE_MAP_DATA})
    EXPECT_FALSE(fs::exists(oak::AssetsDir() / "Table" / name)) << name;
}

}  // namespace
