// A termination request ends the program within a second whatever it is doing: the game run as
// a process ends at its next frame with its usual save, and a process stuck in a long start or
// frame is ended by the watchdog main installs (a fresh start on a loaded machine is one).
#include "app/termination.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Ended {
  int status = 0;
  double seconds = 0;  // from the signal to the end
};

// Starts `child` in a new process, waits for its 'R' on the pipe, sends `sig` and waits for the
// end (killing it after `bound` seconds).
Ended SignalWhenReady(const std::function<void(int readyFd)>& child, int sig, double bound = 10) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    child(fds[1]);
    ::_exit(99);
  }
  ::close(fds[1]);
  char r = 0;
  EXPECT_EQ(::read(fds[0], &r, 1), 1);
  ::close(fds[0]);
  EXPECT_EQ(r, 'R');
  const auto sent = Clock::now();
  ::kill(pid, sig);
  Ended e;
  for (;;) {
    pid_t w = ::waitpid(pid, &e.status, WNOHANG);
    if (w == pid) break;
    if (std::chrono::duration<double>(Clock::now() - sent).count() > bound) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &e.status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  e.seconds = std::chrono::duration<double>(Clock::now() - sent).count();
  return e;
}

void Ready(int fd) {
  const char r = 'R';
  (void)!::write(fd, &r, 1);
}

TEST(Termination, AProcessStuckInALongFrameIsEndedByTheWatchdog) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    const Ended e = SignalWhenReady(
        [](int fd) {
          oak::app::InstallTerminationHandler();
          Ready(fd);
          // A frame (or a start) that never looks at the request for half a minute.
          const auto until = Clock::now() + std::chrono::seconds(30);
          while (Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(50));
          ::_exit(0);
        },
        sig);
    ASSERT_TRUE(WIFEXITED(e.status)) << "not killed by the bound";
    EXPECT_EQ(WEXITSTATUS(e.status), 128 + sig);
    EXPECT_LT(e.seconds, 5.0) << "the watchdog's grace is under a second";
    std::printf("ended %.3f s after signal %d\n", e.seconds, sig);
  }
}

TEST(Termination, AProcessThatHearsTheRequestEndsOnItsOwnAndSaves) {
  oaktest::TempDir dir;
  const std::string saved = (dir.path() / "saved").string();
  const Ended e = SignalWhenReady(
      [&](int fd) {
        oak::app::InstallTerminationHandler();
        Ready(fd);
        while (!oak::app::TerminationRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the last frame, the quit
        if (FILE* f = std::fopen(saved.c_str(), "w")) std::fclose(f);
        oak::app::EndTerminationWatchdog();
        // Past the save the watchdog is gone: a slow tear-down is not cut short.
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        ::_exit(0);
      },
      SIGTERM);
  ASSERT_TRUE(WIFEXITED(e.status));
  EXPECT_EQ(WEXITSTATUS(e.status), 0);
  EXPECT_TRUE(std::filesystem::exists(saved));
}

#ifdef OAK_GAME_PROGRAM
// The game itself, headless with a fresh data folder, signalled once its frames run (its log
// says the lobby is loading): it ends at its next frame with its ordinary end, status 0 and the
// preferences written.
TEST(Termination, TheGameEndsAtOnceOnSigtermWithItsSave) {
  oaktest::TempDir dir;
  const std::string data = dir.str();
  int err[2];
  ASSERT_EQ(::pipe(err), 0);
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(err[1], STDERR_FILENO);
    ::close(err[0]);
    ::close(err[1]);
    ::execl(OAK_GAME_PROGRAM, OAK_GAME_PROGRAM, "--headless", "--data-dir", data.c_str(), "--seconds", "120",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(err[1]);
  std::string log;
  char buf[4096];
  const auto start = Clock::now();
  while (log.find("[Scene] Title -> Lobby") == std::string::npos && Clock::now() - start < std::chrono::seconds(60)) {
    ssize_t n = ::read(err[0], buf, sizeof buf);
    if (n <= 0) break;
    log.append(buf, static_cast<size_t>(n));
  }
  ASSERT_NE(log.find("[Scene] Title -> Lobby"), std::string::npos) << log;
  const auto sent = Clock::now();
  ::kill(pid, SIGTERM);
  while (::read(err[0], buf, sizeof buf) > 0) {}  // the log to its end: the pipe closes when the game ends
  ::close(err[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  const double seconds = std::chrono::duration<double>(Clock::now() - sent).count();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(seconds, 5.0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "prefs.dat"));
  std::printf("the game ended %.3f s after SIGTERM\n", seconds);
}
#endif

}  // namespace
