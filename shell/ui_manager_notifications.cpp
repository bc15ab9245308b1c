// The UI manager's local notifications: retention reminders while the app is in the background,
// and the event-episode alarms the player data asks for. With no notification manager (or one
// not initialised) every call does nothing.
#include <memory>

#include "data/localizing_string_manager.h"
#include "data/player_data_hooks.h"
#include "engine/platform/clock.h"
#include "shell/local_notification_service.h"
#include "shell/ui_manager.h"

namespace oak {

namespace {

// What the player data reaches: the service's own calls, and the plans of the UI manager.
class UiNotifications final : public ILocalNotifications {
 public:
  // The hooks keep this object after installation, so the manager is held by a reference and
  // tested at each use. Once it is gone, the calls that go through it do nothing.
  explicit UiNotifications(engine::Ref<UIManager> m) : m_(m) {}
  bool IsInitialized() override { return LocalNotificationService::Current().IsInitialized(); }
  // Not guarded by IsInitialized like the calls below, because it is the one that sets the service
  // up.
  void Initialize(const std::string& channelId, const std::string& name, const std::string& description) override {
    LocalNotificationService::Current().InitChannel(channelId, name, description);
  }
  void DismissAll() override {
    if (IsInitialized()) LocalNotificationService::Current().DismissAllShown();
  }
  // Goes through the manager, so the initialised check and the replacing of an earlier
  // notification with the same id happen in SetLocalNotification.
  void Schedule(int id, const std::string& title, const std::string& body, engine::DateTime localDelivery) override {
    if (UIManager* m = m_.Get())
      m->SetLocalNotification(static_cast<LocalNotificationID>(id), title, body, localDelivery, false);
  }
  void Cancel(int id) override {
    if (IsInitialized()) LocalNotificationService::Current().Cancel(id);
  }
  void SetRetentionLocalNotification() override {
    if (UIManager* m = m_.Get()) m->SetRetentionLocalNotification();
  }
  void CancelNewEventEpisodeLocalNotification() override {
    if (UIManager* m = m_.Get()) m->CancelNewEventEpisodeLocalNotification();
  }
  void SetNewEventEpisodeLocalNotification() override {
    if (UIManager* m = m_.Get()) m->SetNewEventEpisodeLocalNotification();
  }
  void SetEventEpisodeExpiredAlarmLocalNotification() override {
    if (UIManager* m = m_.Get()) m->SetEventEpisodeExpiredAlarmLocalNotification();
  }
  void CancelEventEpisodeExpiredAlarmLocalNotification() override {
    if (UIManager* m = m_.Get()) m->CancelEventEpisodeExpiredAlarmLocalNotification();
  }

 private:
  engine::Ref<UIManager> m_;
};

// The delay is counted from the moment of scheduling. The title and body are text keys, looked up
// only then, so they follow the language in use at that time.
struct Plan {
  LocalNotificationID id;
  int hours;
  const char* title;
  const char* body;
};
// One, three and seven days. Scheduling and cancelling both walk this table, so a row added here
// is covered by both.
constexpr Plan kRetention[] = {
    {LocalNotificationID::RetentionD1, 24, "LOCAL_PUSH_RETENTION_24_TITLE", "LOCAL_PUSH_RETENTION_24_DESC"},
    {LocalNotificationID::RetentionD3, 72, "LOCAL_PUSH_RETENTION_72_TITLE", "LOCAL_PUSH_RETENTION_72_DESC"},
    {LocalNotificationID::RetentionD7, 168, "LOCAL_PUSH_RETENTION_168_TITLE", "LOCAL_PUSH_RETENTION_168_DESC"},
};
constexpr Plan kEventStart{LocalNotificationID::EventEpisodeStart, 72, "LOCAL_PUSH_EVENT_START_TITLE",
                           "LOCAL_PUSH_EVENT_START_DESC"};
// 90 hours is 3 days and 18 hours after the call that schedules it.
constexpr Plan kEventEnd{LocalNotificationID::EventEpisodeExpiredAlarm, 90, "LOCAL_PUSH_EVENT_END_12_TITLE",
                         "LOCAL_PUSH_EVENT_END_12_DESC"};

void Cancel(LocalNotificationID id) {
  LocalNotificationService& s = LocalNotificationService::Current();
  if (s.IsInitialized()) s.Cancel(static_cast<int>(id));
}

}  // namespace

// Copies the installed hooks, swaps in the notifications and installs the result, so the other
// hooks keep their values.
void UIManager::InstallNotificationHooks() {
  PlayerDataHooks hooks = PlayerDataHooks::Current();
  hooks.notifications = std::make_shared<UiNotifications>(engine::Ref<UIManager>(this));
  PlayerDataHooks::Install(std::move(hooks));
}

void UIManager::SetLocalNotification(LocalNotificationID id, const std::string& title, const std::string& body,
                                     engine::DateTime delivery, bool reschedule) {
  LocalNotificationService& s = LocalNotificationService::Current();
  if (!s.IsInitialized()) return;
  // Cancelled first so that one id never has two deliveries pending; a repeated call moves the
  // time instead of adding a second.
  s.Cancel(static_cast<int>(id));
  s.Schedule(static_cast<int>(id), title, body, delivery, reschedule);
}

// Works out the delivery in local time. The product is made in 64 bits: 168 hours gives 604800
// seconds.
static void SchedulePlan(UIManager& m, const Plan& p) {
  m.SetLocalNotification(p.id, LocalizingStringManager::Lang(p.title), LocalizingStringManager::Lang(p.body),
                         engine::Clock::Current().LocalNow().AddSeconds(int64_t{3600} * p.hours), false);
}

// Each call restarts all three delays from now, since the ids are reused.
void UIManager::SetRetentionLocalNotification() {
  for (const Plan& p : kRetention) SchedulePlan(*this, p);
}

void UIManager::CancelRetentionLocalNotification() {
  for (const Plan& p : kRetention) Cancel(p.id);
}

void UIManager::SetNewEventEpisodeLocalNotification() { SchedulePlan(*this, kEventStart); }
void UIManager::CancelNewEventEpisodeLocalNotification() { Cancel(kEventStart.id); }
void UIManager::SetEventEpisodeExpiredAlarmLocalNotification() { SchedulePlan(*this, kEventEnd); }
void UIManager::CancelEventEpisodeExpiredAlarmLocalNotification() { Cancel(kEventEnd.id); }

// Losing focus starts the reminders and regaining it cancels them, so the first appears only after
// 24 hours away. Pending event alarms are not cancelled here, though notifications already shown
// are all dismissed.
void UIManager::OnApplicationFocus(bool focused) {
  if (!focused) {
    SetRetentionLocalNotification();
    return;
  }
  LocalNotificationService& s = LocalNotificationService::Current();
  if (s.IsInitialized()) s.DismissAllShown();
  CancelRetentionLocalNotification();
}

}  // namespace oak
