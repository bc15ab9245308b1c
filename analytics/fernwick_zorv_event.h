#pragma once
// The older in-game client of the maker's analytics server: one JSON record per post, no
// buffer, no retries, no server settings. Used for the start-up engagement record, funnel
// progress steps, ad impressions and completed purchases. Reports before Initialize are dropped.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/task/task.h"

namespace oak::fernwick::analytics {

class ZorvEvent : public engine::Component {
 public:
  enum class AdType : int { rewarded = 0, interstitial = 1 };
  static const char* AdTypeName(AdType type);

  // The event address: "index.php" under the analytics server of the settings.
  static std::string BaseURL();
  static ZorvEvent* Instance();
  static const std::string& token();
  static const std::string& uid();

  static void Initialize(const std::string& token, const std::string& uid);
  static void ReportProgress(int step);
  // "ad_impression" with the ad's type name: a rewarded video granted its reward, or an
  // interstitial is shown.
  static void ReportAdImpression(AdType type);
  static void ReportInAppPurchase(const std::string& order_id, const std::string& product_id,
                                  const std::string& currency_code, const std::string& currency_price,
                                  const std::string& receipt);
  static void LogAction(const std::string& actionName, const std::string& actionParam);
  static bool CheckUsable();
  void SetDonDestory();

  using Callback = std::function<void(bool, const std::string&)>;
  engine::Task<> Post(std::string url, std::string paramsJson, Callback callback);
};

}  // namespace oak::fernwick::analytics
