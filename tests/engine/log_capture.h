#pragma once
// Collects engine log lines for the life of the object (and keeps them off stderr).
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace oaktest {

class LogCapture {
 public:
  LogCapture() {
    token_ = engine::Log::AddListener([this](engine::LogType type, const std::string& m, const std::string&) {
      lines_.push_back({type, m});
    });
    engine::Log::SetEcho(false);
  }
  ~LogCapture() {
    engine::Log::RemoveListener(token_);
    engine::Log::SetEcho(true);
  }
  struct Line {
    engine::LogType type;
    std::string message;
  };
  const std::vector<Line>& lines() const { return lines_; }
  // Lines containing `needle`, of at least the given severity.
  int Count(const std::string& needle, engine::LogType atLeast = engine::LogType::Log) const {
    int n = 0;
    for (auto& l : lines_) {
      if (static_cast<int>(l.type) >= static_cast<int>(atLeast) && l.message.find(needle) != std::string::npos) ++n;
    }
    return n;
  }
  void Clear() { lines_.clear(); }

 private:
  int token_ = 0;
  std::vector<Line> lines_;
};

}  // namespace oaktest
