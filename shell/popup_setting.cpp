/*
 * Builds the settings popup, binds its controls and carries out what they do. RegisterTemplate
 * gives the popup manager a builder; the builder makes the widgets and leaves handles to them in
 * the component. Open then fills in what depends on the player or on where the popup was opened,
 * and OnEnable sets the switches from the stored settings. The switches and the language button
 * store their change at once, so closing the popup has nothing left to save. A switch's value is
 * the reverse of the setting behind it, so each read or write between the two negates it.
 */
#include "shell/popup_setting.h"

#include <cstdio>

#include "analytics/zorv_event_manager.h"
#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "engine/pool/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "level/game_main.h"
#include "online/facebook_manager.h"
#include "shell/app_service_settings.h"
#include "shell/device_call_log.h"
#include "shell/global_setting.h"
#include "shell/irv_manager.h"
#include "shell/popup_manager.h"
#include "shell/popup_templates.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_title.h"
#include "shell/sound_sfx.h"
#include "shell/ui_manager.h"
#include "shell/ui_style.h"

namespace oak {

namespace {

using engine::GameObject;
using engine::Vector2;
using L = engine::SystemLanguage;

std::string Lang(const char* key) { return LocalizingStringManager::Lang(key); }

// SupportLink compares this with its own literal to choose the brand it sends, so a changed bundle
// name turns the brand into "default".
constexpr const char* kBundleName = "com.fernwick.tb.oakenfield";

// Binds a member function through a handle instead of a raw pointer, since the listener belongs to
// the button and may be called when the popup is gone. The pending check is separate because a
// popup marked for destruction can still be reached through its handle. The button itself is used
// unchecked and must not be null.
template <class Fn>
void OnClick(engine::Button* button, PopupSetting* popup, Fn fn) {
  engine::Ref<PopupSetting> ref(popup);
  button->onClick.Add([ref, fn] {
    if (PopupSetting* p = ref.Get(); p && !p->IsPendingDestroy()) (p->*fn)();
  });
}

// A row of the popup: its label on the left, its control on the right.
engine::Text* RowLabel(GameObject* body, const char* key, float y) {
  // The node name is a contract with RelayTexts, which finds the label again as "Label_" plus the
  // key, such as "Label_SETTING_MUSIC".
  engine::Text* t =
      ui::MakeText(body, std::string("Label_") + key, Lang(key), ui::TextRole::Body, {300, 60}, {-120, y});
  t->SetAlignment(engine::TextAlign::MiddleLeft);
  return t;
}

// A switch that reads as the player expects: green with the knob right while the sound plays,
// grey with the knob left while it is silent. The toggle's own value is "on means silent", as
// the sound settings store it, so the grey face shows while the toggle is on.
void ShowSwitch(engine::Toggle* toggle) {
  // Callers pass whatever a handle yields, so a null toggle is expected here and skipped.
  if (!toggle) return;
  // Only the grey face is switched on and off; the green track under it stays active. The lookup
  // goes by name, so "Silent" must match the node made in MakeSwitch.
  if (GameObject* silent = toggle->gameObject()->Find("Silent")) silent->SetActive(toggle->isOn());
}

// Makes both faces of a switch at once: the green track with its knob at x 30, and a grey image of
// the same 120 by 60 size with its own knob at x -30. The grey one covers the green one while
// active, so no knob is ever moved. Knobs and grey face ignore raycasts, which leaves the tap to
// the track, where the Toggle sits.
engine::Toggle* MakeSwitch(GameObject* body, const std::string& name, float y) {
  engine::Image* track = ui::MakeImage(body, name, "ui_toggle_on", {120, 60}, {170, y}, true);
  ui::MakeImage(track->gameObject(), "Knob", "ui_toggle_knob", {52, 52}, {30, 0})->SetRaycastTarget(false);
  engine::Image* silent = ui::MakeImage(track->gameObject(), "Silent", "ui_toggle_off", {120, 60}, {0, 0}, true);
  silent->SetRaycastTarget(false);
  ui::MakeImage(silent->gameObject(), "Knob", "ui_toggle_knob", {52, 52}, {-30, 0})->SetRaycastTarget(false);
  auto* toggle = track->gameObject()->Add<engine::Toggle>();
  engine::Ref<engine::Toggle> ref(toggle);
  // Redraws the face on a notified change. OnEnable sets values without notifying, so it has to
  // call ShowSwitch itself.
  toggle->onValueChanged.Add([ref](bool) { ShowSwitch(ref.Get()); });
  return toggle;
}

// Lays the rows out from the top down with a running y: music at 300, then 96 lower each time for
// sound (204), push (108), language (12), account and support (-84) and device id (-180), with the
// version 60 below that at -240. A new row needs its own step, and everything after it moves down.
void BuildSetting(GameObject& root) {
  auto* p = root.Add<PopupSetting>();
  ui::PopupFrameSpec spec;
  spec.height = 900;
  spec.title = Lang("POPUP_SETTING_TITLE");
  ui::PopupFrame f = ui::BuildPopupFrame(root, spec);
  p->MainView = f.mainView;
  // The frame may come without a close button, so it is bound and added to the close tween list
  // only when there is one.
  if (f.close) {
    engine::Ref<PopupSetting> ref(p);
    f.close->onClick.Add([ref] {
      if (PopupSetting* s = ref.Get(); s && !s->IsPendingDestroy()) s->OnEventClose();
    });
    p->CloseTweeningButtons.push_back(f.close->gameObject());
  }
  GameObject* body = f.body;
  // The whole body serves as the option group; Open puts it back at {0, 0} each time.
  p->ObjGroupOption = engine::Ref<GameObject>(body);
  float y = 300;
  const float step = 96;
  RowLabel(body, "SETTING_MUSIC", y);
  engine::Toggle* music = MakeSwitch(body, "ToggleMusic", y);
  y -= step;
  RowLabel(body, "SETTING_SOUND", y);
  engine::Toggle* sound = MakeSwitch(body, "ToggleSound", y);
  y -= step;
  RowLabel(body, "SETTING_PUSH", y);
  engine::Toggle* push = MakeSwitch(body, "TogglePush", y);
  y -= step;
  RowLabel(body, "SETTING_LANGUAGE", y);
  ui::ButtonParts lang = ui::MakeButton(body, "ButtonLanguage", ui::ButtonKind::Secondary,
                                        Lang("SETTING_LANGUAGE_NAME"), {130, y}, {220, 72});
  OnClick(lang.button, p, &PopupSetting::OnPressLanguage);
  // The button shows the language's name from the string table, so the label is kept for
  // RelayTexts to rewrite after a change.
  p->languageName = engine::Ref<engine::Text>(lang.label);
  y -= step;
  ui::ButtonParts account = ui::MakeButton(body, "ButtonAccount", ui::ButtonKind::Secondary,
                                           Lang("SETTING_ACCOUNT_LOGIN"), {-130, y}, {240, 80});
  OnClick(account.button, p, &PopupSetting::OnPressButtonFacebook);
  p->accountLabel = engine::Ref<engine::Text>(account.label);
  ui::ButtonParts support =
      ui::MakeButton(body, "ButtonSupport", ui::ButtonKind::Secondary, Lang("SETTING_SUPPORT"), {130, y}, {240, 80});
  OnClick(support.button, p, &PopupSetting::OnPressSupport);
  y -= step;
  // Device id and version are made empty here and filled in by Open.
  engine::Text* idText = ui::MakeText(body, "DeviceID", "", ui::TextRole::Small, {360, 56}, {-80, y});
  p->deviceID = engine::Ref<engine::Text>(idText);
  ui::ButtonParts copy =
      ui::MakeButton(body, "ButtonCopy", ui::ButtonKind::Secondary, Lang("BUTTON_COPY"), {190, y}, {150, 64});
  OnClick(copy.button, p, &PopupSetting::OnPressCopyToClipboard);
  y -= 60;
  engine::Text* version = ui::MakeText(body, "Version", "", ui::TextRole::Small, {520, 40}, {0, y});
  version->SetColor(ui::palette::kTextSecondary);
  p->DebugBuildVersion = engine::Ref<engine::Text>(version);

  // Home and Quit occupy the same place on the panel. Open must activate exactly one of them, or
  // they would overlap.
  ui::ButtonParts home = ui::MakeButton(f.panel, "ButtonHome", ui::ButtonKind::Danger, Lang("BUTTON_HOME"),
                                        {0, f.buttonRowY}, ui::layout::kSingleButtonSize);
  OnClick(home.button, p, &PopupSetting::OnPressTitle);
  ui::ButtonParts quit = ui::MakeButton(f.panel, "ButtonQuit", ui::ButtonKind::Danger, Lang("BUTTON_QUIT"),
                                        {0, f.buttonRowY}, ui::layout::kSingleButtonSize);
  OnClick(quit.button, p, &PopupSetting::OnPressGameQuit);
  p->buttonHome = engine::Ref<GameObject>(home.button->gameObject());
  p->buttonQuit = engine::Ref<GameObject>(quit.button->gameObject());

  p->ToggleSoundBGMButton = engine::Ref<engine::Toggle>(music);
  p->ToggleSoundEffectButton = engine::Ref<engine::Toggle>(sound);
  p->TogglePushButton = engine::Ref<engine::Toggle>(push);
  // These handlers play a click and store the setting, so they are meant for the player's taps.
  // Code that only wants to show a value has to use SetIsOnWithoutNotify, as OnEnable does.
  engine::Ref<PopupSetting> ref(p);
  music->onValueChanged.Add([ref](bool on) {
    if (PopupSetting* s = ref.Get()) s->OnToggleSoundBGMButton(on);
  });
  sound->onValueChanged.Add([ref](bool on) {
    if (PopupSetting* s = ref.Get()) s->OnToggleSoundEffectButton(on);
  });
  push->onValueChanged.Add([ref](bool on) {
    if (PopupSetting* s = ref.Get()) s->OnTogglePushButton(on);
  });
  p->DefaultTweeningButtons.push_back(home.button->gameObject());
}

// Depth-first search by name that returns the first match: each child is tested before its own
// descendants, and a whole branch before the next sibling. The root's own name is not tested, and
// a null root gives null. When a name occurs more than once, start from a narrower root, as
// RelayTexts does for "Text".
GameObject* FindDeep(GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  for (int i = 0; i < root->childCount(); ++i) {
    GameObject* c = root->GetChild(i);
    if (c->name() == name) return c;
    if (GameObject* d = FindDeep(c, name)) return d;
  }
  return nullptr;
}

// The link as the stand-in browser records it: the two keys masked.
std::string Masked(std::string link) {
  for (const std::string& key :
       {AppServiceSettings::Current().portal_access_key, AppServiceSettings::Current().portal_secret_key}) {
    // An empty key has to be skipped: find would match it at every position, and the loop below
    // would insert masks without end.
    if (key.empty()) continue;
    for (size_t at = link.find(key); at != std::string::npos; at = link.find(key, at))
      link.replace(at, key.size(), "***");
  }
  return link;
}

}  // namespace

// ------------------------------------------------------------------------------- set-up

void PopupSetting::RegisterTemplate() {
  // The builder and the list entry belong together: the entry maps the popup type to the template
  // name, and the name leads to the builder. Entries are copied when the popup list template is
  // built, so this has to run before that.
  engine::Templates::Register(kTemplate, BuildSetting);
  AddPopupListEntry(PopupType::PopupSetting, kTemplate);
}

void PopupSetting::OpenFrom(UIOptionButton::OptionMenuType menuType) {
  // In a level, a booster is cancelled before the popup is created, provided CanIWait agrees. With
  // no GameMain the step is skipped.
  if (GameMain* g = GameMain::main.Get(); g && g->CanIWait())
    if (UIManager* ui = UIManager::Instance()) ui->CancelBooster();
  PopupManager* pm = PopupManager::Instance();
  // A missing manager and a failed creation both end as an empty handle, so the warning below
  // covers both.
  engine::Ref<PopupSetting> popup =
      pm ? pm->Create<PopupSetting>(PopupType::PopupSetting) : engine::Ref<PopupSetting>();
  if (PopupSetting* s = popup.Get())
    s->Open(menuType);
  else
    engine::Log::Warning("[Settings] no settings popup in this build");
}

// Sets everything that can differ between two openings. Widgets are reached through handles and
// checked one by one, so a layout lacking one of them still opens.
void PopupSetting::Open(UIOptionButton::OptionMenuType menuType) {
  BaseOpen();
  type = menuType;
  if (engine::Text* t = deviceID.Get()) t->SetText(PlayerDataManager::GetDeviceID());
  if (engine::Text* v = DebugBuildVersion.Get()) { v->SetText(SceneTitle::VersionText()); }
  // Lobby shows Home; any other menu type shows Quit.
  const bool lobby = menuType == UIOptionButton::OptionMenuType::Lobby;
  if (GameObject* h = buttonHome.Get()) h->SetActive(lobby);
  if (GameObject* q = buttonQuit.Get()) q->SetActive(!lobby);
  if (GameObject* g = ObjGroupOption.Get())
    static_cast<engine::RectTransform*>(g->transform())->SetAnchoredPosition({0, 0});
  if (GameObject* d = deleteAccountBtn.Get()) d->SetActive(false);
  // The builder labels the account button "log in" whatever the state, so this call is what shows
  // "log out" to a player already logged in. It also picks up a language changed since the popup
  // was built.
  RelayTexts();
  // Called directly so that the switches match the stored settings on each opening.
  OnEnable();
}

void PopupSetting::OnEnable() {
  Popup::OnEnable();
  PlayerDataManager* p = PlayerDataManager::Instance();
  // Without player data all three switches keep the state they have, the push switch included.
  if (!p) return;
  // Shown without notifying: opening the popup changes no setting.
  if (engine::Toggle* t = ToggleSoundBGMButton.Get()) t->SetIsOnWithoutNotify(!p->IsOnSoundBGM);
  // IsOnSoundEffect true gives a toggle that is off, which is the green face.
  if (engine::Toggle* t = ToggleSoundEffectButton.Get()) t->SetIsOnWithoutNotify(!p->IsOnSoundEffect);
  if (engine::Toggle* t = TogglePushButton.Get()) t->SetIsOnWithoutNotify(!IsOnPush());
  // The values above were set without notifying, so no listener has redrawn the faces yet.
  for (auto* t : {ToggleSoundBGMButton.Get(), ToggleSoundEffectButton.Get(), TogglePushButton.Get()}) ShowSwitch(t);
}

// ------------------------------------------------------------------------------- toggles

void PopupSetting::OnToggleSoundBGMButton(bool isOn) {
  SoundSFX::Play(SFXIndex::ButtonClick);
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (!p) return;
  // isOn means silent: switching the toggle on stores IsOnSoundBGM as false and sets the music
  // volume to 0. The music is muted by volume only; nothing here stops or starts it.
  p->IsOnSoundBGM = !isOn;
  if (engine::SoundManager* s = engine::SoundManager::Instance()) s->SetMusicVolume(p->IsOnSoundBGM ? 1.0f : 0.0f);
  p->SaveOptionSound();
}

void PopupSetting::OnToggleSoundEffectButton(bool isOn) {
  // The click sound waits until the end here, unlike in the other two handlers. Played first, it
  // would go by the old setting: unheard when effects are being turned on, heard when they are
  // being turned off.
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (p) {
    p->IsOnSoundEffect = !isOn;
    if (engine::SoundManager* s = engine::SoundManager::Instance()) {
      // Turning effects off takes two steps: the flag deals with sounds still to come, and
      // StopAllEffects cuts those already playing.
      s->SetEffectsOff(isOn);
      if (isOn) s->StopAllEffects();
    }
    p->SaveOptionSound();
  }
  // Silent when effects were just turned off.
  SoundSFX::Play(SFXIndex::ButtonClick);
}

// With nothing stored the default 1 applies, so push counts as on until the player turns it off.
// Any stored value other than 1 reads as off.
bool PopupSetting::IsOnPush() { return engine::Prefs::GetInt(kPushKey, 1) == 1; }

void PopupSetting::OnTogglePushButton(bool isOn) {
  SoundSFX::Play(SFXIndex::ButtonClick);
  // Stored the way IsOnPush reads it: a toggle that is on means silent and stores 0.
  engine::Prefs::SetInt(kPushKey, isOn ? 0 : 1);
  // The push service hears of it; the local reminders follow the same switch.
  DeviceCallLog::Record("push", "SetSubscription", {{"subscribed", !isOn}});
  // Only turning push off acts on the reminders; turning it on again schedules none here.
  if (isOn)
    if (UIManager* ui = UIManager::Instance()) ui->CancelRetentionLocalNotification();
}

// ------------------------------------------------------------------------------- language

const std::vector<engine::SystemLanguage>& PopupSetting::Languages() {
  static const std::vector<engine::SystemLanguage> k = {L::English, L::French, L::German, L::Spanish};
  return k;
}

engine::SystemLanguage PopupSetting::NextLanguage(engine::SystemLanguage current) {
  const auto& all = Languages();
  // The modulo wraps the list round: after French (index 1) comes German, and after Spanish (index
  // 3) comes (3 + 1) % 4 = 0, English.
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == current) return all[(i + 1) % all.size()];
  return all.front();
}

engine::Event<>& PopupSetting::OnLanguageChanged() {
  // The initialiser runs once, at the first call, and registers a hook that clears the subscribers
  // on an engine reset, since the static event outlives the objects that subscribed. The hook must
  // only be registered here and not run: calling OnLanguageChanged during its own initialisation
  // would re-enter it.
  static engine::Event<> e = [] {
    engine::Engine::AddResetHook([] { OnLanguageChanged().Clear(); });
    return engine::Event<>();
  }();
  return e;
}

void PopupSetting::ApplyStoredLanguage() {
  const std::string stored = engine::Prefs::GetString(kLanguageKey, "");
  if (stored.empty()) return;
  // The choice is stored as a language name and matched against the offered ones, so reordering
  // the list does not upset it. This sets the device language only; it neither reloads strings nor
  // raises the event, so texts already read are not refreshed by it.
  for (engine::SystemLanguage l : Languages()) {
    if (engine::SystemLanguageName(l) == stored) {
      engine::Device::SetLanguage(l);
      return;
    }
  }
  engine::Log::Warning("[Settings] stored language '" + stored + "' is not offered; the device's stays");
}

void PopupSetting::OnPressLanguage() {
  SoundSFX::Play(SFXIndex::ButtonClick);
  const engine::SystemLanguage next = NextLanguage(engine::Device::Language());
  engine::Device::SetLanguage(next);
  const std::string name(engine::SystemLanguageName(next));
  // Must be the same name form that ApplyStoredLanguage compares at the next start.
  engine::Prefs::SetString(kLanguageKey, name);
  engine::Log::Info("[Settings] language " + name);
  // The order matters from here: the strings are reloaded for the language just set, RelayTexts
  // reads them into this popup, and the event comes last so that its listeners already find the
  // new strings.
  if (LocalizingStringManager* m = LocalizingStringManager::Instance()) m->Reload();
  RelayTexts();
  OnLanguageChanged().Invoke();
}

void PopupSetting::RelayTexts() {
  GameObject* root = gameObject();
  // Looks a text up by the node name given at build time. A missing node or one without a Text is
  // passed over silently, so a renamed node simply stops being translated.
  auto set = [root](const char* name, const char* key) {
    if (GameObject* g = FindDeep(root, name))
      if (auto* t = g->Get<engine::Text>()) t->SetText(Lang(key));
  };
  set("Title", "POPUP_SETTING_TITLE");
  for (const char* key : {"SETTING_MUSIC", "SETTING_SOUND", "SETTING_PUSH", "SETTING_LANGUAGE"})
    set((std::string("Label_") + key).c_str(), key);
  if (engine::Text* t = languageName.Get()) t->SetText(Lang("SETTING_LANGUAGE_NAME"));
  FacebookManager* fb = FacebookManager::Existing();
  // No Facebook manager counts as logged out.
  if (engine::Text* t = accountLabel.Get())
    t->SetText(Lang(fb && fb->IsLogin ? "SETTING_ACCOUNT_LOGOUT" : "SETTING_ACCOUNT_LOGIN"));
  // Each button keeps its label in a child named "Text", so the button is found first and the
  // label searched for inside it; from the popup root, the search would return the first "Text"
  // for all of them. Home and Quit are both rewritten, whichever one is showing.
  for (auto [name, key] : {std::pair{"ButtonSupport", "SETTING_SUPPORT"}, std::pair{"ButtonCopy", "BUTTON_COPY"},
                           std::pair{"ButtonHome", "BUTTON_HOME"}, std::pair{"ButtonQuit", "BUTTON_QUIT"}})
    if (GameObject* b = FindDeep(root, name))
      if (GameObject* t = FindDeep(b, "Text"))
        if (auto* text = t->Get<engine::Text>()) text->SetText(Lang(key));
}

// ------------------------------------------------------------------------------- rows

void PopupSetting::OnPressButtonFacebook() {
  SoundSFX::Play(SFXIndex::ButtonClick);
  FacebookManager* fb = FacebookManager::Instance();
  // One button, three outcomes: a logged-in player is logged out and the popup closes; otherwise,
  // when online, the loading display goes up and the login starts with this popup still open; when
  // offline, the connection-lost popup opens instead.
  if (fb && fb->IsLogin) {
    fb->CallFBLogout();
    OnEventClose();
    return;
  }
  if (IRVManager::IsOnline()) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowLoading();
    if (fb) fb->CallFBLogin(FacebookLoginFromWhere::Option_Popup);
    return;
  }
  if (PopupManager* pm = PopupManager::Instance())
    if (Popup* lost = pm->Create(PopupType::PopupConnectionLost).Get()) lost->BaseOpen();
}

void PopupSetting::OnPressTitle() {
  SoundSFX::Play(SFXIndex::ButtonClick);
  if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
}

void PopupSetting::OnPressGameQuit() {
  SoundSFX::Play(SFXIndex::ButtonClick);
  SceneControlManager* m = SceneControlManager::Existing();
  GameMain* g = GameMain::main.Get();
  // Leaves the level only in the game scene, with a GameMain present and its first board setting
  // over. In any other case the press makes its click and does nothing more.
  if (m && m->CurrentSceneType == SceneType::Game && g && !g->life.isFirstBoardSetting) g->OnPressButtonExit();
}

void PopupSetting::OnPressCopyToClipboard() {
  const std::string text = "DeviceID : " + PlayerDataManager::GetDeviceID();
  DeviceCallLog::Record("clipboard", "SetText", {{"text", text}});
  DeviceCallLog::Record("toast", "Show", {{"text", "The Device ID has been copied to the clipboard."}});
}

void PopupSetting::OnPressDeleteAccount() {
  if (PopupManager* pm = PopupManager::Instance())
    if (Popup* d = pm->Create(PopupType::PopupDeleteAccount).Get()) d->BaseOpen();
}

std::string PopupSetting::EscapeQueryValue(const std::string& value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // Works on bytes, so a UTF-8 character becomes several escapes: a space (0x20) gives %20, and
  // the two bytes C3 A9 give %C3%A9. The unsigned type is required, because a negative char would
  // be invalid for isalnum and would index kHex below zero.
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string PopupSetting::SupportLink() {
  const AppServiceSettings& s = AppServiceSettings::Current();
  // One blank setting of the three is enough to give up; OnPressSupport takes the empty result as
  // "not set".
  if (s.support_portal.empty() || s.portal_access_key.empty() || s.portal_secret_key.empty()) return {};
  PlayerDataManager* p = PlayerDataManager::Instance();
  const bool vip = p && p->vipSystem.IsVIP;
  const std::string brand =
      std::string(kBundleName) == "com.fernwick.tb.oakenfield" ? (vip ? "oakenfield_vip" : "oakenfield") : "default";
  // Indexed by the store market number. The range check in the query below allows 0 to 5 and has
  // to grow with this table; other values are sent as "Unknown".
  static constexpr const char* kMarkets[] = {"Unknown", "GooglePlay", "AppStore", "AmazonStore", "OneStore", "Canvas"};
  const int market = engine::Device::StoreMarket();
  const std::string product =
      engine::Device::Info().productName.empty() ? "Oakenfield" : engine::Device::Info().productName;
  // The install date as the player data keeps it: local-clock seconds.
  const int64_t installed = engine::ObscuredPrefs::GetInt("InstallDate", 0);
  // Taken from the local clock to match the stored install date; mixing in UTC would shift the day
  // count by the time zone.
  const int64_t nowLocal = engine::Clock::Current().LocalNow().UnixSeconds();
  // Whole days, rounded down: 100000 seconds since install give 100000 / 86400 = 1. A missing
  // install date, or a clock set to before it, gives 0 instead of a negative count.
  const int days = installed > 0 && nowLocal > installed ? static_cast<int>((nowLocal - installed) / 86400) : 0;
  // Parameter names go into the link as written and only the values are escaped, so a new name
  // must use characters a query allows. Without player data the player fields fall back to level
  // 1, episode 1, no coins and "NO".
  const std::pair<const char*, std::string> query[] = {
      {"access_key", s.portal_access_key},
      {"secret_key", s.portal_secret_key},
      {"brand_key1", brand},
      {"GameName", product},
      {"Market", market >= 0 && market <= 5 ? kMarkets[market] : "Unknown"},
      {"AppVersion", GlobalSetting::Config().AppVersion},
      {"deviceId", PlayerDataManager::GetDeviceID()},
      {"deviceModel", engine::Device::Model()},
      {"systemLanguage", std::string(engine::SystemLanguageName(engine::Device::Language()))},
      {"operatingSystem", engine::Device::OperatingSystem()},
      {"CurrentPlayLevel", std::to_string(p ? p->CurrentLevelNo : 1)},
      {"CurrentEpisode", std::to_string(p ? static_cast<int>(p->CurrentEpisodeNo) : 1)},
      {"Coin", std::to_string(p ? p->Coin() : 0)},
      {"SoftCoin", std::to_string(p ? p->SoftCoin() : 0)},
      {"IsPayUser", p && p->IsPayUser() ? "YES" : "NO"},
      {"PlayerDaysSinceInstall", std::to_string(days)},
  };
  std::string link = s.support_portal;
  // The first pair is joined with '?' and the later ones with '&', so the portal address must not
  // carry a query of its own.
  char sep = '?';
  for (const auto& [key, value] : query) {
    link += sep;
    link += key;
    link += '=';
    link += EscapeQueryValue(value);
    sep = '&';
  }
  return link;
}

void PopupSetting::OnPressSupport() {
  // Sent before the link is checked, so a press is counted even when no portal is set.
  ZorvEventManager::SendAppEventCSButtonClicked();
  const std::string link = SupportLink();
  if (link.empty()) {
    engine::Log::Warning("[Settings] the support portal is not set (app_settings.json); nothing opened");
    return;
  }
  // The browser stand-in records the address; the log names only the page, never the keys.
  DeviceCallLog::Record("browser", "OpenURL", {{"url", Masked(link)}});
  engine::Log::Info("[Settings] support portal opened: " + AppServiceSettings::Current().support_portal);
}

}  // namespace oak
