#pragma once
// Legacy animation stand-in: named clips with a length and wrap mode that change the object's
// local scale, local position and the alpha of the renderers under it, linearly from their
// `from` to their `to` values, plus an optional hook for anything else (a canvas group's
// alpha). A clip that ends (Once/Default wrap) raises clipEnded and sends its end message to the
// object (SetMessageHandler), which is how a fade-out clip destroys its object.
//
// Sample(name, t) applies a clip at time t by hand without playing it (panels that step their
// show and hide clips in unscaled time); crossing the clip's end raises the end event once.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;
class RenderComponent;

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct AnimationClip {
  std::string name;
  float length = 1;
  WrapMode wrapMode = WrapMode::Default;
  bool animateScale = false;
  Vector3 scaleFrom{1, 1, 1}, scaleTo{1, 1, 1};
  bool animatePosition = false;
  Vector3 positionFrom{}, positionTo{};
  bool animateAlpha = false;
  float alphaFrom = 1, alphaTo = 1;
  std::string endMessage;
  // Called with the clip's time 0..1 whenever it is applied.
  std::function<void(GameObject&, float)> apply;
};

class Animation : public Component {
 public:
  Animation() = default;
  Animation(const Animation& other);
  ENGINE_CLONEABLE(Animation)

  void AddClip(AnimationClip clip);
  const AnimationClip* GetClip(std::string_view name) const;
  int clipCount() const { return static_cast<int>(clips_.size()); }
  // The default clip (played by Play() and, with playAutomatically, at start).
  const std::string& clip() const { return default_; }
  void SetClip(std::string name) { default_ = std::move(name); }
  bool playAutomatically() const { return playAutomatically_; }
  void SetPlayAutomatically(bool p) { playAutomatically_ = p; }
  bool useUnscaledTime() const { return unscaled_; }
  void SetUseUnscaledTime(bool u) { unscaled_ = u; }

  // Starts a clip from its beginning (a playing clip restarts). False for an unknown name.
  bool Play();
  bool Play(std::string_view name);
  // The stand-in switches at once; the fade only changes nothing visible.
  void CrossFade(std::string_view name, float fadeLength = 0.3f);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const { return playing_ >= 0; }
  void Stop();
  // Applies a clip at `time` seconds (clamped to its length) without playing it.
  void Sample(std::string_view name, float time);
  // Seconds into the playing clip.
  float time() const { return time_; }
  const std::string& playingClip() const;

  Event<const std::string&>& clipEnded() { return clipEnded_; }

  void Start() override;
  void Update() override;

 private:
  int IndexOf(std::string_view name) const;
  void ApplyAt(const AnimationClip& clip, float t01);
  void End(const AnimationClip& clip);

  std::vector<AnimationClip> clips_;
  std::vector<float> lastSample_;
  std::string default_;
  bool playAutomatically_ = true;
  bool unscaled_ = false;
  int playing_ = -1;
  float time_ = 0;
  Event<const std::string&> clipEnded_;
  std::vector<RenderComponent*> scratch_;
};

}  // namespace engine
