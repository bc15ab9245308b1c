// The maker analytics library against a real local server: batches, the timer, flushes,
// retries, the server's settings, offline buffering and the buffer's cap.
#include <string>

#include "engine/platform/files.h"
#include "engine/platform/prefs.h"
#include "tests/analytics/maker_fixture.h"

namespace oaktest {
namespace {

using oak::FernWick::Analytics::BufferDispatcher;
using oak::FernWick::Analytics::ZorvEvent;

// Keeps batch order, so front() is the oldest event in the batch. A record without an event_name
// gives an empty string instead of an exception, which then fails the comparison in the test.
std::vector<std::string> Names(const nlohmann::ordered_json& batch) {
  std::vector<std::string> n;
  for (const auto& r : batch) n.push_back(r.value("event_name", ""));
  return n;
}

// Ready() asks the server for no settings, so this rests on a count of 10 and a delay of one
// second, the values the settings test below finds when a reply changes nothing. Events e0 to e9
// fill the buffer and leave at once; e10 has to wait for the timer.
TEST_F(MakerTest, TenEventsLeaveAsOneBatchAndTheEleventhWithTheTimer) {
  Ready();
  Record(11);
  Advance(0.2);
  // An ASSERT, because the next lines index the list and must not run when it is empty.
  ASSERT_EQ(Batches().size(), 1u);
  EXPECT_EQ(Batches()[0].size(), 10u);
  EXPECT_EQ(Names(Batches()[0]).front(), "e0");
  Advance(1.0);
  ASSERT_EQ(Batches().size(), 2u) << "the eleventh goes within a second";
  EXPECT_EQ(Names(Batches()[1]), std::vector<std::string>{"e10"});
  Advance(2.0);
  EXPECT_EQ(Batches().size(), 2u) << "an empty buffer sends nothing";
}

TEST_F(MakerTest, FlushSendsTheBufferAtOnce) {
  Ready();
  // A flush of an empty buffer. If it posted an empty array, Batches() would count that too and
  // the size check below would fail.
  ZorvEvent::FlushBuffer();
  Record(3);
  ZorvEvent::FlushBuffer();
  // Three events are below the count and 0.05 seconds is below the delay, so only the flush can
  // have sent them.
  Advance(0.05);
  ASSERT_EQ(Batches().size(), 1u);
  EXPECT_EQ(Batches()[0].size(), 3u);
  Advance(2.0);
  EXPECT_EQ(Batches().size(), 1u) << "the timer found the buffer empty";
}

// The server keeps each request it gets, failed or not, so a retry shows up as one more batch with
// the same ten events. With the single reply 500, which repeats, a batch is posted twice and then
// given up.
TEST_F(MakerTest, ABatchIsTriedTwiceThenDropped) {
  struct Case {
    const char* name;
    std::deque<std::pair<int, std::string>> replies;
    size_t requests;
  };
  const Case cases[] = {
      {"first try fails", {{500, "no"}, {200, "{}"}}, 2},
      {"both fail", {{500, "no"}}, 2},
      {"first succeeds", {{200, "{}"}}, 1},
  };
  Ready();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script("/analytics/index.php", c.replies);
    // The server lives through all the cases and its requests add up, so each case counts from
    // here.
    const size_t before = Batches().size();
    Record(10, c.name);
    Advance(5.0);
    EXPECT_EQ(Batches().size() - before, c.requests);
    for (size_t i = before; i < Batches().size(); ++i) EXPECT_EQ(Batches()[i].size(), 10u) << "the same batch";
  }
}

TEST_F(MakerTest, TheServerSettingsAreReadClampedAndCaught) {
  struct Case {
    const char* reply;
    float delay;
    int count;
    int tries;
    int state;
  };
  // Missing or unusable fields keep their defaults: delay 1, count 10, two tries, state 1. Values
  // out of range are pulled to the nearest limit: in the third row -4 becomes 0.1, 100000 becomes
  // 100 and 0 becomes 1.
  const Case cases[] = {
      {R"({"buffer":3})", 1.0f, 3, 2, 1},
      {R"({"delay":2.5,"buffer":20,"try":3,"enabled":2})", 2.5f, 20, 3, 2},
      {R"({"delay":-4,"buffer":100000,"try":0})", 0.1f, 100, 1, 1},
      {R"({"enabled":0})", 1.0f, 10, 2, 0},
      {R"({"buffer":"many","enabled":2})", 1.0f, 10, 2, 2},  // buffer unusable: switch still applied
      {R"([1,2,3])", 1.0f, 10, 2, 1},                        // not an object: nothing changes
      {"not json", 1.0f, 10, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    eng().Reset();
    // The switch is stored and outlives a Reset, so without this the row with enabled 0 would
    // leave the later rows switched off.
    engine::Prefs::DeleteAll();
    oak::AnalyticsSettings s;
    s.analytics_server = server->Url("/analytics/");
    oak::AnalyticsSettings::Install(s);
    Script("/analytics/spec.php", {{200, c.reply}});
    ZorvEvent::AppEventInitialize();
    Advance(0.2);
    EXPECT_FLOAT_EQ(BufferDispatcher::Delay(), c.delay);
    EXPECT_EQ(BufferDispatcher::Count(), c.count);
    EXPECT_EQ(BufferDispatcher::MaxTry(), c.tries);
    EXPECT_EQ(ZorvEvent::EventState, c.state);
  }
  EXPECT_TRUE(LogContains("not a JSON object"));
}

TEST_F(MakerTest, SwitchedOffStaysOffAcrossARestartButNotForEver) {
  Script("/analytics/spec.php", {{200, R"({"enabled":0})"}});
  ZorvEvent::AppEventInitialize();
  Advance(0.2);
  ASSERT_EQ(ZorvEvent::EventState, 0);
  // Start-up can send a heartbeat before the settings reply arrives, so the check compares with
  // this count and not with zero.
  const size_t sessions = Records("session").size();
  Record(5);
  // Long enough for both the one-second buffer timer and the 60-second heartbeat to have fired.
  Advance(61.0);
  EXPECT_TRUE(Batches().empty());
  EXPECT_EQ(Records("session").size(), sessions) << "no heartbeat while off";

  // A restart whose settings request gets no answer: the stored switch governs.
  Script("/analytics/spec.php", {{500, "down"}});
  // Unlike the settings test, this keeps the Prefs, because the stored switch is what is being
  // tested.
  eng().Reset();
  oak::AnalyticsSettings s;
  s.analytics_server = server->Url("/analytics/");
  oak::AnalyticsSettings::Install(s);
  ZorvEvent::AppEventInitialize();
  Advance(0.2);
  EXPECT_EQ(ZorvEvent::EventState, 0) << "off after the restart";

  // A day later, still unanswered: the off state has lapsed.
  eng().Reset();
  oak::AnalyticsSettings::Install(s);
  // 25 hours is one hour more than the day for which the off state holds.
  clock->SetUtcMs(kNowUtcMs + 25LL * 3600 * 1000);
  ZorvEvent::AppEventInitialize();
  // Checked before any frame is stepped, so the state comes from what was stored and not from a
  // reply.
  EXPECT_EQ(ZorvEvent::EventState, 1);
  Record(10);
  Advance(0.2);
  EXPECT_EQ(Batches().size(), 1u);
}

TEST_F(MakerTest, OfflineEventsWaitAndTheBufferHasACap) {
  Ready();
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
  Record(12);
  Advance(3.0);
  EXPECT_EQ(server->RequestCount(), 0u);
  EXPECT_EQ(BufferDispatcher::Size(), 12u) << "kept while offline";
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  Advance(1.1);
  ASSERT_EQ(Batches().size(), 1u);
  // Twelve in one batch although the count is 10: the count decides when to send, not how much a
  // batch may hold.
  EXPECT_EQ(Batches()[0].size(), 12u) << "all that waited leave together";

  engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
  // The buffer is empty again here, so five events too many push out exactly c0 to c4, and c5
  // becomes the oldest.
  Record(static_cast<int>(ZorvEvent::kMaxBufferedEvents) + 5, "c");
  EXPECT_EQ(BufferDispatcher::Size(), ZorvEvent::kMaxBufferedEvents);
  EXPECT_EQ(BufferDispatcher::Dropped(), 5u);
  EXPECT_TRUE(LogContains("oldest events dropped"));
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  ZorvEvent::FlushBuffer();
  Advance(0.2);
  ASSERT_EQ(Batches().size(), 2u);
  EXPECT_EQ(Names(Batches()[1]).front(), "c5") << "the oldest were the ones dropped";
}

TEST_F(MakerTest, StartUpSendsTheSpecificationOnceDelivered) {
  Script("/analytics/index.php", {{500, "down"}});
  ZorvEvent::AppEventInitialize();
  Advance(0.3);
  // Records() counts what reached the server, so the record shows up even though the answer was
  // 500.
  EXPECT_EQ(Records("device_spec_info").size(), 1u);
  EXPECT_EQ(Records("session").size(), 1u) << "the first heartbeat goes at once";
  EXPECT_EQ(server->RequestsTo("/analytics/spec.php").size(), 1u);
  // The start counter goes up although every post to index.php failed.
  EXPECT_EQ(engine::Prefs::GetInt(ZorvEvent::kPrefAppStart, 0), 1);
  Advance(60.0);
  EXPECT_EQ(Records("session").size(), 2u) << "then every 60 seconds";

  // The device record failed: the next start sends it again, and after a success never again.
  Script("/analytics/index.php", {{200, "{}"}});
  // Start 2 sends the device record again and gets a 200, so start 3 leaves it out: two records in
  // all, over three starts.
  for (int start = 2; start <= 3; ++start) {
    eng().Reset();
    oak::AnalyticsSettings s;
    s.analytics_server = server->Url("/analytics/");
    oak::AnalyticsSettings::Install(s);
    ZorvEvent::AppEventInitialize();
    Advance(0.3);
  }
  EXPECT_EQ(Records("device_spec_info").size(), 2u);
  EXPECT_EQ(engine::Prefs::GetInt(ZorvEvent::kPrefAppStart, 0), 3);
}

}  // namespace
}  // namespace oaktest
