/*
 * Animates and adapts objects on screen, mostly from Start or OnEnable. The punch tweens share
 * BeginOn, Launch and Punch: Begin sets the end points, Launch clears old state and starts the
 * run, and OnUpdate writes the displaced value. Looping, delayed removal and the scroll sound run
 * as tasks that wait between steps. References that may outlive their target are held as Ref and
 * checked again after a wait or in a callback.
 */
#include "shell/ui_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/platform/device.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "shell/sound_sfx.h"

namespace oak {
namespace {
constexpr float kTwoPi = 6.28318530718f;

// Reuses a tween of this type already on the object, so a new punch restarts it instead of adding
// a second one that writes the same value. A null object gives null, which the Begin methods pass
// on.
template <class T>
T* BeginOn(engine::GameObject* go, float duration) {
  if (!go) return nullptr;
  T* t = go->Get<T>();
  if (!t) t = go->Add<T>();
  t->duration = duration;
  return t;
}

template <class T>
void Launch(T* t, float duration) {
  t->vecGap = t->to - t->from;
  // A reused tween may still hold the amplitude of an interrupted run, and PunchAmplitude returns
  // that value unchanged on axes whose `to` is 0.
  t->vecAmplitude = {};
  if (duration <= 0) {
    t->Sample(1, true);
    t->SetEnabled(false);
    return;
  }
  t->ResetToBeginning();
  t->PlayForward();
}

engine::Vector3 Punch(float f, engine::Vector3 from, engine::Vector3 to, engine::Vector3& gap, engine::Vector3& amp,
                      float period, float space) {
  gap = to - from;
  amp.x = PunchAmplitude(f, gap.x, to.x, amp.x, period, space);
  amp.y = PunchAmplitude(f, gap.y, to.y, amp.y, period, space);
  amp.z = PunchAmplitude(f, gap.z, to.z, amp.z, period, space);
  return from + amp;
}
}  // namespace

// Multiplies a sine by 2^(-10f), so the swing shrinks to about a thousandth by the end, and
// returns exactly 0 at both ends so the object rests on `from`. With period 0.3, space 0 and a
// scale going from 1 to 1.5, f = 0.075 gives a wave of 0.595 and an amplitude of 0.297. A negative
// `to` makes the first swing negative whatever the sign of the gap.
float PunchAmplitude(float f, float gap, float to, float last, float period, float space) {
  if (to == 0) return last;
  if (f <= 0 || f >= 1) return 0;
  // Keeps a zero or negative period from reaching the division.
  float p = period > 1e-6f ? period : 1e-6f;
  float wave = std::pow(2.0f, -10.0f * f) * std::sin((f - space) * kTwoPi / p);
  return to > 0 ? wave * gap : -(wave * std::fabs(gap));
}

// ---- punch position ----

engine::Vector3 TweenPunchPosition::Current() const {
  engine::Transform* t = transform();
  if (!t) return {};
  return worldSpace ? t->position() : t->localPosition();
}

void TweenPunchPosition::Write(engine::Vector3 v) {
  engine::Transform* t = transform();
  if (!t) return;
  if (worldSpace)
    t->SetPosition(v);
  else
    t->SetLocalPosition(v);
}

TweenPunchPosition* TweenPunchPosition::Begin(engine::GameObject* go, float duration, engine::Vector3 pos) {
  TweenPunchPosition* t = BeginOn<TweenPunchPosition>(go, duration);
  if (!t) return nullptr;
  // The value at the moment of the call becomes the rest point to which the punch returns.
  t->from = t->Current();
  t->to = pos;
  Launch(t, duration);
  return t;
}

void TweenPunchPosition::OnUpdate(float f, bool) {
  // The phase shift is period / 2pi x asin(0): none.
  m_fSpace = m_fPeriod / kTwoPi * std::asin(0.0f);
  Write(Punch(f, from, to, vecGap, vecAmplitude, m_fPeriod, m_fSpace));
}
void TweenPunchPosition::SetStartToCurrentValue() { from = Current(); }
void TweenPunchPosition::SetEndToCurrentValue() { to = Current(); }
void TweenPunchPosition::SetCurrentValueToStart() { Write(from); }
void TweenPunchPosition::SetCurrentValueToEnd() { Write(to); }

// ---- punch scale ----

TweenPunchScale* TweenPunchScale::Begin(engine::GameObject* go, float duration, engine::Vector3 scale) {
  TweenPunchScale* t = BeginOn<TweenPunchScale>(go, duration);
  if (!t) return nullptr;
  t->from = go->transform()->localScale();
  t->to = scale;
  Launch(t, duration);
  return t;
}

void TweenPunchScale::OnUpdate(float f, bool) {
  m_fSpace = m_fPeriod / kTwoPi * std::asin(0.0f);
  engine::Vector3 v = Punch(f, from, to, vecGap, vecAmplitude, m_fPeriod, m_fSpace);
  if (engine::Transform* t = transform()) t->SetLocalScale(v);
}
void TweenPunchScale::SetStartToCurrentValue() {
  if (engine::Transform* t = transform()) from = t->localScale();
}
void TweenPunchScale::SetEndToCurrentValue() {
  if (engine::Transform* t = transform()) to = t->localScale();
}
void TweenPunchScale::SetCurrentValueToStart() {
  if (engine::Transform* t = transform()) t->SetLocalScale(from);
}
void TweenPunchScale::SetCurrentValueToEnd() {
  if (engine::Transform* t = transform()) t->SetLocalScale(to);
}

// ---- loop ----

void TweenLoopAnimation::Start() {
  engine::UITweener* tween = gameObject()->Get<engine::UITweener>();
  if (!tween) return;
  // The Ref lets the loop notice, after each wait, that the tween has been destroyed, and end.
  StartTask(Loop(engine::Ref<engine::UITweener>(tween)));
}

engine::Task<> TweenLoopAnimation::Loop(engine::Ref<engine::UITweener> tween) {
  for (;;) {
    co_await engine::Seconds(delay);
    engine::UITweener* t = tween.Get();
    if (!t) co_return;
    t->ResetToBeginning();
    t->SetEnabled(true);
    if (delay <= 0) co_await engine::NextFrame();  // a zero delay must not spin within the frame
  }
}

// ---- particles ----

void ParticleEffect::Start() {
  engine::ParticleSystem* p = gameObject()->Get<engine::ParticleSystem>();
  ps = p;
  if (!p) return;
  // An empty layer name keeps the system's own layer, while the order is overwritten even when it
  // is 0.
  if (!sortingLayer.empty()) p->SetSortingLayerName(sortingLayer);
  p->SetSortingOrder(sortingOrder);
  // The lifetime is added so that particles emitted last can finish: 2 s of emission and a 1 s
  // lifetime remove the object after 3 s.
  if (killAfterLifetime) StartTask(Kill(p->duration() + p->startLifetime()));
}

engine::Task<> ParticleEffect::Kill(float seconds) {
  co_await engine::Seconds(seconds);
  engine::GameObject::Destroy(gameObject());
}

void ParticleEffectIncChildren::Start() {
  std::vector<engine::ParticleSystem*> all;
  gameObject()->GetAllInChildren(all);
  for (auto* p : all) {
    if (!sortingLayer.empty()) p->SetSortingLayerName(sortingLayer);
    p->SetSortingOrder(sortingOrder);
  }
}

// Sorting the sides makes the result the same in portrait and landscape. 640 x 960 gives 1 and
// 1080 x 2160 gives 0.75; a screen without size gives 1.
float UIEffectScaler::ScaleFor(float width, float height) {
  float shortSide = std::min(width, height), longSide = std::max(width, height);
  if (longSide <= 0) return 1;
  return (shortSide * 960.0f) / (longSide * 640.0f);
}

void UIEffectScaler::OnEnable() {
  float s = ScaleFor(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  // Activity below may not be propagated yet while this object is being switched on, so the
  // active descendants are found by their own flags.
  std::vector<engine::ParticleSystem*> all;
  gameObject()->GetAllInChildren(all, true);
  for (auto* p : all) {
    bool active = true;
    for (const engine::GameObject* o = p->gameObject(); o && o != gameObject(); o = o->parent())
      active &= o->activeSelf();
    // The scale is replaced, not multiplied, so enabling the object again does not shrink the
    // effects further.
    if (active) p->transform()->SetLocalScale({s, s, s});
  }
}

// ---- buttons ----

void AnimatePopupCloseButton::Start() {
  auto* rt = dynamic_cast<engine::RectTransform*>(transform());
  if (!rt) return;
  // The resting place must be read before the mirrored one is written. A button at y = -40 starts
  // at 40 and moves back to -40.
  engine::Vector2 to = rt->anchoredPosition();
  rt->SetAnchoredPosition({to.x, -to.y});
  engine::Tweens::AnchorPos(rt, to, kSeconds);
}

void ButtonActiveGameobject::Start() { SetTransition(engine::SelectableTransition::None); }

void ButtonActiveGameobject::DoStateTransition(engine::SelectionState state, bool instant) {
  Button::DoStateTransition(state, instant);
  // States other than Normal and Disabled leave both objects as they are.
  if (state == engine::SelectionState::Normal) {
    if (ObjNormalState) ObjNormalState->SetActive(true);
    if (ObjDisabledState) ObjDisabledState->SetActive(false);
  } else if (state == engine::SelectionState::Disabled) {
    if (ObjNormalState) ObjNormalState->SetActive(false);
    if (ObjDisabledState) ObjDisabledState->SetActive(true);
  }
}

// ---- scroll sound ----

void PlayScrollSound::Start() {
  scrollRect = gameObject()->Get<engine::ScrollRect>();
  engine::ScrollRect* sr = scrollRect.Get();
  if (!sr) return;
  engine::Ref<PlayScrollSound> self(this);
  sr->onBeginDrag.Add([self](engine::PointerEventData&) {
    PlayScrollSound* s = self.Get();
    if (!s) return;
    // Each drag replaces the running loop; otherwise several loops would ask for the sound at
    // once.
    s->curCoroutine.Stop();
    s->curCoroutine = s->StartTask(s->Run());
  });
}

engine::Task<> PlayScrollSound::Run() {
  for (;;) {
    engine::ScrollRect* sr = scrollRect.Get();
    if (!sr) co_return;
    float vy = sr->velocity().y;
    // Truncation treats speeds below 1 as rest, which also keeps the division below away from
    // zero. The loop polls each frame while at rest and ends only when the scroll view is gone.
    if (static_cast<int>(vy) == 0) {
      co_await engine::NextFrame();
      continue;
    }
    SoundSFX::Play(SFXIndex::Scroll);
    ++playCount;
    // With speed 100, a velocity of 500 waits 0.2 s and one of -50 waits 2 s.
    co_await engine::Seconds(static_cast<float>(speed) / std::fabs(vy));
  }
}

// ---- tutorial ----

void RunUITotorial::SetTutorial(int index, bool active, float fadeDelay) {
  CurrentTutorialIndex = index;
  // Static, so the flag is shared by all instances.
  IsActiveTutorial = active;
  // Gives null for an index out of range as well as for a dead reference, so a step without its
  // object is skipped.
  auto at = [](const std::vector<engine::Ref<engine::GameObject>>& v, int i) -> engine::GameObject* {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<size_t>(i)].Get() : nullptr;
  };
  engine::Image* blocker = ImageTutorialBlocker.Get();
  if (active) {
    if (engine::GameObject* src = at(ObjTutorials, index); src && blocker) {
      engine::GameObject* copy = engine::GameObject::Instantiate(src, blocker->gameObject(), false);
      if (copy) {
        copy->SetName(src->name());
        copy->transform()->SetPosition(src->transform()->position());
        copy->SetSiblingIndex(0);
        // Remembered so that switching off can destroy the copy; the source object itself is left
        // alone.
        objActivatedTutorial = copy;
      }
    }
    if (engine::GameObject* arrow = at(ObjArrows, index)) arrow->SetActive(true);
    if (blocker) {
      blocker->SetEnabled(true);
      blocker->gameObject()->SetActive(true);
      // Made transparent first, so nothing dark shows during fadeDelay; the fade then takes 0.4 s
      // to reach 0.72.
      blocker->SetColor({0, 0, 0, 0});
      engine::Tweens::Fade(blocker, 0.72f, 0.4f).SetDelay(fadeDelay);
    }
    return;
  }
  if (!blocker) return;
  blocker->gameObject()->SetActive(false);
  if (engine::GameObject* copy = objActivatedTutorial.Get()) engine::GameObject::Destroy(copy);
  objActivatedTutorial.Reset();
  // Hides the arrow of the index passed now, so callers must pass the one they activated.
  if (engine::GameObject* arrow = at(ObjArrows, index)) arrow->SetActive(false);
}

// ---- start-up helpers ----

void ChangeSpriteForIOS::Start() {
  if (!engine::Device::IsIOS()) return;
  engine::SpriteRenderer* sr = targetSpriteRenderer.Get();
  if (sr && !changeSprite.empty()) sr->SetSprite(changeSprite);
}

void ChangeSpriteSeasonEventCoin::Start() {
  // An unset hook counts as no event, and the image keeps its sprite.
  std::string sprite = seasonEventCoinSprite ? seasonEventCoinSprite() : std::string();
  if (sprite.empty()) return;
  if (auto* img = gameObject()->Get<engine::Image>()) {
    img->SetSprite(sprite);
    // Has to follow SetSprite, so that the size is that of the new sprite.
    img->SetNativeSize();
  }
}

void CheckMissingAudio::Start() { SoundSFX::CheckMissingAudioFile(); }

}  // namespace oak
