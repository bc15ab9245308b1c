#pragma once
// Forwards every unhandled exception the engine logs to the crash-report backend as one JSON
// record (app, version, device, system, the exception text with its stack). Outside the editor
// it listens to the log stream from its creation. The backend's address and its two keys are
// settings; they travel only as headers and are never logged. A failure while reporting is
// logged as a warning and never reported again, so the reporter cannot feed itself.
#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/task/task.h"

namespace oak {

struct LogJson {
  std::string AppName;
  std::string AppVersion;
  std::string CCID;
  std::string Device;
  std::string DeviceUniqueKey;
  std::string ExceptionLog;
  std::string OS;
  std::string UID;
  std::string UserName;
  std::string ToJson() const;
};

class LogReporterToParse : public engine::Component {
 public:
  static constexpr const char* kPath = "1/classes/CrashReport";
  static LogReporterToParse* instance();

  void Awake() override;
  void OnDestroy() override;

  void SetUserInfo(const std::string& uid, const std::string& userName);
  void SetUserInfo_Guest(const std::string& ccid);
  void CaptureLog(const std::string& condition, const std::string& stackTrace, engine::LogType type);

  LogJson logJson;
  std::map<std::string, std::string> headers;
  std::string postURL;

 private:
  engine::Task<> SendLog();
  int listener_ = -1;
};

}  // namespace oak
