/*
 * Runs the lobby's city: it loads an episode's city, restores what the player has built, takes
 * payment for new builds and closes the episode once every object stands. AttachCity creates the
 * manager, and LoadEpisodeData then fills dicUserEpisodeData (object index to variant, 0 for
 * unbuilt) from the saved prefs. A new build goes through UpdateUserEpisodeData, which pays,
 * stores and may call CompleteEpisode; that leaves a reward mark for GrantEpisodeRewards to
 * consume. The coroutines hold Refs and look them up again after each wait, because the city, its
 * buttons or the hand can be destroyed meanwhile.
 */
#include "buildup/build_up_manager.h"

#include <algorithm>
#include <cstdio>

#include "analytics/app_event_manager.h"
#include "analytics/fernwick_zorv_event.h"
#include "analytics/zorv_event_manager.h"
#include "buildup/build_button_event.h"
#include "buildup/build_up_popups.h"
#include "buildup/popup_dialog.h"
#include "buildup/popup_select_episode.h"
#include "buildup/ui_episode_select_object_menu.h"
#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "engine/render/sprite_atlas.h"
#include "engine/tween/tweens.h"
#include "engine/ui/event_system.h"
#include "shell/popup_manager.h"
#include "shell/popup_reward_items.h"
#include "shell/popup_templates.h"
#include "shell/scene_control_manager.h"
#include "shell/string_extensions.h"
#include "shell/ui_manager.h"
#include "shell/utils.h"

namespace oak {

engine::Texture2D BuildUpManager::textureGameBG;

namespace {
// The static members outlive an engine reset, so the constructor of one global object registers a
// hook that puts them back to their starting values. A new static that holds engine objects or
// session state belongs in this list too, or it would carry over into the next run.
struct ResetHook {
  ResetHook() {
    engine::Engine::AddResetHook([] {
      BuildUpManager::textureGameBG = engine::Texture2D();
      BuildUpManager::cachedAssetbundle.reset();
      BuildUpManager::Abm.reset();
      BuildUpManager::EpisodeNo = 1;
      BuildUpManager::onStartPlayTutorial = nullptr;
    });
  }
};
const ResetHook kResetHook;

using engine::ObscuredPrefs;
}  // namespace

// ------------------------------------------------------------------ names and keys

std::string BuildUpManager::GetEpisodeFormatStringName(int episode) {
  // Pads to three digits up to 10000 and to five from 10001: 7 gives "007", 1000 gives "1000",
  // 10001 gives "10001". The result is the prefix of the saved progress keys, so a change of
  // format would make existing progress unreadable.
  char buf[32];
  std::snprintf(buf, sizeof buf, episode < 10001 ? "%03d" : "%05d", episode);
  return buf;
}

// Episode 7, object 3 gives "007-3". Both the reads and the writes of a build use this key, so
// they can't drift apart.
std::string BuildUpManager::ObjectKey(int episode, int objectIndex) {
  return GetEpisodeFormatStringName(episode) + "-" + std::to_string(objectIndex);
}

// 0 means not built, which is also the answer for a key that was never written; 1 to 3 is the
// chosen variant.
int BuildUpManager::GetSavedBuildIndex(int episode, int objectIndex) {
  return ObscuredPrefs::GetInt(ObjectKey(episode, objectIndex), 0);
}

// The mark is set by CompleteEpisode. It keeps a finished episode from being completed, and its
// reward from being queued, a second time when a variant is changed later.
bool BuildUpManager::IsEpisodeEnded(int episode) {
  return ObscuredPrefs::GetBool(GetEpisodeFormatStringName(episode) + "-End", false);
}

bool BuildUpManager::ExistNextEventEpisode() {
  PlayerDataManager* p = PlayerDataManager::Instance();
  ServerDataTable* t = ServerDataTable::Instance();
  if (!p || !t) return false;
  // The max covers a player with no event yet, whose number is 0 or less: the result is then the
  // starting number plus one, the same episode StartNextEventEpisode picks for that player.
  const int next = std::max(static_cast<int>(p->CurrentEventEpisodeNo), EVENT_EPISODE_STARTING_NO) + 1;
  return t->m_dicTableEpisode.count(next) > 0;
}

// An event needs a player past episode 1 with no event running. The date is compared in local time
// and counts only for a player who has had an event before; the first event doesn't wait for it.
bool BuildUpManager::CanStartNextEventEpisode() {
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (!p || p->CurrentEpisodeNo <= 1 || p->IsPlayingEventEpisode) return false;
  const bool never = p->CurrentEventEpisodeNo <= 0;
  const bool due = engine::Clock::Current().LocalNow() >= p->NextEventEpisodeStartDateTime;
  // Also the first one must be in the tables: an event without a city would run empty.
  return (never || due) && ExistNextEventEpisode();
}

// Checks the conditions itself, so a caller may try at any time; on false the player's data is
// left as it was. The first event takes the starting number plus one, later ones follow by one.
bool BuildUpManager::StartNextEventEpisode() {
  if (!CanStartNextEventEpisode()) return false;
  PlayerDataManager* p = PlayerDataManager::Instance();
  p->CurrentEventEpisodeNo =
      p->CurrentEventEpisodeNo <= 0 ? EVENT_EPISODE_STARTING_NO + 1 : p->CurrentEventEpisodeNo + 1;
  p->StartEventEpisode();
  p->SaveCurrentEpisodeNo();
  return true;
}

// Counts rows of the episode table, not the player's progress; without a table the answer is 0.
int BuildUpManager::GetEventEpisodeCount() {
  ServerDataTable* t = ServerDataTable::Instance();
  if (!t) return 0;
  return static_cast<int>(std::count_if(t->m_dicTableEpisode.begin(), t->m_dicTableEpisode.end(),
                                        [](const auto& kv) { return IsEventEpisode(kv.first); }));
}

// ------------------------------------------------------------------ rewards

std::vector<RewardItemData> BuildUpManager::GetEpisodeRewards(int episode) {
  using S = ServerItemIndex;
  // Tested before the ordinary cases, because an event number would otherwise fall through to the
  // ordinary list at the end.
  if (IsEventEpisode(episode)) {
    return {{S::PreBoosterHBomb, 2}, {S::PreBoosterSimpleBomb, 2}, {S::PreBoosterRainbow, 2}, {S::BoosterShuffle, 2},
            {S::BoosterVBomb, 2},    {S::BoosterHBomb, 2},         {S::BoosterHammer, 2},     {S::Coin, 100},
            {S::SoftCoin, 3000},     {S::UnlimitHeartHour, 1}};
  }
  // The first episode gives six kinds of item; the four in-game boosters (shuffle, both bombs and
  // hammer) are left out and join from episode 2.
  if (episode <= 1) {
    return {{S::PreBoosterHBomb, 1}, {S::PreBoosterSimpleBomb, 1}, {S::PreBoosterRainbow, 1},
            {S::Coin, 50},           {S::SoftCoin, 1000},          {S::UnlimitHeartHour, 1}};
  }
  return {{S::PreBoosterHBomb, 1}, {S::PreBoosterSimpleBomb, 1}, {S::PreBoosterRainbow, 1}, {S::BoosterShuffle, 1},
          {S::BoosterVBomb, 1},    {S::BoosterHBomb, 1},         {S::BoosterHammer, 1},     {S::Coin, 50},
          {S::SoftCoin, 1000},     {S::UnlimitHeartHour, 1}};
}

// Hands out the rewards of an episode whose pending mark is set and returns them for display. An
// empty result means nothing was owed, or there was no player data; in the latter case the mark
// stays, so the rewards are still due at a later call.
std::vector<RewardItemData> BuildUpManager::GrantEpisodeRewards(int episode) {
  const std::string key = GetEpisodeFormatStringName(episode) + "-RewardPending";
  if (!ObscuredPrefs::GetBool(key, false)) return {};
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (!p) return {};
  std::vector<RewardItemData> rewards = GetEpisodeRewards(episode);
  // The mark goes in the same save as the grants: a crash before the save grants them again
  // at the next start, a crash after it never twice.
  for (const RewardItemData& r : rewards) {
    p->RewardServerItem(r.item_index, r.value, ItemEarnedBy::EpisodeClear, "RewardByTask",
                        StringExtensions::ToInvariantString(episode), -1, false);
  }
  // Deleted after the grants and before the save, so that the same SaveAll stores both.
  ObscuredPrefs::DeleteKey(key);
  engine::Prefs::SaveAll();
  engine::Log::Info("[BuildUp] episode " + std::to_string(episode) + " rewards granted");
  return rewards;
}

// Tries every episode number that could carry a mark and joins the results; numbers without a mark
// add nothing. Each episode saves on its own inside GrantEpisodeRewards, so an interruption
// halfway leaves the remaining marks for the next start.
std::vector<RewardItemData> BuildUpManager::GrantPendingEpisodeRewards() {
  std::vector<RewardItemData> all;
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (!p) return all;
  std::vector<int> episodes;
  // The upper end is the larger of the table limit and the player's own episode: with a limit of
  // 40 and a player on 42, marks up to 42 are still looked at.
  for (int e = 1; e <= std::max(ServerDataTable::MAX_EPISODE, static_cast<int>(p->CurrentEpisodeNo)); ++e)
    episodes.push_back(e);
  // Event episodes have their own number range. For a player without an event the current number
  // lies below the first one and the loop doesn't run.
  for (int e = EVENT_EPISODE_STARTING_NO + 1; e <= p->CurrentEventEpisodeNo; ++e) episodes.push_back(e);
  for (int e : episodes) {
    std::vector<RewardItemData> r = GrantEpisodeRewards(e);
    all.insert(all.end(), r.begin(), r.end());
  }
  return all;
}

// ------------------------------------------------------------------ lifecycle

BuildUpManager* BuildUpManager::AttachCity(engine::GameObject* parent) {
  if (!parent) {
    engine::Log::Warning("[BuildUp] AttachCity without a parent");
    return nullptr;
  }
  engine::GameObject* go = engine::CreateUIObject("BuildUpManager", parent);
  auto* rt = static_cast<engine::RectTransform*>(go->transform());
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetSizeDelta({0, 0});
  RegisterBuildUpPopupTemplates();
  auto* m = go->Add<BuildUpManager>();
  m->BuildLayers(go);

  // Rewards a crash or a close kept from an earlier run come first, once.
  std::vector<RewardItemData> pending = GrantPendingEpisodeRewards();
  // The rewards are already granted and saved here, so the popup just shows them; if it can't be
  // created, the player still has the items.
  if (!pending.empty()) {
    PopupManager* pm = PopupManager::Instance();
    if (pm && PopupUses(PopupType::PopupRewardItems, popup_template::kRewardItems)) {
      if (auto popup = pm->Create<PopupRewardItems>(PopupType::PopupRewardItems); PopupRewardItems* r = popup.Get())
        r->Open(pending);
    }
  }
  PlayerDataManager* p = PlayerDataManager::Instance();
  const int episode = p ? p->PlayingEpisodeNo : 1;
  // A cached bundle is reused when its name matches the episode to be played, as on a return to
  // the same city; otherwise the bundle is requested anew.
  if (cachedAssetbundle && cachedAssetbundle->name == GetEpisodeBundleName(episode))
    m->LoadEpisodeDataFromAssetBundle(episode, cachedAssetbundle);
  else
    m->ReloadEpisodeBundle(episode);
  return m;
}

void BuildUpManager::Awake() { MonoSingleton<BuildUpManager>::Awake(); }

void BuildUpManager::Start() { StartTask(PrefetchNextEpisode()); }

void BuildUpManager::OnDestroy() {
  // Input may still be blocked when the manager goes, and nothing here would run later to release
  // it.
  SetUIInput(true);
  for (auto& [name, texture] : TexturesLoadedEpisode) {
    // The sprite name leaves the atlas before its texture is destroyed, so the atlas isn't left
    // pointing at a dead texture.
    engine::SpriteAtlas::Instance().Unregister(EpisodeImageSpriteName(name));
    texture.Destroy();
  }
  TexturesLoadedEpisode.clear();
  if (engine::GameObject* o = overlay_.Get()) engine::GameObject::Destroy(o);
}

engine::Task<> BuildUpManager::PrefetchNextEpisode() {
  co_await engine::Seconds(3);
  // Only a player standing on the newest episode gets the next one fetched ahead, into the
  // download cache alone.
  PlayerDataManager* p = PlayerDataManager::Existing();
  ServerDataTable* t = ServerDataTable::Existing();
  if (!p || !t || !Abm || !Abm->Initialized() || EpisodeNo != p->CurrentEpisodeNo) co_return;
  // The numbers are copied because the loop below waits across frames; iterating the table itself
  // would hold map iterators that a table update in between could invalidate.
  std::vector<int> episodes;
  for (const auto& [e, row] : t->m_dicTableEpisode) episodes.push_back(e);
  for (int e : episodes) {
    // EpisodeNo is read afresh on each pass, and just the number right after it gets through,
    // provided it isn't a local episode and lies within the maximum. On episode 12 that is 13.
    if (e <= ServerDataTable::MAX_LOCAL_EPISODE || e > ServerDataTable::MAX_EPISODE || e != EpisodeNo + 1) continue;
    const std::string name = GetEpisodeBundleName(e);
    if (!Abm || Abm->IsVersionCached(name)) continue;
    std::shared_ptr<BundleRequest> req = Abm->Request(name);
    while (!req->done) co_await engine::NextFrame();
    // The shown city may have become this one meanwhile: keep what it holds.
    if (Abm && !(cachedAssetbundle && cachedAssetbundle->name == name)) Abm->Unload(name);
    engine::Log::Info("[BuildUp] next episode fetched ahead: " + name + (req->failed ? " (failed)" : ""));
  }
}

// ------------------------------------------------------------------ entering an episode

void BuildUpManager::LoadEpisodeDataFromAssetBundle(int episode, const std::shared_ptr<EpisodeBundle>& bundle) {
  Utils::SetCustomKeyForCrashReport("LoadEpisodeDataFromAssetBundle", episode);
  if (!bundle) {
    ReloadEpisodeBundle(episode);
    return;
  }
  engine::GameObject* holder = EpisodeCamera.Get();
  engine::GameObject* city = EpisodeBundleStore::Instantiate(*bundle, holder ? holder : gameObject());
  if (!city) {
    Utils::CrashReportLog("episodeNo (loadasset null) = " + std::to_string(episode) + "/" + bundle->name + ", Lobby");
    return;
  }
  // A load still waiting for its next frame is stopped first, otherwise two loads would fill the
  // same dictionaries and button layer.
  loadTask_.Stop();
  loadTask_ = StartTask(LoadEpisodeData(episode, engine::Ref<engine::GameObject>(city)));
}

// Works in two steps with one frame between them: first the old city is cleared and the new one
// restored from the saved builds, then buttons, pictures, dialog and event controls follow. The
// city comes as a Ref by value, since a plain pointer could dangle after the wait. Every exit must
// clear loading_.
engine::Task<> BuildUpManager::LoadEpisodeData(int episode, engine::Ref<engine::GameObject> cityRef) {
  loading_ = true;
  ServerDataTable* table = ServerDataTable::Instance();
  const PacketDataSpecEpisode* row = table ? table->GetEpisode(episode) : nullptr;
  // A missing table row costs the music and is reported, but doesn't stop the load; what decides
  // is whether the city carries an EpisodePrefab.
  if (row) {
    if (engine::SoundManager* sm = engine::SoundManager::Instance())
      sm->PlayConnection(row->sound_id == 2 ? "Lobby_2" : "Lobby_1");
  } else {
    Utils::CrashReportLog("[LoadEpisodeData] " + std::to_string(episode) + " : dicTableEpisode not contain");
  }
  // Set before the rest because dialogs, save keys, price lookups and completion all read it; with
  // the old number they would act on the episode just left.
  EpisodeNo = episode;
  if (UIEpisodeSelectObjectMenu* menu = episodeSelectObjectMenu.Get()) menu->InitMenu();
  dicUserEpisodeData.clear();
  for (auto& [idx, b] : dicBuildButtons)
    if (BuildButtonEvent* btn = b.Get()) engine::GameObject::Destroy(btn->gameObject());
  dicBuildButtons.clear();
  listActivedButtons.clear();
  // The old city is destroyed unless it is the very object passed in.
  if (EpisodePrefab* old = episodePrefab.Get(); old && old->gameObject() != cityRef.Get())
    engine::GameObject::Destroy(old->gameObject());
  episodePrefab = engine::Ref<EpisodePrefab>();
  removeObject = engine::Ref<engine::GameObject>();

  engine::GameObject* city = cityRef.Get();
  EpisodePrefab* prefab = city ? city->Get<EpisodePrefab>() : nullptr;
  if (!prefab) {
    Utils::CrashReportLog(row ? "Episode/ep-" + GetEpisodeFormatStringName(row->episode_bundle_id) + " data not exist"
                              : "[LoadEpisodeData objCurrentEpisode is null] " + std::to_string(episode) +
                                    " : dicTableEpisode not contain");
    loading_ = false;
    co_return;
  }
  episodePrefab = prefab;
  prefab->SetMainCameraSize();

  const std::string text = GetEpisodeFormatStringName(episode);
  // True means the intro is still due, despite the key's name; a key never written counts as true,
  // so a new episode starts as a first visit.
  const bool firstVisit = ObscuredPrefs::GetBool(text + "-Started", true);
  completedThisLoad_ = false;

  engine::GameObject* stage = prefab->stage.Get();
  // Until object 0 has been built, a picture of the uncleared site covers the stage at object 0's
  // sorting order. It takes no raycasts, so presses reach what lies under it; processCleanAnimate
  // removes it.
  if (!prefab->removeImage.empty() && GetSavedBuildIndex(episode, 0) == 0 && stage) {
    EpisodePrefabData* zero = prefab->GetData(0);
    engine::GameObject* site = engine::CreateUIObject("000", stage);
    auto* rt = static_cast<engine::RectTransform*>(site->transform());
    rt->SetSizeDelta(static_cast<engine::RectTransform*>(stage->transform())->sizeDelta());
    auto* img = site->Add<engine::Image>();
    img->SetSprite(prefab->removeImage);
    img->SetRaycastTarget(false);
    site->Add<CitySortingOrder>()->order = zero ? zero->table.sortingorder : 0;
    removeObject = site;
  }
  for (EpisodePrefabData& d : prefab->listDatas) {
    dicUserEpisodeData[d.index] = GetSavedBuildIndex(episode, d.index);
    if (engine::Image* target = d.target.Get()) {
      // A pivot parent named by the object index, so the select tween can bounce around a side.
      engine::GameObject* t = target->gameObject();
      auto* trt = static_cast<engine::RectTransform*>(t->transform());
      engine::GameObject* pivot = engine::CreateUIObject(std::to_string(d.index), t->parent());
      auto* prt = static_cast<engine::RectTransform*>(pivot->transform());
      prt->SetSizeDelta({0, 0});
      // The pivot takes over the target's position and the target moves to zero below it, so the
      // sum is unchanged: (120, 40) becomes (120, 40) plus (0, 0). The pivot must be placed before
      // the target is zeroed, or the position is lost.
      prt->SetAnchoredPosition(trt->anchoredPosition());
      t->SetParent(pivot, false);
      trt->SetAnchoredPosition({0, 0});
    }
    // Object 0 is the clearing of the site and has no variants to show; its state is the picture
    // made above.
    if (d.index != 0) {
      ChangeObject(d.index, dicUserEpisodeData[d.index], false);
      RefreshObjectCollider(d.index, dicUserEpisodeData[d.index]);
    }
  }
  // Sorted once after the site picture and the restored objects are in place, so that their orders
  // are counted as well.
  EpisodeBundleStore::SortStage(stage);
  co_await engine::NextFrame();

  // Second step: the buttons, the client pictures, the first dialog, the event controls.
  prefab = episodePrefab.Get();
  if (!prefab) {
    loading_ = false;
    co_return;
  }
  engine::GameObject* layer = ObjViewBuildButtons.Get();
  for (EpisodePrefabData& d : prefab->listDatas) {
    if (!layer) break;
    engine::GameObject* go = engine::CreateUIObject(std::to_string(d.index), layer);
    BuildButtonEvent* b = BuildButtonEvent::Make(go, d.index);
    dicBuildButtons[d.index] = b;
    // City units to the button layer: the stage's scale and offset, clamped to the safe area.
    engine::GameObject* st = prefab->stage.Get();
    const float k = st ? st->transform()->localScale().x : 1.0f;
    engine::Vector2 pos{d.buttonPosition.x * k, d.buttonPosition.y * k};
    if (engine::GameObject* cam = EpisodeCamera.Get())
      pos = pos + static_cast<engine::RectTransform*>(cam->transform())->anchoredPosition();
    auto* lrt = static_cast<engine::RectTransform*>(layer->transform());
    const engine::Rect area = lrt->rect();
    // Keeps a margin of 70 units at the sides and 180 at top and bottom. In a layer of 1080 by
    // 1920 the limits are 470 and 780: a button at x 300 with scale 2 and offset 0 lands on 600
    // and is pulled back to 470.
    const float halfW = area.width / 2 - 70, halfH = area.height / 2 - 180;
    pos.x = std::clamp(pos.x, -halfW, halfW);
    pos.y = std::clamp(pos.y, -halfH, halfH);
    static_cast<engine::RectTransform*>(go->transform())->SetAnchoredPosition(pos);
    go->SetActive(false);
  }
  // Each button starts hidden above; which of them show is decided here, once the whole dictionary
  // is filled.
  UpdateButtonObject(false);

  // Fresh holders of the client pictures for every episode shown, so a picture of an episode
  // left meanwhile lands on a holder that is gone.
  {
    std::array<engine::Ref<engine::Image>*, 3> holders{&ImageClientChar, &ImageClientChar1, &ImageClientChar2};
    for (int i = 0; i < 3; ++i) {
      engine::Ref<engine::Image>& h = *holders[static_cast<size_t>(i)];
      if (engine::Image* old = h.Get()) engine::GameObject::Destroy(old->gameObject());
      engine::GameObject* go = engine::CreateUIObject("ImageClientChar", gameObject());
      go->SetActive(false);
      h = go->Add<engine::Image>();
      // The picture types count from 1, so holder 0 loads type 1 and holder 2 loads type 3. The
      // member is set to the new holder before the load is asked for.
      LoadEpisodeImage(h, episode, static_cast<DownloadEpisodeImageType>(i + 1));
    }
  }

  // Without a dialog there is no close to clear the mark, so it is cleared at once; otherwise the
  // episode would stay a first visit and the completion check below would be skipped at every
  // load.
  if (firstVisit) {
    // The mark clears once the intro has been shown to its end (the dialog's close), so a
    // crash during it shows the intro again.
    if (!CheckAndOpenDialog(-2)) ObscuredPrefs::SetBool(text + "-Started", false);
  }
  UpdateEventControls();
  if (IsEventEpisode(episode)) SetEventSlider();
  // Catches up an episode whose objects are all built but whose end mark is missing. It saves here
  // because CompleteEpisode leaves its marks for the caller to save; in UpdateUserEpisodeData the
  // build's own save covers them.
  if (!firstVisit && IsEveryObjectBuilt() && !IsEpisodeEnded(episode)) {
    CompleteEpisode();
    engine::Prefs::SaveAll();
    CheckAndOpenDialog(100);
  }
  loading_ = false;
}

// ------------------------------------------------------------------ saving a build

bool BuildUpManager::IsEveryObjectBuilt() const {
  // all_of is true for an empty range, so without this test a city that isn't loaded would count
  // as finished and be completed.
  if (dicUserEpisodeData.empty()) return false;
  return std::all_of(dicUserEpisodeData.begin(), dicUserEpisodeData.end(),
                     [](const auto& kv) { return kv.second != 0; });
}

int BuildUpManager::BuiltObjectCount() const {
  return static_cast<int>(std::count_if(dicUserEpisodeData.begin(), dicUserEpisodeData.end(),
                                        [](const auto& kv) { return kv.second != 0; }));
}

// Stores variant 1 to 3 for an object. The first build costs its price; a later change, say from 1
// to 3, is free. Returns false with nothing paid or stored for a value out of range, an object not
// in this episode, or a balance too low: at price 500 and 400 coins the note appears and the build
// is refused.
bool BuildUpManager::UpdateUserEpisodeData(int objectIndex, int value) {
  if (value < 1 || value > 3) {
    engine::Log::Warning("[BuildUp] variant " + std::to_string(value) + " refused for object " +
                         std::to_string(objectIndex));
    return false;
  }
  auto it = dicUserEpisodeData.find(objectIndex);
  if (it == dicUserEpisodeData.end()) {
    engine::Log::Warning("[BuildUp] no object " + std::to_string(objectIndex) + " in episode " +
                         std::to_string(EpisodeNo));
    return false;
  }
  PlayerDataManager* p = PlayerDataManager::Instance();
  const int oldValue = it->second;
  const bool firstBuild = oldValue == 0;
  const int price = EpisodePrefab::GetProbPrice(EpisodeNo, objectIndex);
  // The balance may have changed since the drop: a first build is paid now or not at all.
  if (firstBuild && price > 0 && (!p || p->SoftCoin() < price)) {
    engine::Log::Warning("[BuildUp] object " + std::to_string(objectIndex) + " needs " + std::to_string(price) +
                         " soft coins; the build is refused");
    NeedSoftCoinMessage::Create(price);
    return false;
  }
  // Paid and saved before anything shows it, in one write with the build itself: a kill
  // between a payment and its build would cost the price and leave nothing built.
  const int softBefore = p ? p->SoftCoin() : 0;
  // Both stores are held open until the EndBatch calls below, and the marks CompleteEpisode writes
  // fall inside too. A return added in between would leave the batches open.
  ObscuredPrefs::Store().BeginBatch();
  engine::Prefs::Store().BeginBatch();
  if (firstBuild && price > 0 && p) p->DecreaseSoftCoin(price);
  it->second = value;
  ObscuredPrefs::SetInt(ObjectKey(EpisodeNo, objectIndex), value);
  EpisodePrefab* prefab = episodePrefab.Get();
  EpisodePrefabData* data = prefab ? prefab->GetData(objectIndex) : nullptr;
  if (data && firstBuild) {
    // Objects linked to this one are built along with it, in the same variant and without payment.
    // If object 3 is built as variant 2 and lists 4, object 4 is saved as 2 as well. An object
    // already built keeps the variant the player chose, and index 0 is skipped.
    for (int linked : data->table.listBundleProbIndex) {
      if (linked == 0) continue;
      auto l = dicUserEpisodeData.find(linked);
      if (l == dicUserEpisodeData.end() || l->second != 0) continue;
      ChangeObject(linked, value, false);
      ObjectSelectTweening(linked, true);
      RefreshObjectCollider(linked, value);
      l->second = value;
      ObscuredPrefs::SetInt(ObjectKey(EpisodeNo, linked), value);
      UpdateBuildButtonState(linked);
    }
  }
  if (IsEventEpisode(EpisodeNo)) SetEventSlider();
  // Worked out before CompleteEpisode, which sets the end mark this reads; asked afterwards it
  // would be false and the closing dialog wouldn't open. Linked builds come first, since they may
  // be the ones that finish the episode.
  const bool finishes = IsEveryObjectBuilt() && !IsEpisodeEnded(EpisodeNo);
  if (finishes) CompleteEpisode();
  engine::Prefs::SaveAll();
  ObscuredPrefs::Store().EndBatch();
  engine::Prefs::Store().EndBatch();

  // While objects are missing, a first build opens that object's dialog. The last build opens
  // dialog 100 instead of its own, and a change of variant opens none.
  if (!IsEveryObjectBuilt()) {
    if (firstBuild) CheckAndOpenDialog(objectIndex);
  } else if (finishes) {
    CheckAndOpenDialog(100);
  }
  // Reported once the build is saved; a change of variant is free and reported as a change.
  if (firstBuild) {
    AppEventManager::m_TempBox.continuousBuildCount += 1;
    ZorvEventManager::SendAppEventSoftCurrencyConsumed(price, "episode" + std::to_string(EpisodeNo),
                                                       std::to_string(value));
  }
  const int softAfter = p ? p->SoftCoin() : 0;
  // The price is passed for a free change too; firstBuild is what tells whether it was paid.
  AppEventManager::SendAppEventFirstTimeBuildProb(EpisodeNo, objectIndex, value, price, softBefore, softAfter,
                                                  firstBuild, finishes);
  ZorvEventManager::SendAppEventEpisode_Pass(price, objectIndex, value);
  return true;
}

// Moves the player on and sets the end and reward marks, but grants nothing itself. It must run
// once per episode, so callers test IsEpisodeEnded first, and they save afterwards.
void BuildUpManager::CompleteEpisode() {
  PlayerDataManager* p = PlayerDataManager::Instance();
  const std::string text = GetEpisodeFormatStringName(EpisodeNo);
  if (IsEventEpisode(EpisodeNo)) {
    if (p) p->EndEventEpisode(true);
    if (engine::GameObject* s = SliderEventEpisodeRemainTime.Get()) s->SetActive(false);
  } else if (p) {
    // The last episode has no successor, so the player is flagged as having cleared everything.
    // Below it, the number moves on just when the finished episode is the player's newest:
    // finishing 5 while on 8 leaves 8 alone.
    if (EpisodeNo + 1 > ServerDataTable::MAX_EPISODE) {
      p->AllClearedEpisode = true;
      p->SaveCurrentEpisodeNo();
    } else if (EpisodeNo == p->CurrentEpisodeNo) {
      p->CurrentEpisodeNo = p->CurrentEpisodeNo + 1;
      p->SaveCurrentEpisodeNo();
      ZorvEventManager::SendAppEventEpisode_Open();
    }
  }
  ObscuredPrefs::SetBool(text + "-End", true);
  // Granted by the ending, or at the next start when the ending never got there.
  ObscuredPrefs::SetBool(text + "-RewardPending", true);
  completedThisLoad_ = true;
  engine::Log::Info("[BuildUp] episode " + std::to_string(EpisodeNo) + " completed");
}

// Takes over after a button's build: object 0 runs the clearing and is stored there, while other
// objects show variant 1 and open the menu for the choice. This method itself neither pays nor
// saves.
void BuildUpManager::CompleteBuild(int objectIndex) {
  if (BuildButtonEvent* b = GetBuildButton(objectIndex)) b->gameObject()->SetActive(false);
  // Drops the finished button and, in the same pass, entries whose button has been destroyed.
  listActivedButtons.erase(std::remove_if(listActivedButtons.begin(), listActivedButtons.end(),
                                          [&](const engine::Ref<BuildButtonEvent>& r) {
                                            return !r.Get() || r.Get()->objectIndex == objectIndex;
                                          }),
                           listActivedButtons.end());
  if (objectIndex == 0) {
    StartTask(processCleanAnimate());
    return;
  }
  if (UIEpisodeSelectObjectMenu* menu = episodeSelectObjectMenu.Get()) menu->ShowMenu(objectIndex, 1, true);
  ChangeObject(objectIndex, 1, true);
  if (BuildButtonEvent* b = GetBuildButton(objectIndex)) b->gameObject()->SetActive(false);
}

// Clears the site with the buttons out of the way, then stores object 0 as variant 1. If the store
// is refused, the buttons return at once without the second wait.
engine::Task<> BuildUpManager::processCleanAnimate() {
  UpdateButtonObject(true);
  co_await engine::Seconds(0.6);
  if (engine::GameObject* site = removeObject.Get()) engine::GameObject::Destroy(site);
  removeObject = engine::Ref<engine::GameObject>();
  if (!UpdateUserEpisodeData(0, 1)) {
    UpdateButtonObject(false);
    co_return;
  }
  co_await engine::Seconds(0.5);
  UpdateButtonObject(false);
}

// ------------------------------------------------------------------ lobby controls

void BuildUpManager::HideAllUIInSelectObjectTime(bool hide, bool exceptHideBuildButton) {
  UIManager* ui = UIManager::Existing();
  engine::CanvasGroup* group = HideAllUIInSelectObjectTimeCanvasGroup.Get();
  if (hide) {
    if (ui) ui->HideCoinCurrencyMenuLayer(true);
    if (exceptHideBuildButton) {
      HideUIButtons(true);
      return;
    }
    if (group) engine::Tweens::Fade(group, 0, 0.5f);
    HideUIButtons(true);
    UpdateButtonObject(true);
  } else {
    if (ui) ui->SetCoinCurrencyMenuLayer(false);
    if (group) engine::Tweens::Fade(group, 1, 0.5f);
    HideUIButtons(false);
    if (!exceptHideBuildButton) UpdateButtonObject(false);
  }
}

void BuildUpManager::HideUIButtons(bool hide) {
  // One offset per entry of anchors, matched by position, so the two must keep the same order and
  // anchors must not be the longer: entry 0 slides 200 left and up, entry 4 straight down.
  static constexpr std::array<engine::Vector2, 5> kAway = {engine::Vector2{-200, 200}, engine::Vector2{200, 200},
                                                           engine::Vector2{-200, -200}, engine::Vector2{200, -200},
                                                           engine::Vector2{0, -200}};
  for (size_t i = 0; i < anchors.size(); ++i) {
    engine::RectTransform* a = anchors[i].Get();
    if (!a) continue;
    // A slide still running is ended first; on a quick hide and show two tweens would pull the
    // same anchor in opposite directions.
    engine::Tweens::Kill(a);
    if (hide)
      engine::Tweens::AnchorPos(a, kAway[i], 0.35f).SetEase(engine::Ease::InQuad);
    else
      engine::Tweens::AnchorPos(a, {0, 0}, 0.35f).SetEase(engine::Ease::OutQuad);
  }
}

// ------------------------------------------------------------------ dialogs and shows

bool BuildUpManager::CheckAndOpenDialog(int objectIndex) {
  ServerDataTable* t = ServerDataTable::Instance();
  if (!t) return false;
  std::vector<PacketDataSpecDialog> rows;
  for (const PacketDataSpecDialog& r : t->m_listTableEpisodeDialog)
    if (r.episode == EpisodeNo && r.object_idx == objectIndex) rows.push_back(r);
  if (rows.empty()) return false;
  PopupManager* pm = PopupManager::Instance();
  if (!pm) return false;
  if (!PopupUses(PopupType::PopupEpisodeDialog, PopupDialog::kTemplate)) return false;
  engine::Ref<PopupDialog> popup = pm->Create<PopupDialog>(PopupType::PopupEpisodeDialog);
  PopupDialog* d = popup.Get();
  if (!d) return false;
  d->SetBlocking(false, false);
  d->Open(std::move(rows));
  return true;
}

// Checks that the popup list maps the type to the template the caller is about to create; without
// a manager or list the answer is false.
bool BuildUpManager::PopupUses(PopupType type, const std::string& templateName) {
  PopupManager* pm = PopupManager::Instance();
  const PopupList* list = pm ? pm->m_PopupList.Get() : nullptr;
  return list && list->GetPopup(type) == templateName;
}

// ------------------------------------------------------------------ tutorial hands

void BuildUpManager::SetActiveTutorial(int index, bool active) {
  if (index < 0 || index > 1) return;
  isActiveTutorial = active;
  engine::GameObject* hand = ObjTutorials[static_cast<size_t>(index)].Get();
  BuildButtonEvent* button = GetBuildButton(0);
  if (!active) {
    if (hand) hand->SetActive(false);
    if (index == 1) tutorialTask_.Stop();
    if (index == 0) fernwick::analytics::ZorvEvent::ReportProgress(1);
    return;
  }
  if (!hand) return;
  hand->SetActive(true);
  auto* rt = static_cast<engine::RectTransform*>(hand->transform());
  if (index == 0) {
    if (button) {
      auto* brt = static_cast<engine::RectTransform*>(button->transform());
      // The hand sits slightly right of and below the button's centre: a button at (100, 200) puts
      // it at (130, 160).
      rt->SetAnchoredPosition(brt->anchoredPosition() + engine::Vector2{30, -40});
    }
    if (auto* img = hand->Get<engine::Image>()) {
      img->SetAlpha(0);
      engine::Tweens::Fade(img, 0.6f, 0.3f);
    }
    return;
  }
  if (engine::GameObject* h0 = ObjTutorials[0].Get()) h0->SetActive(false);
  tutorialTask_.Stop();
  tutorialTask_ = StartTask(TutorialDragLoop(engine::Ref<BuildButtonEvent>(button)));
}

// One pass takes 1.7 seconds: 0.1 at the icon, 1.2 for the move and 0.4 for the fade. The move
// itself lasts 1.0, so the hand rests 0.2 seconds on the target. The loop ends when the hand,
// button, icon or target is gone, or when SetActiveTutorial stops the task.
engine::Task<> BuildUpManager::TutorialDragLoop(engine::Ref<BuildButtonEvent> buttonRef) {
  engine::Ref<engine::GameObject> handRef = ObjTutorials[1];
  for (;;) {
    BuildButtonEvent* b = buttonRef.Get();
    engine::GameObject* hand = handRef.Get();
    if (!b || !hand) co_return;
    engine::GameObject* from = b->ObjDragIcon.Get();
    engine::GameObject* to = b->ObjTarget.Get();
    if (!from || !to) co_return;
    hand->transform()->SetPosition(from->transform()->position());
    auto* img = hand->Get<engine::Image>();
    if (img) img->SetAlpha(0.8f);
    co_await engine::Seconds(0.1);
    if (!(hand = handRef.Get()) || !(b = buttonRef.Get()) || !(to = b->ObjTarget.Get())) co_return;
    engine::Tweens::Move(hand->transform(), to->transform()->position(), 1.0f);
    co_await engine::Seconds(1.2);
    if (!(hand = handRef.Get())) co_return;
    if ((img = hand->Get<engine::Image>())) engine::Tweens::Fade(img, 0, 0.4f);
    co_await engine::Seconds(0.4);
  }
}

// True means the key was used up here. The order goes from the most blocking state down: tutorial,
// then the variant menu, then an opened build panel, of which one is closed per press.
bool BuildUpManager::HandleBackKey() {
  if (isActiveTutorial) return true;
  if (UIEpisodeSelectObjectMenu* menu = episodeSelectObjectMenu.Get(); menu && menu->IsShow()) {
    menu->OnPressCancel();
    return true;
  }
  for (auto& [idx, ref] : dicBuildButtons) {
    if (BuildButtonEvent* b = ref.Get(); b && b->opened) {
      b->OnPressBlocker();
      return true;
    }
  }
  return false;
}

// ------------------------------------------------------------------ event episodes

void BuildUpManager::UpdateEventControls() {
  // Everything is hidden first, so each case below needs to name just what it shows. In the
  // running event's city that is exit and remaining time, in another event city exit alone, and in
  // an ordinary city during an event the way in.
  for (auto* r : {&ButtonEnterEventEpisode, &ButtonExitEventEpisode, &SliderEventEpisodeRemainTime})
    if (engine::GameObject* g = r->Get()) g->SetActive(false);
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (!p) return;
  auto show = [](engine::Ref<engine::GameObject>& r) {
    if (engine::GameObject* g = r.Get()) g->SetActive(true);
  };
  if (p->IsPlayingEventEpisode && EpisodeNo == p->CurrentEventEpisodeNo) {
    show(ButtonExitEventEpisode);
    show(SliderEventEpisodeRemainTime);
  } else if (IsEventEpisode(EpisodeNo)) {
    show(ButtonExitEventEpisode);
  } else if (p->IsPlayingEventEpisode) {
    show(ButtonEnterEventEpisode);
  }
}

// The fill is the built share of the episode's objects: 3 of 8 gives 0.375. With no objects loaded
// it is 0, which avoids a division by zero.
void BuildUpManager::SetEventSlider() {
  const int all = static_cast<int>(dicUserEpisodeData.size());
  if (engine::Image* fill = SliderEventEpisodeFill.Get())
    fill->SetFillAmount(all > 0 ? static_cast<float>(BuiltObjectCount()) / static_cast<float>(all) : 0.0f);
}

void BuildUpManager::Update() {
  PlayerDataManager* p = PlayerDataManager::Existing();
  if (!p || !p->IsPlayingEventEpisode) return;
  const int64_t remaining =
      p->CurrentEventEpisodeEndDateTime.UnixSeconds() - engine::Clock::Current().LocalNow().UnixSeconds();
  // The texts change once a second.
  if (remaining == lastRemaining_ && !p->IsExpiredEventEpisode()) return;
  lastRemaining_ = remaining;
  const std::string time = Utils::ConvertToTimeFormatString2(std::max<int64_t>(0, remaining));
  if (engine::Text* t = TextEventEpisodeRemainTime.Get()) t->SetText(time);
  // From a full day (86400 seconds) upwards the enter button shows a fixed text; below that it
  // counts down like the other one. At 90000 seconds left it is the text, at 3600 the time.
  if (engine::Text* t = TextEnterButtonEventEpisodeRemainTime.Get())
    t->SetText(remaining < 86400 ? time : LocalizingStringManager::Lang("EVENT_EPISODE_BUTTON_1"));
  if (p->IsExpiredEventEpisode()) {
    // Kept before EndEventEpisode, so that the comparison and the popup below use the number of
    // the event that ran out, whatever that call does to the player's data.
    const int expired = p->CurrentEventEpisodeNo;
    p->EndEventEpisode(false);
    for (auto* r : {&ButtonEnterEventEpisode, &ButtonExitEventEpisode, &SliderEventEpisodeRemainTime})
      if (engine::GameObject* g = r->Get()) g->SetActive(false);
    // Just a player looking at the expired city has to be moved; in any other city hiding the
    // controls is enough.
    if (EpisodeNo == expired) {
      if (PopupManager* pm = PopupManager::Instance()) {
        // The popup may outlive this manager, so the callback holds a Ref and does nothing once
        // the manager is destroyed. If the popup can't be created, the player is sent back
        // straight away.
        engine::Ref<BuildUpManager> self(this);
        auto back = [self] {
          if (BuildUpManager* m = self.Get()) m->OnEventExpireEventEpisode();
        };
        if (auto popup = pm->Create<PopupEventEpisodeInfo>(PopupType::PopupEventEpisodeInfoExpired);
            PopupEventEpisodeInfo* pp = popup.Get()) {
          pp->SetOKEvent(back).SetCloseEvent(back);
          pp->Open(expired);
        } else
          OnEventExpireEventEpisode();
      }
    }
  }
}

// Sends the player back to the ordinary episode. In the game scene just the number changes, and
// AttachCity reads it when the city is next set up; elsewhere the city is reloaded now.
void BuildUpManager::OnEventExpireEventEpisode() {
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (!p) return;
  p->PlayingEpisodeNo = p->CurrentEpisodeNo;
  SceneControlManager* s = SceneControlManager::Existing();
  if (!s || s->CurrentSceneType != SceneType::Game) ReloadEpisodeBundle(p->PlayingEpisodeNo);
}

}  // namespace oak
