#include "app/termination.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

namespace oak::app {
namespace {

volatile std::sig_atomic_t gRequested = 0;
int gPipe[2] = {-1, -1};           // the handler writes the signal number; 0 asks the watchdog to stop
std::thread* gWatchdog = nullptr;  // never destroyed: a return from main must not end in terminate

constexpr char kStop = 0;

void OnSignal(int sig) {
  const int saved = errno;
  gRequested = sig;
  const char b = static_cast<char>(sig);
  (void)!::write(gPipe[1], &b, 1);
  errno = saved;
}

// Reads one byte, waiting at most `ms` (-1: without end); -1 on time-out.
int ReadByte(int ms) {
  for (;;) {
    pollfd p{gPipe[0], POLLIN, 0};
    int n = ::poll(&p, 1, ms);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    char b = 0;
    ssize_t r = ::read(gPipe[0], &b, 1);
    if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return r == 1 ? static_cast<unsigned char>(b) : kStop;
  }
}

void Watch(int graceMs) {
  int sig = ReadByte(-1);
  if (sig <= 0) return;
  // The ordinary end (the loop's last frame, the quit, the save) has the grace time.
  for (;;) {
    int b = ReadByte(graceMs);
    if (b == kStop) return;
    if (b < 0) break;  // a second request changes nothing: the same deadline
  }
  char line[160];
  int n = std::snprintf(line, sizeof line,
                        "[App] signal %d: the program did not end within %d ms (a long start or frame); ended "
                        "now\n",
                        sig, graceMs);
  if (n > 0) (void)!::write(STDERR_FILENO, line, static_cast<size_t>(n));
  ::_exit(128 + sig);
}

}  // namespace

void InstallTerminationHandler(double graceSeconds) {
  if (gPipe[0] >= 0) return;
  if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::fprintf(stderr, "[App] no termination watchdog: %s\n", std::strerror(errno));
    gPipe[0] = gPipe[1] = -1;
    return;
  }
  // The watchdog takes no signals itself: it must not be the thread a handler interrupts.
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTERM);
  sigaddset(&block, SIGINT);
  pthread_sigmask(SIG_BLOCK, &block, &old);
  gWatchdog = new std::thread(Watch, static_cast<int>(graceSeconds * 1000.0));
  pthread_sigmask(SIG_SETMASK, &old, nullptr);

  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &sa, nullptr);
  ::sigaction(SIGINT, &sa, nullptr);
}

bool TerminationRequested() { return gRequested != 0; }

void EndTerminationWatchdog() {
  if (!gWatchdog || !gWatchdog->joinable()) return;
  const char b = kStop;
  (void)!::write(gPipe[1], &b, 1);
  gWatchdog->join();
}

}  // namespace oak::app
