/*
 * Builds the lobby, opens its popups in a fixed order when it shows, and keeps its buttons and
 * countdowns up to date. Build creates the widgets and hands them to the controller. Start then
 * installs the callbacks through which the offers and the city reach the lobby, and OnSceneShow
 * works through the popups after a frame's wait. Visibility of the offer buttons is decided by
 * OfferLobby, and whoever switches a column button must call LayoutColumns afterwards to close the
 * gaps. The callbacks reach the lobby through a Ref, so one that fires after its destruction does
 * nothing.
 */
#include "shell/scene_lobby.h"

#include <algorithm>
#include <string>

#include "analytics/app_event_manager.h"
#include "analytics/zorv_event_manager.h"
#include "buildup/build_up_manager.h"
#include "buildup/popup_select_episode.h"
#include "data/game_data_load_manager.h"
#include "data/level_file.h"
#include "data/localizing_string_manager.h"
#include "data/map_data.h"
#include "data/player_data_manager.h"
#include "data/season_event_data.h"
#include "data/server_data_table.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/clock.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "level/game_main.h"
#include "level/level_scene.h"
#include "level/popup_game_clear.h"
#include "level/popup_game_start.h"
#include "online/net_request_user_cs_reward.h"
#include "online/online_popups.h"
#include "online/tb_cross_promotion.h"
#include "shell/global_setting.h"
#include "shell/lobby_manager.h"
#include "shell/popup_manager.h"
#include "shell/popup_reward_items.h"
#include "shell/popup_setting.h"
#include "shell/scene_backdrop.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_loading.h"
#include "shell/sound_sfx.h"
#include "shell/ui_manager.h"
#include "shell/ui_nodes.h"
#include "shell/ui_style.h"
#include "shell/utils.h"
#include "shop/iap_manager.h"
#include "shop/offer_lobby.h"

namespace oak {

namespace {
// Runs during static initialisation and registers a hook that puts the lobby's static state back
// to its start values on an engine reset. Without it a new run in the same process would not count
// its first lobby as the first.
const bool kResetHook = [] {
  engine::Engine::AddResetHook([] {
    SceneLobby::firstLobby = true;
    SceneLobby::showedStarterPack = false;
    SceneLobby::lastCheckDataDateTime = engine::Clock::Current().LocalNow();
    SceneLobby::AlarmFreeSeasonEventSaleNotification = true;
    PopupLikfeFanpage::hideLobbyRewardMarker = nullptr;
  });
  return true;
}();

// An empty or destroyed reference is passed over, so callers can switch optional widgets without
// testing them first.
void SetActive(const engine::Ref<engine::GameObject>& o, bool on) {
  if (engine::GameObject* g = o.Get()) g->SetActive(on);
}
// Reads the object's own active flag, and a missing object counts as hidden.
bool IsShown(const engine::Ref<engine::GameObject>& o) {
  engine::GameObject* g = o.Get();
  return g && g->activeSelf();
}
void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* x = t.Get()) x->SetText(s);
}

// The local time is given the end date's kind before the subtraction. The cast drops the fraction
// towards zero, so 59.9 seconds left gives 59, and anything under one second gives 0, which Update
// treats as ended.
int64_t WholeSecondsTo(engine::DateTime end) {
  return static_cast<int64_t>((end - engine::Clock::Current().LocalNow().WithKind(end.Kind())).TotalSeconds());
}

// "Level 7" in the player's language.
std::string LevelLabel() {
  // A missing translation falls back to the English pattern. A translation without the placeholder
  // gets the number appended, so "Stage" for level 7 becomes "Stage 7".
  std::string text = LocalizingStringManager::Lang("LOBBY_LEVEL");
  if (text.empty()) text = "Level {0}";
  const size_t at = text.find("{0}");
  const std::string n = std::to_string(SceneLobby::LevelToPlay());
  return at == std::string::npos ? text + " " + n : text.replace(at, 3, n);
}

// The city's tutorial is over once the first object of episode 1 is built.
bool FirstObjectBuilt() { return BuildUpManager::GetSavedBuildIndex(1, 0) != 0; }

// A side button bound to a handler of the lobby.
engine::Ref<engine::GameObject> SideButton(engine::GameObject* parent, engine::Ref<SceneLobby> self, const char* name,
                                           const char* icon, const char* captionKey, engine::Vector2 anchor,
                                           engine::Vector2 pos, void (SceneLobby::*handler)(),
                                           engine::Ref<engine::GameObject>* badge = nullptr,
                                           engine::Ref<engine::Text>* timer = nullptr) {
  // The holder is what gets positioned, shown and hidden, so its icon, caption, badge and timer go
  // with it. The inner name "Button" is part of the path by which LayoutColumns finds the timer,
  // so the two must change together.
  engine::GameObject* holder =
      ui::Placed(name, parent, anchor, pos, {ui::layout::kSideButton, ui::layout::kSideButton});
  ui::SideButtonParts b = ui::MakeSideButton(holder, "Button", icon, "", {0, 0});
  ui::Keyed(b.caption, captionKey);
  // The handler is a member pointer called through the Ref, so a tap that arrives after the lobby
  // is destroyed does nothing.
  b.button->onClick.Add([self, handler] {
    if (SceneLobby* l = self.Get()) (l->*handler)();
  });
  if (badge) *badge = engine::Ref<engine::GameObject>(b.badge);
  // The timer text is switched on only for callers that ask for it. An active timer also makes
  // LayoutColumns leave an extra line below the button.
  if (timer) {
    b.timer->gameObject()->SetActive(true);
    *timer = engine::Ref<engine::Text>(b.timer);
  }
  return engine::Ref<engine::GameObject>(holder);
}

}  // namespace

// Does nothing without an engine or when the lobby already has a builder, so it can be called
// repeatedly.
void SceneLobby::Register() {
  engine::Engine* e = engine::Engine::Current();
  if (!e || e->scenes().HasBuilder(kSceneName)) return;
  e->scenes().Register(kSceneName, [](engine::Scene&) { Build(); });
}

// Without player data the answer is level 1. The inner max keeps the upper bound at 1 or more,
// because std::clamp is undefined when its bounds are crossed. With a last level of 300, a stored
// 301 gives 300 and a stored 0 gives 1.
int SceneLobby::LevelToPlay() {
  PlayerDataManager* p = PlayerDataManager::Instance();
  const int level = p ? p->CurrentLevelNo : 1;
  // The option table's last level, which the level tables hold (the built-in ones are the level files).
  return std::clamp(level, 1, std::max(1, ServerDataTable::MAX_LEVEL));
}

// The controller is created before the buttons because their handlers capture a Ref to it. Which
// offer buttons show is not settled here: Start does that and then lays the columns out.
void SceneLobby::Build() {
  engine::GameObject* canvas = BuildSkyBackdrop(false);
  BuildUpManager::AttachCity(ui::Stretched("City", canvas));
  auto* c = engine::GameObject::Create("SceneLobby")->Add<SceneLobby>();
  c->gameObject()->Add<LobbyManager>();
  engine::Ref<SceneLobby> self(c);

  // The play button, bottom centre, with the level number.
  ui::ButtonParts play = ui::MakeButton(canvas, "Play", ui::ButtonKind::Primary, LevelLabel(), {0, -470}, {400, 120});
  play.button->onClick.Add([self] {
    if (SceneLobby* l = self.Get()) l->OnPressStartLevel();
  });
  c->ObjPlayButton = engine::Ref<engine::GameObject>(play.button->gameObject());
  c->TextCurrentLevel = engine::Ref<engine::Text>(play.label);

  // Two columns of side buttons under the currency bar: settings and the player's offers on
  // the left, the shop, news and events on the right.
  const float step = 156;
  // First positions by row, measured from the top corners: row 2 sits at -200 - 156 * 2 = -512.
  // Buttons that stand in for one another share a row, such as the two piggy banks. LayoutColumns
  // replaces these positions once visibility is known, so its start values and step have to match
  // these.
  auto L = [&](int row) { return engine::Vector2{84, -200 - step * row}; };
  auto R = [&](int row) { return engine::Vector2{-84, -200 - step * row}; };
  const engine::Vector2 left{0, 1}, right{1, 1};
  c->ObjSettingsButton = SideButton(canvas, self, "Settings", "icon_lobby_settings", "LOBBY_SETTINGS", left, L(0),
                                    &SceneLobby::OnPressSettings);
  c->ObjPiggyBankButtonNormal = SideButton(canvas, self, "PiggyBank", "icon_lobby_piggy", "LOBBY_PIGGY_BANK", left,
                                           L(1), &SceneLobby::OnPressPiggyBank);
  engine::Ref<engine::Text> jewels;
  // The full piggy bank shows its jewel count in the timer text. LayoutColumns therefore gives
  // this button the extra line too, although nothing counts down in it.
  c->ObjPiggyBankButtonFull =
      SideButton(canvas, self, "PiggyBankFull", "icon_lobby_piggy_full", "LOBBY_PIGGY_BANK_FULL", left, L(1),
                 &SceneLobby::OnPressPiggyBank, nullptr, &jewels);
  c->TextPiggyBankJewelCount = jewels;
  c->ObjStarterPackButton = SideButton(canvas, self, "StarterPack", "icon_lobby_starter", "LOBBY_STARTER_PACK", left,
                                       L(2), &SceneLobby::OnPressStarterPack);
  c->ObjSpecialOfferButton =
      SideButton(canvas, self, "SpecialOffer", "icon_lobby_offer", "LOBBY_SPECIAL_OFFER", left, L(2),
                 &SceneLobby::OnPressSpecialOffer, nullptr, &c->TextSpecialOfferRemainTime);
  c->ObjBigSalePackageButton = SideButton(canvas, self, "BigSale", "icon_lobby_bigsale", "LOBBY_BIG_SALE", left, L(3),
                                          &SceneLobby::OnPressBigSalePackage, nullptr, &c->TextBigSaleRemainTime);
  c->ObjFirstPayRewardInfo = SideButton(canvas, self, "FirstPay", "icon_lobby_first_pay", "LOBBY_FIRST_PURCHASE", left,
                                        L(4), &SceneLobby::OnPressFirstPayReward, &c->ObjFirstPayRewardNotiIcon);
  c->ObjSeriesPack =
      SideButton(canvas, self, "SeriesPack", "icon_lobby_series", "LOBBY_SERIES_PACK", left, L(5),
                 &SceneLobby::OnPressSeriesPack, &c->ObjSeriesPackNotiIcon, &c->TextSeriesPackRemainTime);

  c->ObjCoinShopButton =
      SideButton(canvas, self, "CoinShop", "icon_lobby_shop", "LOBBY_SHOP", right, R(0), &SceneLobby::OnPressShopCoin);
  c->ObjHotNews = SideButton(canvas, self, "HotNews", "icon_lobby_news", "LOBBY_NEWS", right, R(1),
                             &SceneLobby::OnPressHotNews, &c->ObjHotNewsNotiIcon);
  c->ObjFacebookLifeButton = SideButton(canvas, self, "FanPage", "icon_lobby_fan", "LOBBY_FAN_PAGE", right, R(2),
                                        &SceneLobby::OnPressLikeFanPage, &c->ObjRewardLikeFanPage);
  c->Obj1stHappAnniversaryButton = SideButton(canvas, self, "Anniversary", "icon_lobby_anniversary",
                                              "LOBBY_ANNIVERSARY", right, R(3), &SceneLobby::OnPress1stHappyAnniversary,
                                              &c->Obj1stHappAnniversaryNotiIcon, &c->Text1stHappAnniversaryRemainTime);
  c->ObjSeasonEventShop = SideButton(canvas, self, "SeasonShop", "icon_lobby_season_shop", "LOBBY_SEASON_SHOP", right,
                                     R(4), &SceneLobby::OnPressSeasonEventShop);
  c->ObjSeasonEventSale = SideButton(canvas, self, "SeasonSale", "icon_lobby_season_sale", "LOBBY_SEASON_SALE", right,
                                     R(5), &SceneLobby::OnPressSeasonEventSale, &c->ObjSeasonEventSaleNotiIcon);

  c->ObjCrossPromotionButton = SideButton(canvas, self, "CrossPromotion", "icon_lobby_news", "LOBBY_CROSS_PROMOTION",
                                          right, R(6), &SceneLobby::OnPressCrossPromotion);
  if (engine::GameObject* holder = c->ObjCrossPromotionButton.Get()) {
    // The picture goes inside the button so that it moves and hides with it, or onto the holder if
    // the button is not found by name.
    engine::GameObject* iconGo = holder->Find("Button");
    engine::GameObject* pic = engine::CreateUIObject("CrossPromotionIcon", iconGo ? iconGo : holder);
    static_cast<engine::RectTransform*>(pic->transform())->SetSizeDelta({96, 96});
    // The view sits on the lobby itself: it must start (and register) while its button is hidden.
    auto* view = c->gameObject()->Add<TbCrossPromotionImage>();
    view->Source = TbXPMSource::Icon;
    view->ShowHideObject = c->ObjCrossPromotionButton;
    view->TargetImage = pic->Add<engine::RawImage>();
    // The picture covers the button, so it is taken out of hit testing and taps go to the button.
    view->TargetImage->SetRaycastTarget(false);
    // Hidden until the view switches it on. Update notices that change and lays the columns out
    // again.
    holder->SetActive(false);
  }

  // The order in these two lists is the order from top to bottom on screen. Alternatives for one
  // place are both listed, which works because LayoutColumns skips hidden buttons. A new column
  // button must be added here or it keeps its first position.
  c->leftColumn = {
      c->ObjSettingsButton,     c->ObjPiggyBankButtonNormal, c->ObjPiggyBankButtonFull, c->ObjStarterPackButton,
      c->ObjSpecialOfferButton, c->ObjBigSalePackageButton,  c->ObjFirstPayRewardInfo,  c->ObjSeriesPack};
  c->rightColumn = {c->ObjCoinShopButton,           c->ObjHotNews,         c->ObjFacebookLifeButton,
                    c->Obj1stHappAnniversaryButton, c->ObjSeasonEventShop, c->ObjSeasonEventSale,
                    c->ObjCrossPromotionButton};

  // The city's own two buttons, bottom left and right of the play button.
  c->ObjSelectEpisodeButton = SideButton(canvas, self, "SelectEpisode", "icon_lobby_episode", "LOBBY_EPISODES", {0, 0},
                                         {84, 150}, &SceneLobby::OnPressSelectEpisode);
  c->ObjBlueprintButton = SideButton(canvas, self, "Blueprint", "icon_lobby_blueprint", "LOBBY_BLUEPRINT", {1, 0},
                                     {-84, 150}, &SceneLobby::OnPressShowBlueprint);
  // The running event episode, top centre under the currency bar: the way in (with its time
  // left), and in the event's city the way back with the countdown bar under it. The city
  // shows the ones that apply.
  if (BuildUpManager* m = BuildUpManager::Existing()) {
    // These widgets belong to the lobby's canvas but are driven through the city manager's fields,
    // so each newly built lobby overwrites the references of the one before. Without a manager
    // they are not made at all.
    engine::Ref<engine::Text> timeLeft;
    m->ButtonEnterEventEpisode =
        SideButton(canvas, self, "EnterEventEpisode", "icon_lobby_event", "LOBBY_EVENT_EPISODE", {0.5f, 1}, {0, -200},
                   &SceneLobby::OnPressEnterEventEpisode, nullptr, &timeLeft);
    m->TextEnterButtonEventEpisodeRemainTime = timeLeft;
    m->ButtonExitEventEpisode =
        SideButton(canvas, self, "ExitEventEpisode", "icon_lobby_event_exit", "LOBBY_EVENT_EPISODE_EXIT", {0.5f, 1},
                   {0, -200}, &SceneLobby::OnPressExitEventEpisode);
    engine::GameObject* bar = ui::Placed("EventEpisodeRemainTime", canvas, {0.5f, 1}, {0, -300}, {260, 40});
    ui::MakeImage(bar, "Back", ui::sprite::kPanel, {260, 40}, {0, 0}, true)->SetColor(ui::Hex(0x3e2723, 0.8f));
    // The fill is 12 units smaller than the 260 by 40 bar in both directions, which leaves a rim
    // of 6 units on each side.
    engine::Image* fill = ui::MakeImage(bar, "Fill", "white", {248, 28}, {0, 0});
    fill->SetColor(ui::Hex(0xffb300));
    fill->SetType(engine::ImageType::Filled);
    fill->SetFillMethod(engine::FillMethod::Horizontal);
    m->SliderEventEpisodeFill = engine::Ref<engine::Image>(fill);
    m->TextEventEpisodeRemainTime = ui::MakeText(bar, "Time", "", ui::TextRole::Small, {248, 34}, {0, 0});
    m->SliderEventEpisodeRemainTime = engine::Ref<engine::GameObject>(bar);
    // They start hidden. OnSceneShow switches the way in on when an event episode starts.
    for (engine::GameObject* o : {m->ButtonEnterEventEpisode.Get(), m->ButtonExitEventEpisode.Get(), bar})
      o->SetActive(false);
  }

  // The lobby tutorial, over everything of the lobby: a dark blocker that takes every tap but
  // those on the copy of the highlighted button it holds, and a hand pointing at that button.
  engine::GameObject* layer = ui::Stretched("Tutorial", canvas);
  auto* blocker = layer->Add<engine::Image>();
  blocker->SetColor({0, 0, 0, 0});
  auto* run = c->gameObject()->Add<RunUITotorial>();
  run->ImageTutorialBlocker = engine::Ref<engine::Image>(blocker);
  // The index in this list is the tutorial step and must match ObjArrows below: step 0 is the play
  // button with Arrow0, step 1 the anniversary button with Arrow1.
  run->ObjTutorials = {c->ObjPlayButton, c->Obj1stHappAnniversaryButton};
  // The outer object is the one stored in ObjArrows and starts inactive. SetTutorial moves the
  // inner icon, which it finds by the name "icon_arrow".
  auto hand = [layer](const char* name) {
    engine::GameObject* arrow = engine::GameObject::Create(name, layer);
    engine::GameObject* icon = ui::Placed("icon_arrow", arrow, {0.5f, 0.5f}, {0, 0}, {96, 96});
    icon->Add<engine::Image>()->SetSprite("buildup/hand");
    arrow->SetActive(false);
    return engine::Ref<engine::GameObject>(arrow);
  };
  run->ObjArrows = {hand("Arrow0"), hand("Arrow1")};
  layer->SetActive(false);
  c->tutorial = engine::Ref<RunUITotorial>(run);
}

// Reached through the handler that Start installs in OfferLobby. Switching a step on first hides
// the city's buttons and places the hand, then passes the step on; switching it off only passes it
// on.
void SceneLobby::SetTutorial(int step, bool active) {
  RunUITotorial* run = tutorial.Get();
  if (!run) return;
  if (active) {
    if (BuildUpManager* m = BuildUpManager::Existing()) m->HideUIButtons(false);
    // The hand points at the button where it stands now (the columns move with the offers): at
    // its lower right for the play button, 44 units to the right of the anniversary button.
    const auto k = static_cast<size_t>(step);
    // The index was cast to an unsigned type, so a negative step becomes a huge number and fails
    // the same bounds test as one that is too large. The hand is then left where it is.
    engine::GameObject* arrow = k < run->ObjArrows.size() ? run->ObjArrows[k].Get() : nullptr;
    engine::GameObject* icon = arrow ? arrow->Find("icon_arrow") : nullptr;
    engine::GameObject* target = k < run->ObjTutorials.size() ? run->ObjTutorials[k].Get() : nullptr;
    if (icon && target) {
      // The hand and the button have different parents, so the hand is first put on the button in
      // world space. The offset is added afterwards in local space, which keeps it in the units of
      // the hand's own parent.
      icon->transform()->SetPosition(target->transform()->position());
      const engine::Vector3 offset = step == 0 ? engine::Vector3{150, -40, 0} : engine::Vector3{44, 0, 0};
      icon->transform()->SetLocalPosition(icon->transform()->localPosition() + offset);
    }
  }
  run->SetTutorial(step, active, 0);
}

// ------------------------------------------------------------------------------- start

void SceneLobby::Start() {
  (void)kResetHook;
  PlayerDataManager* p = PlayerDataManager::Instance();
  ServerDataTable* table = ServerDataTable::Instance();
  // Without the server table the fan page, news and shop buttons stay hidden, because each of
  // these tests needs the table.
  const bool fan = table && table->EnableFacebookLikeButton;
  SetActive(ObjFacebookLifeButton, fan);
  SetActive(ObjRewardLikeFanPage, !engine::ObscuredPrefs::GetBool("ClickFanPage", false));
  // The fan-page popup hides the reward marker once its reward is taken.
  engine::Ref<engine::GameObject> marker = ObjRewardLikeFanPage;
  // The callback keeps a Ref to the marker alone, so it does nothing once the marker has been
  // destroyed with its lobby.
  PopupLikfeFanpage::hideLobbyRewardMarker = [marker] { SetActive(marker, false); };
  showedStarterPack = engine::ObscuredPrefs::GetBool("ShownStarterPack", false);
  SetActive(ObjSeriesPackNotiIcon, p && p->seriesPack.RedDot);
  // These holds are static and would carry over from an earlier scene, so entering the lobby
  // releases them.
  UIManager::holdOnUpdateCoin = false;
  UIManager::holdOnUpdateSoftCoin = false;
  UIManager::holdOnUpdateSeasonEventCoin = false;
  // The shop button is part of an A/B test and shows for group 1 alone.
  SetActive(ObjCoinShopButton, table && table->ABTestGroup == 1);
  const bool news = table && table->HotNewsEnabled;
  SetActive(ObjHotNews, news);
  SetActive(ObjHotNewsNotiIcon, !PopupHotNews::IsRewarded());
  // The news flag can only be true with a table, so the pointer needs no further test. The
  // download runs as a task of the table and not of the lobby.
  if (news) table->StartTask(table->DownloadHotNewsImage());
  // Which offer buttons show, and what they and the automatic offer popups open, is the offers'
  // own code; the lobby places the buttons and redraws them when an offer asks.
  engine::Ref<SceneLobby> lobby(this);
  // Installing the handler replaces the one from an earlier lobby, so refresh requests reach the
  // lobby that started last.
  OfferLobby::SetRefreshHandler([lobby] {
    if (SceneLobby* l = lobby.Get()) l->RefreshOfferButtons();
  });
  // The gate has no tie to this lobby: it asks the saved build state afresh on each call.
  OfferLobby::SetCalendarGate([] { return FirstObjectBuilt(); });
  OfferLobby::SetTutorialHandler([lobby](int step, bool active) {
    if (SceneLobby* l = lobby.Get()) l->SetTutorial(step, active);
  });
  // The city's story asks for the play tutorial of a new player.
  BuildUpManager::onStartPlayTutorial = [] { OfferLobby::SetTutorial(0, true); };
  // Comes before the first refresh, so that the button tests already see whatever it sets up.
  OfferLobby::ApplyDebugOffer();
  RefreshOfferButtons();
  // A language change in the settings popup lays the lobby's own text out again.
  engine::Ref<SceneLobby> self(this);
  // The token is kept because the event is shared and outlives the lobby; OnDestroy uses it to
  // take this listener off again.
  languageToken_ = PopupSetting::OnLanguageChanged().Add([self] {
    if (SceneLobby* l = self.Get()) SetText(l->TextCurrentLevel, LevelLabel());
  });
  ZorvEventManager::SendAppEventLobbyOpen();
}

namespace {
// Extra height, in canvas units, for a button that shows a timer line.
constexpr float kTimerLine = 30;
}  // namespace

// Restacks both columns from the top and leaves no gap for hidden buttons. With settings at -200,
// a full piggy bank follows at -356, and since that one shows a timer line the next button goes to
// -356 - 186 = -542.
void SceneLobby::LayoutColumns() {
  for (auto* column : {&leftColumn, &rightColumn}) {
    // The columns hang from opposite top corners, so the same margin of 84 is positive on the left
    // and negative on the right.
    const float x = column == &leftColumn ? 84 : -84;
    float y = -200;
    for (const auto& ref : *column) {
      engine::GameObject* g = ref.Get();
      // Skipped before y is moved, so a hidden or missing button takes no space.
      if (!g || !g->activeSelf()) continue;
      static_cast<engine::RectTransform*>(g->transform())->SetAnchoredPosition({x, y});
      // A countdown under the caption takes a line of its own, so the next icon steps down by it.
      const engine::GameObject* timer = g->Find("Button/Timer");
      y -= 156.0f + (timer && timer->activeSelf() ? kTimerLine : 0.0f);
    }
  }
}

// ------------------------------------------------------------------------------- show

engine::Task<> SceneLobby::OnSceneShow() {
  // The lobby can be destroyed while this coroutine waits for the next frame, so it keeps a Ref
  // and reads it again after the wait instead of relying on this.
  engine::Ref<SceneLobby> self(this);
  engine::Time::SetTargetFrameRate(GlobalSetting::FPS);
  SeasonEventData::RefreshCurrentSeasonEventType();
  UIManager* ui = UIManager::Instance();
  // The season coin is shown only when the season names a title scene of its own. No name at all
  // counts as the plain "Title".
  if (ui && SeasonEventData::GetSeasonEventTitleSceneName().value_or("Title") != "Title")
    if (engine::GameObject* o = ui->ObjSeasonEventCoin.Get()) o->SetActive(true);
  if (ui) ui->SetCoinCurrencyMenuLayer(false);
  if (engine::SoundManager* sound = engine::SoundManager::Instance()) sound->PlayConnection(kMusic);

  PlayerDataManager* p = PlayerDataManager::Instance();
  // An event episode that ran out while it was being played is closed before the city is seen: the
  // event ends, its notice opens and the normal episode takes over.
  if (p && p->IsPlayingEventEpisode && p->IsExpiredEventEpisode()) {
    p->EndEventEpisode(false);
    OpenEventEpisodeInfo(PopupType::PopupEventEpisodeInfoExpired, p->CurrentEventEpisodeNo, nullptr);
    // Has to be set before the reload below, which takes the episode to load from this field.
    p->PlayingEpisodeNo = p->CurrentEpisodeNo;
    // The city shown was the event's: the playing episode's city comes back.
    BuildUpManager::UnloadCachedBundle();
    if (BuildUpManager* city = BuildUpManager::Existing()) city->ReloadEpisodeBundle(p->PlayingEpisodeNo);
  }
  co_await engine::NextFrame();
  // From here on members are reached through this pointer, because the lobby may have gone during
  // the wait.
  SceneLobby* me = self.Get();
  if (!me) co_return;
  p = PlayerDataManager::Instance();
  SetText(me->TextCurrentLevel, LevelLabel());
  if (p) p->LoadLastDailyBonusDate();
  ServerDataTable* table = ServerDataTable::Instance();

  const engine::DateTime now = engine::Clock::Current().LocalNow();
  // The store version check, the customer service gifts and the country check are done on the
  // first lobby of a run. Later shows only look at whether the table data needs a refresh.
  if (firstLobby) {
    if (table && GlobalSetting::Config().AppVersionNumber < table->StoreUpdateAlarmVersion && ui)
      ui->UpdateStoreVersionCheck();
    // The reply goes to a static function, so it can be handled even if this lobby is gone by
    // then.
    NetRequestUserCSReward::Request(&SceneLobby::WaitNetworkUserCSReward);
    lastCheckDataDateTime = now;
    if (ui) {
      if (engine::GameObject* tag = ui->ObjAdViewByCoinShopTag.Get()) tag->SetActive(false);
      ui->CheckCountryCode();
    }
  } else {
    // Only the day of the month is compared, as the refresh always has.
    if (lastCheckDataDateTime.Day() != now.Day())
      if (GameDataLoadManager* loader = GameDataLoadManager::Instance()) loader->StartTask(loader->RefreshCheckData());
  }
  // The piggy bank a clear asked for, and the starter pack (never on the first show of a run).
  OfferLobby::OnLobbyShow(OfferLobby::ShowPhase::BeforeLobbyPopups, firstLobby);
  // Read again because the offer phase just above may have shown the starter pack.
  showedStarterPack = engine::ObscuredPrefs::GetBool("ShownStarterPack", false);
  // The preference defaults to true and is cleared before the popup opens, so the introduction is
  // opened once and not on every visit.
  if (p && p->IsEnableWinningStreakEvent() && engine::ObscuredPrefs::GetBool("FirstWinningStreakEventInfo", true)) {
    engine::ObscuredPrefs::SetBool("FirstWinningStreakEventInfo", false);
    engine::Ref<Popup> info = OpenPopup(PopupType::PopupWinningStreakInfo);
    // The level is worked out when OK is pressed, not when the popup opens.
    if (Popup* i = info.Get()) i->SetOKEvent([] { OpenStartPopup(LevelToPlay()); });
  }
  // Back from a lost level: its start popup again.
  if (GameMain::lastGamePlayStatus == LastGamePlayStatus::Failed) {
    // Cleared before the popup opens, so the next visit to the lobby does not offer the retry
    // again.
    GameMain::lastGamePlayStatus = LastGamePlayStatus::NonPlay;
    OpenStartPopup(LevelToPlay());
  }
  me->UpdateSpecialProductButtonState();
  // An event episode starts only when the tables hold its city.
  if (BuildUpManager::StartNextEventEpisode()) {
    if (BuildUpManager* m = BuildUpManager::Existing())
      if (engine::GameObject* enter = m->ButtonEnterEventEpisode.Get()) enter->SetActive(true);
    // Its OK goes to the event tab of the episode selection.
    OpenEventEpisodeInfo(PopupType::PopupEventEpisodeInfoEnter, p ? static_cast<int>(p->CurrentEventEpisodeNo) : 0, [] {
      // Set before the selection popup is created, so that the popup finds the event tab already
      // chosen.
      PopupSelectEpisode::CurrentEpisodeType = SelectEpisodeType::Event;
      PopupManager* pm = PopupManager::Instance();
      if (Popup* sel = pm ? pm->Create(PopupType::PopupSelectEpisode).Get() : nullptr)
        sel->SetBlocking(false, true).BaseOpen();
    });
  }
  // The season alarm, the VIP gifts, the big sale and the anniversary calendar (which waits for
  // a later show while the city's tutorial runs); the offer buttons are redrawn after them.
  OfferLobby::OnLobbyShow(OfferLobby::ShowPhase::AfterLobbyPopups, firstLobby);
  // The offer phase runs code outside the lobby, so the reference is checked once more before the
  // buttons are touched. The assignment inside the condition is intended.
  if (!(me = self.Get())) co_return;
  me->RefreshOfferButtons();
  // Queued popups are held back while the city's tutorial still has its first object to build.
  if (FirstObjectBuilt())
    if (PopupManager* pm = PopupManager::Instance()) pm->ShowArrangedPopupAtLobby();
  // A new install has nothing to migrate, so it is marked as already rewarded. This must come
  // before the next check, which would otherwise open the migration popup for a new player.
  if (p && p->IsFirstAppInstall) {
    p->IsReceivedUpdateMigrationReward = true;
    p->SaveMigrationInfo();
  }
  if (p && !p->IsReceivedUpdateMigrationReward) OpenPopup(PopupType::PopupUpdateMigration);
  // Cleared at the very end because both offer phases above are told whether this is the first
  // show. If the lobby goes away earlier, the flag stays set and the next lobby counts as the
  // first.
  firstLobby = false;
}

// The offers' refresh is left installed: it holds this lobby as a Ref, which reads as none once
// destroyed, and clearing it here could clear the handler a next lobby already installed.
void SceneLobby::OnDestroy() {
  // Takes off the language listener by the token from Start; the two static callbacks below are
  // emptied so that a tutorial request between lobbies finds no handler.
  PopupSetting::OnLanguageChanged().Remove(languageToken_);
  OfferLobby::SetTutorialHandler(nullptr);
  BuildUpManager::onStartPlayTutorial = nullptr;
}

void SceneLobby::OnSceneHideEnd() {
  // The currency bar and the advert tag belong to the UI manager in the boot scene, which outlives
  // the lobby, so they have to be put away by hand.
  if (UIManager* ui = UIManager::Existing()) {
    ui->HideCoinCurrencyMenuLayer(false);
    if (engine::GameObject* tag = ui->ObjAdViewByCoinShopTag.Get()) tag->SetActive(false);
  }
}

// ------------------------------------------------------------------------------- frame

void SceneLobby::Update() {
  PlayerDataManager* p = PlayerDataManager::Existing();
  if (!p) return;
  // The countdowns show whole seconds: their texts are made again only when the second changes,
  // while the offer's end is checked every frame.
  // The promotion's icon view shows its button once the pictures are in.
  if (IsShown(ObjCrossPromotionButton) != crossPromotionShown_) {
    // The flag can only differ by being the opposite, so flipping it brings it level with the
    // button. Remembering it means the columns are laid out once per change and not on every
    // frame.
    crossPromotionShown_ = !crossPromotionShown_;
    LayoutColumns();
  }
  // The second is taken from UTC, so a change of the local time zone does not disturb it.
  // Comparing it with the stored one makes tick true on the first frame of a new second.
  const int64_t second = engine::Clock::Current().UtcNow().UnixSeconds();
  const bool tick = second != lastTimerSecond_;
  lastTimerSecond_ = second;
  if (IsShown(ObjSpecialOfferButton)) {
    const int i = p->GetAvailableSpecialOfferIndex();
    // The index may be negative or past the end when no offer is available, so it is tested
    // against the list before anything is read through it.
    const bool valid = i >= 0 && i < static_cast<int>(p->specialOfferSaveDatas.size());
    const int64_t left = valid ? WholeSecondsTo(p->specialOfferSaveDatas[i].EndDateTime) : 0;
    // The validity test must stand first, since it guards the indexing in the test after it. A
    // purchased or expired offer disappears on the next frame without waiting for a new second.
    if (!valid || p->specialOfferSaveDatas[i].AlreadyPurchased || left <= 0) {
      SetActive(ObjSpecialOfferButton, false);
      LayoutColumns();
    } else if (tick) {
      SetText(TextSpecialOfferRemainTime, Utils::ConvertToTimeFormatString(left, false));
    }
  }
  // Everything below only rewrites texts and a badge, so once per second is enough.
  if (!tick) return;
  if (IsShown(ObjBigSalePackageButton))
    SetText(TextBigSaleRemainTime, Utils::ConvertToTimeFormatString2(WholeSecondsTo(p->bigSalePackage.endDateTime)));
  if (IsShown(ObjSeriesPack))
    SetText(TextSeriesPackRemainTime, Utils::ConvertToTimeFormatString2(p->seriesPack.GetRemainEventTime()));
  if (IsShown(Obj1stHappAnniversaryButton)) {
    SetText(Text1stHappAnniversaryRemainTime, p->happyAnniversarySaveData.GetEventRemainTimeString());
    // The badge is only ever taken away here; RefreshOfferButtons is what brings it back.
    if (!p->happyAnniversarySaveData.IsStartedEvent()) SetActive(Obj1stHappAnniversaryNotiIcon, false);
  }
}

// ------------------------------------------------------------------------------- states

void SceneLobby::UpdatePiggyBankButtonState() {
  using B = OfferLobby::Button;
  // The two piggy bank buttons are tested separately, and OfferLobby decides which of them shows.
  SetActive(ObjPiggyBankButtonNormal, OfferLobby::IsButtonShown(B::PiggyBank));
  SetActive(ObjPiggyBankButtonFull, OfferLobby::IsButtonShown(B::PiggyBankFull));
  if (PlayerDataManager* p = PlayerDataManager::Existing())
    SetText(TextPiggyBankJewelCount, ui::FormatNumber(p->PiggyBankJewel));
  LayoutColumns();
}

// Also called on its own from OnSceneShow, before the later popups, so it lays the columns out
// itself.
void SceneLobby::UpdateSpecialProductButtonState() {
  // The starter pack takes the special offer's place; the offers' own test says which shows.
  SetActive(ObjStarterPackButton, OfferLobby::IsButtonShown(OfferLobby::Button::StarterPack));
  SetActive(ObjSpecialOfferButton, OfferLobby::IsButtonShown(OfferLobby::Button::SpecialOffer));
  LayoutColumns();
}

// The one place that brings every offer button in line with OfferLobby. The two calls at the start
// already lay the columns out, but the layout at the end is still needed because the buttons
// switched in between move the rest.
void SceneLobby::RefreshOfferButtons() {
  using B = OfferLobby::Button;
  UpdatePiggyBankButtonState();
  UpdateSpecialProductButtonState();
  SetActive(ObjBigSalePackageButton, OfferLobby::IsButtonShown(B::BigSale));
  SetActive(ObjFirstPayRewardInfo, OfferLobby::IsButtonShown(B::FirstPay));
  SetActive(ObjFirstPayRewardNotiIcon, OfferLobby::IsButtonShown(B::FirstPayBadge));
  SetActive(ObjSeriesPack, OfferLobby::IsButtonShown(B::SeriesPack));
  SetActive(Obj1stHappAnniversaryButton, OfferLobby::IsButtonShown(B::Anniversary));
  SetActive(Obj1stHappAnniversaryNotiIcon, OfferLobby::IsButtonShown(B::AnniversaryNotice));
  SetActive(ObjSeasonEventShop, OfferLobby::IsButtonShown(B::SeasonShop));
  const bool sale = OfferLobby::IsButtonShown(B::SeasonPackageSale);
  SetActive(ObjSeasonEventSale, sale);
  // The badge needs both a running sale and the notice flag. Opening the season shop clears that
  // flag, so later refreshes leave the badge off.
  SetActive(ObjSeasonEventSaleNotiIcon, sale && AlarmFreeSeasonEventSaleNotification);
  LayoutColumns();
}

// Shows the button and its badge directly, without asking OfferLobby, so a later
// RefreshOfferButtons can overrule it.
void SceneLobby::OnWaitFirstPayReward() {
  SetActive(ObjFirstPayRewardInfo, true);
  SetActive(ObjFirstPayRewardNotiIcon, true);
  LayoutColumns();
}
// Hides the button at once; its badge goes with it, being part of the same holder.
void SceneLobby::OnFirstPayRewarded() {
  SetActive(ObjFirstPayRewardInfo, false);
  LayoutColumns();
}
void SceneLobby::OnBigSalePackagePurchased() {
  SetActive(ObjBigSalePackageButton, false);
  LayoutColumns();
}

// ------------------------------------------------------------------------------- buttons

void SceneLobby::OpenEventEpisodeInfo(PopupType type, int episode, std::function<void()> onOK) {
  // Without a manager the reference stays empty and takes the same path as a popup that could not
  // be created: a log line, and the OK action is dropped without being run.
  PopupManager* pm = PopupManager::Instance();
  engine::Ref<PopupEventEpisodeInfo> popup =
      pm ? pm->Create<PopupEventEpisodeInfo>(type) : engine::Ref<PopupEventEpisodeInfo>();
  PopupEventEpisodeInfo* info = popup.Get();
  if (!info) {
    engine::Log::Info("[Lobby] no " + std::string(PopupTypeName(type)) + " in this build");
    return;
  }
  // The action is attached before the popup opens, and an empty one is not attached at all.
  if (onOK) info->SetOKEvent(std::move(onOK));
  info->Open(episode);
}

// Returns the popup already opened, so a caller that adds an OK action does so afterwards. The
// reference is empty when the popup could not be made, which callers have to test.
engine::Ref<Popup> SceneLobby::OpenPopup(PopupType type) {
  PopupManager* pm = PopupManager::Instance();
  engine::Ref<Popup> popup = pm ? pm->Create(type) : engine::Ref<Popup>();
  if (Popup* p = popup.Get()) {
    p->BaseOpen();
  } else {
    engine::Log::Info("[Lobby] no " + std::string(PopupTypeName(type)) + " in this build");
  }
  return popup;
}

void SceneLobby::OnPressStartLevel() {
  SceneControlManager* m = SceneControlManager::Instance();
  // A second tap while the change runs starts nothing.
  if (!m || !m->CanStartChange("the play button")) return;
  SoundSFX::Play(SFXIndex::ButtonClick);
  // Goes through OfferLobby rather than straight to SetTutorial, so the end of the step takes the
  // same path as its start. OfferLobby reaches this lobby through the handler installed in Start.
  if (RunUITotorial::IsActiveTutorial) OfferLobby::SetTutorial(0, false);
  engine::Time::SetTargetFrameRate(GlobalSetting::FPS);
  OpenStartPopup(LevelToPlay());
}

// Returns false only when the level cannot be made, and in that case MapData::main keeps its
// earlier level. Both the popup and the direct way into the level count as success.
bool SceneLobby::OpenStartPopup(int level) {
  std::shared_ptr<MapData> map = LevelScene::MakeLevel(level);
  if (!map) return false;
  // Must be set before either way on, because the level scene starts whatever MapData::main holds
  // when it shows.
  MapData::main = map;
  PopupManager* pm = PopupManager::Instance();
  engine::Ref<PopupGameStart> start;
  if (pm) start = pm->Create<PopupGameStart>(PopupType::PopupGameStart);
  if (PopupGameStart* s = start.Get()) {
    s->Open(level);
    return true;
  }
  // Without the start popup the button goes straight into the level.
  engine::Log::Warning("[Lobby] no level start popup; the level starts at once");
  // With Etc as the reason, the Loading scene passes through without asking for an advert.
  SceneLoading::GoToNextScene(SceneType::Game, SceneChangeEffect::PaintRoller, AdAccessedBy::Etc);
  return true;
}

void SceneLobby::OnPressSettings() {
  SoundSFX::Play(SFXIndex::ButtonClick);
  PopupSetting::OpenFrom(UIOptionButton::OptionMenuType::Lobby);
}

void SceneLobby::OnPressSelectEpisode() {
  SoundSFX::Play(SFXIndex::ButtonClick);
  // The selection opens on the tab of the episode being played.
  const PlayerDataManager* player = PlayerDataManager::Instance();
  // Without player data the selection opens on the normal tab.
  PopupSelectEpisode::CurrentEpisodeType = player && BuildUpManager::IsEventEpisode(player->PlayingEpisodeNo)
                                               ? SelectEpisodeType::Event
                                               : SelectEpisodeType::Normal;
  PopupManager* pm = PopupManager::Instance();
  engine::Ref<Popup> popup = pm ? pm->Create(PopupType::PopupSelectEpisode) : engine::Ref<Popup>();
  if (Popup* p = popup.Get())
    p->SetBlocking(false, true).BaseOpen();
  else
    engine::Log::Info("[Lobby] no episode selection in this build");
}

void SceneLobby::OnPressShowBlueprint() {
  SoundSFX::Play(SFXIndex::ButtonClick);
  // Without a city manager the tap only plays its sound.
  if (BuildUpManager* m = BuildUpManager::Existing()) m->StartAnimateEpisodeBlueprintEffect(nullptr);
}

void SceneLobby::OnPressEnterEventEpisode() {
  SoundSFX::Play(SFXIndex::ButtonClick);
  PlayerDataManager* p = PlayerDataManager::Instance();
  BuildUpManager* m = BuildUpManager::Existing();
  if (!p || !m) return;
  // Logged before the switch, while the playing number still holds the episode being left.
  Utils::CrashReportLog("Enter event episode : " + std::to_string(p->PlayingEpisodeNo) + "-> " +
                        std::to_string(p->CurrentEventEpisodeNo));
  // Only the playing number changes. CurrentEpisodeNo keeps the normal episode, and that is what
  // the exit button returns to.
  p->PlayingEpisodeNo = p->CurrentEventEpisodeNo;
  m->LoadEpisodeDataFromAssetBundle(p->PlayingEpisodeNo, nullptr);
}

void SceneLobby::OnPressExitEventEpisode() {
  SoundSFX::Play(SFXIndex::ButtonClick);
  PlayerDataManager* p = PlayerDataManager::Instance();
  BuildUpManager* m = BuildUpManager::Existing();
  if (!p || !m) return;
  Utils::CrashReportLog("Exit event episode : " + std::to_string(p->CurrentEventEpisodeNo) + "-> " +
                        std::to_string(p->CurrentEpisodeNo));
  // The reverse of entering: the normal episode becomes the playing one before its city is loaded,
  // as the load takes its number from this field.
  p->PlayingEpisodeNo = p->CurrentEpisodeNo;
  m->LoadEpisodeDataFromAssetBundle(p->PlayingEpisodeNo, nullptr);
}

void SceneLobby::OnPressPiggyBank() {
  // Both piggy bank buttons share this handler, so the popup follows the state of the bank and not
  // the button that was tapped. Without player data it counts as not full.
  PlayerDataManager* p = PlayerDataManager::Existing();
  OfferLobby::OpenFromButton(p && p->IsPiggyBankFull() ? OfferLobby::Button::PiggyBankFull
                                                       : OfferLobby::Button::PiggyBank);
}

void SceneLobby::OnPressStarterPack() { OfferLobby::OpenFromButton(OfferLobby::Button::StarterPack); }

void SceneLobby::OnPressSpecialOffer() { OfferLobby::OpenFromButton(OfferLobby::Button::SpecialOffer); }

void SceneLobby::OnPressLikeFanPage() { OpenPopup(PopupType::PopupLikeFanPage); }

void SceneLobby::OnPressSeasonEventShop() {
  SetActive(ObjSeasonEventSaleNotiIcon, false);
  // Hiding the badge is not enough, since the next RefreshOfferButtons would show it again during
  // a sale. The flag is static, so it also holds for later lobbies until an engine reset.
  AlarmFreeSeasonEventSaleNotification = false;
  OfferLobby::OpenFromButton(OfferLobby::Button::SeasonShop);
}

void SceneLobby::OnPressSeasonEventSale() { OfferLobby::OpenFromButton(OfferLobby::Button::SeasonPackageSale); }

void SceneLobby::OnPressShopCoin() {
  // Noted before the shop opens, so that the way in is already known when the shop's own reports
  // are made.
  AppEventManager::m_TempBox.ShopAccessWay = "Shop btn";
  if (UIManager* ui = UIManager::Instance()) ui->OnPopupShopCoin(nullptr);
}

void SceneLobby::OnPressBigSalePackage() { OfferLobby::OpenFromButton(OfferLobby::Button::BigSale); }

void SceneLobby::OnPressFirstPayReward() { OfferLobby::OpenFromButton(OfferLobby::Button::FirstPay); }

void SceneLobby::OnPressSeriesPack() {
  // Hidden for this lobby only; the next lobby's Start sets it again from the saved red dot.
  SetActive(ObjSeriesPackNotiIcon, false);
  OfferLobby::OpenFromButton(OfferLobby::Button::SeriesPack);
}

void SceneLobby::OnPress1stHappyAnniversary() { OfferLobby::OpenFromButton(OfferLobby::Button::Anniversary); }

void SceneLobby::OnPressCrossPromotion() { OpenPopup(PopupType::PopupCrossPromotion); }

void SceneLobby::OnPressHotNews() {
  // Nothing is stored here. The next lobby's Start shows the badge again unless the news reward
  // has been taken.
  SetActive(ObjHotNewsNotiIcon, false);
  OpenPopup(PopupType::PopupHotNews);
}

// ------------------------------------------------------------------------------- gifts

void SceneLobby::WaitNetworkUserCSReward(std::optional<ResPacketUserCSReward> reply) {
  UIManager* ui = UIManager::Instance();
  if (!ui) return;
  // Tells the notice task whether a popup is on screen. A missing popup manager counts as none
  // open.
  auto popupOpen = [] {
    PopupManager* pm = PopupManager::Existing();
    return pm && pm->CurrentPopupType != PopupType::PopupNone;
  };
  // Shows one gift with its item, count and message. If the reward popup cannot be made, that gift
  // is passed over without a message.
  auto show = [](const PackageDataUserCSRewardData& n) {
    PopupManager* pm = PopupManager::Instance();
    engine::Ref<PopupRewardItems> popup =
        pm ? pm->Create<PopupRewardItems>(PopupType::PopupRewardItems) : engine::Ref<PopupRewardItems>();
    if (PopupRewardItems* p = popup.Get())
      p->OpenUserCSReward(static_cast<ServerItemIndex>(n.item_idx), n.item_count, n.message);
  };
  // Started on the UI manager, which stays loaded with the boot scene, so the gifts are still
  // worked through if the player leaves the lobby meanwhile. The reply is moved into the task and
  // must not be used after this line.
  ui->StartTask(NetRequestUserCSReward::HandleNotices(std::move(reply), popupOpen, show));
}

}  // namespace oak
