/*
 * Keeps one process-wide network state, built on first use, and tells listeners when its status
 * changes. SetStatus stores the new status and error text before it fires, so a handler that reads
 * them back sees the new values.
 */
#include "engine/platform/reachability.h"

namespace engine {
namespace {

struct State {
  ReachabilityStatus status = ReachabilityStatus::Offline;
  std::string lastError;
  bool wifi = true;
  Event<ReachabilityStatus, const std::string&> changed;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

ReachabilityStatus Reachability::Status() { return S().status; }
const std::string& Reachability::LastError() { return S().lastError; }

void Reachability::SetStatus(ReachabilityStatus status, std::string errorText) {
  State& s = S();
  if (s.status == status) return;
  s.status = status;
  // Text survives only with Error: a change to Verified drops whatever text came along.
  s.lastError = status == ReachabilityStatus::Error ? std::move(errorText) : std::string();
  // A copy: a handler may set the status again.
  std::string error = s.lastError;
  s.changed.Invoke(status, error);
}

Event<ReachabilityStatus, const std::string&>& Reachability::StatusChanged() { return S().changed; }

bool Reachability::IsWifi() { return S().wifi; }
void Reachability::SetWifi(bool wifi) { S().wifi = wifi; }

void Reachability::Reset() {
  State& s = S();
  s.status = ReachabilityStatus::Offline;
  s.lastError.clear();
  s.wifi = true;
  s.changed.Clear();
}

}  // namespace engine
