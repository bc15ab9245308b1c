// Scene changes as the player sees them: the lobby to a level through "Loading" and back, each
// behind one cover that rises and falls once with input off throughout; "GamePool" loaded once;
// one change at a time; a retry that leaves one level scene; changes that end at time scale 0.
#include <gtest/gtest.h>

#include "board/board_manager.h"
#include "engine/core/time.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "engine/ui/button.h"
#include "level/game_main.h"
#include "shell/interstitial_ads.h"
#include "shell/scene_game.h"
#include "shell/scene_lobby.h"
#include "tests/shell/shell_fixture.h"

using oak::SceneChangeEffect;
using oak::SceneType;

namespace {

// Drives scene changes in the booted shell and judges them by the samples the fixture takes at the
// end of each frame, by counters on the scene manager and by the scenes left loaded. A recorded
// test boots, calls StartRecording just before asking for the change, waits until the target scene
// is current with no change running, and then counts the cover's rises and falls. StartRecording
// clears the samples, so those counts cover only what came after its last call. Before
// GoToNextScene is sent to the Game scene, a level is loaded as the main one.
class SceneFlowTest : public oaktest::ShellTest {
 protected:
  // Every recorded frame of a change (and the frame it ended in) had input off.
  ::testing::AssertionResult InputOffWhileLoading() const {
    // Only samples taken during a change are judged. With none of those the result is success, so
    // the tests pair this with CoverRises() == 1, which shows that a change was recorded.
    for (size_t i = 0; i < samples.size(); ++i) {
      if (samples[i].loading && samples[i].inputFlows)
        return ::testing::AssertionFailure() << "input flowed in frame " << i << " of the change";
    }
    return ::testing::AssertionSuccess();
  }
  // Frames in which the cover was up while the current scene was "Loading": all fully opaque.
  ::testing::AssertionResult OpaqueThroughLoading() const {
    // Counting the Loading frames keeps a recording that never reached that scene from passing
    // with nothing checked.
    int seen = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
      if (samples[i].scene != SceneType::Loading) continue;
      ++seen;
      if (!samples[i].coverShown || samples[i].coverOpacity < 1)
        return ::testing::AssertionFailure() << "the cover let the Loading scene show in frame " << i;
    }
    if (seen == 0) return ::testing::AssertionFailure() << "the change never stayed in Loading";
    return ::testing::AssertionSuccess();
  }
  static int CountGameMains() {
    int n = 0;
    for (engine::Scene* s : engine::Engine::Current()->scenes().loadedScenes()) {
      for (auto& root : s->roots()) {
        // Searching every root of every loaded scene also finds a level controller left behind by
        // an earlier level, which GameMain::main, naming a single one, could not reveal.
        std::vector<oak::GameMain*> found;
        root->GetAllInChildren<oak::GameMain>(found, true);
        n += static_cast<int>(found.size());
      }
    }
    return n;
  }
};

TEST_F(SceneFlowTest, LobbyToLevelAndBackShowOneCoverEachWayWithInputOffThroughout) {
  BootToLobby();
  ASSERT_TRUE(InputFlows());
  EXPECT_EQ(LoadedScenesNamed("GamePool"), 0) << "the pools come with the first Loading";

  // Lobby -> Loading -> Game behind the paint roller.
  ASSERT_TRUE(oak::LevelScene::LoadBuiltInLevelAsMain(1));
  // This takes one sample at once, with the cover still down. Rises are counted between
  // neighbouring samples, so without that first one a cover shown in the very next frame would be
  // missed.
  StartRecording();
  oak::SceneLoading::GoToNextScene(SceneType::Game, SceneChangeEffect::PaintRoller, oak::AdAccessedBy::Etc);
  ASSERT_TRUE(WaitForScene(SceneType::Game));
  // One more frame puts a sample after the end of the change into the recording, so that the
  // cover's fall has a hidden frame to be counted against.
  RunFrames(1);
  EXPECT_EQ(CoverRises(), 1);
  EXPECT_EQ(CoverFalls(), 1);
  EXPECT_TRUE(InputOffWhileLoading());
  EXPECT_TRUE(OpaqueThroughLoading());
  EXPECT_TRUE(InputFlows());
  EXPECT_EQ(flow()->OldSceneType, SceneType::Loading);
  ASSERT_TRUE(oak::GameMain::main);
  EXPECT_EQ(LoadedScenesNamed("Lobby"), 0);
  EXPECT_EQ(LoadedScenesNamed("Loading"), 0);
  EXPECT_EQ(LoadedScenesNamed("GamePool"), 1);
  // The scene and pool pointers are kept for the second trip below, where equal addresses show
  // that the same objects are still in use.
  engine::Scene* pool = engine::Engine::Current()->scenes().GetSceneByName("GamePool");
  engine::Pool* blocks = engine::Pools::Get("Blocks");
  ASSERT_NE(blocks, nullptr);
  EXPECT_EQ(blocks->gameObject()->scene(), pool) << "the board's pieces come from the pool scene";
  // The board finishes its creation animation first, so the way out starts from a level at rest.
  EXPECT_TRUE(
      RunUntil([] { return oak::BoardManager::main && !oak::BoardManager::main->IsPlayingBoardCreateAnimation; }));

  // Game -> Loading -> Lobby behind a colour.
  StartRecording();
  oak::SceneLoading::GoToNextScene(SceneType::Lobby, SceneChangeEffect::Color, oak::AdAccessedBy::Game_Exit);
  ASSERT_TRUE(WaitForScene(SceneType::Lobby));
  RunFrames(1);
  EXPECT_EQ(CoverRises(), 1);
  EXPECT_EQ(CoverFalls(), 1);
  EXPECT_TRUE(InputOffWhileLoading());
  EXPECT_TRUE(OpaqueThroughLoading());
  EXPECT_TRUE(InputFlows());
  EXPECT_FALSE(oak::GameMain::main) << "the level scene is gone";
  EXPECT_EQ(LoadedScenesNamed("Game"), 0);
  EXPECT_EQ(blocks->SpawnedCount(), 0) << "every piece went back to its pool";

  // A second trip uses the same pool scene: "GamePool" is loaded once per run.
  ASSERT_TRUE(oak::LevelScene::LoadBuiltInLevelAsMain(2));
  oak::SceneLoading::GoToNextScene(SceneType::Game, SceneChangeEffect::PaintRoller, oak::AdAccessedBy::Etc);
  ASSERT_TRUE(WaitForScene(SceneType::Game));
  EXPECT_EQ(LoadedScenesNamed("GamePool"), 1);
  EXPECT_EQ(engine::Engine::Current()->scenes().GetSceneByName("GamePool"), pool);
  EXPECT_EQ(engine::Pools::Get("Blocks"), blocks);
  // A missing level reads as 0, so the check fails cleanly instead of going through a null
  // pointer.
  EXPECT_EQ(oak::MapData::main ? oak::MapData::main->gid : 0, 2);
}

TEST_F(SceneFlowTest, AChangeToTheCurrentSceneDoesNothing) {
  BootToLobby();
  StartRecording();
  const int started = flow()->changesStarted();
  flow()->LoadScene(SceneType::Lobby, SceneChangeEffect::Color, {0, 0, 0, 0});
  // A change started by mistake gets these frames to raise the cover and show up in the samples.
  RunFrames(30);
  EXPECT_EQ(flow()->changesStarted(), started);
  EXPECT_EQ(CoverRises(), 0);
  EXPECT_TRUE(InputFlows());
}

TEST_F(SceneFlowTest, ADoubleTapOnPlayStartsOneChange) {
  BootToLobby();
  engine::GameObject* play = nullptr;
  for (engine::Scene* s : engine::Engine::Current()->scenes().loadedScenes()) {
    for (auto& root : s->roots()) {
      if (!play) play = root->Find("Play");
    }
  }
  ASSERT_NE(play, nullptr);
  auto* button = play->Get<engine::Button>();
  ASSERT_NE(button, nullptr);
  StartRecording();
  // The boot has already started changes of its own, so only the difference from here on counts.
  const int started = flow()->changesStarted();
  // Two clicks in one frame (a double tap the event system delivers together), then a real tap
  // on the button while the change runs.
  button->onClick.Invoke();
  button->onClick.Invoke();
  oaktest::Tap({360, 640 - 470});
  ASSERT_TRUE(WaitForScene(SceneType::Game));
  EXPECT_EQ(flow()->changesStarted() - started, 2) << "one change to Loading, one from it to the level";
  EXPECT_EQ(CoverRises(), 1);
  EXPECT_EQ(CoverFalls(), 1);
  EXPECT_EQ(LoadedScenesNamed("Game"), 1);
  EXPECT_EQ(oak::SceneGame::LevelsStarted(), 1);
}

TEST_F(SceneFlowTest, ASecondChangeAskedForDuringAChangeIsRefused) {
  Boot();
  StartRecording();
  flow()->LoadScene(SceneType::Lobby, SceneChangeEffect::Color, {0, 0, 0, 0});
  // Five frames are well inside the 0.6 s colour cover, so the change to the lobby is still
  // running when the others are asked for.
  RunFrames(5);
  ASSERT_TRUE(flow()->IsLoadingScene);
  const int refused = flow()->changesRefused();
  ASSERT_TRUE(oak::LevelScene::LoadBuiltInLevelAsMain(1));
  // Three different entry points are tried, and each must add exactly one to the refusal count.
  oak::SceneLoading::GoToNextScene(SceneType::Game, SceneChangeEffect::PaintRoller, oak::AdAccessedBy::Etc);
  flow()->LoadScene(SceneType::Game, SceneChangeEffect::Color, {0, 0, 0, 0});
  flow()->ReloadGameScene();
  EXPECT_EQ(flow()->changesRefused() - refused, 3);
  ASSERT_TRUE(WaitForScene(SceneType::Lobby));
  // A refused change that had been queued instead of dropped would start during these frames.
  RunFrames(60);
  EXPECT_EQ(flow()->CurrentSceneType, SceneType::Lobby) << "the refused changes left no trace";
  EXPECT_EQ(LoadedScenesNamed("Loading"), 0);
  EXPECT_EQ(CoverRises(), 1);
  EXPECT_EQ(CoverFalls(), 1);
  EXPECT_TRUE(LogContains("refused: a scene change is running"));
}

TEST_F(SceneFlowTest, ARetryLeavesOneLevelSceneAndStartsTheLevelAfresh) {
  BootToLevel(1);
  ASSERT_TRUE(RunUntil([] { return oak::GameMain::main && oak::GameMain::main->life.isPlaying; }, 10));
  // The reference turns false once its object is destroyed, which is how the old controller's end
  // is checked after the retry.
  engine::Ref<oak::GameMain> first = oak::GameMain::main;
  // Read before both changes below. If the level had 20 moves, the controller would now hold 17
  // and the map data 18, and after the retry both must be back at 20.
  const int moves = oak::MapData::main->moveCount;
  first->SetMoveCount(moves - 3);      // a few moves used
  oak::MapData::main->moveCount -= 2;  // and the level in hand changed by its start (balancing)
  // Booting into the level has already counted one start, so the retry is measured as a
  // difference.
  const int started = oak::SceneGame::LevelsStarted();

  StartRecording();
  const int refused = flow()->changesRefused();
  flow()->ReloadGameScene();
  flow()->ReloadGameScene();  // a double tap on retry
  EXPECT_EQ(flow()->changesRefused() - refused, 1);
  ASSERT_TRUE(WaitForScene(SceneType::Game));
  RunFrames(2);
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(LogLines(engine::LogType::Error).empty()) << LogLines(engine::LogType::Error).front();
  EXPECT_EQ(oak::SceneGame::LevelsStarted() - started, 1);
  EXPECT_EQ(LoadedScenesNamed("Game"), 1);
  EXPECT_EQ(CountGameMains(), 1);
  EXPECT_FALSE(first) << "the old level controller is gone";
  ASSERT_TRUE(oak::GameMain::main);
  EXPECT_EQ(oak::GameMain::main->tally.moveCount, moves) << "the retry starts from the level's own moves";
  EXPECT_EQ(oak::MapData::main->moveCount, moves);
  EXPECT_EQ(CoverRises(), 1);
  EXPECT_EQ(CoverFalls(), 1);
  EXPECT_TRUE(InputOffWhileLoading());
  EXPECT_TRUE(InputFlows());

  // And again: retries never pile up copies.
  flow()->ReloadGameScene();
  ASSERT_TRUE(WaitForScene(SceneType::Game));
  RunFrames(2);
  EXPECT_EQ(LoadedScenesNamed("Game"), 1);
  EXPECT_EQ(CountGameMains(), 1);
}

TEST_F(SceneFlowTest, ChangesStartedAtTimeScaleZeroFinish) {
  BootToLobby();
  // The scale stays at 0 for both changes, until the fixture's TearDown sets it back to 1. A fade
  // or wait that ran on scaled time would never end.
  engine::Time::SetTimeScale(0);
  ASSERT_TRUE(oak::LevelScene::LoadBuiltInLevelAsMain(1));
  oak::SceneLoading::GoToNextScene(SceneType::Game, SceneChangeEffect::PaintRoller, oak::AdAccessedBy::Etc);
  EXPECT_TRUE(WaitForScene(SceneType::Game, 8)) << "paint roller, Loading's wait and the fade-out";
  oak::SceneLoading::GoToNextScene(SceneType::Lobby, SceneChangeEffect::Color, oak::AdAccessedBy::Game_Fail);
  EXPECT_TRUE(WaitForScene(SceneType::Lobby, 8)) << "colour fade";
  EXPECT_TRUE(InputFlows());
  EXPECT_FALSE(cover()->IsShown());
}

TEST_F(SceneFlowTest, TheOldSceneLeavesOnceItsCoverIsIn) {
  // Colour: 0.6 s (the title to the lobby); paint roller: 1.5 s (the lobby into a level).
  struct Case {
    SceneChangeEffect effect;
    const char* leaving;
    SceneType to;
    double coverIn;
  };
  Boot();
  ASSERT_TRUE(oak::LevelScene::LoadBuiltInLevelAsMain(1));
  for (Case c : {Case{SceneChangeEffect::Color, "Title", SceneType::Lobby, 0.6},
                 Case{SceneChangeEffect::PaintRoller, "Lobby", SceneType::Game, 1.5}}) {
    SCOPED_TRACE(c.leaving);
    flow()->LoadScene(c.to, c.effect, {0, 0, 0, 0});
    double t = 0;
    // Adds up fixed steps until the old scene is unloaded. The 5 s limit ends the loop if it never
    // leaves, and the upper bound below then fails.
    while (LoadedScenesNamed(c.leaving) == 1 && t < 5) {
      RunFrames(1);
      t += engine::Engine::kFixedStep;
    }
    // The old scene may not go before the cover is fully in, nor linger after it: 0.6 to 0.7 s for
    // the colour, 1.5 to 1.6 s for the paint roller.
    EXPECT_GE(t, c.coverIn);
    EXPECT_LE(t, c.coverIn + 0.1);
    EXPECT_TRUE(cover()->IsShown());
    ASSERT_TRUE(WaitForScene(c.to));
    EXPECT_FALSE(cover()->IsShown());
  }
}

// The advert service as the Loading scene sees it: one interstitial that plays for 2 s.
class FakeInterstitial : public oak::IInterstitialAds {
 public:
  int asked = 0;
  // Lies before any real time since startup, so no advert counts as playing until one is asked
  // for.
  double shownUntil = -1;
  bool ShowInterstitialAdAtGameOut(oak::AdAccessedBy, bool) override {
    ++asked;
    // Real time keeps the advert's 2 s independent of the time scale.
    shownUntil = engine::Time::realtimeSinceStartup() + 2;
    return true;
  }
  bool isWatchingInterstitialVideo() override { return engine::Time::realtimeSinceStartup() < shownUntil; }
};

TEST_F(SceneFlowTest, LoadingAsksForAnInterstitialOnlyOnTheWayOutOfALevelAndWaitsForIt) {
  auto ads = std::make_shared<FakeInterstitial>();
  // Installed before the boot so that entering the level is counted too. The test keeps its own
  // share of the pointer to read the count.
  oak::IInterstitialAds::Install(ads);
  BootToLevel(1);
  EXPECT_EQ(ads->asked, 0) << "entering a level (Etc) asks for none";

  oak::SceneLoading::GoToNextScene(SceneType::Lobby, SceneChangeEffect::Color, oak::AdAccessedBy::Game_Clear);
  ASSERT_TRUE(RunUntil([&] { return ads->asked > 0; }, 2));
  EXPECT_EQ(flow()->CurrentSceneType, SceneType::Loading);
  RunFrames(60);  // past the 0.5 s wait: the advert still plays
  // Still one: Loading must not ask again while the advert plays.
  EXPECT_EQ(ads->asked, 1);
  EXPECT_EQ(flow()->CurrentSceneType, SceneType::Loading);
  ASSERT_TRUE(WaitForScene(SceneType::Lobby, 5));
  EXPECT_EQ(oak::SceneLoading::InterstitialRoute(oak::AdAccessedBy::Game_Clear), 1);
  EXPECT_EQ(oak::SceneLoading::InterstitialRoute(oak::AdAccessedBy::Game_Start), -1);
}

TEST_F(SceneFlowTest, TheCommandLineDebugStartGoesStraightToTheLevel) {
  ASSERT_TRUE(oak::LevelScene::LoadBuiltInLevelAsMain(3));
  oak::SceneFirstLoad::Flags().startInLevel = true;
  StartRecording();
  // The boot scene is loaded by hand because Boot() waits for the title, which this start skips.
  // The level and the flag have to be set before it, and flow() is null until the scene manager
  // exists.
  eng().scenes().LoadSceneAsync(oak::SceneFirstLoad::kSceneName);
  ASSERT_TRUE(
      RunUntil([this] { return flow() && flow()->CurrentSceneType == SceneType::Game && !flow()->IsLoadingScene; }, 3));
  EXPECT_EQ(CoverRises(), 0) << "no cover before the first frame of the level";
  ASSERT_TRUE(oak::GameMain::main);
  EXPECT_EQ(oak::MapData::main->gid, 3);
  EXPECT_EQ(LoadedScenesNamed("Title"), 0);
}

}  // namespace
