/*
 * Writes service calls to a log file as JSON lines instead of carrying them out. The notification
 * methods only pack their arguments and pass them to Record, which builds the line and appends it.
 * Record looks up the path on each call, so it follows a change of data folder and does nothing
 * while none is set.
 */
#include "shell/device_call_log.h"

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

namespace oak {

std::string DeviceCallLog::Path() {
  const std::string dir = engine::DataFolder::Path();
  return dir.empty() ? std::string() : dir + "/" + kFileName;
}

void DeviceCallLog::Record(const std::string& sdk, const std::string& call, const nlohmann::json& fields) {
  // Shared by all calls: after the first failed write, later failures stay silent, though each
  // call still tries to append.
  static bool warned = false;
  const std::string path = Path();
  if (path.empty()) return;
  nlohmann::json line = {{"sdk", sdk}, {"call", call}};
  // Equal keys are replaced, so a field named "sdk" or "call" would win over the argument.
  if (fields.is_object()) line.update(fields);
  if (!engine::Files::AppendLine(path, line.dump()) && !warned) {
    warned = true;
    engine::Log::Warning("[SDK] cannot append to " + path + "; calls are not recorded");
  }
}

void RecordingLocalNotificationService::InitChannel(const std::string& channelId, const std::string& name,
                                                    const std::string& description) {
  DeviceCallLog::Record("notifications", "InitChannel", {{"channel", channelId}, {"name", name}});
}

void RecordingLocalNotificationService::Schedule(int id, const std::string& title, const std::string& body,
                                                 engine::DateTime localDelivery, bool reschedule) {
  DeviceCallLog::Record("notifications", "Schedule",
                        {{"id", id},
                         {"title", title},
                         {"body", body},
                         {"delivery", localDelivery.Format(engine::DateTime::kSortablePattern)},
                         {"reschedule", reschedule}});
}

void RecordingLocalNotificationService::Cancel(int id) {
  DeviceCallLog::Record("notifications", "Cancel", {{"id", id}});
}

void RecordingLocalNotificationService::DismissAllShown() { DeviceCallLog::Record("notifications", "DismissAllShown"); }

}  // namespace oak
