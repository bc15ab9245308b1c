/*
 * Keeps the one shared notification manager and falls back to an inert default.
 */
#include "shell/local_notification_service.h"

#include "engine/core/engine.h"

namespace oak {

namespace {
std::shared_ptr<LocalNotificationService>& Slot() {
  // The first access builds the default and registers the reset hook, once for the process.
  static std::shared_ptr<LocalNotificationService> slot = [] {
    engine::Engine::AddResetHook([] { LocalNotificationService::Reset(); });
    return std::make_shared<LocalNotificationService>();
  }();
  return slot;
}
}  // namespace

LocalNotificationService& LocalNotificationService::Current() { return *Slot(); }

void LocalNotificationService::Install(std::shared_ptr<LocalNotificationService> service) {
  // Passing null brings back the default, so Current() can dereference the slot unchecked.
  Slot() = service ? std::move(service) : std::make_shared<LocalNotificationService>();
}

void LocalNotificationService::Reset() { Slot() = std::make_shared<LocalNotificationService>(); }

}  // namespace oak
