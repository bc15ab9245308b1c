/*
 * Builds the editor's grid over an engine scene for each test and takes it down again, with
 * helpers that act on cells and find UI objects. Tests choose a level through Edit or EditEmpty
 * first, since both fill the static MapData::main that board() dereferences. LocalLevelsTest adds
 * an assets folder of its own, reached through an environment variable that it puts back
 * afterwards.
 */
#include "tests/editor/editor_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "data/level_file.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "online/server_settings.h"

namespace oaktest {

// The board text holds 81 cells in nines: the outer ring is 0 and the inner 7 x 7 is R, with R:G
// in the eighth group of nine.
const char* const kSmallLevelJson = R"({
  "game": [ { "ab_test": "a", "collect_data": "N1:12", "game_mode": 0, "gid": 7, "map_count": 1, "map_mode": "",
              "move_count": 20, "res_level": 0, "res_star": 0,
              "star_point_1": 1000, "star_point_2": 2000, "star_point_3": 3000 } ],
  "game_map": [ { "board_data": "0,0,0,0,0,0,0,0,0,0,R,R,R,R,R,R,R,0,0,R,R,R,R,R,R,R,0,0,R,R,R,R,R,R,R,0,0,R,R,R,R,R,R,R,0,0,R,R,R,R,R,R,R,0,0,R,R,R,R,R,R,R,0,0,R:G,R:G,R:G,R:G,R:G,R:G,R:G,0,0,0,0,0,0,0,0,0,0",
                  "drop": "", "drop_block_prob": "25,25,25,25,0,0", "gid": 7, "map_param": "", "mid": 1,
                  "moving": "", "road": "-1-1:-1-1", "rotation": "" } ]
})";

void EditorTest::SetUp() {
  EngineTest::SetUp();
  oak::MapData::ClearCaches();
  engine::GameObject* root = engine::CreateUIObject("Canvas");
  root->Add<engine::Canvas>();
  tool = engine::GameObject::Create("MapToolManager")->Add<oak::MapToolManager>();
  tool->BuildGrid(root);
}

void EditorTest::TearDown() {
  // These statics outlive the fixture, so a level left here would reach the next test.
  oak::MapData::main.reset();
  oak::MapData::MaxEpisode = 1;
  oak::MapData::ClearCaches();
  EngineTest::TearDown();
}

std::shared_ptr<oak::MapData> EditorTest::LevelFromText(const std::string& json) {
  auto file = oak::ReadLevelFile(json, "test level");
  EXPECT_TRUE(file.has_value());
  // EXPECT_TRUE does not stop the test, so an empty level keeps the caller's pointer non-null.
  if (!file) return std::make_shared<oak::MapData>();
  return std::make_shared<oak::MapData>(file->ToMapData());
}

void EditorTest::Edit(std::shared_ptr<oak::MapData> level) {
  oak::MapData::main = std::move(level);
  tool->ResetCurrentBoardData();
}

void EditorTest::EditEmpty() {
  oak::MapData::main = std::make_shared<oak::MapData>();
  tool->MapDataReset();
}

void EditorTest::Press(oak::MenuType family, const std::string& key, int x, int y) {
  tool->OnSelectItem(family, key);
  tool->OnSelectSlot(tool->CellObject(x, y), engine::PointerButton::Left);
  tool->prevInputDownSlot.Reset();  // as a release between two presses does
}

void EditorTest::RightClick(int x, int y) {
  tool->OnSelectSlot(tool->CellObject(x, y), engine::PointerButton::Right);
  tool->prevInputDownSlot.Reset();
}

engine::Vector2 ScreenCentre(engine::GameObject* go) {
  // The cast is unchecked: a non-null object must be a UI object with a RectTransform.
  auto* rt = go ? static_cast<engine::RectTransform*>(go->transform()) : nullptr;
  if (!rt) return {-1, -1};
  engine::Vector3 c[4];
  rt->GetWorldCorners(c);
  // Corners 0 and 2 are diagonal, so their mean is the centre: (100, 40) and (180, 80) give (140,
  // 60).
  return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

engine::GameObject* FindNamed(engine::GameObject* root, const std::string& name) {
  if (!root) return nullptr;
  if (root->name() == name) return root;
  // A parent wins over a descendant of the same name, and an earlier sibling's whole subtree over
  // a later sibling.
  for (int i = 0; i < root->transform()->childCount(); ++i)
    if (auto* hit = FindNamed(root->transform()->GetChild(i)->gameObject(), name)) return hit;
  return nullptr;
}

void LocalLevelsTest::SetUp() {
  EditorTest::SetUp();
  const char* old = std::getenv("OAK_ASSETS_DIR");
  // Copied because the setenv below may invalidate the pointer from getenv.
  oldAssets_ = old ? old : "";
  std::filesystem::create_directories(assets_.path() / "levels");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // menu is created.
  std::ofstream(assets_.path() / "levels" / "level_0007.json") << kSmallLevelJson;
  setenv("OAK_ASSETS_DIR", assets_.str().c_str(), 1);
  oak::ServerSettings::Install({});
  top = engine::GameObject::Create("Top")->Add<oak::MapToolTopMenu>();
}

void LocalLevelsTest::TearDown() {
  // Empty means there was no value to restore, so the variable is removed.
  if (oldAssets_.empty())
    unsetenv("OAK_ASSETS_DIR");
  else
    setenv("OAK_ASSETS_DIR", oldAssets_.c_str(), 1);
  EditorTest::TearDown();
}

}  // namespace oaktest
