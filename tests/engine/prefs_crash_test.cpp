// A writer killed at any moment must leave a store file that reads back whole: either the set
// of values it had before a save or the set after it, never a mix, a torn file or nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/platform/pref_store.h"
#include "tests/support/log_capture.h"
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

  // The writer tells the parent through a pipe when it has loaded ('R') and after each save
  // ('S'), so kills can be spread over whole write cycles at any build speed.
  auto startWriter = [&](int& readEnd) -> pid_t {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      PrefStore store(kind, path);
      int gen = store.GetInt("gen", -1);
      if (gen < 0) _exit(3);
      char r = 'R', w = 'S';
      (void)!write(fds[1], &r, 1);
      for (;;) {
        WriteGeneration(store, ++gen);
        if (!store.Save()) _exit(4);
        (void)!write(fds[1], &w, 1);
      }
    }
    close(fds[1]);
    readEnd = fds[0];
    return pid;
  };
  auto readByte = [](int fd) {
    pollfd p{fd, POLLIN, 0};
    char c = 0;
    if (poll(&p, 1, 10000) != 1 || read(fd, &c, 1) != 1) return '\0';
    return c;
  };
  using Clock = std::chrono::steady_clock;
  std::chrono::microseconds cycle{0};

  int lastGen = 0;
  int advanced = 0;
  int midWrite = 0;
  for (int round = 0; round < kKills; ++round) {
    int fd = -1;
    pid_t pid = startWriter(fd);
    ASSERT_GT(pid, 0);
    // A failed assertion below must not leave the writer running.
    struct Reaper {
      pid_t pid;
      int fd;
      ~Reaper() {
        if (pid > 0) {
          kill(pid, SIGKILL);
          waitpid(pid, nullptr, 0);
        }
        if (fd >= 0) close(fd);
      }
    } reaper{pid, fd};
    ASSERT_EQ(readByte(fd), 'R') << "writer did not start";
    if (round == 0) {
      // Measure one save cycle of this build on this machine.
      auto t0 = Clock::now();
      for (int i = 0; i < 5; ++i) ASSERT_EQ(readByte(fd), 'S');
      cycle = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0) / 5;
    } else {
      // Every fourth writer gets one save through first, so the sets do move on.
      if (round % 4 == 0) { ASSERT_EQ(readByte(fd), 'S'); }
      std::uniform_int_distribution<int64_t> delay(0, cycle.count() * 3 / 2 + 50);
      std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    }
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    reaper.pid = -1;
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself, exit code " << WEXITSTATUS(status);
    // A temp file left behind means the kill came in the middle of a write.
    const std::string temp = path + ".tmp." + std::to_string(pid);
    if (fs::exists(temp)) ++midWrite;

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
    EXPECT_FALSE(fs::exists(temp)) << "the dead writer's temp file was not cleared";
  }
  EXPECT_GE(advanced, kKills / 4);
  // Kills must have hit writes in progress (typically 10-60 of 100 here), or the test shows little.
  EXPECT_GE(midWrite, 1) << "no kill landed in the middle of a write";
  ::testing::Test::RecordProperty("kills_mid_write", midWrite);
  std::error_code ec;
  for (fs::directory_iterator it(dir.path(), ec), end; !ec && it != end; it.increment(ec)) {
    EXPECT_EQ(it->path().filename().string().find(".corrupt"), std::string::npos) << it->path();
  }
  EXPECT_FALSE(ec) << ec.message();
}

TEST(PrefsCrash, KilledPlainWriterLeavesTheOldOrTheNewCompleteSet) { RunKills(Kind::Plain); }
TEST(PrefsCrash, KilledObscuredWriterLeavesTheOldOrTheNewCompleteSet) { RunKills(Kind::Obscured); }

}  // namespace
