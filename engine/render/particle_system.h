#pragma once
// A stand-in particle emitter: keeps the timing of a real one (duration, loop, start delay and
// lifetime, play on awake, stop, clear) and shows its particles as small sprites flying out of
// the object, fading over their lifetime. It is its own renderer (sorting layer and order).
// Particles live in world space; sizes follow the object's scale.
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/render_component.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

class ParticleSystem : public RenderComponent {
 public:
  ParticleSystem();
  ParticleSystem(const ParticleSystem& other);
  ENGINE_CLONEABLE(ParticleSystem)

  // Settings.
  float duration() const { return duration_; }
  void SetDuration(float s) { duration_ = s < 0.01f ? 0.01f : s; }
  bool loop() const { return loop_; }
  void SetLoop(bool l) { loop_ = l; }
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool p) { playOnAwake_ = p; }
  float startDelay() const { return startDelay_; }
  void SetStartDelay(float s) { startDelay_ = s < 0 ? 0 : s; }
  float startLifetime() const { return startLifetime_; }
  void SetStartLifetime(float s) { startLifetime_ = s < 0.01f ? 0.01f : s; }
  float startSpeed() const { return startSpeed_; }
  void SetStartSpeed(float s) { startSpeed_ = s; }
  float startSize() const { return startSize_; }
  void SetStartSize(float s) { startSize_ = s < 0 ? 0 : s; }
  Color startColor() const { return startColor_; }
  void SetStartColor(Color c) { startColor_ = c; }
  float gravity() const { return gravity_; }
  void SetGravity(float g) { gravity_ = g; }
  float emissionRate() const { return rate_; }
  void SetEmissionRate(float perSecond) { rate_ = perSecond < 0 ? 0 : perSecond; }
  // Particles emitted at once when a cycle starts.
  int burstCount() const { return burst_; }
  void SetBurstCount(int n) { burst_ = n < 0 ? 0 : n; }
  int maxParticles() const { return maxParticles_; }
  void SetMaxParticles(int n);
  const std::string& spriteName() const { return sprite_; }
  void SetSprite(std::string name) { sprite_ = std::move(name); }
  bool useUnscaledTime() const { return unscaled_; }
  void SetUseUnscaledTime(bool u) { unscaled_ = u; }
  // Duration plus start lifetime: how long a non-looping play lasts.
  float totalTime() const { return startDelay_ + duration_ + startLifetime_; }

  // Control; `withChildren` reaches the particle systems of the object's descendants.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleSystemStopBehavior how = ParticleSystemStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  // Clear then Play.
  void Restart(bool withChildren = true);

  // Playing from Play until the last particle of the last cycle has died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  bool isStopped() const { return !playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Seconds into the current cycle.
  float time() const { return cycleTime_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void EmitDraws(const CameraView& view, DrawList& out) override;

 private:
  struct Particle {
    Vector3 pos, vel;
    float age, life, size;
  };
  template <class F>
  void ForTree(bool withChildren, F&& f);
  void Advance(float dt);
  void Emit(int n);

  float duration_ = 1, startDelay_ = 0, startLifetime_ = 1, startSpeed_ = 2, startSize_ = 0.25f, gravity_ = 0;
  float rate_ = 12;
  int burst_ = 0, maxParticles_ = 60;
  bool loop_ = true, playOnAwake_ = true, unscaled_ = false;
  Color startColor_{1, 1, 1, 1};
  std::string sprite_ = "particle";

  bool playing_ = false, emitting_ = false;
  float delayLeft_ = 0, cycleTime_ = 0, emitDebt_ = 0;
  bool burstDone_ = false, stopped_ = false;
  float tail_ = 0;  // seconds since a cycle ended on its own
  std::vector<Particle> particles_;
  Random random_;
  std::vector<ParticleSystem*> scratch_;
};

}  // namespace engine
