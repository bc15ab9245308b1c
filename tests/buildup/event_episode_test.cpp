// The shipped event episode in the booted lobby: it starts for a player past the first episode,
// its card in the selection's event tab counts down and enters its own city, its objects cost
// their sheet prices, and when its time is up the lobby goes back to the player's town and the
// card shows it expired.
#include <gtest/gtest.h>

#include "buildup/popup_select_episode.h"
#include "data/localizing_string_manager.h"
#include "data/server_data_table.h"
#include "engine/platform/clock.h"
#include "engine/platform/date_time.h"
#include "shell/popup_manager.h"
#include "tests/buildup/buildup_fixture.h"

namespace {

using oak::BuildUpManager;
using oak::PopupType;

class EventEpisode : public oaktest::BuildUpTest {
 protected:
  void TearDown() override {
    engine::Clock::Reset();
    BuildUpTest::TearDown();
  }
  static oak::PopupManager* Popups() { return oak::PopupManager::Existing(); }
  static bool Shown(const engine::Ref<engine::GameObject>& r) { return r.Get() && r.Get()->activeInHierarchy(); }
  static oak::PopupSelectEpisode* OpenSelection(oak::SelectEpisodeType tab) {
    oak::PopupSelectEpisode::CurrentEpisodeType = tab;
    auto popup = Popups()->Create<oak::PopupSelectEpisode>(PopupType::PopupSelectEpisode);
    if (oak::PopupSelectEpisode* p = popup.Get()) p->SetBlocking(false, true).BaseOpen();
    return popup.Get();
  }
};

TEST_F(EventEpisode, TheShippedEventStartsIsEnteredFromItsCardAndExpires) {
  engine::Clock::UseManual(engine::DateTime::FromParts(2027, 3, 1, 12, 0, 0)->UnixMs());
  // A player on episode 2: the lobby starts the event and announces it.
  Player().CurrentEpisodeNo = 2;
  Player().PlayingEpisodeNo = 2;
  engine::ObscuredPrefs::SetBool("002-Started", false);
  ToCity();
  ASSERT_EQ(BuildUpManager::GetEventEpisodeCount(), 1) << "one event episode ships";
  const oak::PacketDataSpecEpisode* row = oak::ServerDataTable::Instance()->GetEpisode(10001);
  ASSERT_TRUE(row);
  EXPECT_EQ(BuildUpManager::GetEpisodeBundleName(10001), "ep-10001");
  EXPECT_TRUE(Player().IsPlayingEventEpisode);
  EXPECT_EQ(Player().CurrentEventEpisodeNo, 10001);
  EXPECT_EQ(BuildUpManager::EpisodeNo, 2);
  EXPECT_TRUE(Shown(City()->ButtonEnterEventEpisode));
  EXPECT_FALSE(Shown(City()->ButtonExitEventEpisode));
  auto* info = dynamic_cast<oak::PopupEventEpisodeInfo*>(
      Popups()->listOpenedPopupObject.empty() ? nullptr : Popups()->listOpenedPopupObject.back().Get());
  ASSERT_TRUE(info) << "the new event's popup";
  EXPECT_EQ(info->episodeNo, 10001);
  EXPECT_EQ(info->ImageEpisodeBG.Get()->sprite(), "ep_10001_title.png") << "its pictures ship with it";
  EXPECT_EQ(info->TextRemainTime.Get()->text(), "4D 00H");
  // Its OK opens the selection on the event tab.
  info->OnEventOK();
  RunFrames(60);
  auto* sel = dynamic_cast<oak::PopupSelectEpisode*>(Popups()->listOpenedPopupObject.back().Get());
  ASSERT_TRUE(sel);
  EXPECT_EQ(oak::PopupSelectEpisode::CurrentEpisodeType, oak::SelectEpisodeType::Event);
  oak::ItemsSelectEpisode* card = sel->dicEventItems[10001].Get();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->TextTitle.Get()->text(), row->GetLocalizedTitle());
  EXPECT_TRUE(Shown(card->ButtonEnter));
  EXPECT_TRUE(Shown(card->TextRemainEventTime->gameObject()));
  EXPECT_FALSE(Shown(card->ObjExpired));
  engine::Clock::UseManual(engine::DateTime::FromParts(2027, 3, 4, 12, 0, 1)->UnixMs());
  RunFrames(2);
  EXPECT_EQ(card->TextRemainEventTime.Get()->text(), "23:59:59") << "the last day counts in seconds";
  Shoot("event_card.png");

  // Entering: the event's own city, the way back and the countdown bar.
  card->OnPressEnter();
  ASSERT_TRUE(RunUntil([] { return BuildUpManager::EpisodeNo == 10001 && !City()->IsLoadingEpisode(); }, 3));
  EXPECT_EQ(City()->episodePrefab->gameObject()->name(), "ep-10001");
  EXPECT_EQ(Player().PlayingEpisodeNo, 10001);
  EXPECT_TRUE(Shown(City()->ButtonExitEventEpisode));
  EXPECT_TRUE(Shown(City()->SliderEventEpisodeRemainTime));
  EXPECT_FALSE(Shown(City()->ButtonEnterEventEpisode));
  SkipDialogs();
  // Its objects cost their sheet prices.
  Player().SetSoftCoin(1000);
  ASSERT_TRUE(Build(0));
  SkipDialogs();
  ASSERT_TRUE(Build(1));
  EXPECT_EQ(Player().SoftCoin(), 1000 - 300);
  EXPECT_EQ(BuildUpManager::GetSavedBuildIndex(10001, 1), 1);
  SkipDialogs();
  Shoot("event_city.png");

  // Time is up while its city is shown: the expired popup, and its close takes the lobby back
  // to the player's town.
  engine::Clock::UseManual(engine::DateTime::FromParts(2027, 3, 5, 12, 0, 1)->UnixMs());
  RunFrames(3);
  EXPECT_FALSE(Player().IsPlayingEventEpisode);
  ASSERT_EQ(Popups()->CurrentPopupType, PopupType::PopupEventEpisodeInfoExpired);
  EXPECT_FALSE(Shown(City()->ButtonExitEventEpisode));
  auto* expired = dynamic_cast<oak::PopupEventEpisodeInfo*>(Popups()->CurrentPopup.Get());
  ASSERT_TRUE(expired);
  EXPECT_EQ(expired->episodeNo, 10001);
  expired->OnEventClose();
  ASSERT_TRUE(RunUntil([] { return BuildUpManager::EpisodeNo == 2 && !City()->IsLoadingEpisode(); }, 3));
  EXPECT_EQ(Player().PlayingEpisodeNo, 2);

  // Its card now shows it expired, with no way in.
  sel = OpenSelection(oak::SelectEpisodeType::Event);
  ASSERT_TRUE(sel);
  RunFrames(30);
  card = sel->dicEventItems[10001].Get();
  ASSERT_TRUE(card);
  EXPECT_TRUE(Shown(card->ObjExpired));
  EXPECT_FALSE(Shown(card->ButtonEnter));
  EXPECT_FALSE(Shown(card->TextRemainEventTime->gameObject()));
}

TEST_F(EventEpisode, NoEventForAPlayerStillOnTheFirstEpisode) {
  ToCity();
  EXPECT_FALSE(Player().IsPlayingEventEpisode);
  EXPECT_EQ(Player().CurrentEventEpisodeNo, 0);
  EXPECT_FALSE(Shown(City()->ButtonEnterEventEpisode));
}

}  // namespace
