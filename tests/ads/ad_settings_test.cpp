// The ad settings file: read from the data folder, each value checked for its form, the key kept
// out of the log, and the adapter taking its ids from it.
#include "shop/ad_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "tests/ads/ad_fixture.h"

namespace {

class AdSettingsTest : public oaktest::AdTest {
 protected:
  void WriteSettings(const std::string& json) {
    ASSERT_TRUE(engine::DataFolder::Ensure());
    ASSERT_TRUE(engine::Files::WriteText(engine::DataFolder::PathOf(oak::AdSettings::kFileName), json));
  }
};

const std::string kKey = std::string(40, 'a') + "_-" + std::string(44, 'Z');  // 86 characters

TEST_F(AdSettingsTest, EachValueIsCheckedForItsFormAndAMalformedOneIsLeftEmpty) {
  struct Case {
    const char* name;
    std::string json;
    std::string key, interstitial, rewarded, banner;
  };
  // The bad keys differ from the good one in a single respect. kKey.substr(1) has 85 characters,
  // and with a space added it has 86 again, so there only the space can be the reason for refusal.
  const Case cases[] = {
      {"all well formed",
       R"({"sdk_key":")" + kKey +
           R"(","interstitial_ad_unit_id":"0123456789abcdef","rewarded_ad_unit_id":"fedcba9876543210"})",
       kKey, "0123456789abcdef", "fedcba9876543210", ""},
      {"no file members: all empty", "{}", "", "", "", ""},
      {"a key one character short", R"({"sdk_key":")" + kKey.substr(1) + R"("})", "", "", "", ""},
      {"a key with a space", R"({"sdk_key":")" + kKey.substr(1) + R"( "})", "", "", "", ""},
      {"upper-case hex is not a unit id", R"({"rewarded_ad_unit_id":"0123456789ABCDEF"})", "", "", "", ""},
      {"a unit id of 17 digits", R"({"interstitial_ad_unit_id":"0123456789abcdef0"})", "", "", "", ""},
      {"a number instead of a text", R"({"banner_ad_unit_id":12})", "", "", "", ""},
      {"one bad value leaves the others", R"({"rewarded_ad_unit_id":"x","banner_ad_unit_id":"00000000000000aa"})", "",
       "", "", "00000000000000aa"},
      {"not an object", R"(["sdk_key"])", "", "", "", ""},
      {"not JSON at all", "sdk_key=" + kKey, "", "", "", ""},
  };
  // The passes share one process and one settings path. The first case fills three values, so the
  // empty ones expected next also show that a load keeps nothing from the load before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(c.json);
    oak::AdSettings::LoadAndInstall();
    const oak::AdSettings& s = oak::AdSettings::Current();
    EXPECT_EQ(s.sdk_key, c.key);
    EXPECT_EQ(s.interstitial_ad_unit_id, c.interstitial);
    EXPECT_EQ(s.rewarded_ad_unit_id, c.rewarded);
    EXPECT_EQ(s.banner_ad_unit_id, c.banner);
  }
  EXPECT_TRUE(LogContains("the SDK key in the ad settings is not of the right form"));
  EXPECT_TRUE(LogContains("the rewarded ad unit 'x' in the ad settings is not of the right form"));
  // The 85 characters searched for are part of the good key, the short one and the spaced one, so
  // one search covers all three.
  for (const std::string& line : LogLines(engine::LogType::Log))
    EXPECT_EQ(line.find(kKey.substr(1)), std::string::npos) << "a bad key is not logged: " << line;
}

TEST_F(AdSettingsTest, TheAdapterUsesTheSettingsIdsAndTheSdkGetsTheKey) {
  WriteSettings(R"({"sdk_key":")" + kKey +
                R"(","interstitial_ad_unit_id":"0123456789abcdef","rewarded_ad_unit_id":"fedcba9876543210"})");
  oak::AdSettings::LoadAndInstall();
  ads()->AdNetworkInit();
  // Readiness is asked for by the id from the settings, so it comes true only if the adapter
  // passed that id on.
  ASSERT_TRUE(RunUntil([this] { return sdk->IsRewardedReady("fedcba9876543210"); }, 2));
  EXPECT_TRUE(sdk->IsInterstitialReady("0123456789abcdef"));
  EXPECT_EQ(sdk->sdkKey(), kKey);
  auto log = engine::Files::ReadText(engine::DataFolder::PathOf(engine::LocalAdMediation::kCallLogFile));
  ASSERT_TRUE(log);
  EXPECT_EQ(log->find(kKey), std::string::npos) << "the call log keeps the key's length only";
}

TEST_F(AdSettingsTest, WithoutAFileTheSettingsAreEmptyAndAdsStillWork) {
  oak::AdSettings::LoadAndInstall();
  EXPECT_TRUE(oak::AdSettings::Current().sdk_key.empty());
  EXPECT_TRUE(StartAndLoad()) << "the local stand-in needs no account";
}

}  // namespace
