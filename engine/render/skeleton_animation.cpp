/*
 * Plays named animations as timers on eight tracks and shows track 0 as a single sprite.
 * SetAnimation, AddAnimation and the clear calls change the tracks; Update advances them, raises
 * complete_ and starts queued entries. Show turns the skin and the track 0 name into a sprite
 * name, so code that changes either has to call it.
 */
#include "engine/render/skeleton_animation.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

// The clone continues from the same playback state and queues, but complete_ is not copied, so
// handlers stay with the original.
SkeletonAnimation::SkeletonAnimation(const SkeletonAnimation& o)
    : Component(o), skin_(o.skin_), durations_(o.durations_), timeScale_(o.timeScale_), shown_(o.shown_) {
  for (int i = 0; i < kTracks; ++i) tracks_[i] = o.tracks_[i];
}

void SkeletonAnimation::SetSkin(std::string skin) {
  skin_ = std::move(skin);
  Show();
}

void SkeletonAnimation::SetAnimationDuration(std::string name, float seconds) {
  // Has to stay above zero: Update divides by the duration and takes a remainder by it. An entry
  // already playing keeps the duration it started with.
  durations_[std::move(name)] = seconds > 0 ? seconds : 0.01f;
}

float SkeletonAnimation::AnimationDuration(std::string_view name) const {
  auto it = durations_.find(std::string(name));
  return it == durations_.end() ? 1.0f : it->second;
}

const TrackEntry* SkeletonAnimation::SetAnimation(int track, std::string_view name, bool loop) {
  if (track < 0 || track >= kTracks) return nullptr;
  Track& t = tracks_[track];
  t.active = true;
  t.queue.clear();
  t.entry = TrackEntry{std::string(name), loop, AnimationDuration(name), 0, false};
  if (track == 0) Show();
  return &t.entry;
}

void SkeletonAnimation::AddAnimation(int track, std::string_view name, bool loop) {
  if (track < 0 || track >= kTracks) return;
  Track& t = tracks_[track];
  if (!t.active || (t.entry.complete && !t.entry.loop)) {
    SetAnimation(track, name, loop);
    return;
  }
  t.queue.emplace_back(std::string(name), loop);
}

const TrackEntry* SkeletonAnimation::GetCurrent(int track) const {
  if (track < 0 || track >= kTracks || !tracks_[track].active) return nullptr;
  return &tracks_[track].entry;
}

const std::string& SkeletonAnimation::currentAnimationName() const {
  static const std::string empty;
  return tracks_[0].active ? tracks_[0].entry.animation : empty;
}

void SkeletonAnimation::ClearTrack(int track) {
  if (track < 0 || track >= kTracks) return;
  tracks_[track] = Track{};
  if (track == 0) Show();
}

void SkeletonAnimation::ClearTracks() {
  for (int i = 0; i < kTracks; ++i) tracks_[i] = Track{};
  Show();
}

void SkeletonAnimation::Awake() {
  // Comes before Show, which does nothing without a SpriteRenderer.
  if (gameObject() && !gameObject()->Get<SpriteRenderer>()) gameObject()->Add<SpriteRenderer>();
  Show();
}

void SkeletonAnimation::Show() {
  GameObject* go = gameObject();
  if (!go) return;
  SpriteRenderer* sr = go->Get<SpriteRenderer>();
  if (!sr) return;
  const std::string& anim = currentAnimationName();
  std::string want = skin_ + "_" + (anim.empty() ? std::string("Normal") : anim);
  SpriteAtlas& atlas = SpriteAtlas::Instance();
  if (!atlas.Has(want) && atlas.Has(skin_ + "_Normal")) want = skin_ + "_Normal";
  shown_ = want;
  sr->SetSprite(want);
}

void SkeletonAnimation::Update() {
  float dt = Time::deltaTime() * timeScale_;
  for (int i = 0; i < kTracks; ++i) {
    Track& t = tracks_[i];
    if (!t.active) continue;
    TrackEntry& e = t.entry;
    if (e.complete && !e.loop) continue;
    e.time += dt;
    if (e.time < e.duration) continue;
    // Copied because a handler of complete_ may replace the track's entry.
    std::string name = e.animation;
    if (e.loop) {
      // Keeps the overshoot: with duration 1, 0.9 + 0.3 = 1.2 leaves 0.2.
      e.time = std::fmod(e.time, e.duration);
    } else {
      e.time = e.duration;
      e.complete = true;
    }
    complete_.Invoke(i, name);
    if (!t.queue.empty() && (t.entry.complete || t.entry.loop)) {
      auto next = t.queue.front();
      t.queue.erase(t.queue.begin());
      // SetAnimation clears the queue, so the remainder is set aside and put back: with B and C
      // queued, B starts and C still waits.
      std::vector<std::pair<std::string, bool>> rest = std::move(t.queue);
      SetAnimation(i, next.first, next.second);
      tracks_[i].queue = std::move(rest);
    }
  }
  // Breathing while looping: a visible sign that the character is alive.
  if (GameObject* go = gameObject()) {
    if (SpriteRenderer* sr = go->Get<SpriteRenderer>()) {
      const TrackEntry* e = GetCurrent(0);
      float s = 1;
      // The sine spans one loop, so the scale is 1 at both ends and does not jump: with duration 2
      // it peaks at 1.03 at 0.5 s and dips to 0.97 at 1.5 s.
      if (e && e->loop) s = 1 + 0.03f * std::sin(6.2831853f * e->time / e->duration);
      sr->SetAnimationOverlay(sr->animationTint(), s);
    }
  }
}

}  // namespace engine
