#pragma once
// The editor tests' set-up: an engine with the editor's controller and its 81 cells over the
// level in MapData::main, and small helpers that press palette keys on cells as the pointer
// events would.
#include <memory>
#include <string>

#include "data/map_data.h"
#include "editor/map_tool_manager.h"
#include "editor/map_tool_top_menu.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace oaktest {

class EditorTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A level from level text (the built-in file format); fails the test when it does not read.
  static std::shared_ptr<oak::MapData> LevelFromText(const std::string& json);
  // Makes `level` the edited level and rebuilds the grid.
  void Edit(std::shared_ptr<oak::MapData> level);
  // An empty editor level (every cell a random chip, generators on the top row).
  void EditEmpty();

  // A palette key pressed on cell (x, y) with the left button, or a right click.
  void Press(oak::MenuType family, const std::string& key, int x, int y);
  void RightClick(int x, int y);
  oak::MapBoardData& board() { return oak::MapData::main->CurrentMapBoardData(); }
  oak::MapToolSlot& cell(int x, int y) { return tool->Slot(x, y); }

  oak::MapToolManager* tool = nullptr;
};

// The editor over a levels folder of its own: a temp copy of the assets' levels folder holding
// only the small level 7, with no editor server, and the top bar built.
class LocalLevelsTest : public EditorTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  oaktest::TempDir assets_;
  std::string oldAssets_;
  oak::MapToolTopMenu* top = nullptr;
};

// Centre of a UI object on the screen (pixels, bottom-left origin).
engine::Vector2 ScreenCentre(engine::GameObject* go);
// The first object named `name` under `root` (depth first).
engine::GameObject* FindNamed(engine::GameObject* root, const std::string& name);

// Two-board-free small level: 9 x 9, gems of four colours, generators on the top row.
extern const char* const kSmallLevelJson;

}  // namespace oaktest
