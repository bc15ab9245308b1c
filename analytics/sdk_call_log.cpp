#include "analytics/sdk_call_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

namespace oak {

namespace {

constexpr size_t kMaxLinesInMemory = 4096;

// Appends to a regular file only; never blocks on a FIFO or follows a link elsewhere.
bool AppendLine(const std::string& path, const std::string& line) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const char* p = line.data();
  size_t left = line.size();
  while (ok && left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) {
      ok = false;
    } else {
      p += n;
      left -= static_cast<size_t>(n);
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

void SdkCallLog::Write(nlohmann::ordered_json line) {
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (lines_.size() >= kMaxLinesInMemory) lines_.erase(lines_.begin(), lines_.begin() + kMaxLinesInMemory / 2);
  lines_.push_back(std::move(line));
  bool written = engine::DataFolder::Ensure() && AppendLine(engine::DataFolder::PathOf(fileName_), text);
  if (!written && !warned_) {
    warned_ = true;
    engine::Log::Warning("[Analytics] the call log " + fileName_ + " cannot be written; calls are kept in memory");
  }
}

}  // namespace oak
