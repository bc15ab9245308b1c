// Player values survive the game process: a headless run grants coins, a booster and takes a
// heart, then either quits normally or is SIGKILLed right after the frame in which the values
// changed; a new run on the same data folder reads them back from the real store files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "data/player_data_manager.h"
#include "data/recording_player_data_hooks.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/prefs.h"
#include "tests/support/temp_dir.h"

namespace {

using oak::PlayerDataManager;

struct Values {
  int coin, hammer, hearts, level;
};

// A game run in this process on the data folder: the engine, the stores opened on their files,
// the player data started by its first frame.
class GameRun {
 public:
  explicit GameRun(const std::string& dir) {
    engine::Log::SetEchoLevel(engine::LogType::Error);
    engine::DataFolder::SetPath(dir);
    engine::Prefs::Reset();
    engine::Prefs::Open(dir);
    engine_ = std::make_unique<engine::Engine>();
    engine_->Reset();
    player_ = PlayerDataManager::Instance();
    engine_->Step(engine::Engine::kFixedStep);
  }
  ~GameRun() {
    engine_.reset();
    engine::Prefs::Reset();
    engine::DataFolder::SetPath("");
  }
  PlayerDataManager& player() { return *player_.Get(); }
  void Frame() { engine_->Step(engine::Engine::kFixedStep); }
  Values Read() {
    auto& p = player();
    return {p.Coin(), p.BoosterStock(oak::BoosterType::Hammer), p.HeartCount(), p.CurrentLevelNo};
  }

 private:
  std::unique_ptr<engine::Engine> engine_;
  engine::Ref<PlayerDataManager> player_;
};

// The game logic of one session: what a level won and a shop reward would do.
void PlaySession(GameRun& run) {
  auto& p = run.player();
  p.RewardServerItem(oak::ServerItemIndex::Coin, 250, oak::ItemEarnedBy::Level_Clear_Reward, "Clear", "-", 1, false);
  p.RewardServerItem(oak::ServerItemIndex::BoosterHammer, 3, oak::ItemEarnedBy::Purchased_with_Coins, "Shop", "-", 1,
                     false);
  p.DecreaseHeart(oak::PlayerAction::Game_Over, 1);  // hearts are written at the end of the frame
  p.UpdateLevelScore(p.CurrentLevelNo, 5000, 2);
}

enum class End { Quit, KilledAfterFrame };

// Runs a session in a child process; returns false when the child failed.
bool RunChild(const std::string& dir, End how) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    {
      GameRun run(dir);
      PlaySession(run);
      run.Frame();  // the frame in which the values changed ends
      if (how == End::Quit) {
        engine::Prefs::SaveAll();  // what the app does when it quits
        _exit(0);
      }
      char done = 'F';
      (void)!write(fds[1], &done, 1);
      for (;;) run.Frame();  // keeps running until killed
    }
  }
  close(fds[1]);
  bool ok = true;
  if (how == End::KilledAfterFrame) {
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    ok = poll(&p, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c == 'F';
    kill(pid, SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(fds[0]);
  if (how == End::Quit) return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return ok && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(PlayerPersistence, ValuesSurviveAQuitAndASigkillRightAfterTheFrame) {
  oaktest::TempDir dir;
  Values start;
  {
    GameRun first(dir.str());
    start = first.Read();
  }
  EXPECT_EQ(start.coin, 100);

  ASSERT_TRUE(RunChild(dir.str(), End::Quit));
  {
    GameRun again(dir.str());
    Values v = again.Read();
    EXPECT_EQ(v.coin, start.coin + 250);
    EXPECT_EQ(v.hammer, start.hammer + 3);
    EXPECT_EQ(v.hearts, start.hearts - 1);
    EXPECT_EQ(v.level, start.level + 1);
    EXPECT_EQ(again.player().LevelScore(start.level), 5000) << "the level's score is kept";
    start = v;
  }

  ASSERT_TRUE(RunChild(dir.str(), End::KilledAfterFrame));
  {
    GameRun again(dir.str());
    Values v = again.Read();
    EXPECT_EQ(v.coin, start.coin + 250) << "coins are flushed when granted";
    EXPECT_EQ(v.hammer, start.hammer + 3) << "booster stocks are flushed when granted";
    EXPECT_EQ(v.hearts, start.hearts - 1) << "hearts are written at the end of the frame they changed in";
    EXPECT_EQ(v.level, start.level + 1);
    EXPECT_EQ(again.player().LevelStars(start.level), 2);
  }
}

}  // namespace
