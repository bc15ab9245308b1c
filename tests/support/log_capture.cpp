/*
 * Collects engine log lines through a listener that both constructors register and the destructor
 * removes, changing the echo setting for the same span. Count and Messages then filter the stored
 * lines by type.
 */
#include "tests/support/log_capture.h"

namespace oaktest {

LogCapture::LogCapture() : silenced_(true) {
  engine::Log::SetEcho(false);
  Listen();
}

LogCapture::LogCapture(engine::LogType echoFrom) {
  engine::Log::SetEchoLevel(echoFrom);
  Listen();
}

LogCapture::~LogCapture() {
  // The listener holds this object's address, so it has to go before lines_ is destroyed.
  engine::Log::RemoveListener(token_);
  // Undo only what this capture changed, so one nested in the engine fixture leaves its level.
  if (silenced_) {
    engine::Log::SetEcho(true);
  } else {
    engine::Log::SetEchoLevel(engine::LogType::Log);
  }
}

void LogCapture::Listen() {
  token_ = engine::Log::AddListener([this](engine::LogType type, const std::string& m, const std::string&) {
    lines_.push_back({type, m});
  });
}

int LogCapture::Count(std::string_view needle, engine::LogType atLeast) const {
  int n = 0;
  for (const Line& l : lines_) {
    // An empty needle is found in every message, leaving the type as the only filter.
    if (static_cast<int>(l.type) >= static_cast<int>(atLeast) && l.message.find(needle) != std::string::npos) ++n;
  }
  return n;
}

std::vector<std::string> LogCapture::Messages(engine::LogType atLeast) const {
  std::vector<std::string> out;
  for (const Line& l : lines_) {
    if (static_cast<int>(l.type) >= static_cast<int>(atLeast)) out.push_back(l.message);
  }
  return out;
}

}  // namespace oaktest
