// A writer killed at any moment must leave a store file that reads back whole: either the set
// of values it had before a save or the set after it, never a mix, a torn file or nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/platform/pref_store.h"
#include "tests/engine/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::PrefStore;
using Kind = engine::PrefStore::Kind;
namespace fs = std::filesystem;

constexpr int kKeys = 150;
constexpr int kKills = 100;

std::string Filler(int generation, int key) {
  // Long enough (about 40 KB a file) that a kill often lands inside the write itself.
  return std::string(200, static_cast<char>('a' + (generation + key) % 26)) + std::to_string(generation);
}

void WriteGeneration(PrefStore& store, int generation) {
  store.SetInt("gen", generation);
  for (int k = 0; k < kKeys; ++k) {
    store.SetInt("n" + std::to_string(k), generation * 1000 + k);
    store.SetString("s" + std::to_string(k), Filler(generation, k));
  }
}

void RunKills(Kind kind) {
  oaktest::TempDir dir;
  const std::string path = (dir.path() / "prefs.dat").string();
  {
    PrefStore seed(kind, path);
    WriteGeneration(seed, 0);
    ASSERT_TRUE(seed.Save());
  }
  std::random_device rd;
  const unsigned seed = rd();
  SCOPED_TRACE("random seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 6000);

  int lastGen = 0;
  int advanced = 0;
  for (int round = 0; round < kKills; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The writer: continue from what is on disk and save generation after generation.
      PrefStore store(kind, path);
      int gen = store.GetInt("gen", -1);
      if (gen < 0) _exit(3);
      for (;;) {
        WriteGeneration(store, ++gen);
        if (!store.Save()) _exit(4);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself, exit code " << WEXITSTATUS(status);

    oaktest::LogCapture log;
    PrefStore store(kind, path);
    ASSERT_EQ(log.Count("[Prefs]"), 0) << "round " << round << ": the file did not read back whole";
    const int gen = store.GetInt("gen", -1);
    ASSERT_GE(gen, lastGen) << "round " << round << ": an older set came back";
    ASSERT_EQ(store.Count(), 1u + 2u * kKeys) << "round " << round;
    for (int k = 0; k < kKeys; ++k) {
      ASSERT_EQ(store.GetInt("n" + std::to_string(k), -1), gen * 1000 + k) << "round " << round << " key " << k;
      ASSERT_EQ(store.GetString("s" + std::to_string(k)), Filler(gen, k)) << "round " << round << " key " << k;
    }
    if (gen > lastGen) ++advanced;
    lastGen = gen;
  }
  // The kills must have landed among real writes, not only before the first one.
  EXPECT_GE(advanced, kKills / 4);
  for (auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos) << entry.path();
  }
}

TEST(PrefsCrash, KilledPlainWriterLeavesTheOldOrTheNewCompleteSet) { RunKills(Kind::Plain); }
TEST(PrefsCrash, KilledObscuredWriterLeavesTheOldOrTheNewCompleteSet) { RunKills(Kind::Obscured); }

}  // namespace
