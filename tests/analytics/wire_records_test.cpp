// The maker analytics' wire forms against fixed JSON, and the buffer that outlives a killed
// process.
#include <signal.h>

#include "analytics/zorv_event_manager.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "tests/analytics/maker_fixture.h"
#include "tests/support/child_process.h"

namespace oaktest {
namespace {

namespace FA = oak::FernWick::Analytics;

// Adds the expected front part of a record, which the tests compare as text, so member order and
// spacing count as well as values.
class WireTest : public MakerTest {
 protected:
  // Leaves the object open so the caller can append the parameters and the closing brace. The
  // token is raw JSON, which lets a caller ask for an empty string or for null.
  std::string BaseText(const std::string& name, const std::string& token = "\"\"", int64_t uid = 1234) const {
    return R"({"event_name":")" + name + R"(","token":)" + token + R"(,"device_id":")" + engine::Device::UniqueId() +
           R"(","custom_user_id":)" + std::to_string(uid) +
           R"(,"bundle_id":"com.fernwick.oakenfield","app_version":"0.1.0","platform":"android")";
  }
};

TEST_F(WireTest, SingleRecordsAsFixedJson) {
  FA::ZorvEvent::SetUID(1234);
  struct Case {
    const char* name;
    // The ordered JSON type keeps members in insertion order; the default one sorts its keys, and
    // the text comparison would fail.
    nlohmann::ordered_json record;
    std::string params;
  };
  const Case cases[] = {
      {"session", FA::Data::Session(), R"({"at":""})"},
      {"ad_impression", FA::Data::AdImpression(FA::EnumAdType::rewarded), R"({"ad_type":"rewarded"})"},
      {"play_count", FA::Data::PlayCount("Default"), R"({"type":"Default"})"},
      {"inapp_purchase", FA::Data::InappPurchase("o-1", "coin_1", "EUR", "4.99", "r"),
       R"({"order_id":"o-1","product_id":"coin_1","currency_code":"EUR","currency_price":"4.99","receipt":"r"})"},
  };
  for (const Case& c : cases) { EXPECT_EQ(c.record.dump(), BaseText(c.name) + R"(,"event_params":)" + c.params + "}"); }
  // The response time travels as text with four decimals, so 1.5 becomes "1.5000", while the uid
  // stays a number.
  const auto loading = FA::Data::LoadingProgress(3, 1.5f, 4, 1);
  EXPECT_EQ(loading["event_params"]["success_response_time"], "1.5000");
  EXPECT_EQ(loading["event_params"]["uid"], 1234);
  // The id passed in wins over the 1234 set at the top.
  EXPECT_EQ(FA::Data::UserInfo(77)["custom_user_id"], 77) << "the reported id";
}

TEST_F(WireTest, ACustomEventInItsBatch) {
  Ready();
  FA::ZorvEvent::SetUID(42);
  // Keys are matched without regard to case: this fixed "k" gives way to the event's own "K".
  // "device_id" is reserved, so it is dropped both here and as "Device_ID" in the event.
  FA::ZorvEvent::SetCustomFixedValue("k", std::string("1"));
  FA::ZorvEvent::SetCustomFixedValue("device_id", std::string("x"));
  oak::ParamMap own;
  own.Set("amount", 5);
  own.Set("type", "jewel");
  own.Set("K", "2");
  own.Set("Device_ID", "dropped");
  own.Set("", "dropped");
  own.Set("price", 1.5f);
  FA::ZorvEvent::ReportCustom("HARD_CURRENCY_EARNED", own);
  FA::ZorvEvent::FlushBuffer();
  Advance(0.1);
  ASSERT_EQ(Batches().size(), 1u);
  const std::string body = server->RequestsTo("/analytics/index.php").back().body;
  // Parameter values all leave as strings, 5 as "5" and 1.5 as "1.5", and this record's token is
  // null instead of empty.
  EXPECT_EQ(body, "[" + BaseText("HARD_CURRENCY_EARNED", "null", 42) +
                      R"(,"event_params":{"amount":"5","type":"jewel","K":"2","price":"1.5"}}])")
      << "compact, the event's value over the fixed one, reserved and empty keys dropped";

  // Through the facade: the 23 common parameters first, then the event's own.
  FA::ZorvEvent::RemoveAllCustomFixedValue();
  oak::ZorvEventManager::SendAppEventHardCurrencyEarned(5, "Shop", "coin_1");
  FA::ZorvEvent::FlushBuffer();
  Advance(0.1);
  const auto params = Batches().back()[0]["event_params"];
  // The fixed values were removed just before, so they cannot add to this count of 29.
  EXPECT_EQ(params.size(), 23u + 6u);
  EXPECT_EQ(params.begin().key(), "user_id");
  EXPECT_EQ(params["amount"], "5");
  EXPECT_EQ(params["type"], "jewel");
}

TEST_F(WireTest, AKilledProcessLosesNoBufferedEventAndSendsNoneTwice) {
  Ready();
  // Offline, the events cannot be posted and have to wait in the buffer.
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
  server.reset();  // no other thread while the child is forked
  const std::optional<int> killed = RunInChildUntilSignal([&] {
    Record(5, "kept");
    eng().Step(0.016);  // the frame ends: the buffer is in the data folder
    Record(3, "lost");  // recorded in the frame that never ends
    // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to write the
    // buffer.
    std::raise(SIGKILL);
  });
  ASSERT_EQ(killed, SIGKILL);
  auto text = engine::Files::ReadText(engine::DataFolder::PathOf(FA::ZorvEvent::kBufferFile));
  ASSERT_TRUE(text);
  auto kept = nlohmann::json::parse(*text);
  // Only the five from the finished frame; the three recorded after it never reached the file.
  ASSERT_EQ(kept.size(), 5u);

  // The next run: the kept events leave once.
  eng().Reset();
  StartServer();
  // Copied now because the reset before the third run would lose them; they are installed again
  // there.
  const oak::AnalyticsSettings s = oak::AnalyticsSettings::Current();
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  FA::ZorvEvent::AppEventInitialize();
  Advance(1.2);
  ASSERT_EQ(Batches().size(), 1u);
  std::vector<std::string> names;
  const auto batch = Batches()[0];
  for (const auto& r : batch) names.push_back(r["event_name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"kept0", "kept1", "kept2", "kept3", "kept4"}));
  // An empty array on disk is what keeps the next run from posting the same events again.
  EXPECT_EQ(nlohmann::json::parse(*engine::Files::ReadText(engine::DataFolder::PathOf(FA::ZorvEvent::kBufferFile))),
            nlohmann::json::array())
      << "the batch left the file before it was posted";
  eng().Reset();
  oak::AnalyticsSettings::Install(s);
  FA::ZorvEvent::AppEventInitialize();
  Advance(2.0);
  // The server has stayed up since the second run, so the count of one is that run's batch.
  EXPECT_EQ(Batches().size(), 1u) << "a third run sends nothing again";
}

TEST_F(WireTest, FirstLoginFlags) {
  using FA::UIDManager;
  struct Step {
    int64_t uid;
    const char* version;
    bool uidFirst, deviceFirst, uidVersionFirst, deviceVersionFirst;
  };
  // The steps build on each other. The uid flags compare with the previous login only, so 7 coming
  // back after 8 is first again; the device flags remember each uid seen here, so for them it is
  // not. The last step changes only the version, which raises just the two version flags.
  const Step steps[] = {
      {7, "0.1.0", true, true, true, true},   {7, "0.1.0", false, false, false, false},
      {8, "0.1.0", true, true, true, true},   {7, "0.1.0", true, false, true, false},
      {7, "0.2.0", false, false, true, true},
  };
  for (const Step& s : steps) {
    // Edits a copy of the current info so that only the version differs between steps.
    engine::DeviceInfo info = engine::Device::Info();
    info.appVersion = s.version;
    engine::Device::SetInfo(info);
    UIDManager::SetUID(s.uid);
    SCOPED_TRACE(std::to_string(s.uid) + " " + s.version);
    EXPECT_EQ(UIDManager::IsUIDFirstLogin, s.uidFirst);
    EXPECT_EQ(UIDManager::IsDeviceFirstLogin, s.deviceFirst);
    EXPECT_EQ(UIDManager::IsUIDVersionFirstLogin, s.uidVersionFirst);
    EXPECT_EQ(UIDManager::IsDeviceVersionFirstLogin, s.deviceVersionFirst);
  }
  EXPECT_EQ(FA::LanguageHelper::CodeOf(42), "zz");
  EXPECT_EQ(FA::LanguageHelper::CodeOf(43), "en");
  EXPECT_EQ(FA::LanguageHelper::CodeOf(40), "zh-cn");
}

}  // namespace
}  // namespace oaktest
