#pragma once
// Weak handles to running tweens and sequences.
//
// A handle never owns anything: it reads as inactive once its tween has completed, been killed,
// or lost its target. Every option setter is a no-op on an inactive handle, so a stale handle is
// always safe to use. Options are meant to be set right after creation (before the first tween
// phase); a tween added to a sequence keeps the timing it had when it was added.
#include <cstdint>
#include <functional>

#include "engine/core/math.h"
#include "engine/task/task.h"
#include "engine/tween/animation_curve.h"
#include "engine/tween/ease.h"

namespace engine {

enum class LoopType : uint8_t {
  Restart = 0,  // every play runs from the start value to the end value
  Yoyo = 1,     // every other play runs backwards
};

// How an absolute z rotation reaches its target.
enum class RotateMode : uint8_t {
  Fast = 0,           // the shortest way round (at most 180 degrees)
  FastBeyond360 = 1,  // straight from the current angle to the target number, any amount of turns
  Add = 2,            // the value is added to the current angle
};

struct TweenId {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool operator==(const TweenId&) const = default;
};

namespace tween_detail {
bool IsActive(TweenId id);
bool IsPlaying(TweenId id);
void Kill(TweenId id, bool complete);
void SetPaused(TweenId id, bool paused);
void SetEase(TweenId id, Ease ease);
void SetEaseFunction(TweenId id, std::function<float(float)> fn);
void SetDelay(TweenId id, float seconds);
void SetLoops(TweenId id, int loops, LoopType type);
void SetRelative(TweenId id, bool relative);
void SetUnscaled(TweenId id, bool unscaled);
void FromTarget(TweenId id, bool relative);
void FromValue(TweenId id, const float* values, int count);
void OnStart(TweenId id, std::function<void()> fn);
void OnUpdate(TweenId id, std::function<void()> fn);
void OnComplete(TweenId id, std::function<void()> fn);
float Duration(TweenId id, bool includeLoops);
float Elapsed(TweenId id);
int CompletedLoops(TweenId id);
}  // namespace tween_detail

template <class Self>
class TweenControl {
 public:
  TweenId id() const { return id_; }
  // Not completed, not killed, target alive.
  bool IsActive() const { return tween_detail::IsActive(id_); }
  // Active and not paused (a tween waiting out its delay counts as playing).
  bool IsPlaying() const { return tween_detail::IsPlaying(id_); }
  // Stops the tween where it is; with complete = true it first jumps to its end and calls back.
  void Kill(bool complete = false) const { tween_detail::Kill(id_, complete); }
  void Complete() const { tween_detail::Kill(id_, true); }

  Self& Pause() {
    tween_detail::SetPaused(id_, true);
    return self();
  }
  Self& Play() {
    tween_detail::SetPaused(id_, false);
    return self();
  }
  Self& SetEase(Ease ease) {
    tween_detail::SetEase(id_, ease);
    return self();
  }
  Self& SetEase(const AnimationCurve& curve) {
    tween_detail::SetEaseFunction(id_, [curve](float t) { return curve.Evaluate(t); });
    return self();
  }
  // Any function of t in [0, 1]; it should give 0 at 0 and 1 at 1.
  Self& SetEase(std::function<float(float)> fn) {
    tween_detail::SetEaseFunction(id_, std::move(fn));
    return self();
  }
  // Seconds before the first play; counted once, not per loop.
  Self& SetDelay(float seconds) {
    tween_detail::SetDelay(id_, seconds);
    return self();
  }
  // loops = number of plays; -1 plays for ever.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    tween_detail::SetLoops(id_, loops, type);
    return self();
  }
  // The end value is added to the start value.
  Self& SetRelative(bool relative = true) {
    tween_detail::SetRelative(id_, relative);
    return self();
  }
  // Counts unscaled time: runs on at time scale 0.
  Self& SetUnscaled(bool unscaled = true) {
    tween_detail::SetUnscaled(id_, unscaled);
    return self();
  }
  Self& OnStart(std::function<void()> fn) {
    tween_detail::OnStart(id_, std::move(fn));
    return self();
  }
  Self& OnUpdate(std::function<void()> fn) {
    tween_detail::OnUpdate(id_, std::move(fn));
    return self();
  }
  // Called once when the last play ends (or on Complete / Kill(true)); never when the tween is
  // killed or its target dies.
  Self& OnComplete(std::function<void()> fn) {
    tween_detail::OnComplete(id_, std::move(fn));
    return self();
  }

  // One play, or all plays (infinity for endless loops); delay not included.
  float Duration(bool includeLoops = false) const { return tween_detail::Duration(id_, includeLoops); }
  // Seconds played since the delay ended.
  float Elapsed() const { return tween_detail::Elapsed(id_); }
  int CompletedLoops() const { return tween_detail::CompletedLoops(id_); }

  // co_await tween.WaitForCompletion() (or co_await tween) in a task: resumes in the first task
  // phase after the tween stopped being active (completed or killed).
  PredicateAwaiter WaitForCompletion() const {
    TweenId id = id_;
    return Until([id] { return !tween_detail::IsActive(id); });
  }
  PredicateAwaiter operator co_await() const { return WaitForCompletion(); }

  explicit operator bool() const { return IsActive(); }

 protected:
  TweenControl() = default;
  explicit TweenControl(TweenId id) : id_(id) {}
  Self& self() { return static_cast<Self&>(*this); }
  TweenId id_;
};

class Tween : public TweenControl<Tween> {
 public:
  Tween() = default;
  explicit Tween(TweenId id) : TweenControl(id) {}

  // The value given at creation becomes the start and the tween runs to the target's current
  // value (relative: from current + value to current). The start is applied at once.
  Tween& From(bool relative = false) {
    tween_detail::FromTarget(id_, relative);
    return *this;
  }
  // Starts from this value instead of the target's value when the tween starts; applied at once.
  Tween& From(float v) {
    tween_detail::FromValue(id_, &v, 1);
    return *this;
  }
  Tween& From(Vector2 v) {
    float a[2] = {v.x, v.y};
    tween_detail::FromValue(id_, a, 2);
    return *this;
  }
  Tween& From(Vector3 v) {
    float a[3] = {v.x, v.y, v.z};
    tween_detail::FromValue(id_, a, 3);
    return *this;
  }
  Tween& From(Color c) {
    float a[4] = {c.r, c.g, c.b, c.a};
    tween_detail::FromValue(id_, a, 4);
    return *this;
  }
};

namespace tween_detail {
void Append(TweenId seq, TweenId child);
void Insert(TweenId seq, float at, TweenId child);
void Join(TweenId seq, TweenId child);
void AppendInterval(TweenId seq, float seconds);
void InsertCallback(TweenId seq, float at, std::function<void()> fn);
void AppendCallback(TweenId seq, std::function<void()> fn);
}  // namespace tween_detail

// Tweens and callbacks laid out on one time line. A sequence's default ease is Linear (its
// children keep their own eases). Children start up when the play head first reaches them, so a
// move appended after another move on the same object starts where the first one ended.
// Callbacks fire when the play head passes them going forward.
class Sequence : public TweenControl<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(TweenId id) : TweenControl(id) {}
  operator Tween() const { return Tween(id_); }  // NOLINT: a sequence is a tween

  // At the current end of the sequence.
  template <class T>
  Sequence& Append(const TweenControl<T>& t) {
    tween_detail::Append(id_, t.id());
    return *this;
  }
  // At the same time as the previously added tween.
  template <class T>
  Sequence& Join(const TweenControl<T>& t) {
    tween_detail::Join(id_, t.id());
    return *this;
  }
  // At an absolute time from the start of the sequence.
  template <class T>
  Sequence& Insert(float at, const TweenControl<T>& t) {
    tween_detail::Insert(id_, at, t.id());
    return *this;
  }
  Sequence& AppendInterval(float seconds) {
    tween_detail::AppendInterval(id_, seconds);
    return *this;
  }
  Sequence& AppendCallback(std::function<void()> fn) {
    tween_detail::AppendCallback(id_, std::move(fn));
    return *this;
  }
  Sequence& InsertCallback(float at, std::function<void()> fn) {
    tween_detail::InsertCallback(id_, at, std::move(fn));
    return *this;
  }
};

}  // namespace engine
