/*
 * Builds the episode selection popup and the two event info popups, fills the cards and takes the
 * player into a chosen episode. Template builders create the bare widgets, then Start makes one
 * card per table row and picks the tab and card to show. Each card works out its own state from
 * the player data, and a press on it closes the popup, loads an episode from local files or starts
 * a bundle task. Which tab is current is a static shared by all openings of the popup, and paging
 * reads it to know which set of cards it moves through. Handlers and the bundle task hold
 * weak-style Refs and check them, because the popup can go away before they run.
 */
#include "buildup/popup_select_episode.h"

#include <algorithm>

#include "analytics/zorv_event_manager.h"
#include "buildup/build_up_manager.h"
#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/platform/clock.h"
#include "engine/pool/templates.h"
#include "engine/tween/tweens.h"
#include "shell/popup_manager.h"
#include "shell/popup_templates.h"
#include "shell/sound_sfx.h"
#include "shell/ui_style.h"
#include "shell/utils.h"

namespace oak {

namespace {

// Both templates carry the same PopupEventEpisodeInfo component; they differ by the flag handed to
// BuildInfo.
constexpr const char* kInfoEnterTemplate = "PopupEventEpisodeInfoEnter";
constexpr const char* kInfoExpiredTemplate = "PopupEventEpisodeInfoExpired";
constexpr engine::Vector2 kCardSize{520, 700};

// The cast is unchecked, so pass only objects whose transform really is a RectTransform, such as
// those made with CreateUIObject.
engine::RectTransform* Rect(engine::GameObject* go) { return static_cast<engine::RectTransform*>(go->transform()); }

std::string Lang(const char* key) { return LocalizingStringManager::Lang(key); }

// Makes the frame, tabs, views and arrows only. The views stay empty here; Start fills them with
// cards once the component runs.
void BuildSelect(engine::GameObject& root) {
  auto* p = root.Add<PopupSelectEpisode>();
  ui::PopupFrameSpec spec;
  spec.width = ui::layout::kPanelWideWidth;
  spec.height = 1000;
  spec.title = Lang("SELECT_EPISODE_TITLE");
  spec.buttonRow = false;
  ui::PopupFrame f = ui::BuildPopupFrame(root, spec);
  p->MainView = f.mainView;
  // The handlers capture this Ref rather than the raw pointer, so a click that arrives after the
  // component is gone finds null and does nothing.
  engine::Ref<PopupSelectEpisode> self(p);
  if (f.close) {
    f.close->onClick.Add([self] {
      if (PopupSelectEpisode* s = self.Get()) s->OnEventClose();
    });
    p->CloseTweeningButtons.push_back(f.close->gameObject());
  }
  // The tab bar over the panel: normal and event episodes.
  engine::GameObject* tabs = engine::CreateUIObject("EpisodeToggleGroup", f.panel);
  Rect(tabs)->SetAnchoredPosition({0, 420});
  ui::ButtonParts normal = ui::MakeButton(tabs, "ToggleNormalEpisode", ui::ButtonKind::Primary,
                                          Lang("SELECT_EPISODE_TITLE"), {-130, 0}, {240, 70});
  ui::ButtonParts event = ui::MakeButton(tabs, "ToggleEventEpisode", ui::ButtonKind::Secondary,
                                         Lang("SELECT_EPISODE_TAB_EVENTS"), {130, 0}, {240, 70});
  normal.button->onClick.Add([self] {
    if (PopupSelectEpisode* s = self.Get()) s->OnValueChangedNormalEpisodeType(true);
  });
  event.button->onClick.Add([self] {
    if (PopupSelectEpisode* s = self.Get()) s->OnValueChangedEventEpisodeType(true);
  });
  p->EpisodeToggleGroup = tabs;
  // Both views get the same size and place, so they lie on top of each other and the tab handlers
  // must keep just one active. The name decides which field receives the view.
  for (const char* name : {"RTViewNormalEpisode", "RTViewEventEpisode"}) {
    engine::GameObject* view = engine::CreateUIObject(name, f.panel);
    Rect(view)->SetSizeDelta(kCardSize);
    Rect(view)->SetAnchoredPosition({0, -20});
    (std::string(name) == "RTViewNormalEpisode" ? p->RTViewNormalEpisode : p->RTViewEventEpisode) = view;
  }
  // The arrows step by one card without wrapping: on the first card, Prev asks for panel -1 and
  // ShowPanel brings it back to 0.
  ui::ButtonParts prev = ui::MakeButton(f.panel, "Prev", ui::ButtonKind::Secondary, "<", {-300, -20}, {70, 120});
  ui::ButtonParts next = ui::MakeButton(f.panel, "Next", ui::ButtonKind::Secondary, ">", {300, -20}, {70, 120});
  prev.button->onClick.Add([self] {
    if (PopupSelectEpisode* s = self.Get()) s->Page(-1);
  });
  next.button->onClick.Add([self] {
    if (PopupSelectEpisode* s = self.Get()) s->Page(1);
  });
}

// The flag picks the title and message and decides whether a countdown text exists.
void BuildInfo(engine::GameObject& root, bool enter) {
  auto* p = root.Add<PopupEventEpisodeInfo>();
  ui::PopupFrameSpec spec;
  spec.height = 640;
  spec.title = Lang(enter ? "EVENT_EPISODE_ENTER_TITLE" : "EVENT_EPISODE_EXPIRED_TITLE");
  ui::PopupFrame f = ui::BuildPopupFrame(root, spec);
  p->MainView = f.mainView;
  engine::Ref<PopupEventEpisodeInfo> self(p);
  if (f.close) {
    f.close->onClick.Add([self] {
      if (PopupEventEpisodeInfo* s = self.Get()) s->OnEventClose();
    });
  }
  p->ImageEpisodeBG = ui::MakeImage(f.body, "ImageEpisodeBG", "", {500, 260}, {0, 60});
  p->ImageEpisodeBG->SetPreserveAspect(true);
  p->ImageEpisodeChar = ui::MakeImage(f.body, "ImageEpisodeChar", "", {160, 200}, {170, 40});
  p->ImageEpisodeChar->SetPreserveAspect(true);
  ui::MakeText(f.body, "Message", Lang(enter ? "EVENT_EPISODE_ENTER_TEXT" : "EVENT_EPISODE_EXPIRED_TEXT"),
               ui::TextRole::Body, {520, 80}, {0, -120});
  // Without this text the Ref stays empty in the expired popup, and Update returns early on that.
  if (enter)
    p->TextRemainTime = ui::MakeText(f.body, "TextRemainTime", "", ui::TextRole::Counter, {300, 40}, {0, -170});
  ui::ButtonParts ok = ui::MakeButton(f.panel, "ButtonOK", ui::ButtonKind::Primary, Lang("BUTTON_OK"),
                                      {0, f.buttonRowY}, ui::layout::kSingleButtonSize);
  ok.button->onClick.Add([self] {
    if (PopupEventEpisodeInfo* s = self.Get()) s->OnEventOK();
  });
}

}  // namespace

// Two links are needed: the template name to its builder, and the popup type to the template name.
void PopupSelectEpisode::RegisterTemplate() {
  engine::Templates::Register(kTemplate, BuildSelect);
  AddPopupListEntry(PopupType::PopupSelectEpisode, kTemplate);
}

void PopupEventEpisodeInfo::RegisterTemplates() {
  engine::Templates::Register(kInfoEnterTemplate, [](engine::GameObject& r) { BuildInfo(r, true); });
  engine::Templates::Register(kInfoExpiredTemplate, [](engine::GameObject& r) { BuildInfo(r, false); });
  AddPopupListEntry(PopupType::PopupEventEpisodeInfoEnter, kInfoEnterTemplate);
  AddPopupListEntry(PopupType::PopupEventEpisodeInfoExpired, kInfoExpiredTemplate);
}

// ------------------------------------------------------------------ cards

ItemsSelectEpisode* PopupSelectEpisode::MakeCard(engine::GameObject* view, int key) {
  // The key only names the object here. The card comes back without title, description or
  // pictures, and the caller must follow with SetItem, or with SetComingSoon for key 0.
  engine::GameObject* go = engine::CreateUIObject("Card" + std::to_string(key), view);
  Rect(go)->SetSizeDelta(kCardSize);
  auto* c = go->Add<ItemsSelectEpisode>();
  ui::MakeImage(go, "Frame", ui::sprite::kInset, kCardSize, {0, 0}, true);
  c->ImageBG = ui::MakeImage(go, "ImageBG", "", {480, 360}, {0, 140});
  c->ImageBG->SetPreserveAspect(true);
  c->ImageChar = ui::MakeImage(go, "ImageChar", "", {150, 190}, {170, 0});
  c->ImageChar->SetPreserveAspect(true);
  c->TextTitle = ui::MakeText(go, "TextTitle", "", ui::TextRole::Title, {480, 56}, {0, -80});
  c->TextTitle->SetFontSize(36);
  c->TextDesc = ui::MakeText(go, "TextDesc", "", ui::TextRole::Small, {470, 120}, {0, -170});
  c->TextDesc->SetWrap(true);
  ui::ButtonParts enter = ui::MakeButton(go, "ButtonEnter", ui::ButtonKind::Primary, "", {0, -290}, {300, 90});
  c->ButtonEnter = enter.button->gameObject();
  c->ButtonText = enter.label;
  engine::Ref<ItemsSelectEpisode> self(c);
  enter.button->onClick.Add([self] {
    if (ItemsSelectEpisode* s = self.Get()) s->OnPressEnter();
  });
  engine::GameObject* locked = engine::CreateUIObject("ObjLocked", go);
  Rect(locked)->SetSizeDelta(kCardSize);
  locked->Add<engine::Image>()->SetColor({0, 0, 0, 0.55f});
  ui::MakeIcon(locked, "Lock", "icon_lock", {0, 60}, 140);
  c->ObjLocked = locked;
  c->ObjCleared = ui::MakeIcon(go, "ObjCleared", "icon_check", {200, 300}, 100)->gameObject();
  c->ObjExpired = ui::MakeText(go, "ObjExpired", Lang("EVENT_EPISODE_EXPIRED"), ui::TextRole::Title, {300, 60}, {0, 40})
                      ->gameObject();
  c->TextRemainEventTime = ui::MakeText(go, "TextRemainEventTime", "", ui::TextRole::Counter, {300, 40}, {0, -230});
  // All state marks start hidden, so SetItem and SetComingSoon need only switch on what applies;
  // the normal-episode path never touches the expired mark or the countdown.
  for (auto* o : {locked, c->ObjCleared.Get(), c->ObjExpired.Get(), c->TextRemainEventTime->gameObject()})
    o->SetActive(false);
  return c;
}

// Without a table row the title, description and pictures stay blank but the state marks are still
// set. Without player data the marks keep their hidden start state.
void ItemsSelectEpisode::SetItem(int episode) {
  episodeNo = episode;
  isEvent = BuildUpManager::IsEventEpisode(episode);
  // This is the default label; the download check further down replaces it when the bundle is not
  // cached yet.
  if (engine::Text* t = ButtonText.Get()) t->SetText(LocalizingStringManager::Lang("SELECT_EPISODE_BUTTON_ENTER"));
  ServerDataTable* table = ServerDataTable::Instance();
  const PacketDataSpecEpisode* row = table ? table->GetEpisode(episode) : nullptr;
  BuildUpManager* m = BuildUpManager::Existing();
  if (row) {
    if (engine::Text* t = TextTitle.Get()) t->SetText(row->GetLocalizedTitle());
    if (engine::Text* t = TextDesc.Get()) t->SetText(row->GetLocalizedDesc());
    if (m) {
      m->LoadEpisodeImage(ImageBG, episode, DownloadEpisodeImageType::TitleImage);
      m->LoadEpisodeImage(ImageChar, episode, DownloadEpisodeImageType::CharImage);
    }
  }
  // A bundle still to download says so on its button.
  if (episode > ServerDataTable::MAX_LOCAL_EPISODE && BuildUpManager::Abm && BuildUpManager::Abm->Initialized() &&
      !BuildUpManager::Abm->IsVersionCached(BuildUpManager::GetEpisodeBundleName(episode)))
    if (engine::Text* t = ButtonText.Get()) t->SetText(LocalizingStringManager::Lang("BUTTON_DOWNLOAD"));
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (!p) return;
  // With CurrentEpisodeNo 3, cards 1 and 2 are cleared, 3 is open and 4 is locked.
  // AllClearedEpisode adds the cleared mark to the current card too, which the comparison alone
  // would leave out.
  if (!isEvent) {
    if (engine::GameObject* o = ObjLocked.Get()) o->SetActive(p->CurrentEpisodeNo < episode);
    if (engine::GameObject* o = ObjCleared.Get()) o->SetActive(episode < p->CurrentEpisodeNo || p->AllClearedEpisode);
    return;
  }
  // An event that is not running is either cleared, keeping its button so it can be entered again,
  // or expired, losing the button. The running one gets the countdown, and making that text active
  // is what lets Update drive it.
  const bool running = p->IsPlayingEventEpisode && episode == p->CurrentEventEpisodeNo;
  if (!running) {
    const bool cleared = BuildUpManager::IsEpisodeEnded(episode);
    if (engine::GameObject* o = ObjCleared.Get()) o->SetActive(cleared);
    if (engine::GameObject* o = ObjExpired.Get()) o->SetActive(!cleared);
    if (engine::GameObject* o = ButtonEnter.Get()) o->SetActive(cleared);
  } else if (engine::Text* t = TextRemainEventTime.Get()) {
    t->gameObject()->SetActive(true);
  }
}

// Number 0 marks a card with no episode behind it: OnPressEnter ignores it, besides the button
// being hidden.
void ItemsSelectEpisode::SetComingSoon() {
  episodeNo = 0;
  if (engine::Text* t = TextTitle.Get()) t->SetText(Lang("EPISODE_COMING_SOON"));
  if (engine::Text* t = TextDesc.Get()) t->SetText(LocalizingStringManager::Lang("EPISODE_UPDATE_TEXT"));
  if (engine::Image* i = ImageBG.Get()) {
    i->SetSprite("city_roof");
    i->SetColor(ui::Hex(0x9e9e9e));
  }
  if (engine::GameObject* o = ObjLocked.Get()) o->SetActive(true);
  if (engine::GameObject* o = ButtonEnter.Get()) o->SetActive(false);
}

void ItemsSelectEpisode::Update() {
  engine::Text* t = TextRemainEventTime.Get();
  if (!t || !t->gameObject()->activeSelf()) return;
  PlayerDataManager* p = PlayerDataManager::Existing();
  if (!p) return;
  // The end time must be on the same local time scale as LocalNow, or the countdown is off by the
  // difference.
  const int64_t left =
      p->CurrentEventEpisodeEndDateTime.UnixSeconds() - engine::Clock::Current().LocalNow().UnixSeconds();
  if (left == lastLeft_) return;  // the text changes once a second
  lastLeft_ = left;
  // Past the end the difference turns negative, so -5 is shown as 0 seconds left.
  t->SetText(Utils::ConvertToTimeFormatString2(std::max<int64_t>(0, left)));
}

// Three outcomes: the episode already on show just closes the popup, a normal episode within the
// local range loads at once, and event or later episodes go through the bundle task.
void ItemsSelectEpisode::OnPressEnter() {
  Utils::CrashReportLog("SelectEpisodeMenu : " + std::to_string(episodeNo));
  if (episodeNo <= 0) return;
  BuildUpManager* m = BuildUpManager::Existing();
  // A matching number is not enough; the episode prefab must also exist, otherwise the press goes
  // on to load it.
  if (m && m->episodePrefab.Get() && BuildUpManager::EpisodeNo == episodeNo) {
    CloseMyPopup();
    return;
  }
  if (!isEvent && episodeNo <= ServerDataTable::MAX_LOCAL_EPISODE) {
    PlayerDataManager* p = PlayerDataManager::Instance();
    // Copied before the popup closes, since the card belongs to that popup and may go with it.
    // After the close only locals are used.
    const int episode = episodeNo;
    CloseMyPopup();
    if (!p || !m) return;
    p->PlayingEpisodeNo = episode;
    // From the game's own files, at once.
    m->ReloadEpisodeBundle(episode);
    ZorvEventManager::SendAppEventEpisode_View(episode);
    return;
  }
  // A press while the task is still fetching is ignored, so a card runs one request at a time.
  if (!downloading_) StartTask(checkEpisodeBundleFile(episodeNo));
}

void ItemsSelectEpisode::CloseMyPopup() {
  PopupManager* pm = PopupManager::Instance();
  if (Popup* p = gameObject()->GetInParent<Popup>(); p && pm) pm->ClosePopup(p);
}

// After every wait the Ref is checked before a member is touched, because the player may have
// closed the popup meanwhile.
engine::Task<> ItemsSelectEpisode::checkEpisodeBundleFile(int episode) {
  engine::Ref<ItemsSelectEpisode> self(this);
  downloading_ = true;
  const std::string name = BuildUpManager::GetEpisodeBundleName(episode);
  co_await BuildUpManager::WaitForBundleManager();
  if (!self.Get()) co_return;
  EpisodeBundleManager& abm = BuildUpManager::BundleManager();
  // Read before the request, because a finished download would blur the difference. This earlier
  // answer decides both whether progress is shown and whether the episode is entered at the end.
  const bool cached = abm.IsVersionCached(name);
  std::shared_ptr<BundleRequest> req = abm.Request(name);
  // Progress is cut to a whole percent, so 0.425 reads 42%. A cached bundle leaves the label
  // alone.
  while (!req->done) {
    if (!cached)
      if (engine::Text* t = ButtonText.Get()) t->SetText(std::to_string(static_cast<int>(req->progress() * 100)) + "%");
    co_await engine::NextFrame();
    if (!self.Get()) co_return;
  }
  // Cleared before the result is looked at, so the button works again after a failure as well as
  // after a download.
  downloading_ = false;
  // A request that is done but holds no bundle counts as failed: the label returns to download and
  // the connection popup opens.
  if (req->failed || !req->bundle) {
    if (engine::Text* t = ButtonText.Get()) t->SetText(LocalizingStringManager::Lang("BUTTON_DOWNLOAD"));
    if (PopupManager* pm = PopupManager::Instance())
      if (Popup* p = pm->Create(PopupType::PopupConnectionLost).Get()) p->BaseOpen();
    co_return;
  }
  if (!cached) {
    // Downloaded: the next press finds it cached and enters.
    if (engine::Text* t = ButtonText.Get()) t->SetText(LocalizingStringManager::Lang("SELECT_EPISODE_BUTTON_ENTER"));
    co_return;
  }
  // The managers are fetched before the close, and no wait follows it, so the rest runs on locals
  // and the parameter without needing the card. The request held here keeps the bundle alive
  // meanwhile.
  BuildUpManager* m = BuildUpManager::Existing();
  PlayerDataManager* p = PlayerDataManager::Instance();
  CloseMyPopup();
  if (!m || !p) co_return;
  // Unloading comes before cachedAssetbundle is assigned, so it meets the previous value and not
  // the bundle being entered.
  BuildUpManager::UnloadCachedBundle();
  p->PlayingEpisodeNo = episode;
  m->LoadEpisodeDataFromAssetBundle(episode, req->bundle);
  BuildUpManager::cachedAssetbundle = req->bundle;
  // The view event is sent for normal episodes only; the local path needs no such test because
  // events never reach it.
  if (!BuildUpManager::IsEventEpisode(episode)) ZorvEventManager::SendAppEventEpisode_View(episode);
}

// ------------------------------------------------------------------ the popup

void PopupSelectEpisode::Start() {
  CreateNormalEpisodeView();
  PlayerDataManager* p = PlayerDataManager::Instance();
  const bool events = p && p->CurrentEventEpisodeNo > 0 && BuildUpManager::GetEventEpisodeCount() > 0;
  if (!events) {
    if (engine::GameObject* t = EpisodeToggleGroup.Get()) t->SetActive(false);
    // The tab choice outlives the popup, so it is reset here; otherwise a remembered event tab
    // would open with no cards.
    CurrentEpisodeType = SelectEpisodeType::Normal;
  } else {
    CreateEventEpisodeView();
    if (engine::GameObject* t = EpisodeToggleGroup.Get()) {
      auto* rt = Rect(t);
      // The resting place is read before the bar is moved. Built at y 420, it starts at 820 and
      // slides back down in 0.4 seconds.
      const engine::Vector2 to = rt->anchoredPosition();
      rt->SetAnchoredPosition({to.x, 400 + to.y});
      engine::Tweens::AnchorPos(rt, to, 0.4f);
    }
  }
  // Calling the handler directly also hides the other view and selects the starting card.
  if (CurrentEpisodeType == SelectEpisodeType::Normal)
    OnValueChangedNormalEpisodeType(true);
  else
    OnValueChangedEventEpisodeType(true);
}

void PopupSelectEpisode::CreateNormalEpisodeView() {
  engine::GameObject* view = RTViewNormalEpisode.Get();
  ServerDataTable* t = ServerDataTable::Instance();
  if (!view || !t) return;
  for (const auto& [episode, row] : t->m_dicTableEpisode) {
    if (BuildUpManager::IsEventEpisode(episode) || episode > ServerDataTable::MAX_EPISODE) continue;
    ItemsSelectEpisode* c = MakeCard(view, episode);
    c->SetItem(episode);
    dicItems[episode] = c;
    normalOrder_.push_back(episode);
  }
  // The closing card has key 0, which would sort first in the map. The separate order list keeps
  // it last, so paging must follow that list and not the map.
  ItemsSelectEpisode* soon = MakeCard(view, 0);
  soon->SetComingSoon();
  dicItems[0] = soon;
  normalOrder_.push_back(0);
}

void PopupSelectEpisode::CreateEventEpisodeView() {
  engine::GameObject* view = RTViewEventEpisode.Get();
  ServerDataTable* t = ServerDataTable::Instance();
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (!view || !t || !p) return;
  for (const auto& [episode, row] : t->m_dicTableEpisode) {
    // Past events and the current one get cards, later ones do not: with current number 10003, a
    // row 10004 is skipped.
    if (!BuildUpManager::IsEventEpisode(episode) || episode > p->CurrentEventEpisodeNo) continue;
    ItemsSelectEpisode* c = MakeCard(view, episode);
    c->SetItem(episode);
    dicEventItems[episode] = c;
    eventOrder_.push_back(episode);
  }
}

// A call with false only swaps the views; the tab choice and the card stay as they were.
void PopupSelectEpisode::OnValueChangedNormalEpisodeType(bool enabled) {
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (engine::GameObject* v = RTViewNormalEpisode.Get()) v->SetActive(enabled);
  if (engine::GameObject* v = RTViewEventEpisode.Get()) v->SetActive(!enabled);
  if (!enabled) return;
  CurrentEpisodeType = SelectEpisodeType::Normal;
  // When the lobby shows an event episode there is no normal card for it, so the player's current
  // normal episode is used instead.
  const int shown = BuildUpManager::IsEventEpisode(BuildUpManager::EpisodeNo) && p
                        ? static_cast<int>(p->CurrentEpisodeNo)
                        : BuildUpManager::EpisodeNo;
  // Cards are indexed from 0 and episodes from 1, so episode 3 gives panel 2, or 3 with nextPanel
  // set. This relies on the table rows running from 1 in order without gaps.
  ShowPanel(shown - 1 + (nextPanel ? 1 : 0));
}

void PopupSelectEpisode::OnValueChangedEventEpisodeType(bool enabled) {
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (engine::GameObject* v = RTViewEventEpisode.Get()) v->SetActive(enabled);
  if (engine::GameObject* v = RTViewNormalEpisode.Get()) v->SetActive(!enabled);
  if (!enabled) return;
  CurrentEpisodeType = SelectEpisodeType::Event;
  // The event on show wins, then the player's current event, then the first card. Event 10003
  // gives panel 2, which holds while event numbers run on from 10001 without gaps.
  int start = 0;
  if (BuildUpManager::IsEventEpisode(BuildUpManager::EpisodeNo))
    start = BuildUpManager::EpisodeNo - 10001;
  else if (p && p->CurrentEventEpisodeNo > 0)
    start = p->CurrentEventEpisodeNo - 10001;
  ShowPanel(start + (nextEventPanel ? 1 : 0));
}

// Reads CurrentEpisodeType, so the tab handlers must set it before they call ShowPanel. Cards
// whose Ref is empty are left out, which moves later ones down an index.
std::vector<ItemsSelectEpisode*> PopupSelectEpisode::Cards() const {
  std::vector<ItemsSelectEpisode*> out;
  const bool normal = CurrentEpisodeType == SelectEpisodeType::Normal;
  for (int key : normal ? normalOrder_ : eventOrder_) {
    const auto& map = normal ? dicItems : dicEventItems;
    auto it = map.find(key);
    if (it != map.end() && it->second.Get()) out.push_back(it->second.Get());
  }
  return out;
}

void PopupSelectEpisode::ShowPanel(int panel) {
  std::vector<ItemsSelectEpisode*> cards = Cards();
  // This check must come before the clamp, whose upper bound would be -1 for an empty list, below
  // its lower bound.
  if (cards.empty()) return;
  // Out-of-range requests land on the nearest end: with 4 cards, panel 5 becomes 3.
  currentPanel = std::clamp(panel, 0, static_cast<int>(cards.size()) - 1);
  for (int i = 0; i < static_cast<int>(cards.size()); ++i)
    cards[static_cast<size_t>(i)]->gameObject()->SetActive(i == currentPanel);
}

// ------------------------------------------------------------------ event info

void PopupEventEpisodeInfo::Open(int episode) {
  // Stored before BaseOpen because Start needs the number to load the pictures.
  episodeNo = episode;
  BaseOpen();
}

void PopupEventEpisodeInfo::Start() {
  if (BuildUpManager* m = BuildUpManager::Existing()) {
    m->LoadEpisodeImage(ImageEpisodeBG, episodeNo, DownloadEpisodeImageType::TitleImage);
    m->LoadEpisodeImage(ImageEpisodeChar, episodeNo, DownloadEpisodeImageType::CharImage);
  }
  // Called once directly so the countdown has its text from the start and not only from the next
  // update.
  Update();
}

void PopupEventEpisodeInfo::Update() {
  engine::Text* t = TextRemainTime.Get();
  PlayerDataManager* p = PlayerDataManager::Existing();
  if (!t || !p) return;
  const int64_t left =
      p->CurrentEventEpisodeEndDateTime.UnixSeconds() - engine::Clock::Current().LocalNow().UnixSeconds();
  if (left == lastLeft_) return;  // the text changes once a second
  lastLeft_ = left;
  t->SetText(Utils::ConvertToTimeFormatString2(std::max<int64_t>(0, left)));
}

}  // namespace oak
