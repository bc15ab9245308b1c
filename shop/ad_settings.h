#pragma once
// The app's identifiers with the ad mediation service: the SDK key and the ad units. They belong
// to the app's account, so they are settings, never built in: "ad_settings.json" in the data
// folder, members "sdk_key", "interstitial_ad_unit_id", "rewarded_ad_unit_id" and
// "banner_ad_unit_id". All are empty by default; the local stand-in SDK serves ads without them.
//
// A value of the wrong form (the key is 86 letters, digits, '_' or '-'; a unit is 16 lower-case
// hexadecimal digits) is logged, without the key's text, and left empty.
#include <string>

namespace oak {

struct AdSettings {
  static constexpr const char* kFileName = "ad_settings.json";

  std::string sdk_key;
  std::string interstitial_ad_unit_id;
  std::string rewarded_ad_unit_id;
  std::string banner_ad_unit_id;

  static bool IsSdkKey(const std::string& s);
  static bool IsAdUnitId(const std::string& s);

  // The settings in use (empty until installed; a test reset empties them again).
  static const AdSettings& Current();
  // Checks the values (see above) and makes them current.
  static void Install(AdSettings settings);
  // The file in `folder` when it is there (a missing file is no error), else empty settings.
  static AdSettings LoadFile(const std::string& folder);
  // LoadFile of the data folder, installed.
  static void LoadAndInstall();
};

}  // namespace oak
