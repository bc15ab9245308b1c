#pragma once
// UI tween components: a factor that runs from 0 to 1 over `duration` after `delay`, eased by
// the component's own ease (or curve), applied each frame by the subclass's OnUpdate. The
// component plays while it is enabled (switching it on plays it, a finished one-shot switches
// itself off and raises onFinished), so a list of them is restarted by ResetToBeginning and
// SetEnabled(true). Time is unscaled unless ignoreTimeScale is false. A tweener destroyed or
// deactivated before its end raises nothing.
#include <optional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/ease.h"

namespace engine {

enum class UITweenStyle { Once = 0, Loop = 1, PingPong = 2 };

class UITweener : public Component {
 public:
  UITweenStyle style = UITweenStyle::Once;
  Ease ease = Ease::Linear;
  // Used instead of `ease` when set.
  std::optional<AnimationCurve> curve;
  float delay = 0;
  float duration = 1;
  bool ignoreTimeScale = true;
  Event<> onFinished;

  // The un-eased factor, 0..1.
  float tweenFactor() const { return factor_; }
  bool forward() const { return forward_; }
  // Back to the start of the play (its delay counts again); applies the start value.
  void ResetToBeginning();
  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void Play(bool forward);
  // Applies the value of `factor` (eased) now.
  void Sample(float factor, bool isFinished);

  // The subclass writes its value for the eased factor.
  virtual void OnUpdate(float factor, bool isFinished) = 0;
  virtual void SetStartToCurrentValue() {}
  virtual void SetEndToCurrentValue() {}

  void OnEnable() override;
  void Update() override;

 private:
  float factor_ = 0;
  float delayLeft_ = 0;
  bool forward_ = true;
  bool started_ = false;  // the delay of this play has been taken
};

// Local scale from `from` to `to` (unclamped, so overshooting eases overshoot).
class TweenScale : public UITweener {
 public:
  ENGINE_CLONEABLE(TweenScale)
  Vector3 from{1, 1, 1};
  Vector3 to{1, 1, 1};
  void OnUpdate(float factor, bool isFinished) override;
  void SetStartToCurrentValue() override;
  void SetEndToCurrentValue() override;
};

// Local position (or world position) from `from` to `to`.
class TweenPosition : public UITweener {
 public:
  ENGINE_CLONEABLE(TweenPosition)
  Vector3 from{};
  Vector3 to{};
  bool worldSpace = false;
  void OnUpdate(float factor, bool isFinished) override;
  void SetStartToCurrentValue() override;
  void SetEndToCurrentValue() override;
};

// Alpha of the object's CanvasGroup, else of its Graphic.
class TweenAlpha : public UITweener {
 public:
  ENGINE_CLONEABLE(TweenAlpha)
  float from = 1;
  float to = 1;
  void OnUpdate(float factor, bool isFinished) override;
  void SetStartToCurrentValue() override;
  void SetEndToCurrentValue() override;

 private:
  float Current() const;
};

}  // namespace engine
