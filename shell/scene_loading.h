#pragma once
// The short "Loading" scene between a level and the lobby. It sits under the cover the change
// into it left up, asks the advert service for an interstitial on the way out of a level, waits
// half a second (and for the advert to end), then changes to the scene it was sent to; that
// change takes the cover away.
#include "analytics/ad_accessed_by.h"
#include "data/run_state.h"
#include "level/scene_type.h"
#include "shell/scene_change_effect.h"
#include "shell/scene_class.h"

namespace oak {

class SceneLoading : public SceneClass {
 public:
  // Where the scene goes on to, and for what its advert is asked.
  struct Route {
    SceneType nextScene = SceneType::Lobby;
    AdAccessedBy adAccessedBy = AdAccessedBy::Etc;
  };
  static Route& Next() { return RunState::Of<Route>(); }
  static constexpr float kLeaveDelay = 0.5f;

  // Goes to `next` through this scene, under `effect`'s cover.
  static void GoToNextScene(SceneType next, SceneChangeEffect effect, AdAccessedBy by);
  // Registers the "Loading" scene with the running engine.
  static void Register();
  // The route index of the interstitial-start report: Game_Exit 3, Game_Fail 2, Game_Clear 1,
  // anything else -1.
  static int InterstitialRoute(AdAccessedBy by);

  engine::Task<> OnSceneShow() override;

 private:
  static engine::Task<> Show(engine::Ref<SceneLoading> self);
  static engine::Task<> GoToNextSceneProc(engine::Ref<SceneLoading> self);
};

}  // namespace oak
