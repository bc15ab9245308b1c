// The city's reports, read back from the analytics stand-ins: a build refused for want of soft
// coins, a cancelled variant menu, a first build, a change of variant and the build that ends
// the episode; and a story dialog read line by line, then one skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analytics/app_event_manager.h"
#include "buildup/episode_prefab.h"
#include "buildup/popup_dialog.h"
#include "data/server_data_table.h"
#include "tests/buildup/buildup_fixture.h"
#include "tests/buildup/city_fixture.h"
#include "tests/support/sent_events.h"

namespace {

using oak::BuildUpManager;
using oaktest::Names;

// Plays builds and story dialogs, then reads the reports back from the data directory and compares
// their names, order and values. Two streams are checked, the mobile events and the maker events,
// and they do not record the same steps. CityEvents works on a small test city, while StoryEvents
// boots the real lobby and puts its own dialog rows into the live table. Maker events have to be
// recorded before the actions under test, and the order of those actions fixes the order of the
// expected reports.
class CityEvents : public oaktest::CityTest {
 protected:
  void SetUp() override {
    CityTest::SetUp();
    oaktest::RecordMakerEvents();
    // The box is static and would carry values over from an earlier test, so it is emptied before
    // the reports are made.
    oak::AppEventManager::m_TempBox = oak::AppEventTempBox{};
  }
};

TEST_F(CityEvents, BuildsAndRefusedBuildsAreReported) {
  Player().SetSoftCoin(5000);
  Player().CurrentEpisodeNo = 2;
  BuildUpManager* m = Show(2, {{1, 1}, {2, 2}});
  // Prices are asked for rather than written in, so this test follows a change of the price rule
  // and checks only that the reports agree with it.
  const int price1 = oak::EpisodePrefab::GetProbPrice(2, 1);
  const int price2 = oak::EpisodePrefab::GetProbPrice(2, 2);
  ASSERT_GT(price1, 0);

  // One soft coin short at the drop.
  Player().SetSoftCoin(price1 - 1);
  oak::BuildButtonEvent* b = m->GetBuildButton(1);
  b->OnPressBuildButton();
  EXPECT_FALSE(b->OnDrop());
  // Enough: the variant menu opens and is cancelled.
  Player().SetSoftCoin(5000);
  ASSERT_TRUE(b->OnDrop());
  RunFrames(20);
  oak::UIEpisodeSelectObjectMenu* menu = m->episodeSelectObjectMenu.Get();
  ASSERT_TRUE(menu->IsShow());
  menu->OnPressCancel();
  // The first build, a change of its variant, and the build that ends the episode.
  ASSERT_TRUE(m->UpdateUserEpisodeData(1, 2));
  ASSERT_TRUE(m->UpdateUserEpisodeData(1, 3));
  ASSERT_TRUE(m->UpdateUserEpisodeData(2, 1));
  RunFrames(2);

  const auto mobile = oaktest::MobileEvents(dataDir().str());
  EXPECT_EQ(
      Names(mobile, {"BUILD_PROB", "BUILD_PROB_FAILED"}),
      (std::vector<std::string>{"BUILD_PROB_FAILED", "BUILD_PROB_FAILED", "BUILD_PROB", "BUILD_PROB", "BUILD_PROB"}));
  // A cancelled menu is reported under the same name as a refused drop; only FAILED_REASON tells
  // them apart.
  const auto failed = oaktest::Named(mobile, "BUILD_PROB_FAILED");
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(failed[0].Value("FAILED_REASON"), "InsufficientSoftCoin");
  EXPECT_EQ(failed[0].Value("PROB_PRICE"), std::to_string(price1));
  EXPECT_EQ(failed[0].Value("EP_INDEX"), "2");
  EXPECT_EQ(failed[1].Value("FAILED_REASON"), "UserCancel");

  struct Build {
    const char* object;
    const char* variant;
    const char* changed;
    int before, after;
    const char* continuous;
    const char* last;
  };
  const int afterFirst = 5000 - price1;
  // The middle row is the change of variant: its balance is the same before and after, and the
  // continuous count stays at 1. The count reaches 2 only when object 2 is built, which is also
  // the last object of the episode.
  const Build builds[] = {
      {"1", "2", "0", 5000, afterFirst, "1", "0"},
      {"1", "3", "1", afterFirst, afterFirst, "1", "0"},
      {"2", "1", "0", afterFirst, afterFirst - price2, "2", "1"},
  };
  const auto built = oaktest::Named(mobile, "BUILD_PROB");
  ASSERT_EQ(built.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Build& w = builds[i];
    EXPECT_EQ(built[i].Value("PROB_INDEX"), w.object);
    EXPECT_EQ(built[i].Value("VARIATION_INDEX"), w.variant);
    EXPECT_EQ(built[i].Value("IS_CHANGED"), w.changed);
    EXPECT_EQ(built[i].Value("PLAYER_SOFT_COIN_BALANCE_BEFORE_EVENT"), std::to_string(w.before));
    EXPECT_EQ(built[i].Value("PLAYER_SOFT_COIN_BALANCE_AFTER_EVENT"), std::to_string(w.after));
    EXPECT_EQ(built[i].Value("CONTINUOUS_BUILD_COUNT"), w.continuous);
    EXPECT_EQ(built[i].Value("IS_EP_LAST_PROB"), w.last);
  }

  const auto maker = oaktest::MakerEvents(dataDir().str());
  // The change of variant adds an EPISODE_PASS with no SOFT_CURRENCY_SPENT before it. For the last
  // build, EPISODE_OPEN comes ahead of that build's own spending and pass.
  EXPECT_EQ(Names(maker, {"SOFT_CURRENCY_SPENT", "EPISODE_PASS", "EPISODE_OPEN"}),
            (std::vector<std::string>{"SOFT_CURRENCY_SPENT", "EPISODE_PASS", "EPISODE_PASS", "EPISODE_OPEN",
                                      "SOFT_CURRENCY_SPENT", "EPISODE_PASS"}))
      << "the change of variant is free; the last build opens the next episode";
  const auto spent = oaktest::Named(maker, "SOFT_CURRENCY_SPENT");
  ASSERT_EQ(spent.size(), 2u);
  EXPECT_EQ(spent[0].Value("amount"), std::to_string(price1));
  EXPECT_EQ(spent[0].Value("at"), "episode2");
  EXPECT_EQ(spent[0].Value("at_detail"), "2");
  const auto passed = oaktest::Named(maker, "EPISODE_PASS");
  ASSERT_EQ(passed.size(), 3u);
  // Entry 1 is the free change of variant. Its gold_amount still equals the price of object 1,
  // although no coins were taken for it.
  EXPECT_EQ(passed[1].Value("gold_amount"), std::to_string(price1));
  EXPECT_EQ(passed[1].Value("deco_step"), "1");
  EXPECT_EQ(passed[1].Value("prob_id"), "3");
  EXPECT_EQ(Player().CurrentEpisodeNo, 3);
}

class StoryEvents : public oaktest::BuildUpTest {
 protected:
  // The row belongs to the episode on show at the time of the call, so the city must be loaded
  // first. Ids are 100 plus the sequence, which gives the 101 and 102 looked for in the reports.
  static oak::PacketDataSpecDialog Row(int idx, int seq, const std::string& talker, const std::string& en) {
    oak::PacketDataSpecDialog r;
    r.id = 100 + seq;
    r.episode = BuildUpManager::EpisodeNo;
    r.object_idx = idx;
    r.sequence = seq;
    r.talker = talker;
    r.position = "LEFT";
    r.en = en;
    return r;
  }
  // Rows already held for this episode and object are removed first, so the dialog has just the
  // lines given here. Returns null when the manager opens no dialog, or when the top popup is not
  // one.
  oak::PopupDialog* Open(int idx, std::vector<oak::PacketDataSpecDialog> rows) {
    auto& table = oak::ServerDataTable::Instance()->m_listTableEpisodeDialog;
    table.erase(std::remove_if(table.begin(), table.end(),
                               [&](const oak::PacketDataSpecDialog& r) {
                                 return r.episode == BuildUpManager::EpisodeNo && r.object_idx == idx;
                               }),
                table.end());
    table.insert(table.end(), rows.begin(), rows.end());
    if (!City()->CheckAndOpenDialog(idx)) return nullptr;
    return Dialog();
  }
};

TEST_F(StoryEvents, ReadLinesAndASkipAreReported) {
  ToCity();
  oaktest::RecordMakerEvents();
  RunFrames(1);
  // Booting and closing the opening dialogs can leave reports of their own. The counts taken here
  // let the test cut those off and look only at what follows.
  const size_t mobileBefore = oaktest::MobileEvents(dataDir().str()).size();
  const size_t makerBefore = oaktest::MakerEvents(dataDir().str()).size();
  oak::PopupDialog* d = Open(7, {Row(7, 1, "CLIENT", "One."), Row(7, 2, "MAIN_1", "Two, a longer line.")});
  ASSERT_TRUE(d);
  RunFrames(60 + 90);  // the blinds, then the short first line typed
  ASSERT_FALSE(d->IsTyping());
  d->OnTouchThis();  // read: on to the second line
  // The position counts from 0, so 1 is the second line, whose row has sequence 2. STORY_SEQUENCE
  // in the reports counts the same way.
  ASSERT_EQ(d->currentSequence, 1);
  RunFrames(60);
  d->OnPressSkipButton();
  d->OnPressSkipButton();  // a second press while it closes is not a second skip of the story
  RunFrames(90);

  const auto all = oaktest::MobileEvents(dataDir().str());
  const std::vector<oaktest::SentEvent> mobile(all.begin() + static_cast<long>(mobileBefore), all.end());
  const auto flow = oaktest::Named(mobile, "USER_STORY_FLOW");
  // One entry is for the line that was read and one for the skip; the second press adds none here.
  ASSERT_EQ(flow.size(), 2u);
  EXPECT_EQ(flow[0].Value("STORY_INDEX"), "7");
  EXPECT_EQ(flow[0].Value("STORY_SEQUENCE"), "0");
  EXPECT_EQ(flow[0].Value("USED_SKIP_BTN"), "NO");
  EXPECT_EQ(flow[1].Value("STORY_SEQUENCE"), "1");
  EXPECT_EQ(flow[1].Value("USED_SKIP_BTN"), "YES");
  EXPECT_EQ(flow[1].Value("KEEPED_STORY_TIME").find(','), std::string::npos) << "invariant decimals";

  const auto allMade = oaktest::MakerEvents(dataDir().str());
  const std::vector<oaktest::SentEvent> maker(allMade.begin() + static_cast<long>(makerBefore), allMade.end());
  // Unlike the mobile stream, this one holds two DIALOG_SKIP entries after the two presses.
  EXPECT_EQ(Names(maker, {"STATE_INFO", "DIALOG_PASS", "DIALOG_SKIP"}),
            (std::vector<std::string>{"STATE_INFO", "DIALOG_PASS", "DIALOG_SKIP", "DIALOG_SKIP"}));
  const auto pass = oaktest::Named(maker, "DIALOG_PASS");
  ASSERT_EQ(pass.size(), 1u);
  EXPECT_EQ(pass[0].Value("prob_id"), "7");
  EXPECT_EQ(pass[0].Value("dailog_id"), "101");
  EXPECT_EQ(pass[0].Value("talker"), "CLIENT");
  EXPECT_EQ(oaktest::Named(maker, "DIALOG_SKIP")[0].Value("dailog_id"), "102");
}

}  // namespace
