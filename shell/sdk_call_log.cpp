/*
 * Appends SDK calls to a file in the data folder, one JSON object per line. The recording
 * notification service only passes its arguments to SdkCallLog::Record, which adds the line.
 */
#include "shell/sdk_call_log.h"

#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"

namespace oak {

std::string SdkCallLog::Path() {
  const std::string dir = engine::DataFolder::Path();
  // Without a data folder the path is empty, and Record takes that as a sign to write nothing.
  return dir.empty() ? std::string() : dir + "/" + kFileName;
}

void SdkCallLog::Record(const std::string& sdk, const std::string& call, nlohmann::json fields) {
  static bool warned = false;
  const std::string path = Path();
  if (path.empty()) return;
  nlohmann::json line = {{"sdk", sdk}, {"call", call}};
  // Merged after sdk and call, so a field with either name would replace it.
  if (fields.is_object()) line.update(fields);
  std::ofstream out(path, std::ios::app);
  out << line.dump() << '\n';
  // The stream is checked after the write, which covers a failed open as well. The warning is
  // given once per run, not once per call.
  if (!out && !warned) {
    warned = true;
    engine::Log::Warning("[SDK] cannot append to " + path + "; calls are not recorded");
  }
}

void RecordingLocalNotificationService::InitChannel(const std::string& channelId, const std::string& name,
                                                    const std::string& description) {
  SdkCallLog::Record("notifications", "InitChannel", {{"channel", channelId}, {"name", name}});
}

void RecordingLocalNotificationService::Schedule(int id, const std::string& title, const std::string& body,
                                                 engine::DateTime localDelivery, bool reschedule) {
  SdkCallLog::Record("notifications", "Schedule",
                     {{"id", id},
                      {"title", title},
                      {"body", body},
                      {"delivery", localDelivery.Format(engine::DateTime::kSortablePattern)},
                      {"reschedule", reschedule}});
}

void RecordingLocalNotificationService::Cancel(int id) { SdkCallLog::Record("notifications", "Cancel", {{"id", id}}); }

void RecordingLocalNotificationService::DismissAllShown() { SdkCallLog::Record("notifications", "DismissAllShown"); }

}  // namespace oak
