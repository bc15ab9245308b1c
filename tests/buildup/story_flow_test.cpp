// The story dialogs and the episode's frame in the booted lobby: line order, typing and taps,
// commands and voices, what each dialog's close starts, the intro's first-visit mark, and a
// whole episode built to its ending, rewards and the episode selection.
#include <gtest/gtest.h>

#include "buildup/animate_episode.h"
#include "buildup/popup_select_episode.h"
#include "data/server_data_table.h"
#include "engine/core/time.h"
#include "engine/platform/clock.h"
#include "engine/platform/date_time.h"
#include "engine/pool/pool.h"
#include "engine/render/skeleton_animation.h"
#include "shell/game_pools.h"
#include "shell/popup_reward_items.h"
#include "tests/buildup/buildup_fixture.h"

namespace {

using oak::BuildUpManager;
using oak::PacketDataSpecDialog;
using oak::PopupDialog;

// Drives story dialogs with rows built here, then checks what is on screen, in the saved prefs and
// in the player's balances. Row fills in one line, using its sequence as the id and placing it on
// the left; OpenDialog swaps such rows into the shared dialog table and opens them through the
// city. The tests then run frames, tap or skip, and look at what followed. An animated result
// needs frames between the action and its check. The table, the prefs and Player() are shared
// state, so tests set what a dialog's close depends on before they open it.
PacketDataSpecDialog Row(int episode, int idx, int seq, const std::string& talker, const std::string& en) {
  PacketDataSpecDialog r;
  r.id = seq;
  r.episode = episode;
  r.object_idx = idx;
  r.sequence = seq;
  r.talker = talker;
  r.position = "LEFT";
  r.en = en;
  return r;
}

class StoryFlow : public oaktest::BuildUpTest {
 protected:
  // Opens a dialog with the rows, as CheckAndOpenDialog does.
  PopupDialog* OpenDialog(int idx, std::vector<PacketDataSpecDialog> rows) {
    auto& table = oak::ServerDataTable::Instance()->m_listTableEpisodeDialog;
    // Rows the table already holds for this episode and object go first, or the shipped lines
    // would be mixed with the test's and the line counts would be off. Rows of other objects stay.
    table.erase(std::remove_if(table.begin(), table.end(),
                               [&](const PacketDataSpecDialog& r) {
                                 return r.episode == BuildUpManager::EpisodeNo && r.object_idx == idx;
                               }),
                table.end());
    table.insert(table.end(), rows.begin(), rows.end());
    // Null tells the test that nothing opened, so it can assert on it instead of reading some
    // other dialog.
    if (!City()->CheckAndOpenDialog(idx)) return nullptr;
    return Dialog();
  }
  static bool AnyEnding() { return engine::GameObject::FindFirstActive<oak::AnimateEpisodeEnding>() != nullptr; }
  static bool AnyBlueprint() { return engine::GameObject::FindFirstActive<oak::AnimateEpisodeBlueprint>() != nullptr; }
};

TEST(StoryCommands, CommandsAreFoundStrippedAndVoicesPicked) {
  const std::string line = "Wait {sound:oven:2}then go";
  std::vector<oak::SpecialCommand> cmds = PopupDialog::BuildSpecialCommandList(line);
  ASSERT_EQ(cmds.size(), 1u);
  // The group splits at its colons: the first part is the name, the rest are the values in order.
  EXPECT_EQ(cmds[0].Name, "sound");
  EXPECT_EQ(cmds[0].Values, (std::vector<std::string>{"oven", "2"}));
  EXPECT_EQ(cmds[0].Index, 5) << "the place in the line without its commands";
  EXPECT_EQ(PopupDialog::StripAllCommands(line), "Wait then go");
  EXPECT_EQ(PopupDialog::StripAllCommands("x{a}y"), "x{a}y") << "a group needs two characters";
  EXPECT_EQ(PopupDialog::BuildSpecialCommandList("a {x:y} b {open").size(), 1u) << "an open brace ends the walk";
  // The first closing brace after the opening one ends the group, so the second opening brace is
  // plain text inside it. The colon then splits off "d" as a value.
  EXPECT_EQ(PopupDialog::BuildSpecialCommandList("a {open b {c:d}")[0].Name, "open b {c") << "up to the next brace";
  EXPECT_EQ(PopupDialog::PlayCharSound("woman_ready"), 202);
  EXPECT_EQ(PopupDialog::PlayCharSound("man_ah"), 189);
  // -1 means no voice: "0", an empty name and an unknown one all give it.
  EXPECT_EQ(PopupDialog::PlayCharSound("0"), -1);
  EXPECT_EQ(PopupDialog::PlayCharSound(""), -1);
  EXPECT_EQ(PopupDialog::PlayCharSound("dog_woof"), -1);
}

TEST_F(StoryFlow, LinesGoBySequenceAndTapsCompleteThenAdvance) {
  ToCity();
  // The rows go in as 3, 1, 2, so the order checked below can come only from the dialog's own
  // sorting.
  PopupDialog* d = OpenDialog(7, {Row(1, 7, 3, "MAIN_1", "Third line."), Row(1, 7, 1, "CLIENT", "First line here."),
                                  Row(1, 7, 2, "CLIENT", "Second.")});
  ASSERT_TRUE(d);
  ASSERT_EQ(d->listDialogData.size(), 3u);
  EXPECT_EQ(d->listDialogData[0].sequence, 1);
  EXPECT_EQ(d->listDialogData[2].sequence, 3);
  RunFrames(10);
  d->OnTouchThis();  // inside the first half second
  // currentSequence is a place in the sorted list and starts at 0, while the rows' sequence starts
  // at 1. It stays 0 because a tap this early is ignored.
  EXPECT_EQ(d->currentSequence, 0);
  RunFrames(60 + 40);  // the blinds, then a few letters
  ASSERT_TRUE(d->IsTyping());
  d->OnTouchThis();
  EXPECT_FALSE(d->IsTyping()) << "a tap completes the line";
  EXPECT_EQ(d->dialogueText.Get()->text(), "First line here.");
  EXPECT_EQ(d->currentSequence, 0);
  d->OnTouchThis();
  EXPECT_EQ(d->currentSequence, 1);
  // No tap helps the second line along: these frames let it type to its end by itself.
  RunFrames(120);
  EXPECT_EQ(d->dialogueText.Get()->text(), "Second.");
}

TEST_F(StoryFlow, ClosingTheDialogMidLineStopsItsTyping) {
  ToCity();
  PopupDialog* d = OpenDialog(7, {Row(1, 7, 1, "CLIENT", "A long line that is still being typed when it goes.")});
  ASSERT_TRUE(d);
  RunFrames(90);
  // Closing a line that has finished would prove nothing, so the typing has to be under way here.
  ASSERT_TRUE(d->IsTyping());
  oak::PopupManager::Existing()->ClosePopup(d);
  RunFrames(120);  // a typing task outliving its popup would write into freed objects here
  EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(StoryFlow, EachMomentsCloseStartsWhatItCallsFor) {
  ToCity();
  // With 100 soft coins at level 1 the play tutorial is due from the start, so what holds it back
  // below is the dialog's object or the saved mark.
  Player().SetSoftCoin(100);
  Player().CurrentLevelNo = 1;
  int playTutorials = 0;
  BuildUpManager::onStartPlayTutorial = [&] { ++playTutorials; };

  // Episode 1, -1: the first build's hand.
  PopupDialog* d = OpenDialog(-1, {Row(1, -1, 1, "MAIN_1", "Hello.")});
  ASSERT_TRUE(d);
  d->OnPressSkipButton();
  RunFrames(60);
  EXPECT_TRUE(City()->isActiveTutorial);
  EXPECT_TRUE(City()->ObjTutorials[0].Get()->activeSelf());
  // The hand is put away so that this moment's tutorial does not carry over into the next one.
  City()->SetActiveTutorial(0, false);

  // Episode 1, another object, level 1 and under 500 soft coins: the play tutorial once.
  d = OpenDialog(5, {Row(1, 5, 1, "MAIN_2", "Hi.")});
  ASSERT_TRUE(d);
  d->OnPressSkipButton();
  RunFrames(60);
  // Exactly one also shows that closing the dialog of -1 above did not start it.
  EXPECT_EQ(playTutorials, 1);
  EXPECT_TRUE(engine::ObscuredPrefs::GetBool("PlayTutorial", false));
  // Level and coins are as before; only the PlayTutorial mark saved by the first start keeps the
  // second close from starting it again.
  d = OpenDialog(5, {Row(1, 5, 1, "MAIN_2", "Hi again.")});
  d->OnPressSkipButton();
  RunFrames(60);
  EXPECT_EQ(playTutorials, 1);

  // -2: the blueprint, then the dialog of -1.
  d = OpenDialog(-2, {Row(1, -2, 1, "CLIENT", "Welcome.")});
  ASSERT_TRUE(d);
  d->OnPressSkipButton();
  RunFrames(60);
  EXPECT_TRUE(AnyBlueprint());
  // The app opens this dialog itself. Its row is the "Hello." put into the table at the start of
  // the test, since opening -2 replaced only the rows of -2.
  ASSERT_TRUE(RunUntil([] { return Dialog() != nullptr; }, 8)) << "the dialog of -1 follows the blueprint";
  EXPECT_EQ(Dialog()->currentDialogData.object_idx, -1);
  Dialog()->OnPressSkipButton();
  RunFrames(60);
  // Skipping the dialog of -1 brought the hand out once more.
  City()->SetActiveTutorial(0, false);

  // 100: the ending.
  d = OpenDialog(100, {Row(1, 100, 1, "CLIENT", "Done!")});
  ASSERT_TRUE(d);
  d->OnPressSkipButton();
  EXPECT_TRUE(RunUntil([] { return AnyEnding(); }, 4));
}

TEST_F(StoryFlow, TheFirstBuildsDialogOpensTheAnniversaryCalendarWhileItsDayIsOpen) {
  ToCity();
  // A failed ASSERT returns from the test at once; the destructor puts the real clock back on that
  // way out too.
  struct ClockBack {
    ~ClockBack() { engine::Clock::Reset(); }
  } clockBack;
  auto day = [](int m, int d) {
    return *engine::DateTime::FromParts(2021, m, d, 12, 0, 0, 0, engine::DateTimeKind::Local);
  };
  engine::Clock::UseManual(0, 0).SetLocal(day(8, 20));
  oak::Save1stHappyAnniversary& event = Player().happyAnniversarySaveData;
  event.Load();
  int playTutorials = 0;
  BuildUpManager::onStartPlayTutorial = [&] { ++playTutorials; };
  struct Case {
    const char* what;
    int month, dayOfMonth;
    bool takenToday, playTutorialDue;
    bool calendar;
  };
  // The cases run in order on one save. Each has its own day, so the gift taken on the 21st does
  // not count as taken on the 22nd, where the play tutorial alone holds the calendar back.
  const Case cases[] = {
      {"the event runs and today's gift waits", 8, 20, false, false, true},
      {"today's gift was taken", 8, 21, true, false, false},
      {"the play tutorial comes first", 8, 22, false, true, false},
      {"the event is over", 10, 1, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cast is valid only because UseManual above made the current clock a manual one.
    static_cast<engine::ManualClock&>(engine::Clock::Current()).SetLocal(day(c.month, c.dayOfMonth));
    if (c.takenToday) event.RecvTodayBonus();
    // The mark is true once the play tutorial has started, hence the negation. Level 1 and 100
    // coins meet its other conditions, so in each case the mark decides.
    engine::ObscuredPrefs::SetBool("PlayTutorial", !c.playTutorialDue);
    Player().CurrentLevelNo = 1;
    Player().SetSoftCoin(100);
    // The counter runs on through all cases, so each one compares the difference.
    const int tutorialsBefore = playTutorials;
    PopupDialog* d = OpenDialog(0, {Row(1, 0, 1, "CLIENT", "Thank you!")});
    ASSERT_TRUE(d);
    d->OnPressSkipButton();
    RunFrames(60);
    oak::PopupManager* pm = oak::PopupManager::Existing();
    ASSERT_TRUE(pm);
    const bool open = pm->CurrentPopupType == oak::PopupType::Popup1stHappyAnniversaryDailyBonus;
    EXPECT_EQ(open, c.calendar);
    if (open) EXPECT_TRUE(pm->listOpenedPopupObject.back().Get()->DisableBackKey);
    EXPECT_EQ(playTutorials - tutorialsBefore, c.playTutorialDue ? 1 : 0);
    // A calendar left open would still be the current popup when the next case looks.
    pm->CloseAllPopup(false);
    RunFrames(10);
  }
}

TEST_F(StoryFlow, MainCharactersComeFromThePoolPlayTheirExpressionAndGoBack) {
  ToCity();
  // With the mark set, closing the dialog does not start the play tutorial.
  engine::ObscuredPrefs::SetBool("PlayTutorial", true);
  engine::Pool* pool = oak::PoolChar();
  ASSERT_TRUE(pool);
  const int before = pool->SpawnedCount();
  PacketDataSpecDialog happy = Row(1, 7, 1, "MAIN_1", "Great!");
  happy.expression = "HAPPY";
  PacketDataSpecDialog amazed = Row(1, 7, 2, "MAIN_2", "Wow.");
  amazed.expression = "AMAZING";
  amazed.position = "RIGHT";
  PopupDialog* d = OpenDialog(7, {happy, amazed});
  ASSERT_TRUE(d);
  RunFrames(60);
  // The references are copied out of the dialog because they are read again after it has closed. A
  // Ref gives null once its object is destroyed, which is how the last check tells pooled from
  // destroyed.
  engine::Ref<engine::GameObject> one = d->ObjMainChar1;
  ASSERT_TRUE(one.Get());
  EXPECT_TRUE(pool->IsSpawned(one.Get()));
  EXPECT_EQ(one->parent(), d->PosMainChar1LeftPos.Get()->gameObject());
  ASSERT_TRUE(one->Get<engine::SkeletonAnimation>());
  // rfind from position 0 that finds 0 is a prefix test: any animation whose name begins with
  // "Smile0" will do.
  EXPECT_EQ(one->Get<engine::SkeletonAnimation>()->currentAnimationName().rfind("Smile0", 0), 0u);

  // Leaving a line can take one tap to complete it and another to advance. The loop stops as soon
  // as the index moves, so no extra tap cuts into the second line, and six tries bound it.
  for (int i = 0; i < 6 && d->currentSequence == 0; ++i) {
    d->OnTouchThis();
    RunFrames(10);
  }
  ASSERT_EQ(d->currentSequence, 1);
  RunFrames(30);
  engine::Ref<engine::GameObject> two = d->ObjMainChar2;
  ASSERT_TRUE(two.Get());
  EXPECT_EQ(two->parent(), d->PosMainChar2RightPos.Get()->gameObject());
  const std::string anim = two->Get<engine::SkeletonAnimation>()->currentAnimationName();
  EXPECT_TRUE(anim == "Surprised" || anim == "Surprised02") << anim;
  // The first speaker stays spawned while the second one talks, so two are out.
  EXPECT_EQ(pool->SpawnedCount(), before + 2);
  Shoot("dialog_main_characters.png");

  d->OnPressSkipButton();
  RunFrames(90);
  EXPECT_EQ(pool->SpawnedCount(), before) << "both go back when the dialog closes";
  EXPECT_TRUE(one.Get() && two.Get()) << "back in the pool, not destroyed";
}

// Each client speaks with their own face: the shipped first fountain line is Tom's (the
// episode's first extra client), the bakery's first line Mrs. Hollis's.
TEST_F(StoryFlow, EachClientsLineShowsThatClientsPortrait) {
  ToCity();
  engine::ObscuredPrefs::SetBool("PlayTutorial", true);
  struct Case {
    int object;
    const char* talker;
    const char* name;
    const char* picture;
  };
  // The talker's suffix picks the picture: CLIENT_1 gives ep_001_client_1.png, plain CLIENT gives
  // ep_001_client.png. Neighbouring cases differ in client, so a portrait kept from the dialog
  // before would fail.
  const Case cases[] = {{4, "CLIENT_1", "Tom", "ep_001_client_1.png"},
                        {1, "CLIENT", "Mrs. Hollis", "ep_001_client.png"},
                        {12, "CLIENT_2", "Ada", "ep_001_client_2.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.talker);
    // Called directly, as OpenDialog would replace the shipped rows this test is about.
    ASSERT_TRUE(City()->CheckAndOpenDialog(c.object));
    PopupDialog* d = Dialog();
    ASSERT_TRUE(d);
    RunFrames(90);
    ASSERT_EQ(d->currentDialogData.talker, c.talker);
    EXPECT_EQ(d->charNameText.Get()->text(), c.name);
    ASSERT_TRUE(d->ObjClient.Get());
    EXPECT_EQ(d->ObjClient.Get()->sprite(), c.picture);
    d->OnPressSkipButton();
    RunFrames(90);
  }
}

TEST_F(StoryFlow, TheIntroMarkClearsOnlyWhenTheIntroHasBeenShown) {
  BootToLobby();
  ASSERT_TRUE(RunUntil([] { return Dialog() != nullptr; }, 5)) << "a first visit opens the intro";
  EXPECT_EQ(Dialog()->currentDialogData.object_idx, -2);
  EXPECT_TRUE(engine::ObscuredPrefs::GetBool("001-Started", true)) << "still a first visit while the intro shows";
  Dialog()->OnPressSkipButton();
  RunFrames(60);
  // A missing key reads as true here, so this passes only if false was really stored.
  EXPECT_FALSE(engine::ObscuredPrefs::GetBool("001-Started", true));
}

TEST_F(StoryFlow, AWholeEpisodeBuiltEndsWithTheRewardsAndTheSelection) {
  ToCity();
  // Enough for the 23270 the whole episode costs, with 730 left over.
  Player().SetSoftCoin(24000);
  Player().SetCoin(0);
  oak::EpisodePrefab* city = City()->episodePrefab.Get();
  ASSERT_TRUE(city);
  int spent = 0;
  // The guard ends the loop if building ever stops making progress.
  for (int guard = 0; guard < 60 && !City()->IsEveryObjectBuilt(); ++guard) {
    // The offered buttons are read afresh each round, because a build changes which ones are
    // active.
    std::vector<int> offered;
    for (auto& r : City()->listActivedButtons)
      if (r.Get()) offered.push_back(r.Get()->objectIndex);
    ASSERT_FALSE(offered.empty());
    const int index = offered.front();
    const int before = Player().SoftCoin();
    // The look cycles through 1 to 3 by index: object 4 gets 1 + 4 % 3 = 2.
    ASSERT_TRUE(Build(index, 1 + index % 3)) << "object " << index;
    spent += before - Player().SoftCoin();
    // Leaving before SkipDialogs keeps the dialog of 100 open for the checks after the loop.
    if (City()->IsEveryObjectBuilt()) break;
    SkipDialogs();
  }
  ASSERT_TRUE(City()->IsEveryObjectBuilt());
  EXPECT_EQ(spent, 23270) << "forty objects by the price rule, one flower bed free with its pair";
  EXPECT_EQ(Player().CurrentEpisodeNo, 2);
  // The rewards are marked as owed before any ending has run; granting them clears the mark
  // further down.
  EXPECT_TRUE(engine::ObscuredPrefs::GetBool("001-RewardPending", false));
  // The dialog of 100, then the ending's replay and its rewards.
  ASSERT_TRUE(RunUntil([] { return Dialog() != nullptr; }, 3));
  EXPECT_EQ(Dialog()->currentDialogData.object_idx, 100);
  Dialog()->OnPressSkipButton();
  ASSERT_TRUE(RunUntil([] { return AnyEnding(); }, 5));
  RunFrames(60 * 3);
  Shoot("city_ending_replay.png");
  ASSERT_TRUE(RunUntil(
      [] {
        oak::PopupManager* pm = oak::PopupManager::Existing();
        return pm && !pm->listOpenedPopupObject.empty() &&
               dynamic_cast<oak::PopupRewardItems*>(pm->listOpenedPopupObject.back().Get());
      },
      10));
  // 730 left after building plus the 1000 reward makes 1730.
  EXPECT_EQ(Player().SoftCoin(), 24000 - 23270 + 1000) << "granted before the popup shows them";
  EXPECT_EQ(Player().Coin(), 50);
  EXPECT_FALSE(engine::ObscuredPrefs::GetBool("001-RewardPending", false));
  Shoot("city_ending_rewards.png");
  // Closing the rewards is what brings up the episode selection.
  oak::PopupManager::Existing()->listOpenedPopupObject.back().Get()->OnEventClose();
  ASSERT_TRUE(RunUntil(
      [] {
        oak::PopupManager* pm = oak::PopupManager::Existing();
        return pm && !pm->listOpenedPopupObject.empty() &&
               dynamic_cast<oak::PopupSelectEpisode*>(pm->listOpenedPopupObject.back().Get());
      },
      5));
  RunFrames(60);
  auto* select =
      dynamic_cast<oak::PopupSelectEpisode*>(oak::PopupManager::Existing()->listOpenedPopupObject.back().Get());
  std::vector<oak::ItemsSelectEpisode*> cards = select->Cards();
  ASSERT_GE(cards.size(), 2u);
  EXPECT_EQ(cards[static_cast<size_t>(select->currentPanel)]->episodeNo, 2) << "the list opens on the next episode";
  EXPECT_TRUE(cards[0]->ObjCleared.Get()->activeSelf());
  EXPECT_EQ(cards.back()->episodeNo, 0) << "closed by the coming-soon card";
  Shoot("city_select_episode.png");
  // Entering episode 2 shows its city.
  cards[static_cast<size_t>(select->currentPanel)]->OnPressEnter();
  ASSERT_TRUE(RunUntil([] { return BuildUpManager::EpisodeNo == 2 && !City()->IsLoadingEpisode(); }, 3));
  // CurrentEpisodeNo was already 2 when the last object was built; this separate number shows that
  // entering took effect.
  EXPECT_EQ(Player().PlayingEpisodeNo, 2);
}

}  // namespace
