#pragma once
// The scene-change cover: a full-screen canvas above everything else with one panel per effect.
// The colour panel fades a plain colour in and out; the paint-roller panel rolls paint down the
// screen and then fades out. Both count unscaled time, so a change started while the game is
// paused (time scale 0) still ends.
#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/task/task.h"
#include "shell/scene_change_effect.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
}  // namespace engine

namespace oak {

class UISceneLoading : public engine::Component {
 public:
  // Draws above popups, the currency bar and the loading indicator.
  static constexpr int kSortingOrder = 30000;

  float FadeInDefaultTimes = 0.6f;
  static inline float FadeOutDefaultTimes = 0.8f;
  // Indexed by SceneChangeEffect.
  std::array<engine::Ref<engine::GameObject>, 2> ObjectPanels;
  engine::Ref<engine::CanvasGroup> currentCanvasGroup;
  float fadeDeltaTime = 0;

  // Makes the cover object (switched off) under `parent`, or as a root of the scene being built.
  static UISceneLoading* Create(engine::GameObject* parent = nullptr);

  // Every panel starts switched off.
  void Awake() override;

  // The cover in: None leaves it as it is; Color fades `fadeColor` in over FadeInDefaultTimes;
  // PaintRoller paints the screen in 1.5 s.
  engine::Task<> StartSceneChangeEffect(SceneChangeEffect effect, engine::Color fadeColor);
  // The cover out over FadeOutDefaultTimes; then the cover object is switched off.
  engine::Task<> FadeOut();

  // The cover is on screen (read by tests).
  bool IsShown() const;
  float Opacity() const;

 private:
  static engine::Task<> CoverIn(engine::Ref<UISceneLoading> self, SceneChangeEffect effect, engine::Color color);
  static engine::Task<> CoverOut(engine::Ref<UISceneLoading> self);
};

// The paint-roller panel's animation: on "Paint" a roller rolls from the top of the screen to
// the bottom, leaving paint behind it, in unscaled time.
class UIPaintRoller : public engine::Component {
 public:
  static constexpr float kRollTime = 1.25f;
  // The drum's centre above the top edge at the start, and how far past the bottom it goes.
  static constexpr float kStartY = 60;
  static constexpr float kOvershoot = 420;

  engine::Ref<engine::Image> paint;
  engine::Ref<engine::GameObject> roller;

  void SetTrigger(const char* name);
  // 0 before the roll, 1 at its end (the screen is painted a little before).
  float progress() const { return progress_; }

  void Update() override;

 private:
  void Apply();
  bool rolling_ = false;
  float time_ = 0;
  float progress_ = 0;
};

}  // namespace oak
