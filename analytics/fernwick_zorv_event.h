#pragma once
// The older in-game analytics client. Only the ad impression report is here so far.
namespace oak::fernwick::analytics {

class ZorvEvent {
 public:
  enum class AdType : int { rewarded = 0, interstitial = 1 };
  static const char* AdTypeName(AdType type);

  // "ad_impression" with the ad's type name: a rewarded video granted its reward, or an
  // interstitial is shown.
  static void ReportAdImpression(AdType type);
};

}  // namespace oak::fernwick::analytics
