/*
 * Two timed shows run here as coroutines, and both lock the UI input while they play. The
 * blueprint show builds a second camera and canvas, turns the page there and back, and ends in
 * Finish, which also serves the case without a city. The ending runs from Opening through Create,
 * Start and Replay to the rewards, then OnPressRewardItem and OpenPopupSelectEpisode, where the
 * object destroys itself. Objects can vanish during a wait, so they are held as Ref and looked up
 * again afterwards.
 */
#include "buildup/animate_episode.h"

#include "buildup/build_up_manager.h"
#include "buildup/popup_select_episode.h"
#include "buildup/ui_episode_select_object_menu.h"
#include "data/player_data_manager.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/page_curl.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "shell/popup_manager.h"
#include "shell/popup_reward_items.h"
#include "shell/popup_templates.h"
#include "shell/scene_control_manager.h"
#include "shell/sound_sfx.h"
#include "shell/ui_nodes.h"
#include "shell/ui_scene_loading.h"
#include "shell/ui_style.h"
#include "shell/utils.h"

namespace oak {

namespace {

engine::RectTransform* Rect(engine::GameObject* go) { return static_cast<engine::RectTransform*>(go->transform()); }

// A stage-sized picture holder fitted to the reference width.
engine::GameObject* FittedStage(engine::GameObject* parent, const EpisodePrefab& city) {
  engine::GameObject* go = engine::CreateUIObject("Stage", parent);
  const float w = 2.0f * static_cast<float>(city.GetHalfWidthByDataType());
  const float h = 2.0f * static_cast<float>(city.GetHeightByDataType());
  Rect(go)->SetSizeDelta({w, h});
  // The scale brings the stage to a width of 720: a half width of 640 gives w = 1280 and k =
  // 0.5625. A width of 0 keeps scale 1 and avoids the division.
  const float k = w > 0 ? 720.0f / w : 1.0f;
  go->transform()->SetLocalScale({k, k, 1});
  return go;
}

}  // namespace

// ------------------------------------------------------------------ blueprint

AnimateEpisodeBlueprint* AnimateEpisodeBlueprint::Create(std::function<void()> onComplete) {
  engine::GameObject* go = engine::GameObject::Create("AnimateEpisodeBlueprint");
  auto* a = go->Add<AnimateEpisodeBlueprint>();
  a->onCompleteEvent = std::move(onComplete);
  return a;
}

void AnimateEpisodeBlueprint::Start() {
  BuildUpManager* m = BuildUpManager::Existing();
  EpisodePrefab* city = m ? m->episodePrefab.Get() : nullptr;
  // Without a city there is nothing to show, but Finish still runs so that the caller gets its
  // callback and goes on.
  if (!city) {
    Utils::CrashReportLog("episodePrefab is null : " + std::to_string(BuildUpManager::EpisodeNo));
    Finish();
    return;
  }
  camStart = engine::Camera::main();
  // The blueprint's own camera and canvas, off until the page has turned.
  engine::GameObject* camGo = engine::GameObject::Create("CamTo", gameObject());
  auto* cam = camGo->Add<engine::Camera>();
  cam->SetBackgroundColor(ui::Hex(0x1e4f8c));
  // Both cameras share one depth, with -1 as the fallback when there is no main camera.
  cam->SetDepth(camStart.Get() ? camStart.Get()->depth() : -1);
  cam->SetEnabled(false);
  CamTo = cam;
  engine::GameObject* canvasGo = engine::CreateUIObject("Canvas", gameObject());
  ui::DrawWithCamera(ui::MakeCanvas(canvasGo, 0, false), cam);
  engine::GameObject* stage = FittedStage(canvasGo, *city);
  auto* img = stage->Add<engine::Image>();
  img->SetSprite(city->bluePrintImage);
  img->SetRaycastTarget(false);
  StartTask(Run());
}

engine::Task<> AnimateEpisodeBlueprint::Run() {
  // Input stays locked from here until Finish opens it again, so each way out of the show has to
  // pass through Finish.
  BuildUpManager::SetUIInput(false);
  if (BuildUpManager* m = BuildUpManager::Existing()) m->HideAllUIInSelectObjectTime(true, false);
  co_await engine::Seconds(0.4);
  SoundSFX::Play(SFXIndex::BlueprintPaper);
  engine::PageCurlSettings s;
  s.reverse = true;
  if (camStart.Get() && CamTo.Get()) {
    co_await engine::PageCurl::Run(camStart, CamTo, s);
    co_await engine::Seconds(1.0);
    // The same curl with the cameras swapped leads back to the lobby.
    co_await engine::PageCurl::Run(CamTo, camStart, s);
  } else {
    // With one of the cameras gone there is no page to turn, and a plain wait stands in for the
    // curls and the pause between them.
    co_await engine::Seconds(2.4);
  }
  SoundSFX::Play(SFXIndex::BlueprintPaper);
  co_await engine::Seconds(1.6);
  if (BuildUpManager* m = BuildUpManager::Existing()) m->HideAllUIInSelectObjectTime(false, false);
  Finish();
}

void AnimateEpisodeBlueprint::Finish() {
  if (engine::Camera* c = camStart.Get()) c->SetEnabled(true);
  BuildUpManager::SetUIInput(true);
  // The callback is moved into a local and the member emptied, so it can run last, after this
  // object has been given up for destruction, and runs at most once.
  std::function<void()> done = std::move(onCompleteEvent);
  onCompleteEvent = nullptr;
  engine::GameObject::Destroy(gameObject());
  if (done) done();
}

void BuildUpManager::StartAnimateEpisodeBlueprintEffect(std::function<void()> onComplete) {
  AnimateEpisodeBlueprint::Create(std::move(onComplete));
}

// ------------------------------------------------------------------ ending

void BuildUpManager::StartAnimateEpisodeEnding() {
  // The routine belongs to the engine, because the ending's own object does not exist until
  // Opening creates it halfway through.
  if (engine::Engine* e = engine::Engine::Current()) e->routines().Start(AnimateEpisodeEnding::Opening());
}

engine::Task<> AnimateEpisodeEnding::Opening() {
  BuildUpManager::SetUIInput(false);
  engine::Ref<UISceneLoading> cover;
  if (SceneControlManager* s = SceneControlManager::Existing()) cover = s->sceneChangeLoading;
  if (UISceneLoading* c = cover.Get()) co_await c->StartSceneChangeEffect(SceneChangeEffect::Color, {0, 0, 0, 1});
  // Created between the two halves of the cover effect, so the switch from the lobby to the ending
  // happens behind black. Without a loading cover both waits are skipped and the ending appears at
  // once.
  AnimateEpisodeEnding::Create();
  if (UISceneLoading* c = cover.Get()) co_await c->FadeOut();
}

AnimateEpisodeEnding* AnimateEpisodeEnding::Create() {
  engine::GameObject* go = engine::CreateUIObject("AnimateEpisodeEnding");
  ui::MakeCanvas(go, 90);
  auto* a = go->Add<AnimateEpisodeEnding>();
  // The number is fixed at creation. The saved looks, the rewards and the choice of the next popup
  // all go by this copy, even if BuildUpManager::EpisodeNo changes during the show.
  a->episode = BuildUpManager::EpisodeNo;
  engine::GameObject* step1 = engine::CreateUIObject("ObjStep1", go);
  // Anchors at opposite corners with a zero size delta stretch the black backdrop over the whole
  // canvas.
  Rect(step1)->SetAnchors({0, 0}, {1, 1});
  Rect(step1)->SetSizeDelta({0, 0});
  step1->Add<engine::Image>()->SetColor(ui::Hex(0x000000));
  a->ObjStep1 = step1;
  return a;
}

void AnimateEpisodeEnding::Start() {
  if (engine::GameObject* s = ObjStep1.Get()) s->SetActive(true);
  if (BuildUpManager* m = BuildUpManager::Existing())
    if (UIEpisodeSelectObjectMenu* menu = m->episodeSelectObjectMenu.Get(); menu && menu->IsShow()) menu->HideMenu();
  StartTask(Replay());
}

engine::Task<> AnimateEpisodeEnding::Replay() {
  if (engine::SoundManager* sm = engine::SoundManager::Instance()) sm->SetMusicVolume(0);
  SoundSFX::Play(SFXIndex::EpisodeEndingBGM);
  BuildUpManager* m = BuildUpManager::Existing();
  // Holding a shared pointer keeps the bundle alive for the length of the routine, even if the
  // cache drops it in between.
  std::shared_ptr<EpisodeBundle> bundle = BuildUpManager::cachedAssetbundle;
  engine::Ref<EpisodePrefab> copy;
  engine::Ref<engine::GameObject> stageHolder;
  if (m && bundle && ObjStep1.Get()) {
    if (engine::GameObject* city = EpisodeBundleStore::Instantiate(*bundle, ObjStep1.Get())) {
      copy = city->Get<EpisodePrefab>();
      if (EpisodePrefab* c = copy.Get()) {
        engine::GameObject* st = c->stage.Get();
        // The same fit to a width of 720 as in FittedStage, applied to the stage of the city copy.
        const float k = 720.0f / (2.0f * static_cast<float>(c->GetHalfWidthByDataType()));
        if (st) st->transform()->SetLocalScale({k, k, 1});
        stageHolder = st;
        if (!c->removeImage.empty() && st) {
          // The picture of the site before building lies on the stage for the first 1.9 seconds.
          // It is found again by the name "000" to be removed, so the two names must match.
          engine::GameObject* site = engine::CreateUIObject("000", st);
          Rect(site)->SetSizeDelta(Rect(st)->sizeDelta());
          site->Add<engine::Image>()->SetSprite(c->removeImage);
        }
      }
    }
  }
  co_await engine::Seconds(1.9);
  EpisodePrefab* c = copy.Get();
  if (c) {
    if (engine::GameObject* st = c->stage.Get())
      if (engine::GameObject* site = st->Find("000")) engine::GameObject::Destroy(site);
    const std::vector<EpisodePrefabData*>& order = c->GetSortedDataByBuildOrder();
    // Entry 0 keeps its look here, and the install loop below passes over it as well.
    for (EpisodePrefabData* d : order)
      if (d->index != 0) d->SetBaseImage();
    if (engine::GameObject* st = stageHolder.Get()) {
      const engine::Vector3 s = st->transform()->localScale();
      st->transform()->SetLocalScale(s * 0.7f);
      // The stage grows from 0.7 of its scale back to full size, with 0.15 seconds for each entry:
      // 20 entries take 3 seconds. This matches the wait after each install below, so a change to
      // one pace needs the same change to the other.
      engine::Tweens::Scale(st->transform(), s, static_cast<float>(order.size()) * 0.15f)
          .SetEase(engine::Ease::OutQuad);
    }
  }
  co_await engine::Seconds(0.3);
  if ((c = copy.Get())) {
    // Plain indices are collected instead of entry pointers, because the loop waits between
    // installs and the city copy may be gone by then. Each round fetches the copy and the entry
    // anew.
    std::vector<int> indices;
    for (EpisodePrefabData* d : c->GetSortedDataByBuildOrder()) indices.push_back(d->index);
    for (int index : indices) {
      if (index == 0) continue;
      if (!(c = copy.Get())) break;
      EpisodePrefabData* d = c->GetData(index);
      if (!d) continue;
      // Shows the look saved for this object in this episode, so the replay ends with the player's
      // own city.
      d->ChangeImage(BuildUpManager::GetSavedBuildIndex(episode, index));
      if (engine::Image* img = d->target.Get()) {
        img->transform()->SetLocalScale({1, 1, 1});
        engine::Tweens::PunchScale(img->transform(), {0.12f, 0.12f, 1}, 0.6f, 6, 0.55f);
      }
      SoundSFX::PlayCap(SFXIndex::EpisodeEndingInstall);
      co_await engine::Seconds(0.15);
    }
  }
  co_await engine::Seconds(1.8);
  // Granted and saved before the popup shows them.
  std::vector<RewardItemData> rewards = BuildUpManager::GrantEpisodeRewards(episode);
  // Input comes back before the popup opens, since the player has to be able to close it to go on.
  BuildUpManager::SetUIInput(true);
  engine::Ref<AnimateEpisodeEnding> self(this);
  PopupManager* pm = PopupManager::Instance();
  engine::Ref<PopupRewardItems> popup;
  if (pm && !rewards.empty() && BuildUpManager::PopupUses(PopupType::PopupRewardItems, popup_template::kRewardItems))
    popup = pm->Create<PopupRewardItems>(PopupType::PopupRewardItems);
  // If there are no rewards, or the popup can't be used or created, the next step is called
  // directly. Otherwise it waits for the close event, and the show would stop here if neither
  // happened.
  if (PopupRewardItems* r = popup.Get()) {
    r->SetCloseEvent([self] {
      if (AnimateEpisodeEnding* a = self.Get()) a->OnPressRewardItem();
    });
    r->Open(rewards);
  } else {
    OnPressRewardItem();
  }
}

void AnimateEpisodeEnding::OnPressRewardItem() {
  PlayerDataManager* p = PlayerDataManager::Instance();
  engine::Ref<AnimateEpisodeEnding> self(this);
  auto next = [self] {
    if (AnimateEpisodeEnding* a = self.Get()) a->OpenPopupSelectEpisode();
  };
  // The rating popup is put in between only when the player's current episode is 2 and the
  // finished one is not an event. Its close event leads on to the episode selection, and the
  // return keeps that from opening a second time.
  if (p && p->CurrentEpisodeNo == 2 && !BuildUpManager::IsEventEpisode(episode)) {
    if (PopupManager* pm = PopupManager::Instance()) {
      if (auto rating = pm->Create(PopupType::PopupRating); Popup* r = rating.Get()) {
        r->SetDisableBackKey().SetBlocking(false, true).SetCloseEvent(next).BaseOpen();
        return;
      }
    }
  }
  OpenPopupSelectEpisode();
}

void AnimateEpisodeEnding::OpenPopupSelectEpisode() {
  if (BuildUpManager* m = BuildUpManager::Existing()) m->HideAllUIInSelectObjectTime(false, false);
  PopupSelectEpisode::CurrentEpisodeType =
      BuildUpManager::IsEventEpisode(episode) ? SelectEpisodeType::Event : SelectEpisodeType::Normal;
  PopupManager* pm = PopupManager::Instance();
  if (pm && BuildUpManager::PopupUses(PopupType::PopupSelectEpisode, PopupSelectEpisode::kTemplate)) {
    if (auto popup = pm->Create<PopupSelectEpisode>(PopupType::PopupSelectEpisode);
        PopupSelectEpisode* s = popup.Get()) {
      s->SetBlocking(false, true);
      // Only a normal episode asks the selection for its next panel; an event episode opens it as
      // it is.
      if (!BuildUpManager::IsEventEpisode(episode)) s->nextPanel = true;
      s->BaseOpen();
    }
  }
  PlayerDataManager* p = PlayerDataManager::Instance();
  // Undoes the muting from Replay, but only for a player who has music switched on. Without player
  // data the volume stays 0.
  if (engine::SoundManager* sm = engine::SoundManager::Instance()) sm->SetMusicVolume(p && p->IsOnSoundBGM ? 1 : 0);
  // Runs whether or not the selection popup could be opened, so the black canvas does not stay
  // over the lobby.
  engine::GameObject::Destroy(gameObject());
}

}  // namespace oak
