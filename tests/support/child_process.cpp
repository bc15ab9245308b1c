/*
 * Forks the test process, runs the body in the child under an alarm, and turns the child's wait
 * status into an optional result.
 */
#include "tests/support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace oaktest {

std::optional<bool> RunInChild(const std::function<bool()>& body, unsigned seconds) {
  // Text still buffered at the fork would exist in both processes and could be printed twice.
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::alarm(seconds);  // the default action of SIGALRM ends a blocked child
    bool ok = body();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // A signal can interrupt the wait, which is then simply repeated.
    if (errno != EINTR) return std::nullopt;
  }
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status) == 0;
}

std::optional<int> RunInChildUntilSignal(const std::function<void()>& body, unsigned seconds) {
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    ::alarm(seconds);
    body();
    ::_exit(0);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  // SIGALRM means the time ran out, so it isn't reported as the body's own signal.
  if (!WIFSIGNALED(status) || WTERMSIG(status) == SIGALRM) return std::nullopt;
  return WTERMSIG(status);
}

}  // namespace oaktest
