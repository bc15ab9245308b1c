#include "shell/scene_loading.h"

#include "analytics/zorv_event_manager.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "shell/interstitial_ads.h"
#include "shell/scene_control_manager.h"

namespace oak {

void SceneLoading::GoToNextScene(SceneType next, SceneChangeEffect effect, AdAccessedBy by) {
  SceneControlManager* m = SceneControlManager::Instance();
  // A second request while a change runs must not redirect the one already under way.
  if (!m || !m->CanStartChange("going through Loading")) return;
  Next().nextScene = next;
  Next().adAccessedBy = by;
  m->LoadScene(SceneType::Loading, effect, {0, 0, 0, 0});
}

void SceneLoading::Register() {
  engine::Engine* e = engine::Engine::Current();
  if (!e || e->scenes().HasBuilder("Loading")) return;
  e->scenes().Register("Loading",
                       [](engine::Scene&) { engine::GameObject::Create("SceneLoading")->Add<SceneLoading>(); });
}

int SceneLoading::InterstitialRoute(AdAccessedBy by) {
  switch (by) {
    case AdAccessedBy::Game_Exit: return 3;
    case AdAccessedBy::Game_Fail: return 2;
    case AdAccessedBy::Game_Clear: return 1;
    default: return -1;
  }
}

engine::Task<> SceneLoading::OnSceneShow() { return Show(engine::Ref<SceneLoading>(this)); }

engine::Task<> SceneLoading::Show(engine::Ref<SceneLoading> self) {
  co_await engine::NextFrame();
  // On the scene's own object: the change that brought the game here ends with the cover up.
  if (SceneLoading* s = self.Get()) s->StartTask(GoToNextSceneProc(self));
}

engine::Task<> SceneLoading::GoToNextSceneProc(engine::Ref<SceneLoading> self) {
  IInterstitialAds& ads = IInterstitialAds::Current();
  if (Next().adAccessedBy != AdAccessedBy::Etc && ads.ShowInterstitialAdAtGameOut(Next().adAccessedBy, false))
    ZorvEventManager::SendAppEventInterstitialADStart(InterstitialRoute(Next().adAccessedBy));
  // Unscaled: the way out of a paused level must not hang.
  float delay = kLeaveDelay;
  for (;;) {
    co_await engine::NextFrame();
    if (!self) co_return;
    delay -= engine::Time::unscaledDeltaTime();
    if (delay <= 0 && !IInterstitialAds::Current().isWatchingInterstitialVideo()) break;
  }
  if (SceneControlManager* m = SceneControlManager::Instance())
    m->LoadScene(Next().nextScene, SceneChangeEffect::None, {0, 0, 0, 0});
}

}  // namespace oak
