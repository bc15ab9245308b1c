// Every hook and slot that product code declares is filled by product code: the app as main()
// composes it is run through the lobby, a level and the editor, and a hook that none of them
// installed fails by name. A second check keeps new static function slots on the registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/map_data.h"
#include "editor/scene_map_tool.h"
#include "engine/core/hook.h"
#include "level/game_main.h"
#include "level/popup_game_start.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_lobby.h"
#include "tests/support/app_fixture.h"

namespace {

namespace fs = std::filesystem;

class HookCompositionTest : public oaktest::AppTest {
 protected:
  static bool InScene(oak::SceneType type) {
    auto* scm = oak::SceneControlManager::Existing();
    return scm && scm->CurrentSceneType == type && !scm->IsLoadingScene;
  }
  void CollectInstalled() {
    for (const auto& e : engine::HookRegistry::All())
      if (e.isSet()) installed.insert(e.name);
  }
  std::set<std::string> installed;
};

TEST_F(HookCompositionTest, EveryDeclaredHookIsInstalledByTheApp) {
  StartApp();
  ASSERT_TRUE(RunUntil([] { return InScene(oak::SceneType::Lobby); }, 30));
  RunFrames(10);
  CollectInstalled();

  // A level, reached as the player does: the lobby's start popup.
  oak::SceneLobby::OpenStartPopup(oak::SceneLobby::LevelToPlay());
  RunFrames(2);
  auto* start = dynamic_cast<oak::PopupGameStart*>(oak::PopupManager::Instance()->CurrentPopup.Get());
  ASSERT_TRUE(start);
  start->OnEventButtonGamePlay(false);
  ASSERT_TRUE(RunUntil([] { return oak::GameMain::main && oak::GameMain::main->life.isPlaying; }, 20));
  CollectInstalled();

  // The level editor is its own start of the program.
  RestartApp({"--headless"}, true, true);
  ASSERT_TRUE(RunUntil([] { return oak::SceneMapTool::Current() && oak::MapData::main; }, 10));
  CollectInstalled();

  const auto& all = engine::HookRegistry::All();
  ASSERT_GE(all.size(), 20u) << "the hooks declare themselves when the program starts";
  std::vector<std::string> never;
  for (const auto& e : all)
    if (!installed.count(e.name)) never.push_back(e.name);
  std::ostringstream names;
  for (const std::string& n : never) names << "\n  " << n;
  EXPECT_TRUE(never.empty()) << "declared, and installed by nothing in the lobby, a level or the editor:"
                             << names.str();
}

// A static std::function member is a hook nothing checks: product code declares engine::Hook.
TEST(HookDeclarations, EveryStaticFunctionSlotOfProductCodeIsANamedHook) {
  const fs::path root = fs::path(OAK_TESTS_DIR).parent_path();
  const std::regex bare(R"(static\s+(inline\s+)?std::function<.*>\s+\w+\s*(;|=|\{))");
  std::vector<std::string> found;
  int scanned = 0;
  for (const char* folder : {"engine", "shell", "data", "board", "level", "pieces", "shop", "online", "buildup",
                             "analytics", "editor", "app"}) {
    if (!fs::exists(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      if (entry.path().extension() != ".h" && entry.path().extension() != ".cpp") continue;
      ++scanned;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n)
        if (std::regex_search(line, bare))
          found.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(n));
    }
  }
  EXPECT_GT(scanned, 100);
  std::ostringstream where;
  for (const std::string& f : found) where << "\n  " << f;
  EXPECT_TRUE(found.empty()) << "static function slots outside the hook registry:" << where.str();
}

}  // namespace
