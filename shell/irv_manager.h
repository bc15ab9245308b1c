#pragma once
// Wraps the network reachability so any code can ask whether the device is online, and restarts
// the store when the network comes back after a failed store start.
#include "engine/platform/reachability.h"
#include "shell/mono_singleton.h"

namespace oak {

class IRVManager : public MonoSingleton<IRVManager> {
 public:
  // Offline 0 .. verified 4; callers treat anything but offline as online.
  static int CurrentNetStatus() { return static_cast<int>(engine::Reachability::Status()); }
  static bool IsOnline() { return CurrentNetStatus() != 0; }

  // On verified, with the store neither initialised nor initialising after a failed start,
  // starts the store again.
  void CheckCurrentNetStatus();

  void Start() override;
  void OnDestroy() override;

 private:
  uint64_t token_ = 0;
  bool subscribed_ = false;
};

}  // namespace oak
