#pragma once
// Small components that screens and popups carry to animate themselves: the two punch tweens,
// a looping restart of a tween, particle sorting and self-removal, particle scaling to the
// screen, the scroll sound, a button that swaps whole objects for its looks, the lobby's
// tutorial highlighter, and a few start-up helpers.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/hook.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/task/task.h"
#include "engine/tween/ui_tweener.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"

namespace oak {

// A decaying oscillation around `from` whose size is the distance to `to`; it ends exactly on
// `from`. Axes with `to` 0 keep their last amplitude (zero unless changed).
class TweenPunchPosition : public engine::UITweener {
 public:
  ENGINE_CLONEABLE(TweenPunchPosition)
  engine::Vector3 from{};
  engine::Vector3 to{};
  bool worldSpace = false;
  engine::Vector3 vecGap{};
  engine::Vector3 vecAmplitude{};
  float m_fPeriod = 0.3f;
  float m_fSpace = 0;

  // Starts a punch on the object (adding the component when needed); a duration of 0 or less
  // applies the end state and leaves the tween off.
  static TweenPunchPosition* Begin(engine::GameObject* go, float duration, engine::Vector3 pos);
  void OnUpdate(float factor, bool isFinished) override;
  void SetStartToCurrentValue() override;
  void SetEndToCurrentValue() override;
  void SetCurrentValueToStart();
  void SetCurrentValueToEnd();

 private:
  engine::Vector3 Current() const;
  void Write(engine::Vector3 v);
};

class TweenPunchScale : public engine::UITweener {
 public:
  ENGINE_CLONEABLE(TweenPunchScale)
  engine::Vector3 from{1, 1, 1};
  engine::Vector3 to{1, 1, 1};
  engine::Vector3 vecGap{};
  engine::Vector3 vecAmplitude{};
  float m_fPeriod = 0.3f;
  float m_fSpace = 0;

  static TweenPunchScale* Begin(engine::GameObject* go, float duration, engine::Vector3 scale);
  void OnUpdate(float factor, bool isFinished) override;
  void SetStartToCurrentValue() override;
  void SetEndToCurrentValue() override;
  void SetCurrentValueToStart();
  void SetCurrentValueToEnd();
};

// The punch amplitude of one axis at eased factor f (shared by both punch tweens).
float PunchAmplitude(float f, float gap, float to, float last, float period, float space);

// Restarts the tween on its own object after every `delay` seconds, for ever.
class TweenLoopAnimation : public engine::Component {
 public:
  float delay = 0;
  void Start() override;

 private:
  engine::Task<> Loop(engine::Ref<engine::UITweener> tween);
};

class ParticleEffect : public engine::Component {
 public:
  bool killAfterLifetime = true;
  engine::Ref<engine::ParticleSystem> ps;
  std::string sortingLayer;
  int sortingOrder = 0;
  void Start() override;

 private:
  engine::Task<> Kill(float seconds);
};

class ParticleEffectIncChildren : public engine::Component {
 public:
  std::string sortingLayer;
  int sortingOrder = 0;
  void Start() override;
};

// Effects made for a 640 x 960 screen keep their proportion: every particle system below gets
// the scale (short side x 960) / (long side x 640).
class UIEffectScaler : public engine::Component {
 public:
  static float ScaleFor(float width, float height);
  void OnEnable() override;
};

// The close button comes in from its mirrored height.
class AnimatePopupCloseButton : public engine::Component {
 public:
  static constexpr float kSeconds = 0.4f;
  void Start() override;
};

// A button whose normal and disabled looks are whole objects.
class ButtonActiveGameobject : public engine::Button {
 public:
  ENGINE_CLONEABLE(ButtonActiveGameobject)
  engine::Ref<engine::GameObject> ObjNormalState;
  engine::Ref<engine::GameObject> ObjDisabledState;
  void Start() override;

 protected:
  void DoStateTransition(engine::SelectionState state, bool instant) override;
};

// Plays the scroll sound while its scroll view moves, faster the faster it moves.
class PlayScrollSound : public engine::Component {
 public:
  engine::TaskHandle curCoroutine;
  engine::Ref<engine::ScrollRect> scrollRect;
  int speed = 100;
  // Times it asked for the sound (the sound table gives Scroll no clip in this build).
  int playCount = 0;
  void Start() override;

 private:
  engine::Task<> Run();
};

// The lobby's tutorial highlight: a copy of the highlighted object over a dark blocker, and its
// arrow.
class RunUITotorial : public engine::Component {
 public:
  static inline bool IsActiveTutorial = false;
  engine::Ref<engine::Image> ImageTutorialBlocker;
  std::vector<engine::Ref<engine::GameObject>> ObjTutorials;
  std::vector<engine::Ref<engine::GameObject>> ObjArrows;
  engine::Ref<engine::GameObject> objActivatedTutorial;
  int CurrentTutorialIndex = 0;
  void SetTutorial(int index, bool active, float fadeDelay);
};

class ChangeSpriteForIOS : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> targetSpriteRenderer;
  std::string changeSprite;
  void Start() override;
};

// Shows the running season event's coin; the provider gives "" when no event runs.
class ChangeSpriteSeasonEventCoin : public engine::Component {
 public:
  static inline engine::Hook<std::string()> seasonEventCoinSprite{"ChangeSpriteSeasonEventCoin::seasonEventCoinSprite"};
  void Start() override;
};

class CheckMissingAudio : public engine::Component {
 public:
  void Start() override;
};
class CheckPoolData : public engine::Component {};
class CroppedSprite : public engine::Component {};

// A data asset nothing reads.
struct test2Data {
  int Step = 0;
  std::vector<int> Tryarray;
};
struct test2 {
  std::string SheetName;
  std::string WorksheetName;
  std::vector<test2Data> dataArray;
};

}  // namespace oak
