#pragma once
// The engine side of tweens: the pooled records, the per-frame update and the lifetime rules.
// Game code uses engine/tween/tweens.h; this header is for the tween sources and tests.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/tween/tweens.h"

namespace engine {

class Engine;
class TweenRunner;

namespace tween_detail {

enum class FromMode : uint8_t { None, Swap, Explicit };

struct SequenceChild {
  uint32_t index = 0, generation = 0;  // 0 = a callback entry
  double at = 0;
  double span = 0;  // delay + duration x loops of the child
  double lastLocal = -1;
  bool reached = false;
  bool done = false;
  std::function<void()> call;
};

struct TweenRecord {
  // Identity and state.
  uint32_t generation = 1;
  bool inUse = false;
  bool dead = false;
  bool nested = false;
  bool isSequence = false;
  bool started = false;
  bool paused = false;
  bool unscaled = false;
  bool relative = false;
  FromMode fromMode = FromMode::None;
  uint32_t bornSerial = 0;
  uint32_t index = 0;   // own slot
  uint32_t parent = 0;  // sequence slot while nested

  // Target (object or component) and the object that owns it.
  uint32_t targetIndex = 0, targetGeneration = 0;
  uint32_t ownerIndex = 0, ownerGeneration = 0;

  // Value.
  Plugin plugin = Plugin::Lerp;
  Property prop;
  float to[4] = {};
  float start[4] = {};
  float end[4] = {};
  float param0 = 0;
  int count = 0;
  bool flag = false;
  uint32_t seed = 0;
  int lastInt = 0;
  bool wroteInt = false;

  // Timing.
  Ease ease = kDefaultEase;
  double duration = 0;
  double delay = 0;
  double delayLeft = 0;
  double elapsed = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  int64_t loopIndex = 0;

  std::function<float(float)> customEase;
  std::function<void()> onStart, onUpdate, onComplete;
  std::function<float()> getFloat;
  std::function<void(float)> setFloat;
  std::function<void(int)> writeInt;

  // Sequence.
  std::vector<SequenceChild> children;
  double lastInsertAt = 0;
  double lastPos = 0;
};

// One per engine (Engine::tweens); with no engine running, a manager that refuses every tween.
class TweenManager {
 public:
  static TweenManager& Instance();
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  TweenRecord* Resolve(TweenId id);
  TweenId Acquire(Object* target);
  TweenRecord* Record(uint32_t index) { return records_[index].get(); }

  // Per frame, from the Tweens phase.
  void Update();

  void KillRecord(TweenRecord& r, bool complete);
  int KillTarget(Object* target, bool complete, bool includeChildren);
  void KillAll(bool complete);
  void CompleteAll();
  bool IsTweening(Object* target);
  int ActiveCount() const;
  int PoolSize() const { return static_cast<int>(records_.size()) - 1; }
  // Seeds of shakes: counted, so a shake never draws from the game's random sequence.
  uint32_t NextShakeSeed() { return 0x2545F491u * ++shakeSerial_ + 0x9E3779B9u; }

  // Sequences.
  void AddChild(TweenRecord& seq, TweenId child, double at, bool join);
  void AddCallback(TweenRecord& seq, double at, std::function<void()> fn);

  void ApplyFromTarget(TweenRecord& r, bool relative);
  void ApplyFromValue(TweenRecord& r, const float* v, int n);

  // The engine that runs this manager's tweens: its Tweens phase and freed objects.
  void Attach(Engine* engine);
  void OnObjectFreed(Object* o);
  // Drops every tween, with no callbacks (an engine reset).
  void ResetAll();

  // Public for the depth guard.
  struct Guard {
    explicit Guard(TweenManager& m) : m_(m) { ++m_.depth_; }
    ~Guard();
    TweenManager& m_;
  };

 private:
  bool HasEngine();
  bool TargetAlive(const TweenRecord& r) const;
  Object* TargetOf(const TweenRecord& r) const;
  void Retire(TweenRecord& r);
  bool Matches(const TweenRecord& r, Object* target, bool includeChildren) const;
  void Compact();
  void Release(uint32_t index);

  void Advance(TweenRecord& r, double dt);
  void Startup(TweenRecord& r);
  bool Goto(TweenRecord& r, double t);
  void RenderPlay(TweenRecord& r, int64_t play, double local);
  void Apply(TweenRecord& r, float u, float e);
  void SequenceGoto(TweenRecord& seq, double p);
  void ChildGoto(TweenRecord& seq, SequenceChild& c, double p, bool forward);
  void Rewind(TweenRecord& seq);
  void Finish(TweenRecord& r);
  void CompleteRecord(TweenRecord& r);
  float Eased(const TweenRecord& r, float u) const;
  void ShakePoint(const TweenRecord& r, int k, float* out) const;

  std::vector<std::unique_ptr<TweenRecord>> records_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> active_;     // top-level records in creation order
  std::vector<uint32_t> graveyard_;  // retired, released at the next compaction
  uint32_t serial_ = 0;
  int depth_ = 0;
  bool inPhase_ = false;
  int liveCount_ = 0;
  uint32_t shakeSerial_ = 0;

  Engine* engine_ = nullptr;
};

}  // namespace tween_detail

}  // namespace engine
