/*
 * Turns tween requests into records held by the TweenManager and forwards operations on their
 * handles. The Tweens functions describe a tween as a Spec (accessors, end value, duration,
 * plugin), and Create copies it into an acquired record and returns a handle built from the
 * record's id. Handle operations resolve that id again on each call, so an id that no longer
 * resolves makes them do nothing or return zero or false. Order matters for some: delay and
 * relative mode are accepted only before the tween starts, and a sequence takes no interval after
 * its start.
 */
#include "engine/tween/tweens.h"

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace tween_detail {

namespace {
TweenManager& M() { return TweenManager::Instance(); }

// NaN, infinity, zero and negative values all become 0, so later arithmetic sees only finite,
// non-negative times. An infinite delay therefore means no delay, not an endless one.
float SafeDuration(float d) { return std::isfinite(d) && d > 0 ? d : 0.0f; }

// The cast is unchecked: these accessors may only be paired with a target that really is a
// Transform, which the Transform* parameters of the Tweens functions ensure.
Transform* Tf(Object* o) { return static_cast<Transform*>(o); }

// Transform properties. Per-axis setters re-read the other axes every step, so tweens of
// different axes of one object combine.
template <int Axis>  // 0, 1, 2 = x, y, z; 3 = all
struct WorldPos {
  static void Get(Object* o, float* v) {
    Vector3 p = Tf(o)->position();
    // Axis is a compile-time constant, so each instantiation has one fixed branch. It fills three
    // floats for Axis 3 and one otherwise, and the arity given to Prop must say the same.
    if (Axis == 3)
      v[0] = p.x, v[1] = p.y, v[2] = p.z;
    else
      v[0] = Axis == 0 ? p.x : Axis == 1 ? p.y : p.z;
  }
  static void Set(Object* o, const float* v) {
    Vector3 p = Tf(o)->position();
    // The nested conditional yields the chosen member itself, not a copy, so the assignment
    // changes one axis of p and leaves the two just read as they were.
    if (Axis == 3)
      p = {v[0], v[1], v[2]};
    else
      (Axis == 0 ? p.x : Axis == 1 ? p.y : p.z) = v[0];
    Tf(o)->SetPosition(p);
  }
};
template <int Axis>
struct LocalPos {
  static void Get(Object* o, float* v) {
    Vector3 p = Tf(o)->localPosition();
    if (Axis == 3)
      v[0] = p.x, v[1] = p.y, v[2] = p.z;
    else
      v[0] = Axis == 0 ? p.x : Axis == 1 ? p.y : p.z;
  }
  static void Set(Object* o, const float* v) {
    Vector3 p = Tf(o)->localPosition();
    if (Axis == 3)
      p = {v[0], v[1], v[2]};
    else
      (Axis == 0 ? p.x : Axis == 1 ? p.y : p.z) = v[0];
    Tf(o)->SetLocalPosition(p);
  }
};
template <int Axis>
struct LocalScale {
  static void Get(Object* o, float* v) {
    Vector3 s = Tf(o)->localScale();
    if (Axis == 3)
      v[0] = s.x, v[1] = s.y, v[2] = s.z;
    else
      v[0] = Axis == 0 ? s.x : Axis == 1 ? s.y : s.z;
  }
  static void Set(Object* o, const float* v) {
    Vector3 s = Tf(o)->localScale();
    if (Axis == 3)
      s = {v[0], v[1], v[2]};
    else
      (Axis == 0 ? s.x : Axis == 1 ? s.y : s.z) = v[0];
    Tf(o)->SetLocalScale(s);
  }
};
// The setter builds a new Quaternion from the single number and, unlike the per-axis setters
// above, reads nothing of the old rotation back.
struct WorldRotZ {
  static void Get(Object* o, float* v) { v[0] = Tf(o)->rotation().z; }
  static void Set(Object* o, const float* v) { Tf(o)->SetRotation(Quaternion{v[0]}); }
};
struct LocalRotZ {
  static void Get(Object* o, float* v) { v[0] = Tf(o)->localRotation().z; }
  static void Set(Object* o, const float* v) { Tf(o)->SetLocalRotation(Quaternion{v[0]}); }
};

// Expects accessors of arity 3; the fourth slot of the end value stays 0.
Tween Vec3Tween(Transform* t, Property p, Vector3 to, float duration) {
  return Create(t, LerpSpec(p, duration, to.x, to.y, to.z));
}

// Only Fast selects the RotateFast plugin. Every other mode runs as a Lerp on the angle, and Add
// is that same Lerp with the relative flag set.
Tween Rotate(Transform* t, Property p, float z, float duration, RotateMode mode) {
  Spec s = LerpSpec(p, duration, z);
  s.plugin = mode == RotateMode::Fast ? Plugin::RotateFast : Plugin::Lerp;
  s.relative = mode == RotateMode::Add;
  return Create(t, s);
}

// The punch vector travels in the Spec's `to` slots, although it is an amplitude and not a value
// to end on.
Tween PunchOf(Transform* t, Property p, Vector3 punch, float duration, int vibrato, float elasticity) {
  Spec s = LerpSpec(p, duration, punch.x, punch.y, punch.z);
  s.plugin = Plugin::Punch;
  s.param0 = elasticity;
  // Half waves: vibrato per second of duration, at least one.
  s.count = std::max(1, static_cast<int>(std::lround(std::max(0, vibrato) * SafeDuration(duration))));
  return Create(t, s);
}

Tween JumpOf(Transform* t, Property p, Vector3 to, float power, int jumps, float duration) {
  Spec s = LerpSpec(p, duration, to.x, to.y, to.z);
  s.plugin = Plugin::Jump;
  s.param0 = power;
  // Zero or negative jumps count as one, so the count is at least 1.
  s.count = std::max(1, jumps);
  return Create(t, s);
}
}  // namespace

// Common entry for all tweens except sequences. An empty handle comes back when the Spec is
// refused or no record can be resolved.
Tween Create(Object* target, const Spec& spec) {
  // The four exempt plugins work without property accessors: Float, Value and Count get
  // std::function callbacks stored after Create, and Delay writes nothing. Checking before Acquire
  // means a refused Spec takes no record.
  if (spec.plugin != Plugin::Delay && spec.plugin != Plugin::Float && spec.plugin != Plugin::Value &&
      spec.plugin != Plugin::Count && (!spec.prop.get || !spec.prop.set)) {
    Log::Error("[Tween] tween of a property without accessors; ignored");
    return {};
  }
  TweenId id = M().Acquire(target);
  TweenRecord* r = M().Resolve(id);
  if (!r) return {};
  r->plugin = spec.plugin;
  r->prop = spec.prop;
  // The value arrays have four slots, so an arity outside 1..4 must not reach the record: 0
  // becomes 1 and 9 becomes 4.
  r->prop.arity = static_cast<uint8_t>(std::clamp<int>(spec.prop.arity, 1, 4));
  for (int i = 0; i < 4; ++i) r->to[i] = spec.to[i];
  r->duration = SafeDuration(spec.duration);
  r->param0 = spec.param0;
  r->count = spec.count;
  r->flag = spec.flag;
  r->relative = spec.relative;
  // Only a shake asks for a seed; other plugins leave the seed source untouched.
  if (spec.plugin == Plugin::Shake) r->seed = M().NextShakeSeed();
  return Tween(id);
}

// Spec has no room for std::function, so the callbacks are moved into the record after Create. If
// Create failed, the id does not resolve and the callbacks are simply dropped.
Tween CreateFloat(Object* target, std::function<float()> get, std::function<void(float)> set, float from, float to,
                  float duration, bool virtualValue) {
  Spec s;
  // Value has no getter, so `from` is its only start value. Float has one, and Tweens::To passes a
  // plain 0 as `from`.
  s.plugin = virtualValue ? Plugin::Value : Plugin::Float;
  s.duration = duration;
  s.to[0] = to;
  Tween t = Create(target, s);
  if (TweenRecord* r = M().Resolve(t.id())) {
    r->getFloat = std::move(get);
    r->setFloat = std::move(set);
    r->start[0] = from;
  }
  return t;
}

Tween CreateCount(Object* target, int from, int to, float duration, std::function<void(int)> write) {
  Spec s;
  s.plugin = Plugin::Count;
  s.duration = duration;
  // Both ends pass through float, which holds every whole number exactly only up to 16,777,216;
  // 16,777,217 is stored as 16,777,216.
  s.to[0] = static_cast<float>(to);
  Tween t = Create(target, s);
  if (TweenRecord* r = M().Resolve(t.id())) {
    r->writeInt = std::move(write);
    r->start[0] = static_cast<float>(from);
  }
  return t;
}

// A sequence is a record from the same pool, told apart by isSequence. It uses the Delay plugin
// because it has no property of its own to write.
Sequence CreateSequence(Object* target) {
  TweenId id = M().Acquire(target);
  TweenRecord* r = M().Resolve(id);
  if (!r) return {};
  r->isSequence = true;
  r->plugin = Plugin::Delay;
  r->ease = Ease::Linear;
  return Sequence(id);
}

// ---- handle operations ----

bool IsActive(TweenId id) {
  TweenRecord* r = M().Resolve(id);
  if (!r) return false;
  // The record may still exist when its target is gone. Index and generation together tell the
  // original target from a later object in the same slot, and a target marked for destruction
  // already counts as inactive.
  Object* o = ObjectRegistry::Lookup(r->targetIndex, r->targetGeneration);
  return o && !o->IsPendingDestroy();
}

bool IsPlaying(TweenId id) {
  TweenRecord* r = M().Resolve(id);
  // Only the paused flag is looked at besides activity, so a tween still waiting out its delay
  // counts as playing.
  return r && IsActive(id) && !r->paused;
}

void Kill(TweenId id, bool complete) {
  if (TweenRecord* r = M().Resolve(id)) M().KillRecord(*r, complete);
}

void SetPaused(TweenId id, bool paused) {
  // A tween inside a sequence cannot be paused or resumed on its own; the call is dropped without
  // a warning.
  if (TweenRecord* r = M().Resolve(id); r && !r->nested) r->paused = paused;
}

void SetEase(TweenId id, Ease ease) {
  if (TweenRecord* r = M().Resolve(id)) {
    r->ease = ease == Ease::Unset ? kDefaultEase : ease;
    // Otherwise a function set earlier by SetEaseFunction would stay in the record beside the
    // newly chosen ease.
    r->customEase = nullptr;
  }
}

void SetEaseFunction(TweenId id, std::function<float(float)> fn) {
  if (TweenRecord* r = M().Resolve(id)) r->customEase = std::move(fn);
}

void SetDelay(TweenId id, float seconds) {
  TweenRecord* r = M().Resolve(id);
  if (!r) return;
  // The countdown belongs to the time before the start, and a child's place in time is set by its
  // sequence, so neither case may change the delay.
  if (r->started || r->nested) {
    Log::Warning("[Tween] SetDelay after the tween started (or joined a sequence) is ignored");
    return;
  }
  // Both the full delay and what is left of it are set, so calling this again before the start
  // replaces the delay instead of adding to it.
  r->delay = r->delayLeft = SafeDuration(seconds);
}

void SetLoops(TweenId id, int loops, LoopType type) {
  TweenRecord* r = M().Resolve(id);
  if (!r) return;
  if (r->nested) {
    Log::Warning("[Tween] SetLoops on a tween inside a sequence is ignored");
    return;
  }
  // Any negative count is stored as -1, which Duration reports as infinite, and 0 becomes one
  // pass: -5 gives -1, 0 gives 1, 3 gives 3.
  r->loops = loops < 0 ? -1 : std::max(1, loops);
  r->loopType = type;
}

void SetRelative(TweenId id, bool relative) {
  // Ignored after the start, when the start values have already been read.
  if (TweenRecord* r = M().Resolve(id); r && !r->started) r->relative = relative;
}

void SetUnscaled(TweenId id, bool unscaled) {
  if (TweenRecord* r = M().Resolve(id)) r->unscaled = unscaled;
}

void FromTarget(TweenId id, bool relative) {
  if (TweenRecord* r = M().Resolve(id)) M().ApplyFromTarget(*r, relative);
}

void FromValue(TweenId id, const float* values, int count) {
  if (TweenRecord* r = M().Resolve(id)) M().ApplyFromValue(*r, values, count);
}

// Each of the three callback kinds has a single slot, so a second call replaces the first
// callback.
void OnStart(TweenId id, std::function<void()> fn) {
  if (TweenRecord* r = M().Resolve(id)) r->onStart = std::move(fn);
}
void OnUpdate(TweenId id, std::function<void()> fn) {
  if (TweenRecord* r = M().Resolve(id)) r->onUpdate = std::move(fn);
}
void OnComplete(TweenId id, std::function<void()> fn) {
  if (TweenRecord* r = M().Resolve(id)) r->onComplete = std::move(fn);
}

// The delay is not included. A 0.5 s tween with 4 loops gives 0.5, or 2 with includeLoops; an
// endless one gives infinity only with includeLoops.
float Duration(TweenId id, bool includeLoops) {
  TweenRecord* r = M().Resolve(id);
  if (!r) return 0;
  if (!includeLoops) return static_cast<float>(r->duration);
  if (r->loops < 0) return std::numeric_limits<float>::infinity();
  return static_cast<float>(r->duration * r->loops);
}

float Elapsed(TweenId id) {
  TweenRecord* r = M().Resolve(id);
  return r ? static_cast<float>(r->elapsed) : 0.0f;
}

int CompletedLoops(TweenId id) {
  TweenRecord* r = M().Resolve(id);
  // The loop index is compared in 64 bits and capped at the largest int, so a very long endless
  // tween cannot wrap to a negative count.
  return r ? static_cast<int>(std::min<int64_t>(r->loopIndex, std::numeric_limits<int>::max())) : 0;
}

// The sequence's current duration is its end, so the child is placed after everything added so
// far. Ids of plain tweens are ignored as `seq`.
void Append(TweenId seq, TweenId child) {
  if (TweenRecord* s = M().Resolve(seq); s && s->isSequence) M().AddChild(*s, child, s->duration, false);
}
void Insert(TweenId seq, float at, TweenId child) {
  if (TweenRecord* s = M().Resolve(seq); s && s->isSequence) M().AddChild(*s, child, SafeDuration(at), false);
}
void Join(TweenId seq, TweenId child) {
  // The 0 is no start time here; the final true asks AddChild to pick the place for a joined
  // child.
  if (TweenRecord* s = M().Resolve(seq); s && s->isSequence) M().AddChild(*s, child, 0, true);
}
void AppendInterval(TweenId seq, float seconds) {
  TweenRecord* s = M().Resolve(seq);
  if (!s || !s->isSequence) return;
  if (s->started) {
    Log::Warning("[Tween] a sequence cannot grow once it has started");
    return;
  }
  // A gap is just extra length without a child: after 1 s of content and a 0.5 s interval, the
  // next Append lands at 1.5 s.
  s->duration += SafeDuration(seconds);
}
void InsertCallback(TweenId seq, float at, std::function<void()> fn) {
  if (TweenRecord* s = M().Resolve(seq); s && s->isSequence) M().AddCallback(*s, SafeDuration(at), std::move(fn));
}
void AppendCallback(TweenId seq, std::function<void()> fn) {
  if (TweenRecord* s = M().Resolve(seq); s && s->isSequence) M().AddCallback(*s, s->duration, std::move(fn));
}

}  // namespace tween_detail

using namespace tween_detail;

// The number given to Prop must match the floats the accessor touches: 3 for the whole-vector
// versions, 1 for a single axis.
Tween Tweens::Move(Transform* t, Vector3 to, float d) { return Vec3Tween(t, Prop<WorldPos<3>>(3), to, d); }
Tween Tweens::MoveX(Transform* t, float to, float d) { return Create(t, LerpSpec(Prop<WorldPos<0>>(1), d, to)); }
Tween Tweens::MoveY(Transform* t, float to, float d) { return Create(t, LerpSpec(Prop<WorldPos<1>>(1), d, to)); }
Tween Tweens::MoveZ(Transform* t, float to, float d) { return Create(t, LerpSpec(Prop<WorldPos<2>>(1), d, to)); }
Tween Tweens::LocalMove(Transform* t, Vector3 to, float d) { return Vec3Tween(t, Prop<LocalPos<3>>(3), to, d); }
Tween Tweens::LocalMoveX(Transform* t, float to, float d) { return Create(t, LerpSpec(Prop<LocalPos<0>>(1), d, to)); }
Tween Tweens::LocalMoveY(Transform* t, float to, float d) { return Create(t, LerpSpec(Prop<LocalPos<1>>(1), d, to)); }
Tween Tweens::LocalMoveZ(Transform* t, float to, float d) { return Create(t, LerpSpec(Prop<LocalPos<2>>(1), d, to)); }
// One tween drives all three axes, so a non-uniform scale ends uniform at `to`.
Tween Tweens::Scale(Transform* t, float to, float d) { return Vec3Tween(t, Prop<LocalScale<3>>(3), {to, to, to}, d); }
Tween Tweens::Scale(Transform* t, Vector3 to, float d) { return Vec3Tween(t, Prop<LocalScale<3>>(3), to, d); }
Tween Tweens::ScaleX(Transform* t, float to, float d) { return Create(t, LerpSpec(Prop<LocalScale<0>>(1), d, to)); }
Tween Tweens::ScaleY(Transform* t, float to, float d) { return Create(t, LerpSpec(Prop<LocalScale<1>>(1), d, to)); }
Tween Tweens::ScaleZ(Transform* t, float to, float d) { return Create(t, LerpSpec(Prop<LocalScale<2>>(1), d, to)); }

Tween Tweens::RotateZ(Transform* t, float z, float d, RotateMode mode) {
  return Rotate(t, Prop<WorldRotZ>(1), z, d, mode);
}
Tween Tweens::LocalRotateZ(Transform* t, float z, float d, RotateMode mode) {
  return Rotate(t, Prop<LocalRotZ>(1), z, d, mode);
}

Tween Tweens::PunchScale(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
  return PunchOf(t, Prop<LocalScale<3>>(3), punch, d, vibrato, elasticity);
}
Tween Tweens::PunchPosition(Transform* t, Vector3 punch, float d, int vibrato, float elasticity) {
  return PunchOf(t, Prop<LocalPos<3>>(3), punch, d, vibrato, elasticity);
}

Tween Tweens::ShakePosition(Transform* t, float d, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
  // As with a punch, the `to` slots hold the strength per axis and not an end position.
  Spec s = LerpSpec(Prop<LocalPos<3>>(3), d, strength.x, strength.y, strength.z);
  s.plugin = Plugin::Shake;
  s.param0 = randomness;
  s.flag = fadeOut;
  // At least two segments: vibrato 10 over 0.5 s gives 5, while over 0.1 s it gives 1, raised to
  // 2.
  s.count = std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * SafeDuration(d))));
  return Create(t, s);
}

Tween Tweens::Jump(Transform* t, Vector3 to, float power, int jumps, float d) {
  return JumpOf(t, Prop<WorldPos<3>>(3), to, power, jumps, d);
}
Tween Tweens::LocalJump(Transform* t, Vector3 to, float power, int jumps, float d) {
  return JumpOf(t, Prop<LocalPos<3>>(3), to, power, jumps, d);
}

Tween Tweens::To(Object* target, std::function<float()> get, std::function<void(float)> set, float to, float d) {
  // Create lets the Float plugin through without accessors, so missing functions have to be caught
  // here.
  if (!get || !set) {
    Log::Error("[Tween] To() needs a getter and a setter; ignored");
    return {};
  }
  return CreateFloat(target, std::move(get), std::move(set), 0, to, d, false);
}

Tween Tweens::Value(Object* target, float from, float to, float d, std::function<void(float)> onValue) {
  return CreateFloat(target, nullptr, std::move(onValue), from, to, d, true);
}

Tween Tweens::Count(Object* target, int from, int to, float d, std::function<void(int)> write) {
  return CreateCount(target, from, to, d, std::move(write));
}

// The wait is the tween's duration, not its delay, and fn is its completion callback. With a delay
// of 0, fn still runs in the next tween phase and not inside this call.
Tween Tweens::DelayedCall(Object* target, float delay, std::function<void()> fn) {
  Spec s;
  s.plugin = Plugin::Delay;
  s.duration = delay;
  Tween t = Create(target, s);
  t.SetEase(Ease::Linear).OnComplete(std::move(fn));
  return t;
}

// The qualification is needed: a plain CreateSequence would find this member first and call itself
// forever.
Sequence Tweens::CreateSequence(Object* target) { return tween_detail::CreateSequence(target); }

int Tweens::Kill(Object* target, bool complete, bool includeChildren) {
  return TweenManager::Instance().KillTarget(target, complete, includeChildren);
}
void Tweens::KillAll(bool complete) { TweenManager::Instance().KillAll(complete); }
void Tweens::CompleteAll() { TweenManager::Instance().CompleteAll(); }
bool Tweens::IsTweening(Object* target) { return TweenManager::Instance().IsTweening(target); }
int Tweens::ActiveCount() { return TweenManager::Instance().ActiveCount(); }
int Tweens::PoolSize() { return TweenManager::Instance().PoolSize(); }

}  // namespace engine
