#pragma once
// Runs a check in a forked child that is killed when it takes too long, for code that must never
// block (a FIFO in place of a file) or must meet a process limit (a file size limit).
#include <functional>
#include <optional>

namespace oaktest {

// The child's answer, or none when it did not finish within `seconds` (it blocked) or crashed.
// Test assertions inside `body` do not reach the parent: return what was checked.
std::optional<bool> RunInChild(const std::function<bool()>& body, unsigned seconds = 5);

}  // namespace oaktest

namespace oaktest {

// Runs `body` in a forked child and tells the signal that ended the child (SIGKILL when the body
// kills itself mid-way), none when the child exited on its own, could not start or outlived
// `seconds`.
std::optional<int> RunInChildUntilSignal(const std::function<void()>& body, unsigned seconds = 20);

}  // namespace oaktest
