// A city build costs nothing it does not deliver: a child process builds every object of an
// episode (the last build completes it) and is SIGKILLed after its n-th file write, for every n
// the run reaches; the files it leaves must show each object either built and paid or neither,
// and a completed episode only with all of its objects.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <vector>

#include "buildup/episode_prefab.h"
#include "engine/platform/files.h"
#include "engine/platform/prefs.h"
#include "tests/buildup/city_fixture.h"

namespace {

using oak::BuildUpManager;

constexpr int kEpisode = 2;
constexpr int kStartSoftCoins = 5000;
const std::vector<oaktest::TestObject> kObjects = {{1, 1}, {2, 2}, {3, 3}};

int g_writes = 0;
int g_killAt = 0;

void CountWrite(const std::string&) {
  if (++g_writes == g_killAt) ::raise(SIGKILL);
}

class BuildKill : public oaktest::CityTest {
 protected:
  void OnDisk() {
    engine::Prefs::Reset();
    engine::Prefs::Open(dataDir().str());
    engine::ObscuredPrefs::DeleteAll();
    engine::Prefs::DeleteAll();
    Player().SetSoftCoin(kStartSoftCoins);
    Player().CurrentEpisodeNo = kEpisode;
    Player().SaveCurrentEpisodeNo();
    engine::Prefs::SaveAll();
  }
  // What the files hold, as the next start reads them.
  void Reopen() {
    engine::Prefs::Reset();
    engine::Prefs::Open(dataDir().str());
  }
  // Builds every object, dying at the `killAt`-th write (0: never). The exit status is the
  // number of writes made.
  [[noreturn]] void Child(int killAt) {
    g_writes = 0;
    g_killAt = killAt;
    BuildUpManager* m = Show(kEpisode, kObjects);
    engine::Files::afterWrite = &CountWrite;
    for (const auto& o : kObjects) {
      if (!m->UpdateUserEpisodeData(o.index, 1 + o.index % 3)) ::_exit(200);
    }
    engine::Files::afterWrite = nullptr;
    ::_exit(g_writes);
  }
  // Runs the child; the write count of a run that was not killed, -1 for a kill.
  int Run(int killAt) {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) Child(killAt);
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return -1;
    EXPECT_TRUE(WIFEXITED(status)) << "the child crashed";
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
  }
  // The files are one of the states a build passes through, never one between them.
  void ExpectWhole(int killAt, int& builtAtKill) {
    Reopen();
    int paid = 0, built = 0;
    for (const auto& o : kObjects) {
      const int variant = BuildUpManager::GetSavedBuildIndex(kEpisode, o.index);
      if (variant != 0) {
        EXPECT_EQ(variant, 1 + o.index % 3);
        paid += oak::EpisodePrefab::GetProbPrice(kEpisode, o.index);
        ++built;
      }
    }
    const int coins = engine::ObscuredPrefs::GetInt(Player().KEY_SOFT_COIN, -1);
    EXPECT_EQ(coins, kStartSoftCoins - paid) << "kill after write " << killAt << ": " << built << " built";
    const bool all = built == static_cast<int>(kObjects.size());
    EXPECT_EQ(BuildUpManager::IsEpisodeEnded(kEpisode), all) << "kill after write " << killAt;
    EXPECT_EQ(engine::ObscuredPrefs::GetBool("002-RewardPending", false), all) << "kill after write " << killAt;
    EXPECT_EQ(engine::ObscuredPrefs::GetInt(Player().KEY_CURRENT_EPISODE, 0), all ? kEpisode + 1 : kEpisode);
    builtAtKill = built;
  }
};

TEST_F(BuildKill, EveryObjectIsBuiltAndPaidOrNeither) {
  OnDisk();
  for (const auto& o : kObjects) ASSERT_GT(oak::EpisodePrefab::GetProbPrice(kEpisode, o.index), 0);
  const int writes = Run(0);
  ASSERT_GE(writes, static_cast<int>(kObjects.size())) << "each build is saved";
  int built = 0;
  ExpectWhole(writes, built);
  EXPECT_EQ(built, static_cast<int>(kObjects.size()));

  // A kill after each write of the run: between every two writes, and after the last.
  int kills = 0;
  std::vector<int> builtAt;
  for (int killAt = 1; killAt <= writes; ++killAt) {
    OnDisk();
    ASSERT_EQ(Run(killAt), -1) << "the run reaches write " << killAt;
    ++kills;
    ExpectWhole(killAt, built);
    builtAt.push_back(built);
  }
  // The builds reach the files in order, each with one write.
  for (size_t i = 1; i < builtAt.size(); ++i) EXPECT_GE(builtAt[i], builtAt[i - 1]);
  RecordProperty("kill_points", kills);
  std::printf("writes in a run of %zu builds: %d, kills: %d\n", kObjects.size(), writes, kills);
}

}  // namespace
