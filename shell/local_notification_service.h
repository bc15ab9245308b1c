#pragma once
// The device's local-notification manager, as the UI manager and the player data reach it: one
// channel, notifications scheduled by integer id and local delivery time. This build has no
// manager, so until one is installed it reports itself not initialised and every call does
// nothing.
#include <memory>
#include <string>

#include "engine/platform/date_time.h"

namespace oak {

class LocalNotificationService {
 public:
  virtual ~LocalNotificationService() = default;
  virtual bool IsInitialized() { return false; }
  virtual void InitChannel(const std::string& channelId, const std::string& name, const std::string& description) {}
  virtual void Schedule(int id, const std::string& title, const std::string& body, engine::DateTime localDelivery,
                        bool reschedule) {}
  virtual void Cancel(int id) {}
  virtual void DismissAllShown() {}

  // The installed manager (never none).
  static LocalNotificationService& Current();
  static void Install(std::shared_ptr<LocalNotificationService> service);
  static void Reset();
};

}  // namespace oak
