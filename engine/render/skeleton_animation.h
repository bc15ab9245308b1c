#pragma once
// Skeletal-animation stand-in for the main characters: named animations on tracks with a loop
// flag and a duration, the current name readable, a completion event. Track 0 decides the
// picture: the object's SpriteRenderer shows the sprite "<skin>_<animation>" (falling back to
// "<skin>_Normal"), with a slow breathing pulse while an animation loops.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace engine {

struct TrackEntry {
  std::string animation;
  bool loop = false;
  float duration = 1;
  float time = 0;
  bool complete = false;
};

class SkeletonAnimation : public Component {
 public:
  SkeletonAnimation() = default;
  explicit SkeletonAnimation(std::string skin) : skin_(std::move(skin)) {}
  SkeletonAnimation(const SkeletonAnimation& other);
  ENGINE_CLONEABLE(SkeletonAnimation)

  const std::string& skin() const { return skin_; }
  void SetSkin(std::string skin);
  // Duration of an animation by name (1 s when never given).
  void SetAnimationDuration(std::string name, float seconds);
  float AnimationDuration(std::string_view name) const;

  // Replaces what the track plays. Tracks 0..7; others are ignored (and return none).
  const TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
  // Plays after the current one ends (at once when the track is empty).
  void AddAnimation(int track, std::string_view name, bool loop);
  const TrackEntry* GetCurrent(int track) const;
  // Name on track 0 ("" when empty).
  const std::string& currentAnimationName() const;
  void ClearTrack(int track);
  void ClearTracks();
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  // The sprite the stand-in shows now.
  const std::string& shownSprite() const { return shown_; }

  // Raised with (track, animation) when a non-looping animation reaches its end, and after each
  // loop of a looping one.
  Event<int, const std::string&>& complete() { return complete_; }

  void Awake() override;
  void Update() override;

 private:
  static constexpr int kTracks = 8;
  struct Track {
    bool active = false;
    TrackEntry entry;
    std::vector<std::pair<std::string, bool>> queue;
  };
  void Show();
  Track tracks_[kTracks];
  std::string skin_ = "char";
  std::unordered_map<std::string, float> durations_;
  float timeScale_ = 1;
  std::string shown_;
  Event<int, const std::string&> complete_;
};

}  // namespace engine
