#pragma once
// Records the engine log lines written while it lives. By default it also keeps them off stderr;
// the engine fixture keeps echoing errors instead.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace oaktest {

class LogCapture {
 public:
  // Silences the stderr echo for the capture's life.
  LogCapture();
  // Echoes lines from `echoFrom` up (back to all lines afterwards).
  explicit LogCapture(engine::LogType echoFrom);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    engine::LogType type;
    std::string message;
  };
  const std::vector<Line>& lines() const { return lines_; }
  // Lines of at least the given type whose message contains `needle`.
  int Count(std::string_view needle = {}, engine::LogType atLeast = engine::LogType::Log) const;
  int Warnings(std::string_view needle = {}) const { return Count(needle, engine::LogType::Warning); }
  bool Contains(std::string_view needle) const { return Count(needle) > 0; }
  bool HasWarning(std::string_view needle) const { return Warnings(needle) > 0; }
  std::vector<std::string> Messages(engine::LogType atLeast) const;
  void Clear() { lines_.clear(); }

 private:
  void Listen();
  bool silenced_ = false;
  int token_ = 0;
  std::vector<Line> lines_;
};

}  // namespace oaktest
