// The build-up's rules on small cities: the price table, names and keys, which build buttons are
// offered, paying and linked builds, what Apply refuses, and episode completion.
#include <gtest/gtest.h>

#include "buildup/episode_prefab.h"
#include "data/server_data_table.h"
#include "engine/platform/clock.h"
#include "engine/platform/prefs.h"
#include "tests/buildup/city_fixture.h"

namespace {

using oak::BuildUpManager;
using oak::EpisodePrefab;
using oaktest::TestObject;

// Checks the city's build rules by setting coins, episode numbers and saved variants, showing a
// city of one to four objects, and then building through UpdateUserEpisodeData or through the
// drop, the variant menu and Apply. Outcomes are read back from the player's coins, the saved
// keys, the button states and the sprites. Saved variants have to be written before Show, because
// the city takes them up as it loads. Player data, tables and the manager are shared objects, so
// the tests that loop over cases set up their values again in each round. The later fixtures cover
// the start of an event episode and its expiry on a manual clock.
class BuildUpRules : public oaktest::CityTest {
 protected:
  static BuildUpManager* City() { return BuildUpManager::Existing(); }
};

TEST(BuildUpPrice, TheRuleGivesTheWorkedPrices) {
  // Object 0 is free in episode 1 but costs 700 in episode 2, and a price does not simply rise
  // with the index: objects 1, 2 and 3 of episode 1 cost 490, 510 and 500.
  struct Case {
    int episode, index, price;
  } cases[] = {{1, 0, 0},     {1, 1, 490},    {1, 2, 510}, {1, 3, 500},   {3, 4, 840}, {11, 1, 1170},
               {15, 5, 1320}, {20, 10, 1480}, {2, 0, 700}, {14, 2, 1290}, {1, 12, 560}};
  for (const Case& c : cases)
    EXPECT_EQ(EpisodePrefab::GetProbPrice(c.episode, c.index), c.price) << c.episode << "/" << c.index;
}

// Numbers are padded to three digits and longer ones are kept whole, so 7 gives "007" and 1200
// stays "1200". Saved keys are built from this text, so a change in the padding would lose the
// builds players already have. Event episodes begin at 10001, and their order is the number less
// 10000.
TEST(BuildUpNames, EpisodeTextsKeysAndFileNames) {
  EXPECT_EQ(BuildUpManager::GetEpisodeFormatStringName(7), "007");
  EXPECT_EQ(BuildUpManager::GetEpisodeFormatStringName(45), "045");
  EXPECT_EQ(BuildUpManager::GetEpisodeFormatStringName(1200), "1200");
  EXPECT_EQ(BuildUpManager::GetEpisodeFormatStringName(10002), "10002");
  EXPECT_EQ(BuildUpManager::ObjectKey(7, 12), "007-12");
  EXPECT_EQ(BuildUpManager::GetTitleImageFileName(12), "ep_012_title.png");
  EXPECT_EQ(BuildUpManager::GetTitleImageFileName(10003), "ep_10003_title.png");
  EXPECT_EQ(BuildUpManager::GetClientImageFileName2(3), "ep_003_client_2.png");
  EXPECT_TRUE(BuildUpManager::IsEventEpisode(10001));
  EXPECT_FALSE(BuildUpManager::IsEventEpisode(10000));
  EXPECT_EQ(BuildUpManager::ChangeToEventEpisodeOrder(10001), 1);
  EXPECT_EQ(BuildUpManager::GetEventEpisodeNo(2), 10002);
}

// The fixture's bundle gives its objects a price of 7, which a normal episode would ignore in
// favour of the price rule.
TEST_F(BuildUpRules, EventPricesComeFromTheSheetEvenWhenZero) {
  Show(10001, {{1, 1}, {2, 2}});
  EXPECT_EQ(EpisodePrefab::GetProbPrice(10001, 1), 7);
  // Changes the row of the city already on show. The next price query has to see it, and has to
  // take 0 as a real price rather than as a missing one that falls back to the rule.
  City()->episodePrefab.Get()->GetData(2)->table.price = 0;
  EXPECT_EQ(EpisodePrefab::GetProbPrice(10001, 2), 0);
}

// At most three buttons are offered, taken from the unbuilt objects by lowest build order. In the
// second case the orders 4, 1, 3, 2 of objects 1 to 4 give 2, 4, 3; once object 2 is built, object
// 1 moves up into the free place. An unbuilt object 0 is offered alone, even with build order 9.
TEST_F(BuildUpRules, TheOfferingRule) {
  struct Case {
    const char* what;
    std::vector<TestObject> objects;
    std::vector<std::pair<int, int>> saved;  // object, variant
    std::vector<int> offered;
  };
  const Case cases[] = {
      {"the site first, whatever the order", {{0, 9}, {1, 0}, {2, 1}}, {}, {0}},
      {"three lowest build orders", {{1, 4}, {2, 1}, {3, 3}, {4, 2}}, {}, {2, 4, 3}},
      {"built ones make room", {{1, 4}, {2, 1}, {3, 3}, {4, 2}}, {{2, 1}}, {4, 3, 1}},
      {"equal orders in authored order", {{3, 1}, {1, 1}, {2, 1}, {4, 1}}, {}, {3, 1, 2}},
      {"a gated object is skipped", {{1, 1, {3}}, {2, 2}, {3, 3}}, {}, {2, 3}},
      {"all gated: the first unbuilt anyway", {{1, 1, {2}}, {2, 2, {1}}}, {}, {1}},
      {"entries of 0 or below are ignored", {{1, 1, {0, -1}}, {2, 2}}, {}, {1, 2}},
      {"site built: the rest", {{0, 0}, {1, 1}}, {{0, 1}}, {1}},
  };
  int episode = 40;
  for (const Case& c : cases) {
    // The cases run as episodes 41 to 48, so a variant saved for one case is not found under the
    // keys of another.
    ++episode;
    for (auto [o, v] : c.saved) Save(episode, o, v);
    Show(episode, c.objects);
    EXPECT_EQ(Offered(), c.offered) << c.what;
    // The offered list and the buttons on screen are separate state, so both are checked: a button
    // outside the list has to be switched off.
    for (auto& [idx, ref] : City()->dicBuildButtons) {
      const bool offered = std::find(c.offered.begin(), c.offered.end(), idx) != c.offered.end();
      EXPECT_EQ(ref.Get()->gameObject()->activeSelf(), offered) << c.what << ": button " << idx;
    }
  }
}

// Object 1 links to object 2, and the 0 in its link list matches no object of this city. The purse
// goes from 2000 to 1310 once, and stays there through the linked build and the later change of
// variant.
TEST_F(BuildUpRules, AFirstBuildPaysOnceAndBuildsItsLinksForFree) {
  Player().SetSoftCoin(2000);
  BuildUpManager* m = Show(2, {{1, 1, {}, {2, 0}}, {2, 2}, {3, 3}});
  ASSERT_TRUE(m->UpdateUserEpisodeData(1, 2));
  EXPECT_EQ(Player().SoftCoin(), 2000 - 690) << "episode 2 object 1 costs 690";
  EXPECT_EQ(BuildUpManager::GetSavedBuildIndex(2, 1), 2);
  EXPECT_EQ(BuildUpManager::GetSavedBuildIndex(2, 2), 2) << "the linked object takes the same variant";
  EXPECT_EQ(m->dicUserEpisodeData[2], 2);
  // Object 2 was built through the link without its own button being used, so that button has to
  // go as well.
  EXPECT_FALSE(m->GetBuildButton(2)->gameObject()->activeSelf());

  // A new variant later: free, and no copy onto the already built link.
  ASSERT_TRUE(m->UpdateUserEpisodeData(1, 3));
  EXPECT_EQ(Player().SoftCoin(), 1310);
  EXPECT_EQ(BuildUpManager::GetSavedBuildIndex(2, 1), 3);
  EXPECT_EQ(BuildUpManager::GetSavedBuildIndex(2, 2), 2);

  // Saved on disk with the payment, before any show.
  engine::Prefs::SaveAll();
  EXPECT_EQ(engine::ObscuredPrefs::GetInt("002-1", 0), 3);
}

// A bundle object has three variants, numbered from 1, so 0, 4 and -1 fall just outside the range
// or below it. The purse starts at 689 because object 1 costs 690.
TEST_F(BuildUpRules, ApplyRefusesBadVariantsUnbuiltTouchesAndAnEmptyPurse) {
  Player().SetSoftCoin(689);
  BuildUpManager* m = Show(2, {{1, 1}, {2, 2}});
  for (int bad : {0, 4, -1}) EXPECT_FALSE(m->UpdateUserEpisodeData(1, bad)) << bad;
  EXPECT_FALSE(m->UpdateUserEpisodeData(9, 1)) << "no such object";
  // One coin short at the drop: the message, the button stays open, nothing taken.
  oak::BuildButtonEvent* b = m->GetBuildButton(1);
  b->OnPressBuildButton();
  EXPECT_FALSE(b->OnDrop());
  EXPECT_TRUE(b->opened);
  EXPECT_EQ(Player().SoftCoin(), 689);
  // The balance checked again at Apply: spent elsewhere between the drop and Apply.
  Player().SetSoftCoin(690);
  // Exactly the price is enough: with 690 coins the drop is accepted. The drop itself takes no
  // coins, which is why the balance can still change before Apply.
  ASSERT_TRUE(b->OnDrop());
  RunFrames(20);
  oak::UIEpisodeSelectObjectMenu* menu = m->episodeSelectObjectMenu.Get();
  ASSERT_TRUE(menu->IsShow());
  Player().SetSoftCoin(100);
  menu->OnPressApply();
  EXPECT_EQ(Player().SoftCoin(), 100) << "never below 0, never taken without the build";
  EXPECT_EQ(BuildUpManager::GetSavedBuildIndex(2, 1), 0);
  // A refused Apply also has to undo the preview, leaving the plot's base picture on the object.
  EXPECT_EQ(m->episodePrefab.Get()->GetData(1)->target.Get()->sprite(), m->episodePrefab.Get()->GetData(1)->baseImage);
  // A touch on an unbuilt object opens nothing.
  m->OnPressObject(2);
  EXPECT_FALSE(menu->IsShow());
}

TEST_F(BuildUpRules, CancellingANewBuildShowsThePlotAgainAndTakesNothing) {
  Player().SetSoftCoin(5000);
  BuildUpManager* m = Show(2, {{1, 1}, {2, 2}});
  ASSERT_TRUE(m->GetBuildButton(1)->OnDrop());
  RunFrames(20);
  oak::UIEpisodeSelectObjectMenu* menu = m->episodeSelectObjectMenu.Get();
  // Toggling only previews variant 3. Nothing is saved or paid until Apply, so Cancel has just the
  // picture and the button to restore.
  menu->OnToggleObject(3);
  menu->OnPressCancel();
  RunFrames(30);
  oak::EpisodePrefabData* d = m->episodePrefab.Get()->GetData(1);
  EXPECT_EQ(d->target.Get()->sprite(), d->baseImage);
  EXPECT_EQ(Player().SoftCoin(), 5000);
  EXPECT_TRUE(m->GetBuildButton(1)->gameObject()->activeSelf()) << "offered again";
  // A built object's variant change, cancelled: its saved variant again.
  ASSERT_TRUE(m->UpdateUserEpisodeData(1, 2));
  m->OnPressObject(1);
  menu->OnToggleObject(3);
  // Variants count from 1 but the images list counts from 0, so variant 3 is images[2] and the
  // saved variant 2 is images[1].
  EXPECT_EQ(d->target.Get()->sprite(), d->images[2]);
  menu->OnPressCancel();
  EXPECT_EQ(d->target.Get()->sprite(), d->images[1]);
}

// Each case builds a city of two objects. The first build must leave the episode open and the
// second must end it, and the reward is marked as pending rather than paid out at that moment.
TEST_F(BuildUpRules, CompletingEpisodes) {
  struct Case {
    const char* what;
    int episode;
    int currentEpisode;
    bool event;
    int wantCurrent;
    bool wantAllCleared;
  } cases[] = {
      {"the current episode opens the next once", 2, 2, false, 3, false},
      {"an older episode opens nothing", 1, 3, false, 3, false},
      {"the last episode sets all cleared", oak::ServerDataTable::MAX_EPISODE, oak::ServerDataTable::MAX_EPISODE, false,
       oak::ServerDataTable::MAX_EPISODE, true},
      {"an event episode ends as cleared", 10001, 2, true, 2, false},
  };
  for (const Case& c : cases) {
    Player().SetSoftCoin(100000);
    // The player record outlives the round, so the progress left by the case before is overwritten
    // here. For an event, its number has to be set before StartEventEpisode is called.
    Player().CurrentEpisodeNo = c.currentEpisode;
    Player().AllClearedEpisode = false;
    if (c.event) {
      Player().CurrentEventEpisodeNo = c.episode;
      Player().StartEventEpisode();
    }
    const std::string text = BuildUpManager::GetEpisodeFormatStringName(c.episode);
    BuildUpManager* m = Show(c.episode, {{1, 1}, {2, 2}});
    ASSERT_TRUE(m->UpdateUserEpisodeData(1, 1)) << c.what;
    EXPECT_FALSE(BuildUpManager::IsEpisodeEnded(c.episode)) << c.what;
    ASSERT_TRUE(m->UpdateUserEpisodeData(2, 1)) << c.what;
    EXPECT_TRUE(BuildUpManager::IsEpisodeEnded(c.episode)) << c.what;
    EXPECT_TRUE(engine::ObscuredPrefs::GetBool(text + "-RewardPending", false)) << c.what;
    EXPECT_EQ(Player().CurrentEpisodeNo, c.wantCurrent) << c.what;
    EXPECT_EQ(Player().AllClearedEpisode, c.wantAllCleared) << c.what;
    // Ending the event city also stops event play, while the normal episode number stays at 2.
    if (c.event) { EXPECT_FALSE(Player().IsPlayingEventEpisode) << c.what; }
    // A new variant or a new showing changes nothing more.
    ASSERT_TRUE(m->UpdateUserEpisodeData(2, 3));
    // Both objects are still saved as built, so this showing meets a complete city again.
    // Completion must not run twice, or the first case would move on from episode 3 to 4.
    Show(c.episode, {{1, 1}, {2, 2}});
    EXPECT_EQ(Player().CurrentEpisodeNo, c.wantCurrent) << c.what;
  }
}

// Save writes the variants directly and skips UpdateUserEpisodeData, so the completion that
// normally follows a build has not run. It has to be caught up when the city loads.
TEST_F(BuildUpRules, ACityBuiltInAnEarlierRunIsCompletedOnItsNextShowingButNotItsFirst) {
  Player().CurrentEpisodeNo = 2;
  Save(2, 1, 1);
  Save(2, 2, 3);
  // With seen as false, Show leaves the "-Started" key unwritten, which makes this a first visit.
  // The second Show writes the key, and only then does the episode end.
  Show(2, {{1, 1}, {2, 2}}, /*seen=*/false);
  EXPECT_FALSE(BuildUpManager::IsEpisodeEnded(2)) << "the first showing completes nothing";
  Show(2, {{1, 1}, {2, 2}});
  EXPECT_TRUE(BuildUpManager::IsEpisodeEnded(2));
  EXPECT_EQ(Player().CurrentEpisodeNo, 3);
}

// The pending flag alone decides the grant; no city is shown here. The first call returns the six
// rewards of episode 1 and pays 1000 soft coins and 50 coins, and a second call finds the flag
// cleared and pays nothing.
TEST_F(BuildUpRules, PendingRewardsAreGrantedOnceAndCleared) {
  Player().SetSoftCoin(0);
  Player().SetCoin(0);
  engine::ObscuredPrefs::SetBool("001-RewardPending", true);
  std::vector<oak::RewardItemData> got = BuildUpManager::GrantPendingEpisodeRewards();
  EXPECT_EQ(got, BuildUpManager::GetEpisodeRewards(1));
  EXPECT_EQ(got.size(), 6u);
  EXPECT_EQ(Player().SoftCoin(), 1000);
  EXPECT_EQ(Player().Coin(), 50);
  EXPECT_TRUE(BuildUpManager::GrantPendingEpisodeRewards().empty());
  EXPECT_EQ(Player().SoftCoin(), 1000);
  EXPECT_EQ(BuildUpManager::GetEpisodeRewards(7).size(), 10u);
  EXPECT_EQ(BuildUpManager::GetEpisodeRewards(10002).back(),
            oak::RewardItemData(oak::ServerItemIndex::UnlimitHeartHour, 1));
  EXPECT_EQ(BuildUpManager::GetEpisodeRewards(10002)[8], oak::RewardItemData(oak::ServerItemIndex::SoftCoin, 3000));
}

}  // namespace

namespace {

// Needs no city on show, since starting an event depends only on the tables and the player's
// progress.
class EventEpisodeStart : public oaktest::CityTest {};

TEST_F(EventEpisodeStart, AnEventEpisodeStartsOnlyWhenTheTablesHoldIt) {
  // This is a reference to the live table, so the erase and the later insert take effect for the
  // manager at once. Removing 10001 first makes the opening refusal certain.
  auto& episodes = oak::ServerDataTable::Instance()->m_dicTableEpisode;
  episodes.erase(10001);
  oak::PlayerDataManager& p = Player();
  p.CurrentEpisodeNo = 2;
  p.CurrentEventEpisodeNo = 0;
  p.IsPlayingEventEpisode = false;
  EXPECT_FALSE(BuildUpManager::StartNextEventEpisode()) << "no event city in the tables";
  EXPECT_FALSE(p.IsPlayingEventEpisode);
  EXPECT_EQ(p.CurrentEventEpisodeNo, 0);

  oak::PacketDataSpecEpisode row;
  row.episode = 10001;
  row.episode_bundle_id = 10001;
  episodes[10001] = row;
  p.CurrentEpisodeNo = 1;
  EXPECT_FALSE(BuildUpManager::StartNextEventEpisode()) << "not before episode 2";
  p.CurrentEpisodeNo = 2;
  EXPECT_TRUE(BuildUpManager::StartNextEventEpisode());
  EXPECT_TRUE(p.IsPlayingEventEpisode);
  EXPECT_EQ(p.CurrentEventEpisodeNo, 10001);
  EXPECT_FALSE(BuildUpManager::CanStartNextEventEpisode()) << "one runs";
  p.EndEventEpisode(false);
  // Both reasons hold at this point, so this line does not tell which of them caused the refusal.
  EXPECT_FALSE(BuildUpManager::CanStartNextEventEpisode()) << "no 10002 in the tables, and 72 hours to wait";
}

}  // namespace

namespace {

class EventEpisodeExpiry : public oaktest::CityTest {
 protected:
  engine::ManualClock* clock_ = nullptr;
  void StartEvent() {
    // The manual clock has to be in place before StartEventEpisode, so that the event's time runs
    // on the clock the tests advance.
    clock_ = &engine::Clock::UseManual(1'800'000'000'000);
    Player().CurrentEpisodeNo = 2;
    Player().CurrentEventEpisodeNo = 10001;
    Player().StartEventEpisode();
  }
  // An empty reference counts as not shown, so a button that was removed and one that was switched
  // off give the same answer.
  static bool Shown(const engine::Ref<engine::GameObject>& r) { return r.Get() && r.Get()->activeSelf(); }
};

// The player is in normal city 2 while the event runs. After 97 hours the event is over, and the
// frames that follow let the city notice it without leaving episode 2.
TEST_F(EventEpisodeExpiry, ExpiringBehindANormalCityHidesTheEventButtonsOnly) {
  StartEvent();
  BuildUpManager* m = Show(2, {{1, 1}});
  EXPECT_TRUE(Shown(m->ButtonEnterEventEpisode));
  clock_->Advance(engine::TimeSpan::FromHours(97));
  RunFrames(2);
  EXPECT_FALSE(Player().IsPlayingEventEpisode);
  EXPECT_FALSE(Shown(m->ButtonEnterEventEpisode));
  EXPECT_EQ(BuildUpManager::EpisodeNo, 2);
}

TEST_F(EventEpisodeExpiry, ExpiringInItsOwnCityGoesBackToTheNormalCity) {
  StartEvent();
  // The player's record has to name the event city as well as the manager, because expiry is
  // expected to set both back to 2.
  Player().PlayingEpisodeNo = 10001;
  BuildUpManager* m = Show(10001, {{1, 1}, {2, 2}});
  EXPECT_TRUE(Shown(m->ButtonExitEventEpisode));
  EXPECT_TRUE(Shown(m->SliderEventEpisodeRemainTime));
  Player().SetSoftCoin(100);
  ASSERT_TRUE(m->UpdateUserEpisodeData(1, 1));
  EXPECT_EQ(Player().SoftCoin(), 93) << "the event sheet's price";
  // One of two objects is built, so the bar stands at 0.5.
  EXPECT_FLOAT_EQ(m->SliderEventEpisodeFill.Get()->fillAmount(), 0.5f) << "built objects / all objects";
  clock_->Advance(engine::TimeSpan::FromHours(97));
  // Going back loads another city, which takes several frames. The number alone may change before
  // loading is done, so the wait asks for both.
  ASSERT_TRUE(
      RunUntil([] { return BuildUpManager::EpisodeNo == 2 && !BuildUpManager::Existing()->IsLoadingEpisode(); }, 3));
  EXPECT_EQ(Player().PlayingEpisodeNo, 2);
  EXPECT_FALSE(Shown(m->ButtonExitEventEpisode));
}

}  // namespace
