/*
 * Builds the title screen and runs it from the first frame to the change to the lobby. Register
 * gives Build to the scene registry under two names, and Build lays out the canvas and wires the
 * controller. Start launches CheckingAssets, which waits for the tables, moves a finished player
 * on to the next episode and picks one of two bundle loaders. The bundle lands in
 * BuildUpManager::cachedAssetbundle before the start button shows or is pressed by code.
 * retryCount steers the fallback between the loaders, and started_ limits the start to one run.
 * Code that resumes after a wait goes through an engine::Ref, since the title may be gone.
 */
#include "shell/scene_title.h"

#include <cstdio>
#include <cstdlib>

#include "analytics/app_event_manager.h"
#include "analytics/zorv_event_manager.h"
#include "buildup/build_up_manager.h"
#include "config/build_number.h"
#include "data/built_in_resources.h"
#include "data/game_data_load_manager.h"
#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "data/run_state.h"
#include "data/season_event_data.h"
#include "data/server_data_table.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/clock.h"
#include "engine/platform/date_time.h"
#include "engine/platform/prefs.h"
#include "engine/ui/button.h"
#include "online/online_services.h"
#include "shell/global_setting.h"
#include "shell/irv_manager.h"
#include "shell/popup_manager.h"
#include "shell/scene_backdrop.h"
#include "shell/scene_control_manager.h"
#include "shell/sound_sfx.h"
#include "shell/ui_manager.h"
#include "shell/ui_nodes.h"
#include "shell/ui_style.h"
#include "shell/utils.h"

namespace oak {

namespace {

// A build-information resource with every line break removed; without one, the identifier the
// build was configured with.
std::string BuildResource(const char* name, const char* configured) {
  std::string text = BuiltInResources::Text(name).value_or(configured);
  // VersionText joins these texts into a single line, so a trailing line break in the resource
  // would split the label.
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  return text;
}

// The localized text for the key, or the fallback when the lookup gives an empty string, so a
// label is not left blank.
std::string Lang(const char* key, const char* fallback) {
  std::string t = LocalizingStringManager::Lang(key);
  return t.empty() ? fallback : t;
}

// Compares calendar days, not elapsed time: 23:59 and 00:01 two minutes later are different days.
// The stored seconds are read back in b's kind so that both sides count days alike, and the year
// is compared too because day 1 comes round again each year.
bool IsDifferentDay(int64_t localSecondsA, engine::DateTime b) {
  engine::DateTime a = engine::DateTime::FromUnixSeconds(static_cast<double>(localSecondsA), b.Kind());
  return a.Year() != b.Year() || a.DayOfYear() != b.DayOfYear();
}

}  // namespace

// The flag sits in RunState under a type local to this function, so other code can reach it only
// through this accessor. The returned reference serves for reading and for setting.
bool& SceneTitle::AutoStart() {
  struct Launch {
    bool autoStart = false;
  };
  return RunState::Of<Launch>().autoStart;
}

void SceneTitle::Register() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  // The HasBuilder tests make a second call harmless and leave a builder that is already
  // registered in place.
  if (!e->scenes().HasBuilder(kSceneName)) e->scenes().Register(kSceneName, [](engine::Scene&) { Build(false); });
  if (!e->scenes().HasBuilder(kAnniversarySceneName))
    e->scenes().Register(kAnniversarySceneName, [](engine::Scene&) { Build(true); });
}

std::string SceneTitle::VersionText() {
  return "Ver : " + GlobalSetting::Config().AppVersion + "-" + BuildResource("buildversion", OAK_BUILD_NUMBER) + "." +
         BuildResource("gitlasthash", OAK_GIT_HASH);
}

void SceneTitle::Build(bool anniversary) {
  engine::GameObject* canvas = BuildSkyBackdrop(false);
  engine::GameObject* name = ui::Placed("GameName", canvas, {0.5f, 0.5f}, {0, 260}, {680, 160});
  engine::Text* title =
      ui::AddText(name, "Oakenfield", 96, ui::palette::kTextLight, engine::TextAlign::MiddleCenter, true);
  title->SetOutline(ui::palette::kTextOutline, 5);
  if (anniversary) {
    // The popups' ribbon in the event's pink, with the event's flower either side: the same
    // screen, dressed for the party.
    engine::Image* ribbon = ui::MakeImage(canvas, "AnniversaryRibbon", ui::sprite::kRibbon, {620, 88}, {0, 160}, true);
    ribbon->SetColor(ui::Hex(0xf48fb1));
    engine::Text* party =
        ui::MakeText(ribbon->gameObject(), "Text", Lang("TITLE_1ST_ANNIVERSARY", "1st Happy Anniversary"),
                     ui::TextRole::Title, {540, 70});
    party->SetOutline(ui::Hex(0x880e4f), 4);
    ui::MakeIcon(canvas, "FlowerLeft", "icon_lobby_anniversary", {-330, 160}, 96);
    ui::MakeIcon(canvas, "FlowerRight", "icon_lobby_anniversary", {330, 160}, 96);
  } else {
    engine::GameObject* tag = ui::Placed("Tagline", canvas, {0.5f, 0.5f}, {0, 160}, {680, 60});
    ui::Keyed(ui::AddText(tag, "", 34, ui::palette::kTextOnCream), "TITLE_TAGLINE");
  }
  engine::GameObject* version = ui::Placed("Version", canvas, {0.5f, 0}, {0, 40}, {680, 40});
  // Created empty: Start fills in the version, while CheckingAssets and downloadAssetBundle write
  // the info line below.
  engine::Text* versionText = ui::AddText(version, "", ui::font::kSmall, ui::palette::kTextOnCream);
  engine::GameObject* info = ui::Placed("Info", canvas, {0.5f, 0.5f}, {0, -250}, {680, 50});
  engine::Text* infoText = ui::AddText(info, "", ui::font::kSmall, ui::palette::kTextOnCream);

  auto* controller = engine::GameObject::Create("SceneTitle")->Add<SceneTitle>();
  ui::ButtonParts start =
      ui::MakeButton(canvas, "Start", ui::ButtonKind::Primary, "", {0, -360}, ui::layout::kSingleButtonSize);
  ui::Keyed(start.label, "BUTTON_START");
  // Start and the loaders skip a reference that is not set without any message, so a forgotten
  // assignment here shows only as a missing text or button.
  controller->TextVersion = engine::Ref<engine::Text>(versionText);
  controller->TextInfo = engine::Ref<engine::Text>(infoText);
  controller->GameStartButton = engine::Ref<engine::GameObject>(start.button->gameObject());
  // Hidden from the first frame: the start shows only once the tables and the bundle are settled.
  start.button->gameObject()->SetActive(false);
  // The handler keeps a Ref instead of the raw pointer, so a click that arrives after the
  // controller is destroyed does nothing.
  engine::Ref<SceneTitle> self(controller);
  start.button->onClick.Add([self] {
    if (SceneTitle* t = self.Get()) t->OnPressGameStart();
  });
}

void SceneTitle::Start() {
  if (engine::Text* t = TextVersion.Get()) t->SetText(VersionText());
  if (engine::GameObject* b = GameStartButton.Get()) b->SetActive(false);
  // The table check is the title's: offline it ends at once on the built-in tables, online the
  // title waits for it at most kTableTimeoutSeconds.
  OnlineServices::StartUp();
  // The event's title scene name doubles as the name of the music to play; without an event the
  // plain "Title" is used.
  const std::string music = SeasonEventData::GetSeasonEventTitleSceneName().value_or("Title");
  if (engine::SoundManager* sound = engine::SoundManager::Instance()) sound->PlayConnection(music);
  if (UIManager* ui = UIManager::Instance())
    if (engine::GameObject* panel = ui->ObjCoinCurrencyPanel.Get()) panel->SetActive(true);
  StartTask(CheckingAssets());
  ZorvEventManager::ReportProgress(0);
}

// Runs once per title and ends by handing over to one of the bundle loaders. Offline, the clock
// stays at 0 and the wait is skipped, so the code goes straight on with the tables at hand.
engine::Task<> SceneTitle::CheckingAssets() {
  engine::Ref<SceneTitle> self(this);
  if (engine::Text* t = TextInfo.Get()) t->SetText(Lang("TITLE_CHECKING_DATA", "Checking data..."));
  co_await engine::NextFrame();
  double clock = 0;
  const bool online = IRVManager::IsOnline();
  if (online) {
    static SystemLoopClock machineClock;
    LoopClock& wall = tableWaitClock ? *tableWaitClock : machineClock;
    const double since = wall.Now();
    bool told = false;  // a slow or stalled server is said once, and the end of its wait
    while (!GameDataLoadManager::IsDone && clock < kTableTimeoutSeconds) {
      co_await engine::NextFrame();
      // The clock is looked up again each frame, so the loop does not keep calling a test clock
      // that has been taken away during the wait.
      clock = (tableWaitClock ? *tableWaitClock : machineClock).Now() - since;
      if (!told && clock >= 1.0 && !GameDataLoadManager::IsDone) {
        told = true;
        engine::Log::Warning("[Server table] the game server has not finished the table check in 1 s; waiting up to " +
                             std::to_string(static_cast<int>(kTableTimeoutSeconds)) + " s");
      }
    }
    if (told) {
      char spent[32];
      std::snprintf(spent, sizeof spent, "%.1f", clock);
      engine::Log::Warning(std::string("[Server table] the wait for the table check ended after ") + spent + " s: " +
                           (GameDataLoadManager::IsDone ? "it finished" : "no answer, the local tables are used"));
    }
  }
  if (clock >= kTableTimeoutSeconds)
    Utils::CrashReportLog("[Server table] load timeout");
  else if (!online)
    Utils::CrashReportLog("[Server table] network offline");
  // The wait above uses only static state, so it can outlast the title. From here on members are
  // used, and the title must still exist.
  if (!self.Get()) co_return;

  // Must come before the bundle is chosen, because PlayingEpisodeNo decides which one is loaded.
  // With episode 4 all cleared, both numbers become 5 and the flag is cleared, so the next launch
  // does not advance again. At MAX_EPISODE nothing changes and the flag stays set.
  if (PlayerDataManager* p = PlayerDataManager::Instance();
      p && p->AllClearedEpisode && p->CurrentEpisodeNo < ServerDataTable::MAX_EPISODE) {
    const int from = p->CurrentEpisodeNo;
    p->AllClearedEpisode = false;
    p->CurrentEpisodeNo = from + 1;
    p->PlayingEpisodeNo = p->CurrentEpisodeNo;
    p->SaveCurrentEpisodeNo();
    engine::Log::Info("Updated episode -> change to next episode : " + std::to_string(from) + " -> " +
                      std::to_string(from + 1));
    ZorvEventManager::SendAppEventEpisode_Open();
  }
  initAssetBundleManager();
  PlayerDataManager* p = PlayerDataManager::Instance();
  const int playing = p ? p->PlayingEpisodeNo : 1;
  // Episodes up to MAX_LOCAL_EPISODE come from the built-in bundles; only higher ones need the
  // download and its retries.
  if (playing > ServerDataTable::MAX_LOCAL_EPISODE)
    co_await downloadAssetBundle();
  else
    co_await loadStreamingAssetBundle();
  co_await engine::NextFrame();
}

void SceneTitle::initAssetBundleManager() {
  // A fresh manager for this start, with the tables' bundle address.
  BuildUpManager::Abm = std::make_shared<EpisodeBundleManager>();
  // Comes after the assignment so that the new manager is the one being set up.
  // downloadAssetBundle later waits for it with a time limit.
  BuildUpManager::InitBundleManager();
}

// One attempt at the download, plus the choice of what follows a failure. The first failure asks
// the player and tries again, the second steps back one episode, and a further one falls back to a
// built-in bundle. Each failure raises retryCount, which is what makes the sequence end.
engine::Task<> SceneTitle::downloadAssetBundle() {
  engine::Ref<SceneTitle> self(this);
  PlayerDataManager* p = PlayerDataManager::Instance();
  const int episode = p ? p->PlayingEpisodeNo : 1;
  const std::string name = BuildUpManager::GetEpisodeBundleName(episode);
  const std::string downloading = Lang("TITLE_DOWNLOADING_DATA", "Downloading");
  if (retryCount > 0) {
    EpisodeBundleManager& abm = BuildUpManager::BundleManager();
    engine::Log::Info("retryLoadBundle " + std::to_string(episode) +
                      " - Abm.Initialized = " + (abm.Initialized() ? "True" : "False"));
    if (engine::Text* t = TextInfo.Get()) t->SetText(downloading + " : 0%");
  }
  bool ok = false;
  std::shared_ptr<EpisodeBundle> bundle;
  if (co_await BuildUpManager::WaitForBundleManager(kBundleInitTimeoutSeconds)) {
    // The shared pointer keeps the request alive across the frames of the loop, even if the title
    // goes away meanwhile.
    std::shared_ptr<BundleRequest> load = BuildUpManager::BundleManager().Request(name);
    double clock = 0;
    while (!load->done && clock < kBundleDownloadTimeoutSeconds) {
      if (SceneTitle* s = self.Get(); s && s->TextInfo.Get())
        s->TextInfo.Get()->SetText(downloading + " : " + std::to_string(static_cast<int>(load->progress() * 100)) +
                                   "%");
      co_await engine::NextFrame();
      // Unlike the table wait, this limit adds up frame times. They are unscaled, so a changed or
      // stopped time scale does not stretch it.
      clock += engine::Time::unscaledDeltaTime();
    }
    // A request can be done and still have failed, or carry no bundle; all three conditions are
    // needed before the cache is filled.
    ok = load->done && !load->failed && load->bundle;
    if (ok) bundle = load->bundle;
    if (!load->done) engine::Log::Warning("[Bundle] download timed out: " + name);
  } else {
    engine::Log::Warning("[Bundle] no bundle manager came up for " + name);
  }
  SceneTitle* s = self.Get();
  if (!s) co_return;
  if (ok) {
    BuildUpManager::cachedAssetbundle = bundle;
    // After a retry the player has already asked to go on, so the game starts without another tap.
    // Only a first attempt that succeeds shows the button.
    if (s->retryCount != 0) {
      s->OnPressGameStart();
    } else {
      if (engine::Text* t = s->TextInfo.Get()) t->gameObject()->SetActive(false);
      s->ShowStartButton();
    }
    co_return;
  }
  AppEventManager::SendAppEventDebugFailedLoadAssetBundleAtTitleScreen(episode, s->retryCount);
  // r is the number of failures before this one: 0 on the first, 1 on the second. The event above
  // is sent before the increment and so carries the same number.
  const int r = s->retryCount++;
  if (r == 0) {
    PopupManager* pm = PopupManager::Instance();
    engine::Ref<Popup> popup = pm ? pm->Create(PopupType::PopupConnectionLost) : engine::Ref<Popup>();
    if (Popup* pop = popup.Get()) {
      // Closing the popup retries just as OK does, so the player cannot be left on a title without
      // a start button. The retry is a new task because this coroutine ends once the popup is
      // open.
      auto retry = [self] {
        if (SceneTitle* t = self.Get()) t->StartTask(t->downloadAssetBundle());
      };
      pop->SetOKEvent(retry).SetCloseEvent(retry).BaseOpen();
      co_return;
    }
    // No popup to ask through: retry at once, the ladder still ends.
    co_await s->downloadAssetBundle();
    co_return;
  }
  if (r == 1) {
    // Suppose MAX_LOCAL_EPISODE is 3 and the player is on 5: the second failure makes it 4, which
    // is still downloaded, and a third failure ends at the built-in episode 3. From 4, the second
    // failure reaches 3 and loads it locally at once.
    if (p) p->PlayingEpisodeNo -= 1;
    const int now = p ? p->PlayingEpisodeNo : 1;
    if (now > ServerDataTable::MAX_LOCAL_EPISODE)
      co_await s->downloadAssetBundle();
    else
      co_await s->loadStreamingAssetBundle();
    co_return;
  }
  if (p && p->PlayingEpisodeNo >= ServerDataTable::MAX_LOCAL_EPISODE)
    p->PlayingEpisodeNo = ServerDataTable::MAX_LOCAL_EPISODE;
  co_await s->loadStreamingAssetBundle();
}

// The end of the ladder and the direct path for local episodes. It has no wait of its own, and it
// shows the start button whether or not a bundle was found.
engine::Task<> SceneTitle::loadStreamingAssetBundle() {
  PlayerDataManager* p = PlayerDataManager::Instance();
  // A missing built-in bundle is logged; the lobby then shows no city.
  BuildUpManager::cachedAssetbundle =
      EpisodeBundleStore::LoadBuiltIn(BuildUpManager::GetEpisodeBundleName(p ? p->PlayingEpisodeNo : 1));
  if (engine::Text* t = TextInfo.Get()) t->gameObject()->SetActive(false);
  ShowStartButton();
  // With AutoStart set, ShowStartButton has already pressed the button; started_ turns this second
  // call into a no-op.
  if (retryCount > 0) OnPressGameStart();
  co_return;
}

void SceneTitle::ShowStartButton() {
  if (engine::GameObject* b = GameStartButton.Get()) b->SetActive(true);
  engine::Log::Info("[Title] ready: the start button shows");
  if (AutoStart()) OnPressGameStart();
}

// Decides whether this start counts as a new session, from the stored start and end times. The
// negative durations are markers, not hours: -1 for a first install, -100 when there is neither an
// end nor a readable start, -101 when the end lies in the future.
std::optional<SceneTitle::SessionStart> SceneTitle::SessionStartReport() {
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (p && p->IsFirstAppInstall) return SessionStart{-1, "First_Launch"};
  const engine::DateTime now = engine::Clock::Current().LocalNow();
  ServerDataTable* table = ServerDataTable::Instance();
  const int limit = table ? table->SessionTimeMinute : 10;
  const std::string end = PlayerDataManager::GetSessionEndDateTimeString();
  // Without a recorded end, the time since the last start stands in for the time away.
  if (end.empty()) {
    auto start = engine::DateTime::Parse(PlayerDataManager::GetSessionStartDateTimeString());
    if (!start) return SessionStart{-100, "Relaunched"};
    engine::TimeSpan since = now - start->WithKind(now.Kind());
    if (static_cast<int64_t>(since.TotalMinutes()) >= limit)
      return SessionStart{static_cast<int>(since.TotalHours()), "Relaunched"};
    return std::nullopt;
  }
  auto stop = engine::DateTime::Parse(end);
  if (!stop) return std::nullopt;
  engine::TimeSpan since = now - stop->WithKind(now.Kind());
  // The cast drops the fraction. With a limit of 10, an absence of 9 min 59 s gives 9 and no
  // report, 10 minutes gives a report of 0 hours, and 150 minutes one of 2 hours. An end 30 s in
  // the future gives 0, so -101 needs at least a full minute.
  const int64_t m = static_cast<int64_t>(since.TotalMinutes());
  if (m < 0) return SessionStart{-101, "Relaunched"};
  if (m >= limit) return SessionStart{static_cast<int>(since.TotalHours()), "Relaunched"};
  return std::nullopt;
}

void SceneTitle::OnPressGameStart() {
  // The start runs once: a retry's automatic start and a tap must not change scenes twice.
  if (started_) return;
  started_ = true;
  SoundSFX::Play(SFXIndex::ButtonClick);
  const engine::DateTime now = engine::Clock::Current().LocalNow();
  const int64_t last = engine::Prefs::GetInt64("LastLoginTime", 0);
  // A stored time of 0 means no earlier login, so the first run sends no daily status. The old
  // value must be read before the next line overwrites it.
  if (last > 0 && IsDifferentDay(last, now)) AppEventManager::SendAppEventDailyPlayerStatus();
  engine::Prefs::SetInt64("LastLoginTime", now.UnixSeconds());
  if (UIManager* ui = UIManager::Instance()) ui->HideLoading();
  SceneControlManager* m = SceneControlManager::Instance();
  if (m && m->CurrentSceneType == SceneType::Title) {
    // SessionStartReport reads the previous start time, so it has to run before
    // SetSessionStartDateTimeString below. startedAs is a plain char pointer; the string_view
    // makes the comparison one of text, not of addresses.
    if (auto report = SessionStartReport())
      AppEventManager::SendAppEventPlayerSessionStart(
          report->duration, std::string_view(report->startedAs) == "First_Launch" ? SessionStartedAs::First_Launch
                                                                                  : SessionStartedAs::Relaunched);
    AppEventManager::SendAppEventPlayerADSource();
  }
  PlayerDataManager::SetSessionStartDateTimeString();
  if (m) m->LoadScene(SceneType::Lobby, SceneChangeEffect::Color, {0, 0, 0, 0});
}

}  // namespace oak
