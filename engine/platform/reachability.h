#pragma once
// Network reachability as the game sees it. Only Offline counts as "no network"; every other
// status is online for the callers. Set by the network layer, the settings file and tests.
// The game's default is offline (no server configured).
#include <string>

#include "engine/core/event.h"

namespace engine {

enum class ReachabilityStatus { Offline = 0, Pending = 1, Error = 2, Mismatch = 3, Verified = 4 };

class Reachability {
 public:
  static ReachabilityStatus Status();
  static bool IsOnline() { return Status() != ReachabilityStatus::Offline; }
  // The error text of the last change to Error (empty otherwise).
  static const std::string& LastError();
  // Fires StatusChanged(status, lastError) when the status differs from the current one.
  static void SetStatus(ReachabilityStatus status, std::string errorText = {});
  static Event<ReachabilityStatus, const std::string&>& StatusChanged();

  // On a LAN / wi-fi link rather than a mobile one.
  static bool IsWifi();
  static void SetWifi(bool wifi);

  // Offline, no error, wi-fi; listeners are removed.
  static void Reset();
};

}  // namespace engine
