#pragma once
// The gate in front of the platform's advertising-tracking consent. ShowIDFA answers through its
// callback, always and exactly once: yes at once where the platform has no such consent or the
// maker's server has the prompt switched off; otherwise the platform's answer (authorised: yes;
// anything else: no, after registering for the ad network's attribution).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/platform/device.h"
#include "engine/task/task.h"

namespace oak::Fernwick::IDFA {

struct ResIDFA {
  int id = 0;
  std::string app_name;
  int status = 0;
};

struct Localized {
  std::string IndexName, US, KR, CN_T, CN_S, JP, DE;
};

class ManagerIDFA : public engine::Component {
 public:
  static constexpr const char* kStatusPath = "common/ios_idfa_status";
  static constexpr const char* kSettingsUrl = "app-settings:root=NOTIFICATIONS_ID";

  static ManagerIDFA* instance();
  void Awake() override;
  void OnDestroy() override;

  static void ShowIDFA(std::function<void(bool)> callback);
  void Action();
  void SendCallBack(bool value);
  static bool IsIos14();
  engine::Task<> ReqCheckGameServer();
  static void ShowPopup();
  // The rows of the "IDFA_Localized" resource in the built-in content (none: keys stand).
  void ImportLocalizedJson();
  // Rows from a JSON text {"localizedTemp":[...]}; false for unreadable text.
  bool ImportLocalizedText(const std::string& json);
  std::string GetIdfaLocalText(const std::string& key) const;

  bool useServerCheck = true;
  bool useAutoPopup = true;
  std::string stuidoID;
  bool isIos14 = false;
  std::function<void(bool)> OnCallBackResult;
  std::optional<ResIDFA> resIdfa;
  std::map<std::string, Localized> localizedDic;
  engine::SystemLanguage langType = engine::SystemLanguage::English;
};

}  // namespace oak::Fernwick::IDFA
