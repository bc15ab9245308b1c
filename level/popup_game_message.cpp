/*
 * Slides a message panel in, holds it and slides it out, and fills the level-start version with
 * goal icons and an optional advert button. Start runs ShowTween, which normally ends by starting
 * HideTween, and HideTween closes the popup through OnEventClose. The flags isShowing,
 * stopShowDelay and tweenIsOver tell OnEventClose whether a call is a tap during the hold or the
 * real close. The coroutines keep a Ref and look the popup up again before using it after a wait,
 * since it can be destroyed meanwhile. The tutorial popup stands apart and picks a picture and a
 * text by index.
 */
#include "level/popup_game_message.h"

#include <algorithm>
#include <string>

#include "analytics/app_event_manager.h"
#include "analytics/zorv_event_manager.h"
#include "data/localizing_string_manager.h"
#include "data/map_data.h"
#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/pool/templates.h"
#include "engine/render/sprite_atlas.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/c_panel_game_ui.h"
#include "shell/global_setting.h"
#include "shell/popup_manager.h"
#include "shell/rewarded_ads.h"
#include "shell/sound_sfx.h"
#include "shell/ui_scene_loading.h"

namespace oak {

namespace {
// Local y of the panel before it slides in and after it has slid out; 0 is its place in view.
constexpr float kBelow = -640;
constexpr int kAdvertFromLevel = 300;
}  // namespace

void CollectBlockOnlyIcon::SetData(CollectBlockType, const std::string& sprite) {
  if (engine::Image* i = ImageTarget.Get()) i->SetSprite(sprite);
}

// ---------------------------------------------------------------- goal message

void PopupGameMessage::Start() {
  engine::Time::SetTargetFrameRate(GlobalSetting::FPS);
  CoroutineShowTween = StartTask(ShowTween(engine::Ref<PopupGameMessage>(this)));
}

engine::Task<> PopupGameMessage::ShowTween(engine::Ref<PopupGameMessage> self) {
  PopupGameMessage* p = self.Get();
  if (!p) co_return;
  if (engine::GameObject* panel = p->ObjectMainView.Get()) panel->transform()->SetLocalPosition({0, kBelow, 0});
  // The start popup waits out the scene fade first, so the slide does not run during it.
  if (p->popupType == PopupType::PopupGameMessageStart) {
    co_await engine::Seconds(UISceneLoading::FadeOutDefaultTimes);
    if (!(p = self.Get())) co_return;
  }
  if (engine::GameObject* panel = p->ObjectMainView.Get())
    engine::Tweens::LocalMoveY(panel->transform(), 0, p->tweenValueInTime).SetEase(engine::Ease::OutCubic);
  SoundSFX::Play(SFXIndex::SlidePopupShow);
  co_await engine::Seconds(p->tweenValueInTime);
  if (!(p = self.Get())) co_return;
  // From here until the hold ends a tap can cut the show short; an earlier tap closes nothing.
  p->isShowing = true;
  co_await engine::Seconds(p->tweenValueShowingTime);
  if (!(p = self.Get())) co_return;
  p->isShowing = false;
  // After a tap the hide is already running, and a second one would move the panel and close the
  // popup again.
  if (!p->stopShowDelay) p->StartHide();
}

void PopupGameMessage::StartHide() { StartTask(HideTween(engine::Ref<PopupGameMessage>(this))); }

engine::Task<> PopupGameMessage::HideTween(engine::Ref<PopupGameMessage> self) {
  PopupGameMessage* p = self.Get();
  if (!p) co_return;
  // Copied now, because the popup may be gone when the second wait needs it.
  const float out = p->tweenValueOutTime;
  if (engine::GameObject* panel = p->ObjectMainView.Get())
    engine::Tweens::LocalMoveY(panel->transform(), kBelow, out).SetEase(engine::Ease::InCubic);
  co_await engine::Seconds(0.25 * out);
  SoundSFX::Play(SFXIndex::SlidePopupHide);
  co_await engine::Seconds(0.75 * out);
  if (!(p = self.Get())) co_return;
  p->tweenIsOver = true;
  // With no isGameScene hook set, the popup counts as in game and keeps its close callback.
  const bool inGame = PopupManager::isGameScene ? PopupManager::isGameScene() : true;
  if (!inGame) p->eventClose = nullptr;
  p->OnEventClose();
}

// HideTween calls this too, once tweenIsOver is set. After a tap isShowing can still be true at
// that point, as ShowTween's wait runs on, so stopShowDelay is what lets the call reach the real
// close.
void PopupGameMessage::OnEventClose() {
  if (isShowing && !stopShowDelay) {
    stopShowDelay = true;
    StartHide();
  } else if (tweenIsOver) {
    Popup::OnEventClose();
  }
  engine::Time::SetTargetFrameRate(GlobalSetting::LOW_FPS);
}

// ---------------------------------------------------------------- the start variant

bool PopupGameMessageStart::OffersAdvert() {
  PlayerDataManager* p = PlayerDataManager::Existing();
  // Without a map gid is 0, which fails the level limit below: 299 gets no offer, 300 can.
  const int gid = MapData::main ? MapData::main->gid : 0;
  return p && p->lastLevelStreakFailCount > 0 && p->PayCount == 0 && gid == p->CurrentLevelNo &&
         gid >= kAdvertFromLevel;
}

void PopupGameMessageStart::Start() {
  PopupGameMessage::Start();
  // The flag is static, so without this reset an advert watched for an earlier level would count
  // for this one.
  GetMoveCountByAD = false;
  if (engine::GameObject* ad = ObjAddMoveCountByAD.Get()) {
    ad->SetActive(false);
    if (OffersAdvert()) {
      ad->SetActive(true);
      // ShowTween reads this after the slide-in, so the longer hold, 4 s by default, takes effect
      // although the task has already been started.
      tweenValueShowingTime += 2;
      engine::Transform* t = ad->transform();
      const float y = t->localPosition().y;
      t->SetLocalPosition({0, -22, 0});
      engine::Tweens::LocalMoveY(t, y, 0.5f)
          .SetEase(engine::Ease::InOutBack)
          .SetDelay(tweenValueInTime + UISceneLoading::FadeOutDefaultTimes);
    }
  }
  engine::GameObject* list = TargetList.Get();
  if (!list || !MapData::main) return;
  std::vector<engine::GameObject*> made;
  for (const MapDataCollectBlock& c : MapData::main->collectBlocks) {
    if (c.blockType.empty()) continue;
    engine::Ref<engine::GameObject> obj = engine::Templates::Instantiate(PrefabCollect, list);
    engine::GameObject* go = obj.Get();
    if (!go) continue;
    CollectBlockOnlyIcon* icon = go->Get<CollectBlockOnlyIcon>();
    if (!icon) {
      engine::GameObject::Destroy(go);
      continue;
    }
    // Added before the type check, so a goal of type Null still keeps its slot in the row.
    made.push_back(go);
    const CollectBlockType type = c.GetCollectBlockType();
    if (type == CollectBlockType::Null) continue;
    const std::string sprite = CPanelGameUI::CollectIconPath(c.blockType);
    if (!sprite.empty() && engine::SpriteAtlas::Instance().Has(sprite)) icon->SetData(type, sprite);
  }
  for (size_t i = 0; i < made.size(); ++i) {
    // Centres the icons 110 apart: two stand at -55 and 55, three at -110, 0 and 110.
    if (auto* rt = dynamic_cast<engine::RectTransform*>(made[i]->transform()))
      rt->SetAnchoredPosition({(static_cast<float>(i) - (made.size() - 1) * 0.5f) * 110, 0});
  }
}

void PopupGameMessageStart::OnPressButtonAddMoveCountByAD() {
  ZorvEventManager::SendAppEventADStartButtonClicked(2);
  IRewardedAds& ads = IRewardedAds::Current();
  if (!ads.CanViewRewardedAd(true)) return;
  ZorvEventManager::SendAppEventRewardADStart(2);
  engine::Ref<PopupGameMessageStart> self(this);
  ads.ShowRewardAVIAd([self](bool watched) {
    if (!watched) return;
    // Set before the popup is looked up, so the reward stands even if the popup closed during the
    // advert.
    GetMoveCountByAD = true;
    AppEventManager::SendAppEventAdCompleteSimple(AdAccessedBy::PreMoveBooster);
    PopupGameMessageStart* p = self.Get();
    // Outside the hold the panel is still sliding in or already leaving, and the running tween
    // finishes by itself.
    if (!p || !p->isShowing) return;
    p->CoroutineShowTween.Stop();
    p->isShowing = false;
    p->stopShowDelay = true;
    p->StartHide();
  });
}

// ---------------------------------------------------------------- short tutorial

void PopupLiteTutorial::Open(int tutorialIndex) {
  BaseOpen();
  for (size_t i = 0; i < ObjTutorailGroups.size(); ++i) {
    // An index with no matching group hides them all.
    if (engine::GameObject* g = ObjTutorailGroups[i].Get()) g->SetActive(static_cast<int>(i) == tutorialIndex);
  }
  if (engine::Text* t = TextTutorialTitle.Get()) t->gameObject()->SetActive(false);
  // Index 0 is the key ending in 1.
  const std::string key = std::string("TUTORIAL_DESC_") + std::to_string(tutorialIndex + 1);
  if (engine::Text* d = TextTutorialDesc.Get()) d->SetText(LocalizingStringManager::Lang(key));
}

}  // namespace oak
