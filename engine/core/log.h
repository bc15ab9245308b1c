#pragma once
// Log stream of the whole program. Lines carry a type and go to stderr and to every listener
// (the crash reporter keeps them). Game code writes short bracketed prefixes: "[Server table] ...".
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Log = 0, Warning = 1, Error = 2, Exception = 3 };

class Log {
 public:
  using Listener = std::function<void(LogType, const std::string& message, const std::string& stack)>;

  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Exception(std::string_view message, std::string_view stack = {});
  static void Write(LogType type, std::string_view message, std::string_view stack = {});

  // Returns a token for RemoveListener.
  static int AddListener(Listener listener);
  static void RemoveListener(int token);

  // stderr echo; tests turn it off to keep their output readable.
  static void SetEcho(bool echo);
  // Lowest type echoed to stderr.
  static void SetEchoLevel(LogType lowest);
};

}  // namespace engine
