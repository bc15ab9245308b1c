#pragma once
// Creating and controlling tweens.
//
// Every tween is bound to a target engine object (a GameObject or a component): Kill(target)
// finds it there, and it is killed with no callback as soon as the target is destroyed (from the
// Destroy call on) or despawned. Tweens advance once a frame in the engine's Tweens phase; a
// tween made before that phase (in Update or a task) makes its first step in the same frame, one
// made in a completion callback or later in the frame in the next one. A duration <= 0 applies
// the end value and completes in the next tween phase. The default ease is OutQuad.
//
// Start values are read when the tween starts (after its delay), so a delayed tween starts from
// wherever its target is by then. Tween records are pooled: the steady state allocates nothing.
//
// Targets of other engine parts are reached by member names, so any type with these members
// works (it must derive from engine::Object, usually through Component):
//   ColorTo            color() -> Color, SetColor(Color)
//   Fade               alpha() -> float, SetAlpha(float); else color()/SetColor(Color) (alpha only)
//   AnchorPos*         anchoredPosition() -> Vector2, SetAnchoredPosition(Vector2)
//   SizeDelta*         sizeDelta() -> Vector2, SetSizeDelta(Vector2)
//   OrthoSize          orthographicSize() -> float, SetOrthographicSize(float)
//   CountText          SetText(std::string)
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace engine {

class GameObject;
class Transform;

namespace tween_detail {
using GetFn = void (*)(Object*, float*);
using SetFn = void (*)(Object*, const float*);
struct Property {
  GetFn get = nullptr;
  SetFn set = nullptr;
  uint8_t arity = 1;
};

enum class Plugin : uint8_t { Lerp, RotateFast, Punch, Shake, Jump, Float, Value, Count, Delay };

struct Spec {
  Plugin plugin = Plugin::Lerp;
  Property prop;
  float to[4] = {0, 0, 0, 0};
  float duration = 0;
  float param0 = 0;   // punch: elasticity; shake: randomness; jump: power
  int count = 0;      // punch: half waves; shake: segments; jump: number of jumps
  bool flag = false;  // shake: fade out
  bool relative = false;
};

Tween Create(Object* target, const Spec& spec);
Tween CreateFloat(Object* target, std::function<float()> get, std::function<void(float)> set, float from, float to,
                  float duration, bool virtualValue);
Tween CreateCount(Object* target, int from, int to, float duration, std::function<void(int)> write);
Sequence CreateSequence(Object* target);

template <class T>
concept HasColor = requires(T& t, Color c) {
  { t.color() } -> std::convertible_to<Color>;
  t.SetColor(c);
};
template <class T>
concept HasAlpha = requires(T& t, float a) {
  { t.alpha() } -> std::convertible_to<float>;
  t.SetAlpha(a);
};
template <class T>
concept HasAnchoredPosition = requires(T& t, Vector2 v) {
  { t.anchoredPosition() } -> std::convertible_to<Vector2>;
  t.SetAnchoredPosition(v);
};
template <class T>
concept HasSizeDelta = requires(T& t, Vector2 v) {
  { t.sizeDelta() } -> std::convertible_to<Vector2>;
  t.SetSizeDelta(v);
};
template <class T>
concept HasOrthographicSize = requires(T& t, float s) {
  { t.orthographicSize() } -> std::convertible_to<float>;
  t.SetOrthographicSize(s);
};
template <class T>
concept HasSetText = requires(T& t, std::string s) {
  t.SetText(s);
};

template <class T>
concept EngineObject = std::is_base_of_v<Object, T>;

template <class T>
T* As(Object* o) {
  return static_cast<T*>(o);
}

template <class T>
struct ColorProp {
  static void Get(Object* o, float* v) {
    Color c = As<T>(o)->color();
    v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
  }
  static void Set(Object* o, const float* v) { As<T>(o)->SetColor(Color{v[0], v[1], v[2], v[3]}); }
};
template <class T>
struct AlphaProp {
  static void Get(Object* o, float* v) {
    if constexpr (HasAlpha<T>)
      v[0] = As<T>(o)->alpha();
    else
      v[0] = As<T>(o)->color().a;
  }
  static void Set(Object* o, const float* v) {
    if constexpr (HasAlpha<T>) {
      As<T>(o)->SetAlpha(v[0]);
    } else {
      Color c = As<T>(o)->color();
      c.a = v[0];
      As<T>(o)->SetColor(c);
    }
  }
};
// axis: 0 = x, 1 = y, 2 = both
template <class T, int Axis>
struct AnchorProp {
  static void Get(Object* o, float* v) {
    Vector2 p = As<T>(o)->anchoredPosition();
    if (Axis == 2)
      v[0] = p.x, v[1] = p.y;
    else
      v[0] = Axis == 0 ? p.x : p.y;
  }
  static void Set(Object* o, const float* v) {
    Vector2 p = As<T>(o)->anchoredPosition();
    if (Axis == 2)
      p = {v[0], v[1]};
    else
      (Axis == 0 ? p.x : p.y) = v[0];
    As<T>(o)->SetAnchoredPosition(p);
  }
};
template <class T, int Axis>
struct SizeProp {
  static void Get(Object* o, float* v) {
    Vector2 p = As<T>(o)->sizeDelta();
    if (Axis == 2)
      v[0] = p.x, v[1] = p.y;
    else
      v[0] = Axis == 0 ? p.x : p.y;
  }
  static void Set(Object* o, const float* v) {
    Vector2 p = As<T>(o)->sizeDelta();
    if (Axis == 2)
      p = {v[0], v[1]};
    else
      (Axis == 0 ? p.x : p.y) = v[0];
    As<T>(o)->SetSizeDelta(p);
  }
};
template <class T>
struct OrthoProp {
  static void Get(Object* o, float* v) { v[0] = As<T>(o)->orthographicSize(); }
  static void Set(Object* o, const float* v) { As<T>(o)->SetOrthographicSize(v[0]); }
};

template <class P>
Property Prop(uint8_t arity) {
  return Property{&P::Get, &P::Set, arity};
}

inline Spec LerpSpec(Property p, float duration, float a, float b = 0, float c = 0, float d = 0) {
  Spec s;
  s.prop = p;
  s.duration = duration;
  s.to[0] = a, s.to[1] = b, s.to[2] = c, s.to[3] = d;
  return s;
}
}  // namespace tween_detail

class Tweens {
 public:
  // ---- transform ----
  static Tween Move(Transform* t, Vector3 to, float duration);  // world position
  static Tween MoveX(Transform* t, float to, float duration);
  static Tween MoveY(Transform* t, float to, float duration);
  static Tween MoveZ(Transform* t, float to, float duration);
  static Tween LocalMove(Transform* t, Vector3 to, float duration);
  static Tween LocalMoveX(Transform* t, float to, float duration);
  static Tween LocalMoveY(Transform* t, float to, float duration);
  static Tween LocalMoveZ(Transform* t, float to, float duration);
  static Tween Scale(Transform* t, float to, float duration);  // all three axes
  static Tween Scale(Transform* t, Vector3 to, float duration);
  static Tween ScaleX(Transform* t, float to, float duration);
  static Tween ScaleY(Transform* t, float to, float duration);
  static Tween ScaleZ(Transform* t, float to, float duration);
  // z rotation in degrees, world or local.
  static Tween RotateZ(Transform* t, float z, float duration, RotateMode mode = RotateMode::Fast);
  static Tween LocalRotateZ(Transform* t, float z, float duration, RotateMode mode = RotateMode::Fast);

  // Decaying oscillation around the start value along `punch`; ends exactly on the start value.
  // vibrato = oscillations per second of duration, elasticity 0..1 = how far it swings back.
  static Tween PunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
  static Tween PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
  // Random jitter of the local position (x and y) around the start; ends on the start value, and
  // killing the shake puts the target back on it. randomness in degrees 0..180.
  static Tween ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                             bool fadeOut = true);
  static Tween ShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                             bool fadeOut = true) {
    return ShakePosition(t, duration, Vector3{strength, strength, 0}, vibrato, randomness, fadeOut);
  }
  // Moves to `to` with `jumps` hops of height `power` (along world or local y).
  static Tween Jump(Transform* t, Vector3 to, float power, int jumps, float duration);
  static Tween LocalJump(Transform* t, Vector3 to, float power, int jumps, float duration);

  // ---- colours, alphas, rects, cameras (templates over the widget types) ----
  template <class T>
  requires tween_detail::EngineObject<T> && tween_detail::HasColor<T>
  static Tween ColorTo(T* target, Color to, float duration) {
    using namespace tween_detail;
    return Create(target, LerpSpec(Prop<ColorProp<T>>(4), duration, to.r, to.g, to.b, to.a));
  }
  template <class T>
  requires tween_detail::EngineObject<T> &&(tween_detail::HasAlpha<T> || tween_detail::HasColor<T>)static Tween
      Fade(T* target, float alpha, float duration) {
    using namespace tween_detail;
    return Create(target, LerpSpec(Prop<AlphaProp<T>>(1), duration, alpha));
  }
  template <class T>
  requires tween_detail::EngineObject<T> && tween_detail::HasAnchoredPosition<T>
  static Tween AnchorPos(T* target, Vector2 to, float duration) {
    using namespace tween_detail;
    return Create(target, LerpSpec(Prop<AnchorProp<T, 2>>(2), duration, to.x, to.y));
  }
  template <class T>
  requires tween_detail::EngineObject<T> && tween_detail::HasAnchoredPosition<T>
  static Tween AnchorPosX(T* target, float to, float duration) {
    using namespace tween_detail;
    return Create(target, LerpSpec(Prop<AnchorProp<T, 0>>(1), duration, to));
  }
  template <class T>
  requires tween_detail::EngineObject<T> && tween_detail::HasAnchoredPosition<T>
  static Tween AnchorPosY(T* target, float to, float duration) {
    using namespace tween_detail;
    return Create(target, LerpSpec(Prop<AnchorProp<T, 1>>(1), duration, to));
  }
  template <class T>
  requires tween_detail::EngineObject<T> && tween_detail::HasSizeDelta<T>
  static Tween SizeDelta(T* target, Vector2 to, float duration) {
    using namespace tween_detail;
    return Create(target, LerpSpec(Prop<SizeProp<T, 2>>(2), duration, to.x, to.y));
  }
  template <class T>
  requires tween_detail::EngineObject<T> && tween_detail::HasSizeDelta<T>
  static Tween SizeDeltaX(T* target, float width, float duration) {
    using namespace tween_detail;
    return Create(target, LerpSpec(Prop<SizeProp<T, 0>>(1), duration, width));
  }
  template <class T>
  requires tween_detail::EngineObject<T> && tween_detail::HasSizeDelta<T>
  static Tween SizeDeltaY(T* target, float height, float duration) {
    using namespace tween_detail;
    return Create(target, LerpSpec(Prop<SizeProp<T, 1>>(1), duration, height));
  }
  template <class T>
  requires tween_detail::EngineObject<T> && tween_detail::HasOrthographicSize<T>
  static Tween OrthoSize(T* camera, float to, float duration) {
    using namespace tween_detail;
    return Create(camera, LerpSpec(Prop<OrthoProp<T>>(1), duration, to));
  }

  // ---- values ----
  // Any float through a getter and a setter (the time scale, a volume...).
  static Tween To(Object* target, std::function<float()> get, std::function<void(float)> set, float to, float duration);
  // A value from `from` to `to` handed to `onValue` every step.
  static Tween Value(Object* target, float from, float to, float duration, std::function<void(float)> onValue);
  // Whole numbers from `from` to `to` (rounded); `write` is called when the shown number changes.
  static Tween Count(Object* target, int from, int to, float duration, std::function<void(int)> write);
  template <class T>
  requires tween_detail::EngineObject<T> && tween_detail::HasSetText<T>
  static Tween CountText(T* text, int from, int to, float duration, std::function<std::string(int)> format) {
    Ref<T> ref(text);
    return Count(text, from, to, duration, [ref, format = std::move(format)](int n) {
      if (T* t = ref.Get()) t->SetText(format ? format(n) : std::to_string(n));
    });
  }
  // Calls fn after `delay` seconds (scaled unless SetUnscaled), unless the target dies first.
  static Tween DelayedCall(Object* target, float delay, std::function<void()> fn);

  static Sequence CreateSequence(Object* target);

  // ---- control ----
  // Kills every tween bound to the target (for a GameObject: also those bound to its components;
  // with includeChildren, those of its whole tree). Tweens inside sequences are dropped from
  // them. complete = jump to the end and call back first. Returns the number of tweens killed.
  static int Kill(Object* target, bool complete = false, bool includeChildren = false);
  static void KillAll(bool complete = false);
  // Test helper: every running tween (and any its callbacks start) jumps to its end, callbacks
  // included.
  static void CompleteAll();
  static bool IsTweening(Object* target);
  // Running top-level tweens and sequences.
  static int ActiveCount();
  // Records held by the pool (grows only when more tweens run at once than ever before).
  static int PoolSize();
};

}  // namespace engine
