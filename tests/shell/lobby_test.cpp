// The lobby as a player reaches it: the automatic popups of a show in their order (and the
// arrangement that keeps the important ones once the city's first object is built), the
// support-gift request on the first show only, and the settings popup whose switches outlive a
// restart and whose support link escapes what it carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics/analytics_sink.h"
#include "analytics/app_event_manager.h"
#include "analytics/fernwick_analytics.h"
#include "buildup/build_up_manager.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/platform/clock.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "engine/platform/reachability.h"
#include "engine/pool/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "level/game_main.h"
#include "level/level_popup_templates.h"
#include "level/popup_game_start.h"
#include "online/game_server.h"
#include "online/recording_game_server_transport.h"
#include "shell/app_service_settings.h"
#include "shell/device_call_log.h"
#include "shell/popup_manager.h"
#include "shell/popup_setting.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_first_load.h"
#include "shell/scene_lobby.h"
#include "shell/ui_manager.h"
#include "shop/iap_manager.h"
#include "shop/store_catalogue.h"
#include "tests/support/engine_fixture.h"

namespace {

using oak::PopupType;

// Boots the game through its real scene flow into the lobby and compares what a player would meet
// (popups, buttons, stored switches, recorded requests and reports) with expected values. The
// shared fixture registers light popup templates and the scenes, then goes from the first scene by
// way of the title to the lobby, with a hook in between for changing loaded data. Much of the
// state is static (clock, reachability, player data, the analytics box), so tests set what the
// first show reads before the lobby loads and put back what would leak. The last groups check
// links, country codes and the order of outside services.
struct StandIn {
  PopupType type;
  int priority;
  bool important;
};
// The popups a show may open, as plain stand-ins with their arrangement values.
constexpr StandIn kStandIns[] = {
    {PopupType::PopupWinningStreakInfo, 2, true},
    {PopupType::PopupEventEpisodeInfoEnter, 1, false},
    {PopupType::PopupUserVIPWelcome, 3, true},
    {PopupType::PopupUpdateMigration, 4, true},
    {PopupType::Popup1stHappyAnniversaryDailyBonus, 0, true},
};

class LobbyTest : public oaktest::EngineTest {
 protected:
  // The base set-up comes first because the later calls register into the engine it prepares.
  // Templates and scenes must be registered before a boot, since loading the lobby looks them up
  // by name.
  void SetUp() override {
    EngineTest::SetUp();
    engine::EventSystem::EnsureExists();
    // The list holds two parallel vectors: a type at index i belongs to the template name at index
    // i. Keep the pushes paired, or the types after a gap would open the wrong popup.
    engine::Templates::Register(oak::PopupManager::kPopupListTemplate, [](engine::GameObject& root) {
      auto* list = root.Add<oak::PopupList>();
      for (const StandIn& s : kStandIns) {
        list->listPopupType.push_back(s.type);
        // The name is built from the enum's number, exactly as in the registration loop below.
        // Changing one without the other leaves the list pointing at a template that does not
        // exist.
        list->listPopupObject.push_back("LobbyTest" + std::to_string(static_cast<int>(s.type)));
      }
      list->listPopupType.push_back(PopupType::PopupSetting);
      list->listPopupObject.push_back(oak::PopupSetting::kTemplate);
      list->listPopupType.push_back(PopupType::PopupGameStart);
      list->listPopupObject.push_back(oak::level_popup_template::kGameStart);
    });
    for (const StandIn& s : kStandIns) {
      // The builder copies its entry, so a popup gets its own priority and importance whenever the
      // template is made into an object, long after this loop has ended.
      engine::Templates::Register("LobbyTest" + std::to_string(static_cast<int>(s.type)),
                                  [s](engine::GameObject& root) {
                                    engine::EnsureRectTransform(&root);
                                    auto* p = root.Add<oak::Popup>();
                                    engine::GameObject* view = engine::CreateUIObject("MainView", &root);
                                    view->Add<engine::Image>();
                                    // There is no prefab to wire the view, so the builder makes
                                    // one and assigns it by hand.
                                    p->MainView = view;
                                    p->PriorityAtLobby = s.priority;
                                    p->ImportantPriorityAtLobby = s.important;
                                  });
    }
    oak::SceneFirstLoad::RegisterScenes();
  }
  // The anniversary event runs only inside its dates.
  static void InAnniversaryWeek() {
    // Call this before BootToLobby, because the first show already decides on the event by this
    // clock. The manual clock stays in force until TearDown resets it.
    engine::Clock::UseManual(0, 0).SetLocal(
        *engine::DateTime::FromParts(2021, 8, 20, 12, 0, 0, 0, engine::DateTimeKind::Local));
  }
  // Clock and reachability are process-wide, so a manual date or a Verified status would otherwise
  // carry over into the next test. This also runs in the middle of a test that loops over whole
  // boots.
  void TearDown() override {
    engine::Clock::Reset();
    engine::Reachability::Reset();
    EngineTest::TearDown();
  }

  // Null until the boot has made the manager, which is why the wait conditions test the pointer
  // before they use it.
  oak::SceneControlManager* flow() { return oak::SceneControlManager::Existing(); }
  oak::PopupManager* popups() { return oak::PopupManager::Existing(); }
  // The scene type alone is not enough: when the lobby is loaded again from the lobby, the type
  // already matches while the new show is still loading.
  bool InLobby() { return flow() && flow()->CurrentSceneType == oak::SceneType::Lobby && !flow()->IsLoadingScene; }
  // `beforeLobby` runs once the boot has loaded the player data and the tables.
  void BootToLobby(std::function<void()> beforeLobby = nullptr) {
    // The scene change to the lobby is requested only once the title is current. The asserts
    // return on failure, so this helper has to stay void, and a test's own asserts must still
    // guard the pointers it uses afterwards.
    eng().scenes().LoadSceneAsync(oak::SceneFirstLoad::kSceneName);
    ASSERT_TRUE(RunUntil([this] { return flow() && flow()->CurrentSceneType == oak::SceneType::Title; }, 2));
    if (beforeLobby) beforeLobby();
    flow()->LoadScene(oak::SceneType::Lobby, oak::SceneChangeEffect::Color, {0, 0, 0, 0});
    ASSERT_TRUE(RunUntil([this] { return InLobby(); }, 10));
    // Popups are opened by the show itself, so two more frames pass before a test reads the stack.
    RunFrames(2);
  }
  // Entries that are dead or waiting for destruction are skipped, so the result can be shorter
  // than the manager's list. The order is kept, and without a manager the result is empty.
  std::vector<PopupType> Stack() {
    std::vector<PopupType> out;
    if (popups())
      for (const auto& p : popups()->listOpenedPopupObject)
        if (p.IsLive() && !p->IsPendingDestroy()) out.push_back(p->popupType);
    return out;
  }
  // Conditions under which a first show opens the four stand-ins.
  void EveryPopupDue() {
    oak::ServerDataTable* t = oak::ServerDataTable::Instance();
    t->WinningStreakEventEnabled = true;
    t->WinningStreakEventStartLevel = 1;
    oak::PlayerDataManager* p = oak::PlayerDataManager::Instance();
    p->CurrentEpisodeNo = 2;
    p->CurrentEventEpisodeNo = 0;
    p->vipSystem.ServerValueVIP = true;
    p->IsFirstAppInstall = false;
    p->IsReceivedUpdateMigrationReward = false;
  }
};

// A fresh player in the anniversary's dates is in the event's first week, whose daily bonus is
// due. No event episode starts: the built-in tables hold no event city.
TEST_F(LobbyTest, AutomaticPopupsOpenInTheirOrderAndTheAnniversaryBonusWaitsForTheCity) {
  struct Case {
    const char* name;
    bool cityBuilt;
    std::vector<PopupType> stack;  // bottom first: the top one shows
  };
  // The arrangement is not a plain sort by priority. With the city built, the expected stack has
  // the priorities 2, 3, 0, 4 from bottom to top; without it the bonus drops out and 2, 3, 4
  // remain. The event episode popup appears in neither case.
  const Case cases[] = {
      {"city built: the anniversary bonus, then the arrangement",
       true,
       {PopupType::PopupWinningStreakInfo, PopupType::PopupUserVIPWelcome,
        PopupType::Popup1stHappyAnniversaryDailyBonus, PopupType::PopupUpdateMigration}},
      {"city tutorial running: no bonus on the first show, nothing arranged",
       false,
       {PopupType::PopupWinningStreakInfo, PopupType::PopupUserVIPWelcome, PopupType::PopupUpdateMigration}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case needs a first show of its own, and the previous boot has used that up and stored its
    // flags. Tearing down before setting up keeps the calls balanced with the pair the test
    // framework makes around the test.
    TearDown();
    SetUp();
    InAnniversaryWeek();
    const bool built = c.cityBuilt;
    // Written before the boot, so the first show already finds the city's state. 1 stands for
    // built, 0 for not built.
    engine::ObscuredPrefs::SetInt(oak::BuildUpManager::ObjectKey(1, 0), built ? 1 : 0);
    BootToLobby([this] { EveryPopupDue(); });
    EXPECT_EQ(Stack(), c.stack);
    // The fallback is true, so a key that was never written fails the check; only a stored false
    // passes.
    EXPECT_FALSE(engine::ObscuredPrefs::GetBool("FirstWinningStreakEventInfo", true)) << "explained once";
    ASSERT_TRUE(popups());
    EXPECT_EQ(popups()->CurrentPopupType, PopupType::PopupUpdateMigration) << "the migration popup comes last";
    // Has an effect in the first case only, since the bonus is not on the stack in the second.
    for (const auto& p : popups()->listOpenedPopupObject)
      if (p.IsLive() && p->popupType == PopupType::Popup1stHappyAnniversaryDailyBonus) {
        EXPECT_TRUE(p->DisableBackKey);
      }
  }
}

// The shop report names the way into the coin shop; each way writes it before the shop opens.
TEST_F(LobbyTest, EachWayIntoTheCoinShopIsNamedForTheShopReport) {
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  BootToLobby();
  // A started store, as the app has: the shop buttons otherwise start it and wait first.
  oak::IAPManager* iap = oak::IAPManager::Instance();
  ASSERT_TRUE(iap);
  // The store has to be in place before Initialize starts it, and the initialisation finishes some
  // frames later, hence the wait.
  iap->UseStore(oak::MakeStandInStore(""));
  iap->Initialize();
  ASSERT_TRUE(RunUntil([iap] { return iap->IsStoreInitialized; }, 2));
  // A reference to the static box, not a copy, so the checks below read what the opening code has
  // just written.
  auto& box = oak::AppEventManager::m_TempBox;
  auto* lobby = dynamic_cast<oak::SceneLobby*>(flow()->CurrentScene.Get());
  ASSERT_TRUE(lobby);
  oak::UIManager* ui = oak::UIManager::Existing();
  ASSERT_TRUE(ui && ui->ButtonCoin);
  struct Case {
    const char* name;
    std::function<void()> open;
    const char* way;
    oak::AdAccessedBy accessedBy;
  };
  const Case cases[] = {
      {"the lobby's shop button", [&] { lobby->OnPressShopCoin(); }, "Shop btn", oak::AdAccessedBy::Coin_Store_Popup},
      {"the currency bar's add button", [&] { ui->ButtonCoin->onClick.Invoke(); }, "Currency btn",
       oak::AdAccessedBy::Coin_Store_Popup},
      {"short of coins",
       [&] {
         // Set inside the action because the loop resets the box just before calling it. This way
         // in must leave the caller's value alone, while the two buttons write Coin_Store_Popup
         // themselves.
         box.adAccessedBy = oak::AdAccessedBy::Coin_Store_Automatic_Popup;
         popups()->OpenPopupShopCoin();
       },
       "Lack of coins", oak::AdAccessedBy::Coin_Store_Automatic_Popup},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The box starts from values that no case expects: an empty way, Heart and Etc. A match
    // therefore proves that this opening wrote the field, and not the case before it.
    box.ShopAccessWay.clear();
    box.coinCategory = oak::CoinCategory::Heart;
    box.adAccessedBy = oak::AdAccessedBy::Etc;
    c.open();
    RunFrames(2);
    EXPECT_EQ(box.ShopAccessWay, c.way);
    EXPECT_EQ(box.adAccessedBy, c.accessedBy);
    // Only the two buttons are expected to clear the category; for the third way it is left
    // unchecked.
    if (c.accessedBy == oak::AdAccessedBy::Coin_Store_Popup) { EXPECT_EQ(box.coinCategory, oak::CoinCategory::Null); }
    // The shop must be gone before the next case opens it again, so closing gets 30 frames.
    popups()->CloseAllPopup(true);
    RunFrames(30);
  }
}

TEST_F(LobbyTest, AFirstInstallMarksTheMigrationRewardAndShowsNoPopup) {
  oak::PlayerDataManager* p = oak::PlayerDataManager::Instance();
  // Set before the boot rather than in the hook. The reward flag goes from false to true although
  // the stack stays empty, so the lobby settles the matter without asking the player.
  p->IsFirstAppInstall = true;
  p->IsReceivedUpdateMigrationReward = false;
  BootToLobby();
  EXPECT_TRUE(oak::PlayerDataManager::Instance()->IsReceivedUpdateMigrationReward);
  EXPECT_TRUE(Stack().empty());
}

TEST_F(LobbyTest, SupportGiftsAreAskedForOnTheFirstShowOfARunOnly) {
  auto server = std::make_shared<oak::RecordingGameServerTransport>();
  // The reply is prepared and the transport installed before the boot, since the request goes out
  // during the first show. An empty notice list is a successful answer that brings no gift.
  server->Reply("user/get_user_notice", R"({"error_code":0,"data":{"user_notice":[]}})");
  oak::GameServer::SetTransport(server);
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  BootToLobby();
  EXPECT_EQ(server->RequestsTo("user/get_user_notice").size(), 1u);
  for (int i = 0; i < 2; ++i) {
    flow()->LoadScene(oak::SceneType::Lobby, oak::SceneChangeEffect::Color, {0, 0, 0, 0});
    // Right after the request the old lobby may still count as loaded, and the wait would end at
    // once. Two frames let the scene change begin.
    RunFrames(2);
    ASSERT_TRUE(RunUntil([this] { return InLobby(); }, 10));
  }
  // Three shows have now taken place, and the count is still the one request of the first.
  EXPECT_EQ(server->RequestsTo("user/get_user_notice").size(), 1u);
  // The flag is static, so it survives the scene object and tells a later lobby that it is not the
  // first of the run.
  EXPECT_FALSE(oak::SceneLobby::firstLobby);
}

// The play button opens the start popup of the current level, its play goes into the level, and
// back from a lost level the lobby offers the same level's start popup again.
TEST_F(LobbyTest, PlayOpensTheStartPopupWhosePlayEntersTheLevelAndALossComesBackToIt) {
  InAnniversaryWeek();
  BootToLobby();
  oak::SceneLobby* lobby = engine::GameObject::FindFirstActive<oak::SceneLobby>();
  ASSERT_TRUE(lobby);
  lobby->OnPressStartLevel();
  RunFrames(2);
  ASSERT_EQ(popups()->CurrentPopupType, PopupType::PopupGameStart);
  auto* start = dynamic_cast<oak::PopupGameStart*>(popups()->CurrentPopup.Get());
  ASSERT_TRUE(start);
  // The popup must carry the level the lobby works out by itself, not a fixed number, so the check
  // holds for any starting progress.
  EXPECT_EQ(start->nStartLevel, oak::SceneLobby::LevelToPlay());
  start->OnEventButtonGamePlay(false);
  ASSERT_TRUE(
      RunUntil([this] { return flow()->CurrentSceneType == oak::SceneType::Game && !flow()->IsLoadingScene; }, 15));

  // The loss is set by hand instead of being played out. It has to happen before the lobby loads,
  // because the show reads this status to decide whether to offer the level again.
  oak::GameMain::lastGamePlayStatus = oak::LastGamePlayStatus::Failed;
  flow()->LoadScene(oak::SceneType::Lobby, oak::SceneChangeEffect::Color, {0, 0, 0, 0});
  ASSERT_TRUE(RunUntil([this] { return InLobby(); }, 15));
  RunFrames(2);
  // A later show: the anniversary's daily bonus comes over it even while the city tutorial runs.
  EXPECT_EQ(Stack(), (std::vector<PopupType>{PopupType::PopupGameStart, PopupType::Popup1stHappyAnniversaryDailyBonus}))
      << "the lost level is offered again";
  // The lobby uses the status up: Failed has become NonPlay, so the next show would not take the
  // same loss for a new one.
  EXPECT_EQ(oak::GameMain::lastGamePlayStatus, oak::LastGamePlayStatus::NonPlay);
}

// A special offer that runs out while the lobby is open hides its button within a frame; its
// countdown shows the time left until then.
TEST_F(LobbyTest, AnOfferThatRunsOutHidesItsButtonWithinAFrame) {
  // Starts at the present moment, and the later jump goes through this reference. It must not be
  // used after the clock is reset.
  engine::ManualClock& clock = engine::Clock::UseManual(engine::Clock::Current().UtcNow().UnixMs());
  BootToLobby([] {
    oak::ServerDataTable::Instance()->EnableSpecialOffer = true;
    oak::PlayerDataManager* p = oak::PlayerDataManager::Instance();
    p->enableStarterPack = false;
    p->specialOfferSaveDatas.resize(1);
    p->specialOfferSaveDatas[0].AlreadyPurchased = false;
    // The end is given in local time and the jump below is made in UTC, but both measure the same
    // span: the offer ends 90 seconds from here, and moving on by 91,000 ms passes it.
    p->specialOfferSaveDatas[0].EndDateTime = engine::Clock::Current().LocalNow().AddSeconds(90);
  });
  oak::SceneLobby* lobby = engine::GameObject::FindFirstActive<oak::SceneLobby>();
  ASSERT_TRUE(lobby);
  // The button has to be visible first, otherwise finding it hidden later would prove nothing.
  ASSERT_TRUE(lobby->ObjSpecialOfferButton.Get()->activeSelf());
  EXPECT_FALSE(lobby->TextSpecialOfferRemainTime.Get()->text().empty());
  clock.SetUtcMs(clock.UtcNow().UnixMs() + 91 * 1000);
  RunFrames(1);
  EXPECT_FALSE(lobby->ObjSpecialOfferButton.Get()->activeSelf());
  engine::Clock::Reset();
}

class SettingsTest : public LobbyTest {
 protected:
  // Null when there is no popup manager or when the current popup is of another type, so callers
  // assert the result before using it.
  oak::PopupSetting* Open(oak::UIOptionButton::OptionMenuType type) {
    oak::PopupSetting::OpenFrom(type);
    RunFrames(2);
    return popups() ? dynamic_cast<oak::PopupSetting*>(popups()->CurrentPopup.Get()) : nullptr;
  }
  // Imitates a restart for the player data only. Preferences are saved, the object is destroyed
  // and one frame lets the destruction finish; Instance then makes a new object, which can know
  // the old switches only from the saved preferences. References to the old object are dead
  // afterwards.
  oak::PlayerDataManager& Restart() {
    engine::Prefs::SaveAll();
    if (auto* p = oak::PlayerDataManager::Existing()) engine::GameObject::Destroy(p->gameObject());
    RunFrames(1);
    return *oak::PlayerDataManager::Instance();
  }
};

TEST_F(SettingsTest, SwitchesChangeTheSettingsAtOnceAndOutliveARestart) {
  BootToLobby();
  oak::PopupSetting* s = Open(oak::UIOptionButton::OptionMenuType::Lobby);
  ASSERT_TRUE(s);
  // The way the popup was opened decides between two buttons: home from the lobby, quit from a
  // level.
  EXPECT_TRUE(s->buttonHome.Get()->activeSelf());
  EXPECT_FALSE(s->buttonQuit.Get()->activeSelf());
  EXPECT_FALSE(s->ToggleSoundBGMButton.Get()->isOn()) << "on means silent; the music plays";
  // A toggle that is on means the sound is off.
  s->ToggleSoundBGMButton.Get()->SetIsOn(true);
  s->ToggleSoundEffectButton.Get()->SetIsOn(true);
  s->TogglePushButton.Get()->SetIsOn(true);
  EXPECT_FALSE(oak::PlayerDataManager::Instance()->IsOnSoundBGM);
  EXPECT_FALSE(oak::PlayerDataManager::Instance()->IsOnSoundEffect);
  EXPECT_FALSE(oak::PopupSetting::IsOnPush());
  EXPECT_TRUE(s->ToggleSoundBGMButton.Get()->gameObject()->Find("Silent")->activeSelf()) << "the grey face shows";
  // Closed before the restart, so the next Open builds a popup that has to take its toggles from
  // the stored settings.
  popups()->Close();
  RunFrames(2);

  oak::PlayerDataManager& q = Restart();
  EXPECT_FALSE(q.IsOnSoundBGM);
  EXPECT_FALSE(q.IsOnSoundEffect);
  // The scene is still the lobby. The buttons follow the type passed here, not the scene that is
  // loaded.
  oak::PopupSetting* again = Open(oak::UIOptionButton::OptionMenuType::Game);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->ToggleSoundBGMButton.Get()->isOn());
  EXPECT_TRUE(again->ToggleSoundEffectButton.Get()->isOn());
  EXPECT_TRUE(again->TogglePushButton.Get()->isOn());
  EXPECT_FALSE(again->buttonHome.Get()->activeSelf()) << "from a level: quit, not home";
  EXPECT_TRUE(again->buttonQuit.Get()->activeSelf());
}

TEST_F(SettingsTest, TheSupportButtonReportsItsClickAtOnceWhetherOrNotAPortalIsSet) {
  BootToLobby();
  // Switched on by hand after the boot, so that the click events reach the buffer file that the
  // test reads.
  oak::FernWick::Analytics::ZorvEvent::Initialized = true;
  oak::FernWick::Analytics::ZorvEvent::EventState = 1;
  oak::PopupSetting* s = Open(oak::UIOptionButton::OptionMenuType::Lobby);
  ASSERT_TRUE(s);
  // Counts the help clicks in the buffer file. A missing file, or text that is not valid JSON,
  // counts as zero, because parsing runs without exceptions and a discarded result is not an
  // array.
  auto clicks = [] {
    auto text = engine::Files::ReadText(engine::DataFolder::PathOf(oak::FernWick::Analytics::ZorvEvent::kBufferFile));
    int n = 0;
    auto all = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (all.is_array())
      for (const auto& r : all) n += r.value("event_name", "") == "HELP_BUTTON_CLICKED" ? 1 : 0;
    return n;
  };
  // One frame lets earlier events reach the file. The checks then compare with this baseline, so
  // what the boot reported does not matter.
  RunFrames(1);
  const int before = clicks();
  s->OnPressSupport();
  RunFrames(1);
  EXPECT_EQ(clicks(), before + 1) << "no portal set: the click still counts";
  oak::AppServiceSettings portal;
  portal.support_portal = "https://help.example.com/portals/finder";
  oak::AppServiceSettings::Install(portal);
  s->OnPressSupport();
  RunFrames(1);
  EXPECT_EQ(clicks(), before + 2);
}

TEST_F(SettingsTest, TheLanguageSwitchLaysTheTextsOutAgainAndIsKept) {
  // Set before the boot, because the switch moves on from the current language and the test
  // expects the step from English to French.
  engine::Device::SetLanguage(engine::SystemLanguage::English);
  BootToLobby();
  oak::PopupSetting* s = Open(oak::UIOptionButton::OptionMenuType::Lobby);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->languageName.Get()->text(), "English");
  int heard = 0;
  oak::PopupSetting::OnLanguageChanged().Add([&] { ++heard; });
  s->OnPressLanguage();
  EXPECT_EQ(engine::Device::Language(), engine::SystemLanguage::French);
  EXPECT_EQ(s->languageName.Get()->text(), "Français");
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(engine::Prefs::GetString(oak::PopupSetting::kLanguageKey, ""), "French");
  // Puts the device back to English as a new run would find it, so French can come only from the
  // stored key.
  engine::Device::SetLanguage(engine::SystemLanguage::English);
  oak::PopupSetting::ApplyStoredLanguage();
  EXPECT_EQ(engine::Device::Language(), engine::SystemLanguage::French) << "the next run starts in French";
  // The language belongs to the device, not to the scene, so the test puts it back itself.
  engine::Device::SetLanguage(engine::SystemLanguage::English);
}

// Needs no scenes or popups: the link and address functions are static and work on the installed
// settings and the device data.
class ServiceLinks : public oaktest::EngineTest {};

TEST_F(ServiceLinks, TheSupportLinkEscapesEveryQueryValueAndTakesItsKeysFromTheSettings) {
  engine::DeviceInfo info = engine::Device::Info();
  const engine::DeviceInfo saved = info;
  // The name holds the characters that have a meaning in a query. Unescaped, the ampersand would
  // start a new parameter and the hash would end the query.
  info.model = "Pixel 7 & Co=1?#%";
  engine::Device::SetInfo(info);
  // Has to come before the settings are installed, as it covers the state without a portal.
  EXPECT_EQ(oak::PopupSetting::SupportLink(), "") << "no portal set: no link";
  oak::AppServiceSettings s;
  s.support_portal = "https://help.example.com/portals/finder";
  s.portal_access_key = "0123456789abcdef";
  s.portal_secret_key = "0123456789abcdef0123456789abcdef";
  oak::AppServiceSettings::Install(s);
  const std::string link = oak::PopupSetting::SupportLink();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(link.rfind("https://help.example.com/portals/finder?access_key=0123456789abcdef&secret_key=", 0), 0u)
      << link;
  // Traced: space gives %20, & gives %26, = gives %3D, ? gives %3F, # gives %23 and % gives %25.
  // The closing ampersand in the pattern shows that the value ends there.
  EXPECT_NE(link.find("&deviceModel=Pixel%207%20%26%20Co%3D1%3F%23%25&"), std::string::npos) << link;
  EXPECT_NE(link.find("&IsPayUser=NO&PlayerDaysSinceInstall="), std::string::npos) << link;
  // Letters and the signs - _ . ~ stay as they are. A slash becomes %2F, a plus %2B and a space
  // %20, not a plus.
  EXPECT_EQ(oak::PopupSetting::EscapeQueryValue("a-b_c.d~e/f+g h"), "a-b_c.d~e%2Ff%2Bg%20h");
  engine::Device::SetInfo(saved);
}

TEST_F(ServiceLinks, AddressesMustBeHttpsAndKeysMustHaveTheirForm) {
  struct Case {
    const char* name;
    oak::AppServiceSettings in;
    // The portal is judged by its stored address alone, the geolocation by whether a request
    // address can be built, which takes both a good address and a good key.
    bool portalKept, geoKept;
  };
  // The secret key is the same valid one throughout, so a case differs only in the values it
  // passes.
  auto make = [](std::string portal, std::string access, std::string geo, std::string geoKey) {
    oak::AppServiceSettings s;
    s.support_portal = std::move(portal);
    s.portal_access_key = std::move(access);
    s.portal_secret_key = "0123456789abcdef0123456789abcdef";
    s.geolocation_url = std::move(geo);
    s.geolocation_key = std::move(geoKey);
    return s;
  };
  // In the last case the access key is too short, yet the portal address is kept: a bad key does
  // not take the address with it. The geolocation key with an ampersand leaves no request address,
  // although its host is fine.
  const Case cases[] = {
      {"all good",
       make("https://p.example/portals/finder", "0123456789abcdef", "https://geo.example/json", "abcDE12345fghij"),
       true, true},
      {"plain http elsewhere",
       make("http://p.example/portals/finder", "0123456789abcdef", "http://geo.example/json", "abcDE12345fghij"), false,
       false},
      {"short key and a key with a symbol",
       make("https://p.example/portals/finder", "0123", "https://geo.example/json", "abcDE12345fghi&"), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    oak::AppServiceSettings::Install(c.in);
    const auto& s = oak::AppServiceSettings::Current();
    EXPECT_EQ(!s.support_portal.empty(), c.portalKept);
    EXPECT_EQ(!oak::UIManager::GeolocationRequestUrl().empty(), c.geoKept);
  }
  // The loop ends with a rejected key in place, so the good settings are installed again before
  // the full address is compared.
  oak::AppServiceSettings::Install(cases[0].in);
  EXPECT_EQ(oak::UIManager::GeolocationRequestUrl(), "https://geo.example/json?fields=49155&key=abcDE12345fghij");
}

TEST(Country, CodesAndLists) {
  // Blanks around the commas are ignored, and an entry must match as a whole: JP is found in "KR ,
  // JP ,US", but J is not found in "KR,JP".
  EXPECT_TRUE(oak::UIManager::ContainsCountryList("JP", "KR , JP ,US"));
  EXPECT_FALSE(oak::UIManager::ContainsCountryList("jp", "KR , JP ,US")) << "case matters";
  EXPECT_FALSE(oak::UIManager::ContainsCountryList("JP", ""));
  EXPECT_FALSE(oak::UIManager::ContainsCountryList("J", "KR,JP"));
  for (const char* good : {"JP", "us"}) EXPECT_TRUE(oak::UIManager::IsCountryCode(good)) << good;
  // A code is exactly two letters, in either case. The last entry looks right when printed but has
  // three characters because of its line break.
  for (const char* bad : {"", "J", "JPN", "J1", "../", "JP\n"}) EXPECT_FALSE(oak::UIManager::IsCountryCode(bad)) << bad;
}

}  // namespace

namespace {

// Reads the device call log, one JSON object per line, into "sdk.call" strings in file order.
// Lines that do not parse are skipped, and a log that cannot be opened gives an empty list.
std::vector<std::string> SdkCalls() {
  std::vector<std::string> out;
  std::ifstream in(oak::DeviceCallLog::Path());
  for (std::string line; std::getline(in, line);) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object()) out.push_back(j.value("sdk", "") + "." + j.value("call", ""));
  }
  return out;
}

// Analytics reports and server posts, in the order they happened.
struct Heard : oak::AnalyticsSink, oak::GameServerTransport {
  std::vector<oak::AnalyticsReport> reports;
  std::vector<std::string> posts;
  void Send(oak::AnalyticsReport report) override { reports.push_back(std::move(report)); }
  // The reply handler is dropped, so a post is never answered; the test looks only at which paths
  // were asked for.
  void Send(oak::GameServerRequest request, ReplyHandler) override { posts.push_back(request.path); }
};

TEST_F(LobbyTest, TheOutsideServicesStartInOrderAndAResumeAfterTheSessionTimeIsANewSession) {
  BootToLobby();
  std::vector<std::string> started;
  for (const std::string& c : SdkCalls())
    if (c != "local_notifications.InitChannel") started.push_back(c);
  EXPECT_EQ(started,
            (std::vector<std::string>{"push.Initialize", "push.SendTag", "crash_reports.CheckAndFixDependencies",
                                      "maker_analytics.Initialize", "review.RequestReviewFlow", "attribution.Init"}));

  // One object serves as both sink and transport. It is installed after the boot, so reports and
  // posts of the start do not enter its lists.
  auto heard = std::make_shared<Heard>();
  oak::AnalyticsSink::Install(heard);
  oak::GameServer::SetTransport(heard);
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  oak::ServerDataTable::Instance()->SessionTimeMinute = 30;
  engine::ManualClock& clock = engine::Clock::UseManual(engine::Clock::Current().UtcNow().UnixMs());
  struct Case {
    const char* name;
    int minutesAway;
    int sessionHours;  // -1: no session event
  };
  // The limit is set to 30 minutes. Ten minutes stay below it, so no session event is due; 180
  // minutes exceed it, and the event reports 180 / 60 = 3 hours.
  const Case cases[] = {{"ten minutes", 10, -1}, {"three hours", 180, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard->reports.clear();
    heard->posts.clear();
    oak::UIManager* ui = oak::UIManager::Existing();
    ASSERT_TRUE(ui);
    // Starts from the other value, so that finding Resumed proves the pause wrote it.
    oak::AppEventManager::m_TempBox.remotePushAs = oak::SessionStartedAs::Relaunched;
    ui->OnApplicationPause(true);
    EXPECT_EQ(oak::AppEventManager::m_TempBox.remotePushAs, oak::SessionStartedAs::Resumed);
    // The time away passes between pause and resume, because its length decides about the new
    // session. Three hours are 180 * 60000 = 10,800,000 ms.
    clock.SetUtcMs(clock.UtcNow().UnixMs() + int64_t{c.minutesAway} * 60000);
    ui->OnApplicationPause(false);
    int sessions = 0;
    for (const auto& r : heard->reports)
      if (r.name == "SendAppEventPlayerSessionStart") {
        ++sessions;
        EXPECT_EQ(r.Param("duration"), std::to_string(c.sessionHours));
      }
    EXPECT_EQ(sessions, c.sessionHours < 0 ? 0 : 1);
    EXPECT_EQ(std::count(heard->posts.begin(), heard->posts.end(), "game/resume"), 1) << "resume is always sent";
  }
  engine::Clock::Reset();
}

}  // namespace
