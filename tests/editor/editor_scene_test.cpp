// The editor scene as `oakenfield --editor` starts it, driven through the engine's input layer:
// a small level made on an empty board with the mouse, saved, test-played in the level scene
// and back; and a headless picture of every palette. OAK_SHOT_DIR=dir keeps the pictures.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "data/level_file.h"
#include "data/player_data_manager.h"
#include "data/special_drop_names.h"
#include "editor/map_tool_top_menu.h"
#include "editor/scene_level_test_tool.h"
#include "editor/scene_map_tool.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/platform/clock.h"
#include "engine/platform/reachability.h"
#include "engine/presentation.h"
#include "engine/render/render_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "level/game_main.h"
#include "online/server_settings.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_game.h"
#include "shell/ui_manager.h"
#include "tests/editor/editor_fixture.h"
#include "tests/support/input_helpers.h"
#include "tests/support/local_http_server.h"
#include "tests/support/png_image.h"
#include "tests/support/screenshot.h"

namespace {

using oak::SceneMapTool;
using oaktest::Png;
using oaktest::Rgba;

class EditorSceneTest : public oaktest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const char* old = std::getenv("OAK_ASSETS_DIR");
    oldAssets_ = old ? old : "";
    // The game's own content beside a levels folder of the test's.
    for (const auto& entry : std::filesystem::directory_iterator(oak::AssetsDir()))
      if (entry.path().filename() != "levels")
        std::filesystem::create_symlink(entry.path(), assets_.path() / entry.path().filename());
    std::filesystem::create_directories(assets_.path() / "levels");
    std::ofstream(assets_.path() / "levels" / "level_0007.json") << oaktest::kSmallLevelJson;
    setenv("OAK_ASSETS_DIR", assets_.str().c_str(), 1);
    oak::ServerSettings::Install({});
    BeforeScene();
    oak::MapData::ClearCaches();
    engine::Presentation::Install();
    render_ = std::make_unique<engine::RenderSystem>();
    engine::EventSystem::EnsureExists();
    SceneMapTool::Register();
    eng().scenes().LoadSceneAsync(SceneMapTool::kSceneName);
    // The level may come from the editor server: its answer takes wall time, however fast frames run.
    ASSERT_TRUE(RunUntilReal([] { return SceneMapTool::Current() && oak::MapData::main; }, 10));
    RunFrames(30);
  }
  void TearDown() override {
    render_.reset();
    eng().Reset();
    server.reset();
    oak::ServerSettings::Install({});
    oak::MapData::main.reset();
    oak::MapData::ClearCaches();
    oak::MapData::MaxEpisode = 1;
    if (oldAssets_.empty())
      unsetenv("OAK_ASSETS_DIR");
    else
      setenv("OAK_ASSETS_DIR", oldAssets_.c_str(), 1);
    EngineTest::TearDown();
  }
  virtual void BeforeScene() {}
  engine::GameObject* Find(const std::string& name) {
    return oaktest::FindNamed(SceneMapTool::Current()->canvas.Get(), name);
  }
  // Taps an object of the editor's canvas (or of any popup) by name.
  void TapNamed(const std::string& name) {
    engine::GameObject* go = Find(name);
    if (!go) {
      std::vector<engine::Scene*> scenes = eng().scenes().loadedScenes();
      scenes.push_back(eng().scenes().persistentScene());
      for (engine::Scene* scene : scenes) {
        for (const auto& root : scene->roots())
          if (!go) go = oaktest::FindNamed(root.get(), name);
      }
    }
    ASSERT_NE(go, nullptr) << name;
    oaktest::Tap(oaktest::ScreenCentre(go));
    RunFrames(2);
  }
  std::unique_ptr<Png> Shoot(const std::string& name) { return oaktest::ShootScreen(dataDir().str(), name); }
  static Rgba At(const Png& png, engine::Vector2 screen) {
    return png.At(static_cast<int>(screen.x), SceneMapTool::kHeight - 1 - static_cast<int>(screen.y));
  }
  oaktest::TempDir assets_;
  std::string oldAssets_;
  std::unique_ptr<engine::RenderSystem> render_;
  std::unique_ptr<oaktest::LocalHttpServer> server;
};

// With an editor server: its three-board level 1 is saved as a score level with one board.
class EditorServerSceneTest : public EditorSceneTest {
 protected:
  void BeforeScene() override {
    server = std::make_unique<oaktest::LocalHttpServer>();
    server->server().Post(R"(/editor/.*)", [](const httplib::Request& req, httplib::Response& res) {
      std::string body = "{}";
      if (req.path == "/editor/load_game")
        body = R"({"game":[{"gid":1,"map_count":3,"game_mode":0,"move_count":20,"collect_data":"N1:3"}]})";
      if (req.path == "/editor/load_map") {
        body = R"({"map":[)";
        for (int mid = 1; mid <= 3; ++mid)
          body += std::string(mid > 1 ? "," : "") + R"({"gid":1,"mid":)" + std::to_string(mid) +
                  R"(,"board_data":"","drop_block_prob":"25,25,25,25,0,0"})";
        body += "]}";
      }
      res.set_content(body, "application/json");
    });
    server->Start();
    oak::ServerSettings settings;
    settings.editor_server = server->Url("/editor/");
    oak::ServerSettings::Install(settings);
    engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  }
  size_t Sent(const std::string& path) const { return server->RequestsTo("/editor/" + path).size(); }
};

TEST_F(EditorServerSceneTest, DeletingTheServersBoardsIsAskedForOnItsOwn) {
  ASSERT_TRUE(RunUntilReal([] { return oak::MapData::main && oak::MapData::main->SubMapCount() == 3; }, 10));
  ASSERT_EQ(oak::MapData::main->receivedServerMapCount, 3);
  for (const char* answer : {"ButtonNo", "ButtonYes"}) {
    SCOPED_TRACE(answer);
    TapNamed("ButtonSaveMobile");
    RunFrames(30);
    TapNamed("ButtonYes");  // "[Mobile] Save ?"
    RunFrames(30);
    // Nothing is sent while the delete question is open.
    EXPECT_EQ(Sent("save_game"), 0u);
    EXPECT_EQ(Sent("save_map"), 0u);
    TapNamed(answer);
    RunFrames(30);
    if (std::string(answer) == "ButtonNo") {
      RunUntilReal([] { return false; }, 0.3);
      EXPECT_EQ(Sent("save_game"), 0u);
      EXPECT_EQ(Sent("save_map"), 0u);
    }
  }
  auto* top = oak::MapToolTopMenu::Existing();
  ASSERT_TRUE(RunUntilReal([&] { return Sent("load_map") >= 2 && !top->chainRunning; }, 10));
  auto maps = server->RequestsTo("/editor/save_map");
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(maps[0].Param("del"), "1");
  EXPECT_EQ(maps[0].Param("gid"), "1") << "only the saved level's boards are cleared";
  EXPECT_EQ(maps[1].Param("mid"), "0");
  EXPECT_EQ(oak::MapData::main->SubMapCount(), 1);
}

TEST_F(EditorSceneTest, AMouseMadeLevelIsSavedTestPlayedAndTheEditorComesBack) {
  EXPECT_EQ(engine::Screen::width(), 1280);
  EXPECT_EQ(engine::Screen::height(), 720);
  oak::MapToolTopMenu* top = oak::MapToolTopMenu::Existing();
  ASSERT_NE(top, nullptr);
  ASSERT_EQ(oak::MapData::main->gid, 1);
  TapNamed("ButtonNextLevel");
  ASSERT_EQ(oak::MapData::main->gid, 2);
  // Level 2 is not stored: an empty editor level, which cannot be saved before it has a goal target.
  EXPECT_FALSE(top->SaveAndPlayUsable());
  TapNamed("ButtonMode");  // NotAssign -> Score
  ASSERT_EQ(oak::MapData::main->target, oak::GoalTarget::Score);

  // Chips: a row of reds dragged over the bottom row, a blue in the middle, a hole in a corner.
  TapNamed("TabChips");
  TapNamed("N1");
  oaktest::Drag(SceneMapTool::CellScreenPoint(0, 0), SceneMapTool::CellScreenPoint(3, 0), 12);
  RunFrames(2);
  TapNamed("N5");
  oaktest::Tap(SceneMapTool::CellScreenPoint(4, 4));
  TapNamed("TabSlot");
  TapNamed("SLOT");
  oaktest::Tap(SceneMapTool::CellScreenPoint(8, 0));
  RunFrames(2);
  oak::MapBoardData& b = oak::MapData::main->CurrentMapBoardData();
  for (int x = 0; x < 4; ++x) EXPECT_EQ(b.chips[x][0], 1) << x;
  EXPECT_EQ(b.chips[4][0], 0);
  EXPECT_EQ(b.chips[4][4], 5);
  EXPECT_FALSE(b.slots[8][0]);
  // A right click clears a cell whatever is selected.
  oaktest::Tap(SceneMapTool::CellScreenPoint(3, 0), 1);
  RunFrames(2);
  EXPECT_EQ(b.chips[3][0], 0);

  {
    auto png = Shoot("editor_made_level.png");
    Rgba red = At(*png, SceneMapTool::CellScreenPoint(1, 0));
    EXPECT_TRUE(red.r > red.g + 60 && red.r > red.b + 60) << "the red chip drawn on its cell";
    Rgba hole = At(*png, SceneMapTool::CellScreenPoint(8, 0) + engine::Vector2{-20, 20});
    EXPECT_LT(hole.r + hole.g + hole.b, 200) << "the hole is dark";
  }
  // The goal: the row's key cycles O2.1 -> RB -> none -> N1, then three more.
  TapNamed("TabMode");
  for (int i = 0; i < 3; ++i) TapNamed("GoalKey0");
  for (int i = 0; i < 3; ++i) TapNamed("0R");
  EXPECT_EQ(oak::MapData::main->collectBlocks[0].blockType, "N1");
  EXPECT_EQ(oak::MapData::main->collectBlocks[0].count, 3);

  // Save asks first; yes writes the level file.
  TapNamed("ButtonSaveMobile");
  RunFrames(30);
  TapNamed("ButtonYes");
  RunFrames(30);
  auto saved = oak::LoadBuiltInLevel(2);
  ASSERT_TRUE(saved);
  oak::MapData back = saved->ToMapData();
  EXPECT_EQ(back.CurrentMapBoardData().chips[1][0], 1);
  EXPECT_FALSE(back.CurrentMapBoardData().slots[8][0]);
  EXPECT_EQ(back.collectBlocks[0].blockType, "N1");

  // Test play: the level scene plays the edited level, the back key quits it, the editor returns
  // with the level as it was and the player's records untouched.
  auto* player = oak::PlayerDataManager::Instance();
  const int hearts = player->HeartCount();
  const int started = oak::SceneGame::LevelsStarted();
  TapNamed("ButtonPlay");
  auto* flow = oak::SceneControlManager::Instance();
  ASSERT_TRUE(RunUntil([&] { return flow->CurrentSceneType == oak::SceneType::Game && !flow->IsLoadingScene; }, 10));
  EXPECT_EQ(oak::SceneGame::LevelsStarted(), started + 1);
  ASSERT_TRUE(RunUntil([] { return oak::GameMain::main && oak::GameMain::main->life.isPlaying; }, 15));
  EXPECT_FALSE(SceneMapTool::Current()->gameObject()->activeSelf()) << "the editor is off while the level plays";
  Shoot("editor_test_play.png");
  oaktest::Back();
  ASSERT_TRUE(RunUntil([&] { return flow->CurrentSceneType == oak::SceneType::MapTool && !flow->IsLoadingScene; }, 15));
  EXPECT_EQ(engine::Screen::width(), 1280);
  EXPECT_EQ(engine::Screen::height(), 720);
  const oak::MapBoardData& after = oak::MapData::main->CurrentMapBoardData();
  EXPECT_EQ(after.chips[1][0], 1);
  EXPECT_EQ(after.chips[4][4], 5);
  EXPECT_FALSE(after.slots[8][0]);
  EXPECT_EQ(oak::MapData::main->moveCount, back.moveCount);
  EXPECT_EQ(player->HeartCount(), hearts);
  EXPECT_EQ(SceneMapTool::Current()->testPlaying, false);
  EXPECT_EQ(oak::MapToolManager::Existing()->Slot(4, 4).Shown(oak::MapToolSlot::Chip), "N5");
}

// The save question on the editor's landscape window: the whole popup and its buttons are on it.
TEST_F(EditorSceneTest, TheYesNoPopupFitsTheEditorWindow) {
  oak::MapToolTopMenu::Existing()->OnSelectDropDownLevel(6);  // the small stored level, which can be saved
  RunFrames(2);
  TapNamed("ButtonSaveMobile");
  RunFrames(30);
  oak::Popup* popup = oak::PopupManager::Existing()->CurrentPopup.Get();
  ASSERT_TRUE(popup && popup->MainView);
  EXPECT_EQ(popup->popupType, oak::PopupType::PopupCommonYesNo);
  auto* rt = static_cast<engine::RectTransform*>(popup->MainView->transform());
  engine::Vector3 c[4];
  rt->GetWorldCorners(c);
  EXPECT_GE(c[0].x, 0);
  EXPECT_GE(c[0].y, 0);
  EXPECT_LE(c[2].x, SceneMapTool::kWidth);
  EXPECT_LE(c[2].y, SceneMapTool::kHeight);
  EXPECT_GT(c[2].y - c[0].y, 200) << "still readable";
  Shoot("editor_yes_no.png");
  TapNamed("ButtonNo");
  RunFrames(30);
  EXPECT_EQ(oak::PopupManager::Existing()->CurrentPopup.Get(), nullptr);
}

// The level-test scene from the option panel: its start screen refuses bad ranges and scales,
// loads the tables for a good one and names the levels of the range they hold; Back returns.
TEST_F(EditorSceneTest, TheLevelTestStartScreenChecksItsRangeAndLoadsTheTables) {
  using Start = oak::SceneLevelTestToolStart;
  auto* flow = oak::SceneControlManager::Instance();
  TapNamed("ButtonLevelTest");
  ASSERT_TRUE(
      RunUntil([&] { return flow->CurrentSceneType == oak::SceneType::LevelTestTool && !flow->IsLoadingScene; }, 10));
  oak::SceneLevelTestTool* scene = oak::SceneLevelTestTool::Current();
  ASSERT_TRUE(scene && scene->start);
  Start* start = scene->start.Get();
  EXPECT_EQ(Start::TestPlayCount, 1);
  EXPECT_EQ(Start::PrefabDoingLevelTestText, start->ObjDoingLevelTestText);
  EXPECT_FALSE(start->ObjDoingLevelTestText->activeSelf());
  Shoot("level_test_start.png");
  struct Case {
    const char *first, *last, *scale;
    bool starts;
  };
  const Case cases[] = {
      {"0", "10", "3", false}, {"5", "4", "3", false},  {"1", "29", "0", false},
      {"1", "x", "3", false},  {"2", "9", "-1", false}, {"3", "40", "2.5", true},
  };
  const auto before = engine::Clock::Current().UtcNowSeconds();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + ".." + c.last + " x" + c.scale);
    Start::TestStartUnixTime = 0;
    start->InputStartLevel->onEndEdit.Invoke(c.first);
    start->InputEndLevel->onEndEdit.Invoke(c.last);
    start->InputTimeScale->onEndEdit.Invoke(c.scale);
    TapNamed("ButtonStart");
    EXPECT_EQ(Start::TestStartUnixTime != 0, c.starts);
  }
  EXPECT_EQ(Start::TestStartLevel, 3);
  EXPECT_EQ(Start::TestEndLevel, 40);
  EXPECT_FLOAT_EQ(Start::TestTimeScale, 2.5f);
  // The start time is the moment of the press (a slow machine may cross a second boundary).
  EXPECT_GE(Start::TestStartUnixTime, before);
  EXPECT_LE(Start::TestStartUnixTime, engine::Clock::Current().UtcNowSeconds());
  ASSERT_TRUE(RunUntil([&] { return !start->loading; }, 5));
  EXPECT_FALSE(oak::UIManager::Existing()->IsModalLoading) << "the loading indicator goes when the tables are in";
  EXPECT_EQ(start->TextStatus->text(), "1 of the levels 3-40 are in the tables") << "the test's folder holds level 7";
  EXPECT_TRUE(start->ObjDoingLevelTestText->activeSelf());
  RunFrames(60);  // the loading indicator fades out
  Shoot("level_test_loaded.png");
  TapNamed("ButtonBack");
  ASSERT_TRUE(RunUntil([&] { return flow->CurrentSceneType == oak::SceneType::MapTool && !flow->IsLoadingScene; }, 10));
  EXPECT_TRUE(SceneMapTool::Current()->gameObject()->activeSelf());
  Start::TestStartLevel = 1;
  Start::TestEndLevel = 100;
  Start::TestTimeScale = 3;
}

TEST_F(EditorSceneTest, EveryPaletteIsDrawn) {
  oak::MapToolTopMenu::Existing()->OnSelectDropDownLevel(6);  // the small stored level
  RunFrames(5);
  const std::pair<const char*, const char*> tabs[] = {
      {"TabSlot", "SLOT"},    {"TabDirection", "G"},  {"TabChips", "N1"},     {"TabObstacle", "O1"},
      {"TabFriends", "RB24"}, {"TabDrop", "Colour1"}, {"TabMode", "GoalKey0"}};
  for (auto [tab, item] : tabs) {
    SCOPED_TRACE(tab);
    TapNamed(tab);
    RunFrames(3);
    engine::GameObject* go = Find(item);
    ASSERT_NE(go, nullptr);
    auto png = Shoot(std::string("editor_") + (tab + 3) + ".png");
    // The cream palette panel around the item, and the item itself drawn over it.
    Rgba panel = At(*png, oaktest::ScreenCentre(Find("TabPanel")) + engine::Vector2{0, -250});
    EXPECT_TRUE(panel.r > 220 && panel.g > 200 && panel.b > 160) << panel.r << "," << panel.g << "," << panel.b;
    Rgba pic = At(*png, oaktest::ScreenCentre(go));
    EXPECT_FALSE(pic.r > 240 && pic.g > 230 && pic.b > 190 && pic.r - pic.b < 40) << "the item is drawn";
  }
  // The moving panel's overlay: a click on an offered anchor places a 1 x 1 section moving right by 2.
  TapNamed("TabSlot");
  TapNamed("Moving");
  engine::GameObject* anchor = Find("Move2_5");
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(Find("Move7_5"), nullptr) << "moved right by 2 it would leave the board";
  TapNamed("Move2_5");
  const oak::MapBoardData& board = oak::MapData::main->CurrentMapBoardData();
  ASSERT_EQ(board.listMovingSlot.size(), 1u);
  EXPECT_EQ(board.listMovingSlot[0].targetX, 4);
  Shoot("editor_sections.png");
  // The generators' drop lists: an entry chosen with the mouse takes a chip from the number keys.
  TapNamed("TabDirection");
  TapNamed("G");
  TapNamed("Entry1_0");
  oaktest::Key(engine::KeyCode::Alpha6);
  RunFrames(2);
  const oak::MapToolSlot* g1 = oak::MapToolManager::Existing()->GetSlotFromGeneratorNo(1);
  ASSERT_NE(g1, nullptr);
  const oak::MapDataGeneratorDrop* drop = board.dicGeneratorDropBlock.get(g1->boardPosition);
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->dropBlocks[0].chipColor, 6);
  auto lists = Shoot("editor_droplists.png");
  engine::GameObject* entry = Find("Entry1_0");
  ASSERT_NE(entry, nullptr);
  Rgba chip = At(*lists, oaktest::ScreenCentre(entry));
  EXPECT_TRUE(chip.b > chip.g + 40 && chip.r > chip.g + 20) << "the purple chip shows in the entry";

  // The stored level's holes are dark on the grid, its slots slate.
  auto png = Shoot("editor_grid.png");
  Rgba hole = At(*png, SceneMapTool::CellScreenPoint(0, 0) + engine::Vector2{-20, 20});
  Rgba slot = At(*png, SceneMapTool::CellScreenPoint(4, 4) + engine::Vector2{-20, 20});
  EXPECT_LT(hole.r + hole.g + hole.b, slot.r + slot.g + slot.b);
}

// Types `text` into the input under `row` (a row object of the canvas, or the input itself),
// ending with Enter.
void TypeInto(engine::GameObject* row, const std::string& text) {
  engine::GameObject* input = row && !row->Get<engine::InputField>() ? oaktest::FindNamed(row, "Input") : row;
  ASSERT_NE(input, nullptr);
  oaktest::Tap(oaktest::ScreenCentre(input));
  oaktest::StepFrame();
  oaktest::TypeText(text + "\n");
  oaktest::StepFrame();
  oaktest::StepFrame();
}

TEST_F(EditorSceneTest, TheSpecialDropTableIsTypedRowByRow) {
  oak::MapToolTopMenu::Existing()->OnSelectDropDownLevel(6);
  RunFrames(5);
  TapNamed("TabDirection");
  TapNamed("GS");
  EXPECT_NE(Find("GeneratorSpecialHint"), nullptr) << "no special-drop generator yet";
  oaktest::Tap(SceneMapTool::CellScreenPoint(3, 3));
  RunFrames(2);
  oaktest::Tap(SceneMapTool::CellScreenPoint(5, 3));
  RunFrames(2);
  auto* m = oak::MapToolManager::Existing();
  ASSERT_EQ(m->listGeneratorSpecialSlot.size(), 2u);
  engine::GameObject* list = Find("GeneratorSpecialDropList1");
  ASSERT_NE(list, nullptr);
  // One row per name, in the table's order.
  ASSERT_GE(list->transform()->childCount(), 27);
  for (int i = 0; i < 27; ++i)
    EXPECT_EQ(list->transform()->GetChild(i)->gameObject()->name(), oak::kSpecialDropNames[i]) << i;

  const oak::MapBoardData& board = oak::MapData::main->CurrentMapBoardData();
  auto prob = [&](int x, int y, std::string_view name) {
    const oak::MapDataGeneratorSpecialDrop* t = board.dicGeneratorSpecialDropBlock.get(oak::BoardPosition(x, y));
    return t ? t->dropBlocks[oak::GetGeneratorSpecialBlockIndex(name)].prob : -1;
  };
  struct Row {
    const char* name;
    const char* typed;
    int stored;
    const char* total;  // the total shown afterwards
    bool white;
    bool refused;
  };
  const Row rows[] = {{"N2", "50", 50, "Total 50", false, false}, {"N0W", "50", 50, "Total 100", true, false},
                      {"N5V", "150", 0, "Total 100", true, true}, {"N0W", "\b\b-", 50, "Total 100", true, true},
                      {"N6", "1", 1, "Total 101", false, false},  {"N6", "\b0", 0, "Total 100", true, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " <- " + r.typed);
    m->messageText.clear();
    TypeInto(oaktest::FindNamed(Find("GeneratorSpecialDropList1"), r.name), r.typed);
    EXPECT_EQ(prob(3, 3, r.name), r.stored);
    engine::GameObject* total = Find("TextTotalProb");
    ASSERT_NE(total, nullptr);
    auto* text = total->Get<engine::Text>();
    EXPECT_EQ(text->text(), r.total);
    EXPECT_EQ(text->color().g > 0.9f, r.white) << "white at exactly 100, red otherwise";
    EXPECT_EQ(m->messageText.find("special drop " + std::string(r.name)) != std::string::npos, r.refused)
        << m->messageText;
    auto* field = oaktest::FindNamed(oaktest::FindNamed(Find("GeneratorSpecialDropList1"), r.name), "Input");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Get<engine::InputField>()->text(), r.stored == 0 ? "" : std::to_string(r.stored))
        << "the row shows what the table holds";
  }
  EXPECT_EQ(prob(5, 3, "N2"), 0) << "the second generator's table is empty";
  // The second generator's table is its own.
  TapNamed("GS2List");
  ASSERT_NE(Find("GeneratorSpecialDropList2"), nullptr);
  TypeInto(oaktest::FindNamed(Find("GeneratorSpecialDropList2"), "N3B"), "100");
  EXPECT_EQ(prob(5, 3, "N3B"), 100);
  EXPECT_EQ(prob(3, 3, "N3B"), 0);
  EXPECT_EQ(m->selectedDropListGeneratorSpecialNo, 2);
  // The arrows step through the generators and stop at the last.
  for (auto [arrow, expected] : {std::pair{"GSNext", 2}, {"GSPrev", 1}, {"GSPrev", 1}, {"GSNext", 2}}) {
    TapNamed(arrow);
    EXPECT_EQ(m->selectedDropListGeneratorSpecialNo, expected) << arrow;
  }
  // Clicking from one row to the next stores the first and goes on typing in the second, though
  // the table is drawn again in between.
  auto input = [&](const char* name) {
    return oaktest::FindNamed(oaktest::FindNamed(Find("GeneratorSpecialDropList2"), name), "Input");
  };
  oaktest::Tap(oaktest::ScreenCentre(input("N4")));
  oaktest::StepFrame();
  oaktest::TypeText("5");
  oaktest::StepFrame();
  oaktest::Tap(oaktest::ScreenCentre(input("N5")));
  RunFrames(3);
  oaktest::TypeText("7\n");
  RunFrames(2);
  EXPECT_EQ(prob(5, 3, "N4"), 5);
  EXPECT_EQ(prob(5, 3, "N5"), 7);
  auto png = Shoot("editor_special_drops.png");
  Rgba chip = At(*png, oaktest::ScreenCentre(oaktest::FindNamed(Find("N3B"), "Image")));
  EXPECT_FALSE(chip.r > 240 && chip.g > 230 && chip.b > 190) << "the row's chip is drawn";
}

TEST_F(EditorSceneTest, TheModePanelBoardListScoresLayerSwitchesAndOptionPanelAreDrawn) {
  oak::MapToolTopMenu* top = oak::MapToolTopMenu::Existing();
  top->OnSelectDropDownLevel(6);
  top->OnSelectDropDownGameMode(3);  // Marigrove
  RunFrames(3);
  TapNamed("TabMode");
  EXPECT_NE(Find("GoalKey0"), nullptr) << "the goal rows first";
  TapNamed("ModeViewParams");
  ASSERT_NE(Find("DropDownSubLevel"), nullptr);
  TapNamed("ButtonNewSubLevel");
  EXPECT_EQ(oak::MapData::main->SubMapCount(), 2);
  EXPECT_EQ(oak::MapData::main->currentBoardDataIndex, 1);
  TapNamed("SubLevel0");
  EXPECT_EQ(oak::MapData::main->currentBoardDataIndex, 0);
  EXPECT_TRUE(oak::MapToolManager::Existing()->Slot(0, 0).IsNull) << "the grid shows board 1 again";

  // The star scores are typed in the top bar; a refused text leaves the score.
  TypeInto(Find("InputTextScore1"), "\b\b\b\b2500");
  EXPECT_EQ(oak::MapData::main->scorePoint[1], 2500);
  TypeInto(Find("InputTextScore1"), "\b\b\b\b-");
  EXPECT_EQ(oak::MapData::main->scorePoint[1], 2500);
  auto* score = Find("InputTextScore1")->Get<engine::InputField>();
  EXPECT_EQ(score->text(), "2500") << "the input shows the kept score";

  // A layer switch hides the arrows and a second click shows them again.
  auto* m = oak::MapToolManager::Existing();
  TapNamed("LayerDirection");
  EXPECT_FALSE(m->directionLayerShown);
  EXPECT_FALSE(m->Slot(4, 4).Drawn(oak::MapToolSlot::DropDirection));
  auto hidden = Shoot("editor_layer_hidden.png");
  TapNamed("LayerDirection");
  EXPECT_TRUE(m->directionLayerShown);
  EXPECT_TRUE(m->Slot(4, 4).Drawn(oak::MapToolSlot::DropDirection));

  // The option panel is shown on this screen; its switch folds it off the screen and back.
  auto* view = static_cast<engine::RectTransform*>(SceneMapTool::Current()->ViewPanel.Get()->transform());
  EXPECT_EQ(view->anchoredPosition().x, SceneMapTool::kOptionShownX);
  auto png = Shoot("editor_mode_boards.png");
  Rgba entry = At(*png, oaktest::ScreenCentre(Find("SubLevel0")));
  EXPECT_FALSE(entry.r > 240 && entry.g > 230 && entry.b > 190) << "the board entry is drawn";
  Rgba copy = At(*png, oaktest::ScreenCentre(Find("ButtonLevelCopy")) + engine::Vector2{-25, 0});
  EXPECT_GT(copy.b, copy.r + 40) << "the option buttons show";
  TapNamed("ToggleShowButton");
  RunFrames(40);
  EXPECT_EQ(view->anchoredPosition().x, SceneMapTool::kOptionFoldedX);
  EXPECT_GT(oaktest::ScreenCentre(Find("ButtonLevelCopy")).x, SceneMapTool::kWidth) << "folded off the screen";
  TapNamed("ToggleShowButton");
  RunFrames(40);
  EXPECT_EQ(view->anchoredPosition().x, SceneMapTool::kOptionShownX);
}

TEST_F(EditorSceneTest, TheModeParamsFollowTheGoalTarget) {
  oak::MapToolTopMenu* top = oak::MapToolTopMenu::Existing();
  top->OnSelectDropDownLevel(6);
  TapNamed("TabMode");
  TapNamed("ModeViewParams");
  // Each target shows the rows its level keeps (entry i of the mode list is target i - 1).
  struct Case {
    int entry;
    const char* shown;
    const char* notShown;
  };
  const Case cases[] = {{2, "InputFieldBringDownKeepShowObject", "DropDownSubLevel"},
                        {11, "InputBringDownProb2", "InputBossThrowObsProb0"},
                        {4, "InputBossThrowObsProb5", "InputBringDownProb0"},
                        {10, "DropDownSubLevelDigging", "DropDownSubLevel"},
                        {3, "DropDownSubLevel", "ToggleDiggingDirection1"},
                        {1, "ModeHint", "DropDownSubLevel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    top->OnSelectDropDownGameMode(c.entry);
    RunFrames(2);
    EXPECT_NE(Find(c.shown), nullptr);
    EXPECT_EQ(Find(c.notShown), nullptr);
  }
  // Bring-down: the buttons move a weight; the total is red off 100 and the bars go.
  top->OnSelectDropDownGameMode(2);
  RunFrames(2);
  EXPECT_NE(Find("Graph2"), nullptr) << "33, 33 and 34 make 100";
  TapNamed("0R");
  EXPECT_EQ(oak::MapData::main->dropBringDownProb[0], 34);
  EXPECT_EQ(Find("TextTotalProb")->Get<engine::Text>()->text(), "101%");
  EXPECT_EQ(Find("Graph2"), nullptr);
  TypeInto(Find("InputBringDownProb0"), "\b\b33");
  EXPECT_EQ(oak::MapData::main->dropBringDownProb[0], 33);
  EXPECT_NE(Find("Graph2"), nullptr);
  // Digging: a direction switch turned on chooses its direction.
  top->OnSelectDropDownGameMode(10);
  RunFrames(2);
  TapNamed("ToggleDiggingDirection3");
  EXPECT_EQ(oak::MapData::main->diggingScrollDirection, 3);
  EXPECT_TRUE(Find("ToggleDiggingDirection3")->Get<engine::Toggle>()->isOn());
  EXPECT_FALSE(Find("ToggleDiggingDirection1")->Get<engine::Toggle>()->isOn());
  Shoot("editor_mode_digging.png");
  // The score panel's switch hides and shows the star-score inputs.
  engine::GameObject* scores = SceneMapTool::Current()->ObjScorePanel.Get();
  TapNamed("ToggleScoreDetail");
  EXPECT_FALSE(scores->activeSelf());
  TapNamed("ToggleScoreDetail");
  EXPECT_TRUE(scores->activeSelf());
  // A goal row that takes the rescue-friend key shows the friends again.
  auto* m = oak::MapToolManager::Existing();
  m->ToggleShowRescueBearLayer(false);
  TapNamed("ModeViewGoals");
  for (int i = 0; i < 12 && oak::MapData::main->collectBlocks[0].blockType != "RB"; ++i) {
    EXPECT_FALSE(m->rescueLayerShown) << "hidden until the key is RB";
    TapNamed("GoalKey0");
  }
  EXPECT_EQ(oak::MapData::main->collectBlocks[0].blockType, "RB");
  EXPECT_TRUE(m->rescueLayerShown);
}

}  // namespace
