#pragma once
// Collects the log lines written while it lives (and keeps them off stderr).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace oaktest {

class LogCapture {
 public:
  LogCapture() {
    engine::Log::SetEcho(false);
    token_ = engine::Log::AddListener([this](engine::LogType type, const std::string& m, const std::string&) {
      lines_.push_back({type, m});
    });
  }
  ~LogCapture() {
    engine::Log::RemoveListener(token_);
    engine::Log::SetEcho(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  size_t Count() const { return lines_.size(); }
  // Lines of at least Warning whose text contains the fragment.
  int Warnings(std::string_view fragment = {}) const {
    int n = 0;
    for (auto& l : lines_) {
      if (l.type != engine::LogType::Log && l.text.find(fragment) != std::string::npos) ++n;
    }
    return n;
  }
  bool Contains(std::string_view fragment) const {
    for (auto& l : lines_) {
      if (l.text.find(fragment) != std::string::npos) return true;
    }
    return false;
  }

 private:
  struct Line {
    engine::LogType type;
    std::string text;
  };
  std::vector<Line> lines_;
  int token_ = 0;
};

}  // namespace oaktest
