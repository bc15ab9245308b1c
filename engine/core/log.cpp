/*
 * Echoes a line to stderr if its type is high enough, then hands it to the listeners whatever its
 * type. The shorthand calls all go through Write, which calls listeners in token order before it
 * returns. A line logged from inside a listener gets the echo only.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <map>
#include <vector>

namespace engine {
namespace {
struct LogState {
  std::map<int, Log::Listener> listeners;
  int nextToken = 1;
  bool echo = true;
  LogType echoLevel = LogType::Log;
  bool dispatching = false;
};
LogState& State() {
  // Built on first use, so static initialisers can log.
  static LogState state;
  return state;
}
const char* TypeName(LogType t) {
  switch (t) {
    case LogType::Log: return "info";
    case LogType::Warning: return "warning";
    case LogType::Error: return "error";
    case LogType::Exception: return "exception";
  }
  return "?";
}
}  // namespace

void Log::Info(std::string_view m) { Write(LogType::Log, m); }
void Log::Warning(std::string_view m) { Write(LogType::Warning, m); }
void Log::Error(std::string_view m) { Write(LogType::Error, m); }
void Log::Exception(std::string_view m, std::string_view stack) { Write(LogType::Exception, m, stack); }

void Log::Write(LogType type, std::string_view message, std::string_view stack) {
  auto& s = State();
  if (s.echo && static_cast<int>(type) >= static_cast<int>(s.echoLevel)) {
    // The explicit length is needed because a string_view need not end in a null.
    std::fprintf(stderr, "%s: %.*s\n", TypeName(type), static_cast<int>(message.size()), message.data());
  }
  // A listener that logs must not recurse into itself.
  if (s.dispatching || s.listeners.empty()) return;
  s.dispatching = true;
  std::string msg(message), st(stack);
  // Calling from a copy lets a listener add or remove listeners; one removed during the round is
  // still called in it.
  std::vector<Listener> copy;
  copy.reserve(s.listeners.size());
  for (auto& [token, l] : s.listeners) copy.push_back(l);
  for (auto& l : copy) l(type, msg, st);
  s.dispatching = false;
}

int Log::AddListener(Listener listener) {
  auto& s = State();
  int token = s.nextToken++;
  s.listeners[token] = std::move(listener);
  return token;
}
void Log::RemoveListener(int token) { State().listeners.erase(token); }
void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetEchoLevel(LogType lowest) { State().echoLevel = lowest; }

}  // namespace engine
