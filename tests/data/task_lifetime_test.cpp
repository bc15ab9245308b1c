// Tasks of the data managers that run under another owner (the coroutine host, or none) and
// wait: the manager may go during the wait, and nothing of it may be read afterwards (under
// AddressSanitizer such a read is an error).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "data/game_data_load_manager.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/core/game_object.h"
#include "shell/coroutine_utils.h"
#include "tests/data/game_data_fixture.h"

namespace {
using namespace oak;

// Starts a manager's coroutine under a host that outlives the manager, destroys the manager during
// the wait and then lets the routine finish. After DestroyNow the manager's pointer is dead, so
// the tests follow the routine through its handle. The right ending differs by task: the survey
// reward is dropped with a log line, the news picture is still saved, and the table refresh simply
// ends.
class TaskLifetime : public oaktest::GameDataTest {
 protected:
  // Gone at the end of this frame, as any destroy.
  template <class T>
  void DestroyNow(T* c) {
    engine::GameObject::Destroy(c->gameObject());
    // The destroy takes effect as this frame ends, so c must not be used afterwards.
    RunFrames(1);
  }
};

TEST_F(TaskLifetime, TheSurveyRewardIsGivenAfterItsWaitOrNotAtAllWhenThePlayerDataWent) {
  auto* p = PlayerDataManager::Instance();
  int before = 0;
  for (const auto& c : p->BoosterCount) before += c;
  auto h = FernWick::Coroutine::CoroutineUtils::StartCoroutine(p->RewardVIPSurvey());
  RunFrames(30);
  EXPECT_FALSE(hooks->Has("popup rewards 9x30 1x1 4x1 3x1")) << "not before its wait";
  ASSERT_TRUE(RunUntil([&] { return !h.IsRunning(); }, 2));
  int after = 0;
  // Sums the counts of all booster kinds, so the check does not depend on which kinds were given.
  for (const auto& c : p->BoosterCount) after += c;
  EXPECT_EQ(after - before, 3) << "three boosters granted";
  bool shown = false;
  for (const std::string& line : hooks->calls) shown |= line.rfind("popup rewards", 0) == 0;
  EXPECT_TRUE(shown);

  // The first run left its popup in the list, which has to be empty for the check below to mean
  // anything.
  hooks->Clear();
  auto h2 = FernWick::Coroutine::CoroutineUtils::StartCoroutine(p->RewardVIPSurvey());
  DestroyNow(p);
  ASSERT_TRUE(RunUntil([&] { return !h2.IsRunning(); }, 2));
  EXPECT_TRUE(hooks->calls.empty()) << "no reward shown for player data that is gone";
  EXPECT_TRUE(LogContains("the player data went before the survey reward was given"));
}

TEST_F(TaskLifetime, AHotNewsPictureArrivingAfterItsTableWentIsStillSaved) {
  auto* t = ServerDataTable::Instance();
  t->HotNewsEnabled = true;
  t->HotNewsVersion = 4;
  t->HotNewsThumbUrl = "https://cdn.example/b/news.png";
  std::function<void(std::optional<std::vector<uint8_t>>)> pending;
  ServerDataTable::SetImageFetcher([&](const std::string&, auto done) { pending = std::move(done); });
  auto h = eng().routines().Start(t->DownloadHotNewsImage(), nullptr);
  ASSERT_TRUE(pending);
  DestroyNow(t);
  // The reply comes when the table is gone, so the version and address behind 4_news.png must have
  // been copied before the wait.
  pending(std::vector<uint8_t>{7, 8, 9});
  ASSERT_TRUE(RunUntil([&] { return !h.IsRunning(); }, 1));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dataDir().str()) / "4_news.png"));
  // The fetcher refers to the local variable pending, so it is removed before that variable goes.
  ServerDataTable::SetImageFetcher(nullptr);
}

TEST_F(TaskLifetime, ATableRefreshWhoseManagerWentEnds) {
  auto* m = GameDataLoadManager::Instance();
  // The server holds this reply and the test does not release it, so the routine must end without
  // an answer.
  server->Hold("spec/get_spec_data_version");
  auto h = eng().routines().Start(m->RefreshCheckData(), nullptr);
  RunFrames(3);
  ASSERT_TRUE(h.IsRunning()) << "waiting for the server";
  DestroyNow(m);
  EXPECT_TRUE(RunUntil([&] { return !h.IsRunning(); }, 1));
}

}  // namespace
