/*
 * Plays one clip at a time on a game object by moving its scale, position and renderer alpha
 * between two values. Playing applies the first frame at once; each update then advances the time,
 * maps it to 0..1 by wrap mode and applies the result. Sampling takes the same route but leaves
 * the playing clip and its time alone. Both can end a clip, which notifies listeners first and
 * then sends the clip's message to the object.
 */
#include "engine/render/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/render_component.h"

namespace engine {

// The copy takes the clips and settings but not the playing clip, its time or the listeners, so it
// begins idle.
Animation::Animation(const Animation& o)
    : Component(o),
      clips_(o.clips_),
      lastSample_(o.lastSample_),
      default_(o.default_),
      playAutomatically_(o.playAutomatically_),
      unscaled_(o.unscaled_) {}

void Animation::AddClip(AnimationClip clip) {
  // Keeps the length above zero, because sampling and updating divide by it.
  if (clip.length <= 0) clip.length = 0.01f;
  int i = IndexOf(clip.name);
  if (default_.empty()) default_ = clip.name;
  if (i >= 0) {
    clips_[i] = std::move(clip);
  } else {
    clips_.push_back(std::move(clip));
    // Runs parallel to the clip list. The -1 lies before any clip's end, so a first sample at the
    // end still counts as crossing it.
    lastSample_.push_back(-1);
  }
}

int Animation::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < clips_.size(); ++i) {
    if (clips_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
  int i = IndexOf(name);
  return i >= 0 ? &clips_[i] : nullptr;
}

const std::string& Animation::playingClip() const {
  static const std::string empty;
  return playing_ >= 0 ? clips_[playing_].name : empty;
}

bool Animation::Play() { return Play(default_); }

bool Animation::Play(std::string_view name) {
  int i = IndexOf(name);
  if (i < 0) {
    Log::Warning("[Animation] no clip named '" + std::string(name) + "'");
    return false;
  }
  playing_ = i;
  time_ = 0;
  ApplyAt(clips_[i], 0);
  return true;
}

void Animation::CrossFade(std::string_view name, float) { Play(name); }

bool Animation::IsPlaying(std::string_view name) const { return playing_ >= 0 && clips_[playing_].name == name; }

void Animation::Stop() { playing_ = -1; }

void Animation::Sample(std::string_view name, float t) {
  int i = IndexOf(name);
  if (i < 0) return;
  const AnimationClip& c = clips_[i];
  float tt = std::clamp(t, 0.0f, c.length);
  ApplyAt(c, tt / c.length);
  float before = lastSample_[i];
  lastSample_[i] = tt;
  // Fires only on the step that reaches the end. With length 0.5, samples at 0.3, 0.6 and 0.7 are
  // clamped to 0.3, 0.5 and 0.5, and just the second ends the clip; sampling earlier again re-arms
  // it.
  if (tt >= c.length && before < c.length) End(c);
}

void Animation::Start() {
  // A clip started before this point keeps playing.
  if (playAutomatically_ && !default_.empty() && playing_ < 0) Play(default_);
}

void Animation::Update() {
  if (playing_ < 0) return;
  const AnimationClip& c = clips_[playing_];
  time_ += unscaled_ ? Time::unscaledDeltaTime() : Time::deltaTime();
  float t01;
  switch (c.wrapMode) {
    case WrapMode::Loop: t01 = std::fmod(time_, c.length) / c.length; break;
    case WrapMode::PingPong: {
      // One cycle is there and back: with length 2 and time 3, p is 1.5 and t01 becomes 0.5 on the
      // way back.
      float p = std::fmod(time_, 2 * c.length) / c.length;
      t01 = p <= 1 ? p : 2 - p;
      break;
    }
    default: t01 = std::min(1.0f, time_ / c.length); break;
  }
  // ClampForever is left out, so it goes on applying its last frame and still counts as playing.
  bool ends = (c.wrapMode == WrapMode::Default || c.wrapMode == WrapMode::Once) && time_ >= c.length;
  int index = playing_;
  ApplyAt(c, t01);  // a hook may add clips: `c` is not read after this
  if (ends && index < static_cast<int>(clips_.size())) {
    // Cleared before the end event, so a listener can start another clip without having it stopped
    // here.
    playing_ = -1;
    End(clips_[index]);  // may destroy the object; nothing of this component is touched after it
  }
}

void Animation::ApplyAt(const AnimationClip& c, float t) {
  GameObject* go = gameObject();
  if (!go) return;
  Transform* tr = go->transform();
  if (c.animateScale && tr) tr->SetLocalScale(Vector3::LerpUnclamped(c.scaleFrom, c.scaleTo, t));
  if (c.animatePosition && tr) tr->SetLocalPosition(Vector3::LerpUnclamped(c.positionFrom, c.positionTo, t));
  if (c.animateAlpha) {
    float a = c.alphaFrom + (c.alphaTo - c.alphaFrom) * t;
    scratch_.clear();
    go->GetAllInChildren<RenderComponent>(scratch_, true);
    for (RenderComponent* r : scratch_) {
      // Only alpha is replaced; the overlay's colour and scale are passed back as they were.
      Color tint = r->animationTint();
      tint.a = a;
      r->SetAnimationOverlay(tint, r->animationScale());
    }
  }
  if (c.apply) c.apply(*go, t);
}

void Animation::End(const AnimationClip& c) {
  // Copied first, because a listener may change the clip list that `c` refers into.
  std::string name = c.name;
  std::string message = c.endMessage;
  clipEnded_.Invoke(name);
  if (!message.empty() && gameObject()) gameObject()->SendMessage(message);
}

}  // namespace engine
