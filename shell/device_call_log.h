#pragma once
// The stand-ins for the device services this build has no SDK for (local notifications first):
// each call is appended as one JSON line to "sdk_calls.jsonl" in the data folder, so a run can be
// inspected afterwards. A write that fails is logged once.
#include <nlohmann/json.hpp>
#include <string>

#include "shell/local_notification_service.h"

namespace oak {

class DeviceCallLog {
 public:
  static constexpr const char* kFileName = "sdk_calls.jsonl";
  // The file under the data folder ("" when the data folder is not set).
  static std::string Path();
  // {"sdk": sdk, "call": call, ...fields}
  static void Record(const std::string& sdk, const std::string& call,
                     const nlohmann::json& fields = nlohmann::json::object());
};

// A local-notification manager that is initialised and records what it was asked.
class RecordingLocalNotificationService : public LocalNotificationService {
 public:
  bool IsInitialized() override { return true; }
  void InitChannel(const std::string& channelId, const std::string& name, const std::string& description) override;
  void Schedule(int id, const std::string& title, const std::string& body, engine::DateTime localDelivery,
                bool reschedule) override;
  void Cancel(int id) override;
  void DismissAllShown() override;
};

}  // namespace oak
