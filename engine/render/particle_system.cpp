/*
 * Simulates and draws a simple particle effect. Play arms a cycle, Update passes the frame time to
 * Advance, and Advance ages particles, emits new ones and decides when the system has finished;
 * EmitDraws then turns the survivors into quads. Two flags carry the state: emitting_ means new
 * particles are produced, while playing_ stays set until the last ones are gone. Positions are in
 * world space, so moving the object does not drag along particles already emitted.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera_view.h"

namespace engine {

ParticleSystem::ParticleSystem() : random_(creationSerial() * 2654435761ULL + 1) { particles_.reserve(maxParticles_); }

// A copy takes the settings but not the live particles or playback state, and seeds its own random
// sequence.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : RenderComponent(o),
      duration_(o.duration_),
      startDelay_(o.startDelay_),
      startLifetime_(o.startLifetime_),
      startSpeed_(o.startSpeed_),
      startSize_(o.startSize_),
      gravity_(o.gravity_),
      rate_(o.rate_),
      burst_(o.burst_),
      maxParticles_(o.maxParticles_),
      loop_(o.loop_),
      playOnAwake_(o.playOnAwake_),
      unscaled_(o.unscaled_),
      startColor_(o.startColor_),
      sprite_(o.sprite_),
      random_(creationSerial() * 2654435761ULL + 1) {
  particles_.reserve(maxParticles_);
}

void ParticleSystem::SetMaxParticles(int n) {
  maxParticles_ = std::clamp(n, 0, 10000);
  // New particles are appended, so shrinking drops the most recently emitted ones.
  if (static_cast<int>(particles_.size()) > maxParticles_) particles_.resize(maxParticles_);
  particles_.reserve(maxParticles_);
}

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
  if (!withChildren || !gameObject()) {
    f(*this);
    return;
  }
  // The list is a member shared by these calls, so a callback must not start another ForTree on
  // the same system while it is being walked.
  scratch_.clear();
  gameObject()->GetAllInChildren<ParticleSystem>(scratch_, true);
  for (ParticleSystem* p : scratch_) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    // A system that was stopped but still has live particles gets past this check: it begins a new
    // cycle and keeps them.
    if (p.playing_ && p.emitting_) return;  // already running: playing again changes nothing
    p.playing_ = true;
    p.emitting_ = true;
    p.delayLeft_ = p.startDelay_;
    p.cycleTime_ = 0;
    p.emitDebt_ = 0;
    p.burstDone_ = false;
    p.stopped_ = false;
    p.tail_ = 0;
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior how) {
  ForTree(withChildren, [how](ParticleSystem& p) {
    p.emitting_ = false;
    p.stopped_ = true;
    if (how == ParticleSystemStopBehavior::StopEmittingAndClear) p.particles_.clear();
    if (p.particles_.empty()) p.playing_ = false;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    p.particles_.clear();
    if (!p.emitting_) p.playing_ = false;
  });
}

void ParticleSystem::Restart(bool withChildren) {
  ForTree(withChildren, [](ParticleSystem& p) {
    p.particles_.clear();
    // Both flags are cleared so that Play does not take the system for one already running.
    p.playing_ = false;
    p.emitting_ = false;
  });
  Play(withChildren);
}

void ParticleSystem::OnEnable() {
  if (playOnAwake_) Restart(false);
}

void ParticleSystem::OnDisable() {
  particles_.clear();
  playing_ = emitting_ = false;
}

void ParticleSystem::Update() { Advance(unscaled_ ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void ParticleSystem::Emit(int n) {
  const Transform* t = transform();
  Vector3 origin = t ? t->position() : Vector3{};
  for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles_; ++i) {
    float a = random_.Range(0.0f, 6.2831853f);
    float speed = startSpeed_ * random_.Range(0.6f, 1.0f);
    Particle p;
    p.pos = origin;
    p.vel = {std::cos(a) * speed, std::sin(a) * speed, 0};
    p.age = 0;
    // Lives are 80 to 100 percent of startLifetime_, so waiting one full start lifetime after the
    // cycle covers the last particle.
    p.life = startLifetime_ * random_.Range(0.8f, 1.0f);
    p.size = startSize_ * random_.Range(0.7f, 1.0f);
    particles_.push_back(p);
  }
}

void ParticleSystem::Advance(float dt) {
  if (!playing_ || dt <= 0) return;
  for (auto& p : particles_) {
    p.age += dt;
    p.vel.y -= gravity_ * dt;
    p.pos += p.vel * dt;
  }
  // Removal comes before emission, which frees room under maxParticles_ and leaves new particles
  // at age 0 until the next step.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (emitting_) {
    float step = dt;
    if (delayLeft_ > 0) {
      float used = std::min(delayLeft_, step);
      delayLeft_ -= used;
      step -= used;
    }
    if (delayLeft_ <= 0 && step > 0) {
      if (!burstDone_) {
        Emit(burst_);
        burstDone_ = true;
      }
      float before = cycleTime_;
      cycleTime_ += step;
      float emitTime = std::min(cycleTime_, duration_) - std::min(before, duration_);
      emitDebt_ += rate_ * emitTime;
      int n = static_cast<int>(emitDebt_);
      // The fraction is carried over: at rate 10 and steps of 0.016 s the debt grows by 0.16, so
      // the seventh step emits one particle and keeps 0.12. Particles refused by the limit are not
      // owed later.
      emitDebt_ -= n;
      Emit(n);
      if (cycleTime_ >= duration_) {
        if (loop_) {
          cycleTime_ = std::fmod(cycleTime_, duration_);
          burstDone_ = false;
        } else {
          // The part of this step past the end already counts; the check below adds dt.
          tail_ = (cycleTime_ - duration_) - dt;
          cycleTime_ = duration_;
          emitting_ = false;
        }
      }
    }
  }
  // A finished cycle plays on for one start lifetime (its last particles); a stopped system
  // ends with its last particle.
  if (!emitting_) {
    // On the step that ends a cycle, tail_ was set to the overshoot minus dt, so adding dt leaves
    // the overshoot: 0.03 - 0.05 + 0.05 = 0.03.
    if (!stopped_) tail_ += dt;
    if (particles_.empty() && (stopped_ || tail_ >= startLifetime_)) playing_ = false;
  }
}

void ParticleSystem::EmitDraws(const CameraView& view, DrawList& out) {
  if (particles_.empty()) return;
  const Transform* t = transform();
  float scale = t ? std::fabs(t->lossyScale().x) : 1.0f;
  Color tint = Multiply(startColor_, animationTint());
  for (const auto& p : particles_) {
    // Runs from 1 at birth towards 0 at death, fading alpha fully but size only to half. At age
    // 0.5 of 2, k is 0.75 and the size factor 0.875.
    float k = 1.0f - p.age / p.life;
    Color c = tint;
    c.a *= k;
    float s = p.size * scale * animationScale() * (0.5f + 0.5f * k);
    EmitWorldQuad(view, out, sprite_, p.pos, {1, 0}, {0, 1}, {-s * 0.5f, -s * 0.5f, s, s}, c);
  }
}

}  // namespace engine
