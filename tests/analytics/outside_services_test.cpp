// The attribution adapter, the consent gate, the crash reporter and the older in-game client.
#include <set>
#include <stdexcept>

#include "analytics/fernwick_zorv_event.h"
#include "analytics/log_reporter_to_parse.h"
#include "analytics/manager_idfa.h"
#include "analytics/mmp_connect_manager.h"
#include "engine/core/game_object.h"
#include "engine/platform/prefs.h"
#include "shell/coroutine_utils.h"
#include "tests/analytics/maker_fixture.h"

namespace oaktest {
namespace {

using oak::AttributionSdk;
using oak::MMPBase;
using oak::MMPConnectManager;
using oak::Fernwick::IDFA::ManagerIDFA;

// One token for each slot from 0 to 7, with the slot number as its last digit, so a tracked token
// tells which slot was used.
const std::vector<std::string> kTokens = {"aaaaa0", "aaaaa1", "aaaaa2", "aaaaa3",
                                          "aaaaa4", "aaaaa5", "aaaaa6", "aaaaa7"};

// Throws only after a frame, so the exception comes out of the running task and not out of the
// call that starts it. The ö checks how the reporter treats text that is not ASCII.
engine::Task<> Throws() {
  co_await engine::NextFrame();
  throw std::runtime_error("Löst: bad thing");
}

class OutsideTest : public MakerTest {
 protected:
  // Starts from the current settings so that the fixture's server address is kept, and installs
  // them before Init(). A second call puts a new token list to use, as the short-list check below
  // needs.
  void WithTokens(std::vector<std::string> tokens) {
    oak::AnalyticsSettings s = oak::AnalyticsSettings::Current();
    s.attribution_event_tokens = std::move(tokens);
    s.attribution_app_token = "secretapptok";
    oak::AnalyticsSettings::Install(s);
    MMPConnectManager::Init();
  }
};

TEST_F(OutsideTest, AttributionSlotsAndTheirGuards) {
  MMPConnectManager::SendEvent(MMPBase::EventName::ShopVisit);
  EXPECT_TRUE(AttributionSdk::Current().Tracked().empty());
  EXPECT_TRUE(LogContains("before the adapter was made")) << "an event before Init is dropped, not a crash";

  WithTokens(kTokens);
  // Level 21 uses slot 0, 41 slot 1 and 81 slot 3, while 22 is no milestone and sends nothing. The
  // second 21 is sent again: repeats are not filtered here.
  for (int gid : {21, 21, 22, 41, 81}) MMPConnectManager::SendLevelClear(gid);
  EXPECT_EQ(AttributionSdk::Current().Tracked(), (std::vector<std::string>{"aaaaa0", "aaaaa0", "aaaaa1", "aaaaa3"}));
  const auto& start = AttributionSdk::Current().calls().lines().front();
  EXPECT_EQ(start["what"], "Start");
  EXPECT_EQ(start["appTokenLength"], 12) << "the app token is recorded by its length only";

  // A short token list: the missing slots go nowhere.
  WithTokens({"bbbbb0", "bbbbb1"});
  // Session is slot 7, beyond the end of a list of two, so it is only logged. LevelClear41 is slot
  // 1 and still gets through, which makes bbbbb1 the last token tracked.
  MMPConnectManager::SendEvent(MMPBase::EventName::Session);
  MMPConnectManager::SendEvent(MMPBase::EventName::LevelClear41);
  EXPECT_EQ(AttributionSdk::Current().Tracked().back(), "bbbbb1");
  EXPECT_TRUE(LogContains("no event token is set for slot 7"));
}

TEST_F(OutsideTest, PurchaseRevenueAndItsGuards) {
  // Asks for the current SDK on each call and picks out the revenue lines, since the same record
  // also holds other calls such as Start.
  auto revenues = [] {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& line : AttributionSdk::Current().calls().lines())
      if (line.value("what", "") == "TrackRevenue") out.push_back(line);
    return out;
  };
  MMPConnectManager::TrackPurchaseRevenue(4.99, "USD", "receipt-text");
  EXPECT_TRUE(revenues().empty()) << "before Init: dropped";
  WithTokens(kTokens);
  // Init has run now, but the purchase token is a separate setting from the slot list and is still
  // empty, so this call is dropped for a different reason than the first.
  MMPConnectManager::TrackPurchaseRevenue(4.99, "USD", "receipt-text");
  EXPECT_TRUE(revenues().empty());
  EXPECT_TRUE(LogContains("no purchase event token is set"));
  oak::AnalyticsSettings s = oak::AnalyticsSettings::Current();
  s.attribution_purchase_token = "purch1";
  // No second Init() follows: the purchase token is read from the settings in force when the
  // purchase is tracked.
  oak::AnalyticsSettings::Install(s);
  MMPConnectManager::TrackPurchaseRevenue(1234.5, "EUR", "receipt-text");
  const auto r = revenues();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]["token"], "purch1");
  EXPECT_EQ(r[0]["revenue"], "1234.5") << "invariant decimals";
  EXPECT_EQ(r[0]["currency"], "EUR");
  EXPECT_EQ(r[0]["receiptLength"], 12) << "the receipt is recorded by its length only";
  // Searches the whole line, so the receipt text may not turn up under any other key either.
  EXPECT_EQ(r[0].dump().find("receipt-text"), std::string::npos);
}

TEST_F(OutsideTest, ASessionWhileTheSdkStartsGoesFiveSecondsLaterOnce) {
  WithTokens(kTokens);
  // The SDK stays disabled for the rest of the test. The delayed event is therefore tracked after
  // its wait even though the SDK has not been enabled by then.
  AttributionSdk::Current().SetEnabled(false);
  MMPConnectManager::SendEvent(MMPBase::EventName::Session);
  EXPECT_TRUE(AttributionSdk::Current().Tracked().empty());
  // At 60 frames a second this is four seconds, just short of the delay; the two seconds after it
  // go past five.
  RunFrames(60 * 4);
  EXPECT_TRUE(AttributionSdk::Current().Tracked().empty());
  RunFrames(60 * 2);
  EXPECT_EQ(AttributionSdk::Current().Tracked(), std::vector<std::string>{"aaaaa7"});
  // Ten more seconds would show a second send if the delayed one repeated itself.
  RunFrames(60 * 10);
  EXPECT_EQ(AttributionSdk::Current().Tracked().size(), 1u);
}

TEST_F(OutsideTest, TheConsentCallbackIsAlwaysAnswered) {
  struct Case {
    const char* name;
    bool instance;
    bool ios14;
    // Empty when the server gave no answer; 0 means that the prompt is switched off.
    std::optional<int> status;
    oak::TrackingConsent::Status platform;
    bool answer;
    bool askedPlatform;
  };
  using S = oak::TrackingConsent::Status;
  // The answer is yes unless the platform is really asked and refuses. The rows that pair Denied
  // with a yes prove that the platform's status is not used when an earlier condition already
  // settles the matter.
  const Case cases[] = {
      {"no instance", false, true, 1, S::Authorized, true, false},
      {"no consent on this platform", true, false, 1, S::Denied, true, false},
      {"no server answer", true, true, std::nullopt, S::Denied, true, false},
      {"prompt switched off", true, true, 0, S::Denied, true, false},
      {"authorised", true, true, 1, S::Authorized, true, true},
      {"not authorised", true, true, 1, S::Denied, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng().Reset();
    ManagerIDFA* m = nullptr;
    if (c.instance) {
      m = engine::GameObject::Create("idfa")->Add<ManagerIDFA>();
      m->isIos14 = c.ios14;
      if (c.status) m->resIdfa = oak::Fernwick::IDFA::ResIDFA{1, "oak", *c.status};
    }
    oak::TrackingConsent::Current().SetStatus(c.platform);
    int calls = 0;
    // Starts as the opposite of the expected answer, so a callback that is never called cannot
    // pass by chance.
    bool got = !c.answer;
    ManagerIDFA::ShowIDFA([&](bool yes) {
      ++calls;
      got = yes;
    });
    // No frame is stepped in between, so the callback must have run before ShowIDFA returned, and
    // exactly once.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, c.answer);
    EXPECT_EQ(!oak::TrackingConsent::Current().calls().lines().empty(), c.askedPlatform);
  }
}

TEST_F(OutsideTest, ConsentTextsAndTheServerSwitch) {
  auto* m = engine::GameObject::Create("idfa")->Add<ManagerIDFA>();
  // The title appears twice on purpose, to show which row is used, and there is no column for
  // French, to show the fallback to US.
  ASSERT_TRUE(m->ImportLocalizedText(
      R"({"localizedTemp":[{"IndexName":"IDFA_POPUP_TITLE","US":"Allow","KR":"허용","DE":"Erlauben"},)"
      R"({"IndexName":"IDFA_POPUP_TITLE","US":"second"}]})"));
  m->langType = engine::SystemLanguage::French;
  EXPECT_EQ(m->GetIdfaLocalText("IDFA_POPUP_TITLE"), "Allow") << "the first row wins; French reads the US column";
  m->langType = engine::SystemLanguage::German;
  EXPECT_EQ(m->GetIdfaLocalText("IDFA_POPUP_TITLE"), "Erlauben");
  // A key without a row comes back as the key itself, not as an empty text.
  EXPECT_EQ(m->GetIdfaLocalText("IDFA_POPUP_DESC"), "IDFA_POPUP_DESC");

  oak::AnalyticsSettings s = oak::AnalyticsSettings::Current();
  s.common_server = server->Url("/common-server/");
  s.cross_promotion_app_code = "app7";
  oak::AnalyticsSettings::Install(s);
  m->stuidoID = "FW";
  struct Reply {
    const char* body;
    bool present;
  };
  // The same component takes all three replies in turn. The first one fills resIdfa, so the empty
  // body and the array must each leave it empty and not keep the old answer.
  for (Reply r : {Reply{R"({"id":3,"app_name":"oak","status":1})", true}, Reply{"", false}, Reply{"[1]", false}}) {
    Script("/common-server/common/ios_idfa_status", {{200, r.body}});
    m->StartTask(m->ReqCheckGameServer());
    Advance(0.2);
    EXPECT_EQ(m->resIdfa.has_value(), r.present) << r.body;
  }
  // The studio id and app code travel as request parameters, so both had to be set before the
  // request task was started.
  const auto seen = server->RequestsTo("/common-server/common/ios_idfa_status");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].Param("studio_id"), "FW");
  EXPECT_EQ(seen[0].Param("app_key"), "app7");
}

TEST_F(OutsideTest, TheCrashReporterSendsEachExceptionOnce) {
  oak::AnalyticsSettings s = oak::AnalyticsSettings::Current();
  s.crash_report_server = server->Url("/parse/");
  s.crash_report_app_id = "APPID0123456789";
  s.crash_report_api_key = "RESTKEY0123456789";
  oak::AnalyticsSettings::Install(s);
  // Asked for after the settings are installed, so that the server address and keys are in place
  // when the first log line arrives.
  oak::LogReporterToParse* r = oak::LogReporterToParse::instance();
  ASSERT_TRUE(r);
  // Warnings and errors reach the log as well but must not be posted; only exceptions are.
  engine::Log::Warning("a warning");
  engine::Log::Error("an error");
  Advance(0.2);
  EXPECT_TRUE(server->RequestsTo("/parse/1/classes/CrashReport").empty());

  oak::FernWick::Coroutine::CoroutineUtils::StartCoroutine(Throws());
  Advance(0.2);
  const auto seen = server->RequestsTo("/parse/1/classes/CrashReport");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Header("X-Parse-Application-Id"), "APPID0123456789");
  EXPECT_EQ(seen[0].Header("X-Parse-REST-API-Key"), "RESTKEY0123456789");
  auto j = nlohmann::json::parse(seen[0].body);
  // The ö takes two bytes in UTF-8 yet becomes a single question mark, so the replacement goes by
  // character and not by byte.
  EXPECT_EQ(j["ExceptionLog"], "Exception [Task] L?st: bad thing\n") << "non-ASCII as question marks";
  EXPECT_EQ(j["AppVersion"], "0.1.0");
  EXPECT_EQ(j["CCID"], "");
  for (const auto& line : LogLines(engine::LogType::Log))
    EXPECT_EQ(line.find("RESTKEY0123456789"), std::string::npos) << "the key is never logged";

  Advance(2.0);
  EXPECT_EQ(server->RequestsTo("/parse/1/classes/CrashReport").size(), 1u) << "once";
  // Handed straight to the reporter. Having sent one exception must not stop it from sending the
  // next.
  r->CaptureLog("second", "stack", engine::LogType::Exception);
  Advance(0.2);
  EXPECT_EQ(server->RequestsTo("/parse/1/classes/CrashReport").size(), 2u) << "each exception its own record";
}

// This ZorvEvent is a different class from the one in oak::FernWick::Analytics that the fixture
// uses: it keeps no buffer, and each report is a post of its own with a single JSON object as the
// body.
TEST_F(OutsideTest, TheOlderClientPostsOneRecordPerReport) {
  using oak::fernwick::analytics::ZorvEvent;
  ZorvEvent::ReportProgress(3);
  Advance(0.2);
  EXPECT_EQ(server->RequestCount(), 0u) << "nothing before Initialize";
  ZorvEvent::Initialize("tok-1", "dev-a");
  // The second call replaces the token and user id for later reports, and sends its own
  // user_engagement. With the purchase that makes three posts.
  ZorvEvent::Initialize("tok-2", "dev-b");
  ZorvEvent::ReportInAppPurchase("o-9", "coin_1", "EUR", "4,99", "rcpt");
  Advance(0.2);
  // The posts run side by side: look them up by name.
  std::multiset<std::string> engagementTokens;
  nlohmann::json purchase;
  size_t posts = 0;
  for (const auto& q : server->RequestsTo("/analytics/index.php")) {
    auto j = nlohmann::json::parse(q.body);
    ++posts;
    if (j["event_name"] == "user_engagement") {
      engagementTokens.insert(j["token"].get<std::string>());
      EXPECT_EQ(j["event_params"], "") << "an empty text, not an object";
    }
    if (j["event_name"] == "inapp_purchase") purchase = j;
  }
  EXPECT_EQ(posts, 3u);
  EXPECT_EQ(engagementTokens, (std::multiset<std::string>{"tok-1", "tok-2"})) << "sent at each Initialize";
  // Stays null if no purchase record was found, and this stops the test before the fields are
  // read.
  ASSERT_TRUE(purchase.is_object());
  EXPECT_EQ(purchase["token"], "tok-2");
  EXPECT_EQ(purchase["custom_user_id"], "dev-b") << "the second Initialize's user id";
  EXPECT_EQ(purchase["event_params"]["currency_price"], "4,99") << "the price exactly as given";
  // Initializing twice must still leave Instance() as the component that a search of the scene
  // finds.
  EXPECT_EQ(engine::GameObject::FindFirstActive<ZorvEvent>(), ZorvEvent::Instance());
}

}  // namespace
}  // namespace oaktest
