/*
 * Steps pooled tweens once per frame, turning elapsed time into an eased value that is written to
 * a target object. An id pairs a slot with a generation, so it goes stale once its tween ends.
 * Update takes a tween through its delay, Startup, Goto and Apply; a sequence follows the same
 * path but hands its position to its children. Callbacks may start or end tweens in mid-pass, so
 * ending one just marks the record, and the slot is recycled when the outermost Guard closes.
 * Acquire refuses tweens until an engine is attached.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace tween_detail {

namespace {
constexpr float kPi = 3.14159265358979323846f;
// Slack for rounding in summed frame times: ten steps of 0.1 add up to slightly less than 1.0 and
// would otherwise cost an extra frame.
constexpr double kTimeEpsilon = 1e-6;
// A completion chain longer than this in one CompleteAll is taken as endless.
constexpr int kMaxCompleteRounds = 32;

// The same seed and k give the same result, so shake points can be recomputed at will instead of
// stored. The largest hashes round up in the float conversion, so the range includes 1.
float Hash01(uint32_t seed, uint32_t k) {
  uint32_t h = seed ^ (k * 0x9E3779B9u);
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return static_cast<float>(h) / 4294967296.0f;
}

// Zero loops count as one play. Endless tweens also give 1 here, so callers that care must test
// loops < 0 themselves.
int PlayCount(const TweenRecord& r) { return r.loops < 0 ? 1 : std::max(1, r.loops); }
}  // namespace

// With no engine, callers get a shared manager whose engine_ stays null unless attached, so
// Acquire logs and returns an empty id instead of callers having to test for a missing manager.
TweenManager& TweenManager::Instance() {
  if (Engine* e = Engine::Current()) return e->tweens();
  static TweenManager* idle = new TweenManager();  // never destroyed, never attached
  return *idle;
}

// Reserving slot 0 lets index 0 mean "no tween" in an id and "callback entry" in a SequenceChild.
TweenManager::TweenManager() {
  records_.push_back(std::make_unique<TweenRecord>());  // slot 0 is never used
}

TweenManager::~TweenManager() = default;

// Nested guards, such as a kill from a callback inside Update, leave compaction to the outermost
// one. Loops over active_ and references to records further up the stack therefore stay valid.
TweenManager::Guard::~Guard() {
  if (--m_.depth_ == 0) m_.Compact();
}

// Rejects ids whose tween has ended, because Retire raises the generation. The pointer survives
// growth of records_, but the slot may hold another tween after a compaction.
TweenRecord* TweenManager::Resolve(TweenId id) {
  if (id.index == 0 || id.index >= records_.size()) return nullptr;
  TweenRecord* r = records_[id.index].get();
  if (!r->inUse || r->dead || r->generation != id.generation) return nullptr;
  return r;
}

bool TweenManager::HasEngine() {
  if (engine_) return true;
  Log::Error("[Tween] no running engine; tween ignored");
  return false;
}

// The first engine wins and later calls do nothing. Both hooks capture this, so the manager must
// live as long as the engine can call them.
void TweenManager::Attach(Engine* engine) {
  if (!engine || engine_) return;
  engine_ = engine;
  engine->AddPhaseHook(EnginePhase::Tweens, [this] { Update(); });
  engine->AddDestroyListener([this](Object* o) { OnObjectFreed(o); });
}

// Retire runs no callbacks, so tweens just stop where they are. Restarting the shake counter makes
// the seeds after a reset repeat the same series.
void TweenManager::ResetAll() {
  Guard g(*this);
  shakeSerial_ = 0;
  for (size_t i = 1; i < records_.size(); ++i) {
    TweenRecord& r = *records_[i];
    if (r.inUse && !r.dead) Retire(r);
  }
}

TweenId TweenManager::Acquire(Object* target) {
  if (!target) {
    Log::Error("[Tween] a tween needs a target object; tween ignored");
    return {};
  }
  if (target->IsPendingDestroy()) return {};  // it would be killed before its first step
  if (!HasEngine()) return {};
  uint32_t idx;
  if (!free_.empty()) {
    idx = free_.back();
    free_.pop_back();
  } else {
    idx = static_cast<uint32_t>(records_.size());
    records_.push_back(std::make_unique<TweenRecord>());
  }
  TweenRecord& r = *records_[idx];
  r.inUse = true;
  r.dead = false;
  r.index = idx;
  // Update raises serial_ before its pass and skips records carrying that number, so a tween made
  // by a callback waits a frame. One made outside the pass gets 0 and can step in the next Update.
  r.bornSerial = inPhase_ ? serial_ : 0;
  r.targetIndex = target->handleIndex();
  r.targetGeneration = target->handleGeneration();
  // A component's tweens also record its game object, so killing by object finds them. For other
  // kinds of target the owner index stays 0.
  const GameObject* owner = GameObject::Of(target);
  if (!owner) {
    if (const Component* c = Component::Of(target)) owner = c->gameObject();
  }
  if (owner) {
    r.ownerIndex = owner->handleIndex();
    r.ownerGeneration = owner->handleGeneration();
  }
  active_.push_back(idx);
  ++liveCount_;
  return {idx, r.generation};
}

Object* TweenManager::TargetOf(const TweenRecord& r) const {
  return ObjectRegistry::Lookup(r.targetIndex, r.targetGeneration);
}

bool TweenManager::TargetAlive(const TweenRecord& r) const {
  Object* o = TargetOf(r);
  return o && !o->IsPendingDestroy();
}

// Only marks the record: its callbacks and values stay readable for code still running on it, and
// no callback is called. Callers hold a Guard so that the slot is released afterwards. A sequence
// takes its remaining children with it.
void TweenManager::Retire(TweenRecord& r) {
  if (r.dead || !r.inUse) return;
  r.dead = true;
  ++r.generation;  // every handle now reads inactive
  --liveCount_;
  graveyard_.push_back(r.index);
  if (r.isSequence) {
    for (auto& c : r.children) {
      if (c.index == 0) continue;
      TweenRecord& child = *records_[c.index];
      // A child that ended earlier may have had its slot reused; the generation check keeps that
      // unrelated tween alive.
      if (child.generation == c.generation) Retire(child);
    }
  }
}

void TweenManager::Compact() {
  if (depth_ > 0) return;
  // This must come before the releases: Release clears the dead flag, so a freed slot would stay
  // listed and appear twice once reused. Nested records leave the list because their sequence
  // drives them.
  std::erase_if(active_, [this](uint32_t i) {
    const TweenRecord& r = *records_[i];
    return r.dead || r.nested;
  });
  for (uint32_t idx : graveyard_) Release(idx);
  graveyard_.clear();
}

// The generation outlives the reset so that old ids stay stale. If slot 5 was handed out as
// generation 1, Retire makes it 2, and the next tween there gets {5, 2}, which the old {5, 1}
// cannot match.
void TweenManager::Release(uint32_t index) {
  TweenRecord& r = *records_[index];
  if (!r.inUse) return;
  uint32_t generation = r.generation;
  auto children = std::move(r.children);
  children.clear();  // keeps its capacity for the next sequence in this slot
  r = TweenRecord{};
  r.generation = generation;
  r.children = std::move(children);
  free_.push_back(index);
}

// ---------------------------------------------------------------- per frame

void TweenManager::Update() {
  if (!engine_) return;
  Guard g(*this);
  ++serial_;
  inPhase_ = true;
  const double scaled = Time::deltaTime();
  const double unscaled = Time::unscaledDeltaTime();
  // Tweens made during the phase (callbacks) take their first step next frame.
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    TweenRecord& r = *records_[active_[i]];
    if (r.dead || r.nested || r.paused || r.bornSerial == serial_) continue;
    // A tween whose target is gone or about to be destroyed ends without onComplete.
    if (!TargetAlive(r)) {
      Retire(r);
      continue;
    }
    Advance(r, r.unscaled ? unscaled : scaled);
  }
  inPhase_ = false;
}

// Time left over from the delay goes into the tween: with 0.05 of delay left and a step of 0.08,
// the first play starts at 0.03. Each callback may kill r, hence the repeated dead checks.
void TweenManager::Advance(TweenRecord& r, double dt) {
  if (!r.started) {
    if (r.delayLeft > 0) {
      r.delayLeft -= dt;
      if (r.delayLeft > kTimeEpsilon) return;
      dt = std::max(0.0, -r.delayLeft);
      r.delayLeft = 0;
    }
    Startup(r);
    if (r.dead) return;
  }
  r.elapsed += dt;
  bool finished = Goto(r, r.elapsed);
  if (r.dead) return;
  if (r.onUpdate) {
    r.onUpdate();
    if (r.dead) return;
  }
  if (finished) Finish(r);
}

// Runs once, when the delay is over, so start values are read from the target at that moment and
// not when the tween was made.
void TweenManager::Startup(TweenRecord& r) {
  r.started = true;
  r.delayLeft = 0;
  if (r.isSequence) {
    // Children must be in start order for SequenceGoto; the stable sort keeps entries with equal
    // times in the order they were added.
    std::stable_sort(r.children.begin(), r.children.end(),
                     [](const SequenceChild& a, const SequenceChild& b) { return a.at < b.at; });
    r.lastPos = 0;
  } else {
    Object* o = TargetOf(r);
    const int n = r.prop.arity;
    switch (r.plugin) {
      case Plugin::Lerp:
      case Plugin::RotateFast:
      case Plugin::Punch:
      case Plugin::Shake:
      case Plugin::Jump:
        if (r.fromMode == FromMode::None && o && r.prop.get) r.prop.get(o, r.start);
        // Swap means ApplyFromTarget has already set both ends. Otherwise the end is worked out
        // here, from a start that was just read or given explicitly.
        if (r.fromMode != FromMode::Swap) {
          for (int i = 0; i < n; ++i) r.end[i] = r.relative ? r.start[i] + r.to[i] : r.to[i];
        }
        // These two swing around the start value and return to it; to holds their strength, which
        // Apply reads directly.
        if (r.plugin == Plugin::Punch || r.plugin == Plugin::Shake) {
          for (int i = 0; i < n; ++i) r.end[i] = r.start[i];
        }
        // Takes the shorter way round: from 350 to 10 the difference is -340, which becomes 20, so
        // the tween runs from 350 to 370.
        if (r.plugin == Plugin::RotateFast) {
          float d = std::fmod(r.end[0] - r.start[0], 360.0f);
          if (d > 180) d -= 360;
          if (d < -180) d += 360;
          r.end[0] = r.start[0] + d;
        }
        break;
      case Plugin::Float:
        if (r.fromMode == FromMode::None) r.start[0] = r.getFloat ? r.getFloat() : 0;
        if (r.fromMode != FromMode::Swap) r.end[0] = r.relative ? r.start[0] + r.to[0] : r.to[0];
        break;
      case Plugin::Value:
      case Plugin::Count: r.end[0] = r.to[0]; break;
      case Plugin::Delay: break;
    }
  }
  if (r.onStart) r.onStart();
}

// Shows the tween at time t, counted after its delay, and returns whether it has finished. With a
// duration of 2 and 3 loops, t = 4.5 is play 2 at 0.5. At t = 6 it stays on play 2 at 2, since
// play 3 at 0 would snap back to the start.
bool TweenManager::Goto(TweenRecord& r, double t) {
  const double d = r.duration;
  // With no duration the end value is written at once and the tween finishes, even when its loops
  // are endless.
  if (d <= 0) {
    r.loopIndex = 0;
    RenderPlay(r, 0, 0);
    return true;
  }
  const bool endless = r.loops < 0;
  const int plays = PlayCount(r);
  const double total = d * plays;
  const bool finished = !endless && t >= total - kTimeEpsilon;
  int64_t k;
  double local;
  if (finished) {
    k = plays - 1;
    local = d;
  } else {
    double q = std::floor(std::max(0.0, t) / d);
    // The cap keeps the conversion to an integer in range for extreme times.
    k = static_cast<int64_t>(std::min(q, 1e15));
    local = std::clamp(t - static_cast<double>(k) * d, 0.0, d);
  }
  if (k < r.loopIndex) r.loopIndex = k;  // rewound by a parent sequence
  if (!r.isSequence) {
    r.loopIndex = k;
  } else {
    // Each finished play of a sequence runs to its end so callbacks on the way fire; a frame
    // that skips many plays only renders the last two.
    if (k - r.loopIndex > 2) r.loopIndex = k - 2;
    // Going from play 0 to play 5, loopIndex has moved to 3: plays 3 and 4 run to their ends here
    // and play 5 is rendered below. Restart rewinds the children between plays, while Yoyo carries
    // on from where they stand.
    while (r.loopIndex < k) {
      RenderPlay(r, r.loopIndex, d);
      if (r.dead) return false;
      ++r.loopIndex;
      if (r.loopType == LoopType::Restart) {
        Rewind(r);
        if (r.dead) return false;
      }
    }
  }
  RenderPlay(r, k, local);
  return finished;
}

float TweenManager::Eased(const TweenRecord& r, float u) const {
  if (r.customEase) return r.customEase(u);
  return EvaluateEase(r.ease, u);
}

void TweenManager::RenderPlay(TweenRecord& r, int64_t play, double local) {
  const double d = r.duration;
  float u = d > 0 ? static_cast<float>(local / d) : 1.0f;
  // Odd Yoyo plays mirror the progress before easing, so the way back retraces the way out: a
  // quarter into play 1 shows the value at 0.75.
  if (r.loopType == LoopType::Yoyo && (play % 2) == 1) u = 1 - u;
  float e = Eased(r, u);
  if (r.isSequence) {
    // For a sequence the eased progress becomes a position again, so an ease on it bends the time
    // its children see.
    SequenceGoto(r, d > 0 ? static_cast<double>(e) * d : 0.0);
  } else {
    Apply(r, u, e);
  }
}

// Corner k of the shake's zigzag. The first and last corners are zero, so the shake begins and
// ends at the start value. Each corner points roughly opposite to the one before, give or take the
// randomness in degrees. With flag set the swing fades: 4 segments give 0.75, 0.5 and 0.25.
void TweenManager::ShakePoint(const TweenRecord& r, int k, float* out) const {
  out[0] = out[1] = out[2] = out[3] = 0;
  const int segments = std::max(2, r.count);
  if (k <= 0 || k >= segments) return;
  float randomness = std::clamp(r.param0, 0.0f, 180.0f);
  float base = Hash01(r.seed, 0) * 360.0f;
  float jitter = (Hash01(r.seed, static_cast<uint32_t>(k)) * 2 - 1) * randomness;
  float angle = (base + static_cast<float>(k) * 180.0f + jitter) * kPi / 180.0f;
  float mag = r.flag ? 1.0f - static_cast<float>(k) / static_cast<float>(segments) : 1.0f;
  out[0] = std::cos(angle) * r.to[0] * mag;
  out[1] = std::sin(angle) * r.to[1] * mag;
}

void TweenManager::Apply(TweenRecord& r, float u, float e) {
  Object* o = TargetOf(r);
  if (!o) return;
  float v[4];
  const int n = r.prop.arity;
  switch (r.plugin) {
    case Plugin::Lerp:
    case Plugin::RotateFast:
      for (int i = 0; i < n; ++i) v[i] = r.start[i] + (r.end[i] - r.start[i]) * e;
      r.prop.set(o, v);
      break;
    // A sine of count half-waves under a fading envelope, with param0 scaling the negative swings.
    // For count 2 and param0 0.5, e = 0.25 gives 0.75 and e = 0.75 gives -0.125.
    case Plugin::Punch: {
      const int waves = std::max(1, r.count);
      float s = std::sin(kPi * static_cast<float>(waves) * e) * (1 - e);
      if (s < 0) s *= std::clamp(r.param0, 0.0f, 1.0f);
      // An ease can overshoot 1, where (1 - e) turns negative and would start another swing.
      if (e >= 1) s = 0;
      for (int i = 0; i < n; ++i) v[i] = r.start[i] + r.to[i] * s;
      r.prop.set(o, v);
      break;
    }
    case Plugin::Shake: {
      const int segments = std::max(2, r.count);
      float x = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(segments);
      // The cap makes e = 1 land at the end of the last segment, not on a segment past it. With 5
      // segments, e = 0.5 is halfway between corners 2 and 3.
      int seg = std::min(static_cast<int>(x), segments - 1);
      float f = x - static_cast<float>(seg);
      float a[4], b[4];
      ShakePoint(r, seg, a);
      ShakePoint(r, seg + 1, b);
      for (int i = 0; i < n; ++i) v[i] = r.start[i] + a[i] + (b[i] - a[i]) * f;
      r.prop.set(o, v);
      break;
    }
    case Plugin::Jump: {
      for (int i = 0; i < n; ++i) v[i] = r.start[i] + (r.end[i] - r.start[i]) * e;
      // Hops follow the plain progress u while the travel follows the ease, so each hop takes
      // equal time. The parabola peaks at param0 in mid-hop: with count 2, u = 0.25 is the top of
      // the first hop.
      float hop = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(std::max(1, r.count));
      hop -= std::floor(hop);
      if (u >= 1) hop = 0;
      if (n > 1) v[1] += r.param0 * 4 * hop * (1 - hop);
      r.prop.set(o, v);
      break;
    }
    case Plugin::Float:
    case Plugin::Value:
      if (r.setFloat) r.setFloat(r.start[0] + (r.end[0] - r.start[0]) * e);
      break;
    case Plugin::Count: {
      int value = static_cast<int>(std::lround(r.start[0] + (r.end[0] - r.start[0]) * e));
      // Writes only when the rounded number changes. wroteInt lets the first write through even if
      // the value equals the initial lastInt of 0.
      if (!r.wroteInt || value != r.lastInt) {
        r.wroteInt = true;
        r.lastInt = value;
        if (r.writeInt) r.writeInt(value);
      }
      break;
    }
    case Plugin::Delay: break;
  }
}

// ---------------------------------------------------------------- sequences

void TweenManager::SequenceGoto(TweenRecord& seq, double p) {
  // An unchanged position counts as forward, so callbacks placed at 0 fire on the first step.
  // Going backward visits children in reverse, so where two drive the same property the earlier
  // one writes last.
  const bool forward = p >= seq.lastPos;
  seq.lastPos = p;
  auto& ch = seq.children;
  if (forward) {
    for (size_t i = 0; i < ch.size(); ++i) {
      ChildGoto(seq, ch[i], p, true);
      if (seq.dead) return;
    }
  } else {
    for (size_t i = ch.size(); i-- > 0;) {
      ChildGoto(seq, ch[i], p, false);
      if (seq.dead) return;
    }
  }
}

// Brings one entry to sequence position p. Callbacks fire once when passed going forward; moving
// back before their time re-arms them without a call.
void TweenManager::ChildGoto(TweenRecord& seq, SequenceChild& c, double p, bool forward) {
  if (c.index == 0) {
    if (forward) {
      if (!c.done && p >= c.at - kTimeEpsilon) {
        c.done = true;
        if (c.call) c.call();
      }
    } else if (p < c.at) {
      c.done = false;
    }
    return;
  }
  TweenRecord& cr = *records_[c.index];
  if (cr.dead || cr.generation != c.generation) return;
  if (!TargetAlive(cr)) {
    Retire(cr);
    return;
  }
  double local = p - c.at;
  // A child is left alone until the position first reaches it going forward, so its start values
  // include what earlier children did.
  if (!c.reached) {
    if (!forward || local < -kTimeEpsilon) return;
    c.reached = true;
  }
  local = std::clamp(local, 0.0, c.span);
  // A child that is past its end is not written again, so it cannot overwrite a later child on the
  // same property. With at = 1 and span = 2, positions 5 and 6 both clamp to 2 and the second is
  // skipped.
  if (local == c.lastLocal) return;
  c.lastLocal = local;
  double t = local - cr.delay;
  // While its own delay runs, a fresh child waits; one that has already started is being moved
  // back and holds its first value.
  if (t < 0) {
    if (!cr.started) return;
    t = 0;
  }
  if (!cr.started) {
    Startup(cr);
    if (cr.dead || seq.dead) return;
  }
  bool finished = Goto(cr, t);
  if (cr.dead || seq.dead) return;
  // The child is not retired here, because the sequence may play it again. done limits onComplete
  // to once per pass, and moving back out of the end clears it.
  if (finished && forward) {
    if (!c.done) {
      c.done = true;
      if (cr.onComplete) cr.onComplete();
    }
  } else if (!finished) {
    c.done = false;
  }
}

// Prepares the next Restart play. Going last to first leaves the earliest child's start value in
// place where children share a property. Children stay started, so the values captured in the
// first play are reused.
void TweenManager::Rewind(TweenRecord& seq) {
  auto& ch = seq.children;
  for (size_t i = ch.size(); i-- > 0;) {
    SequenceChild& c = ch[i];
    if (c.index != 0 && c.reached) {
      TweenRecord& cr = *records_[c.index];
      if (!cr.dead && cr.generation == c.generation && cr.started && TargetAlive(cr)) {
        Goto(cr, 0);
        if (seq.dead) return;
      }
    }
    c.reached = false;
    c.done = false;
    // Local times are clamped to 0 or more, so -1 matches none of them and forces the next write.
    c.lastLocal = -1;
  }
  seq.lastPos = 0;
}

// Moves a fresh top-level tween into the sequence. All refusals come before any change, so a
// refused tween carries on by itself.
void TweenManager::AddChild(TweenRecord& seq, TweenId childId, double at, bool join) {
  if (seq.started || seq.nested) {
    Log::Warning("[Tween] a sequence cannot take new tweens once it has started or joined another");
    return;
  }
  TweenRecord* c = Resolve(childId);
  if (!c) {
    Log::Warning("[Tween] a dead tween cannot be added to a sequence");
    return;
  }
  if (c == &seq || c->nested || c->started || c->elapsed > 0) {
    Log::Warning("[Tween] only a fresh tween can be added to a sequence");
    return;
  }
  for (uint32_t p = seq.nested ? seq.parent : 0; p != 0; p = records_[p]->nested ? records_[p]->parent : 0) {
    if (p == c->index) {
      Log::Warning("[Tween] a sequence cannot contain itself");
      return;
    }
  }
  if (c->loops < 0) {
    Log::Warning("[Tween] endless loops inside a sequence play once");
    c->loops = 1;
  }
  // Time the child fills, its delay counted once: a delay of 0.5 and 3 loops of 1 make 3.5.
  double span = c->delay + c->duration * PlayCount(*c);
  // The record may stay in active_ until the next compaction; the loops over that list skip it by
  // this flag.
  c->nested = true;
  c->parent = seq.index;
  c->paused = false;
  // Joining reuses the start of the last added tween, or 0 if there is none yet.
  double pos = join ? seq.lastInsertAt : std::max(0.0, at);
  SequenceChild entry;
  entry.index = c->index;
  entry.generation = c->generation;
  entry.at = pos;
  entry.span = span;
  seq.children.push_back(std::move(entry));
  seq.lastInsertAt = pos;
  seq.duration = std::max(seq.duration, pos + span);
}

// A callback beyond the last tween lengthens the sequence. lastInsertAt is left alone, so a later
// join still lines up with the last tween.
void TweenManager::AddCallback(TweenRecord& seq, double at, std::function<void()> fn) {
  if (seq.started || seq.nested) {
    Log::Warning("[Tween] a sequence cannot take new callbacks once it has started or joined another");
    return;
  }
  SequenceChild entry;
  entry.at = std::max(0.0, at);
  entry.call = std::move(fn);
  seq.duration = std::max(seq.duration, entry.at);
  seq.children.push_back(std::move(entry));
}

// ---------------------------------------------------------------- from values

void TweenManager::ApplyFromTarget(TweenRecord& r, bool relative) {
  // Reverses the tween: the current value becomes the end and to becomes the start. With a value
  // of 5, to = 0 runs from 0 to 5, and a relative to = -3 runs from 2 to 5. The start is written
  // at once, so it already shows during a delay.
  if (r.started || r.nested || r.isSequence) return;
  Object* o = TargetOf(r);
  if (!o) return;
  float cur[4] = {};
  const int n = r.prop.arity;
  switch (r.plugin) {
    case Plugin::Lerp:
    case Plugin::RotateFast:
    case Plugin::Jump:
      if (!r.prop.get) return;
      r.prop.get(o, cur);
      for (int i = 0; i < n; ++i) {
        r.end[i] = cur[i];
        r.start[i] = relative ? cur[i] + r.to[i] : r.to[i];
      }
      r.fromMode = FromMode::Swap;
      r.prop.set(o, r.start);
      break;
    case Plugin::Float:
      cur[0] = r.getFloat ? r.getFloat() : 0;
      r.end[0] = cur[0];
      r.start[0] = relative ? cur[0] + r.to[0] : r.to[0];
      r.fromMode = FromMode::Swap;
      if (r.setFloat) r.setFloat(r.start[0]);
      break;
    default: Log::Warning("[Tween] From() does not apply to this kind of tween"); break;
  }
}

void TweenManager::ApplyFromValue(TweenRecord& r, const float* v, int count) {
  if (r.started || r.nested || r.isSequence) return;
  Object* o = TargetOf(r);
  if (!o) return;
  const bool isFloat = r.plugin == Plugin::Float;
  const int n = isFloat ? 1 : r.prop.arity;
  // The copy below reads n floats from v, so a shorter value must be refused here.
  if (count != n) {
    Log::Warning("[Tween] From(value): the value does not match the tweened property; ignored");
    return;
  }
  switch (r.plugin) {
    case Plugin::Lerp:
    case Plugin::RotateFast:
    case Plugin::Jump:
    case Plugin::Float:
      for (int i = 0; i < n; ++i) r.start[i] = v[i];
      // Only the start is fixed now; Startup works out the end, so a start of 2 with a relative to
      // of 3 ends at 5.
      r.fromMode = FromMode::Explicit;
      if (isFloat) {
        if (r.setFloat) r.setFloat(r.start[0]);
      } else {
        r.prop.set(o, r.start);
      }
      break;
    default: Log::Warning("[Tween] From(value) does not apply to this kind of tween"); break;
  }
}

// ---------------------------------------------------------------- endings and control

void TweenManager::Finish(TweenRecord& r) {
  // Retiring first means onComplete sees an inactive tween, and a kill from inside it cannot
  // finish the tween twice.
  Retire(r);
  if (r.onComplete) r.onComplete();  // the record stays intact until the next compaction
}

// Jumps to the final value and fires onComplete. A tween still in its delay is started first,
// because its end value does not exist before Startup. A nested one just leaves its sequence,
// without callbacks.
void TweenManager::CompleteRecord(TweenRecord& r) {
  if (r.dead) return;
  if (r.nested) {
    Retire(r);
    return;
  }
  if (!TargetAlive(r)) {
    Retire(r);
    return;
  }
  if (!r.started) {
    Startup(r);
    if (r.dead) return;
  }
  if (r.loops < 0) {
    // Endless: finish the current play, on a forward play so the end value is reached.
    int64_t plays = r.loopIndex + 1;
    // In Yoyo play 1, which runs backward, the count becomes 3 so that the tween ends on play 2, a
    // forward one.
    if (r.loopType == LoopType::Yoyo && (r.loopIndex % 2) == 1) ++plays;
    r.loops = static_cast<int>(std::min<int64_t>(plays, std::numeric_limits<int>::max()));
  }
  double total = r.duration * PlayCount(r);
  r.elapsed = total;
  Goto(r, total);
  if (r.dead) return;
  Finish(r);
}

// Without an outer Guard the slot is released before this returns, so callers must not go on using
// r.
void TweenManager::KillRecord(TweenRecord& r, bool complete) {
  if (r.dead) return;
  if (complete) {
    Guard g(*this);
    CompleteRecord(r);
    return;
  }
  if (r.plugin == Plugin::Shake && r.started && !r.nested && !r.isSequence) {
    Object* o = TargetOf(r);
    if (o && !o->IsPendingDestroy()) r.prop.set(o, r.start);  // a stopped shake puts the target back
  }
  Guard g(*this);
  Retire(r);
}

// Matches the target itself, anything owned by it if it is a game object, and on request anything
// owned by its descendants. The target must not be null.
bool TweenManager::Matches(const TweenRecord& r, Object* target, bool includeChildren) const {
  if (r.targetIndex == target->handleIndex() && r.targetGeneration == target->handleGeneration()) return true;
  GameObject* go = GameObject::Of(target);
  if (!go) return false;
  if (r.ownerIndex == go->handleIndex() && r.ownerGeneration == go->handleGeneration()) return true;
  if (includeChildren && r.ownerIndex != 0) {
    GameObject* owner = GameObject::Of(ObjectRegistry::Lookup(r.ownerIndex, r.ownerGeneration));
    if (owner && owner->IsChildOf(go)) return true;
  }
  return false;
}

int TweenManager::KillTarget(Object* target, bool complete, bool includeChildren) {
  if (!target || liveCount_ == 0) return 0;
  Guard g(*this);
  int killed = 0;
  // The fixed count leaves out tweens that completion callbacks start during the loop.
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    TweenRecord& r = *records_[active_[i]];
    if (r.dead || r.nested || !Matches(r, target, includeChildren)) continue;
    KillRecord(r, complete);
    ++killed;
  }
  // Tweens inside sequences leave their sequence; the rest of it plays on.
  for (size_t i = 1; i < records_.size(); ++i) {
    // Children of a sequence killed above are already dead and are not counted again. Those found
    // here are dropped without completing, whatever complete says.
    TweenRecord& r = *records_[i];
    if (!r.inUse || r.dead || !r.nested || !Matches(r, target, includeChildren)) continue;
    Retire(r);
    ++killed;
  }
  return killed;
}

void TweenManager::KillAll(bool complete) {
  Guard g(*this);
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    TweenRecord& r = *records_[active_[i]];
    if (!r.dead && !r.nested) KillRecord(r, complete);
  }
}

// Under the guard active_ can only grow, so an unchanged size means nothing new was started. If
// A's callback starts B, round one completes A, round two completes B, and the size then holds at
// 2.
void TweenManager::CompleteAll() {
  Guard g(*this);
  for (int round = 0; round < kMaxCompleteRounds; ++round) {
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
      TweenRecord& r = *records_[active_[i]];
      if (!r.dead && !r.nested) CompleteRecord(r);
    }
    if (active_.size() == n) return;  // no callback started a new tween
  }
  Log::Warning("[Tween] CompleteAll: completion callbacks keep starting tweens; left running");
}

// Searches the whole pool and not active_, so tweens inside sequences count too, as do paused
// ones.
bool TweenManager::IsTweening(Object* target) {
  if (!target || liveCount_ == 0) return false;
  for (size_t i = 1; i < records_.size(); ++i) {
    const TweenRecord& r = *records_[i];
    if (r.inUse && !r.dead && Matches(r, target, false) && TargetAlive(r)) return true;
  }
  return false;
}

// A sequence counts as one here, whereas liveCount_ includes its children.
int TweenManager::ActiveCount() const {
  int n = 0;
  for (uint32_t i : active_) {
    const TweenRecord& r = *records_[i];
    if (!r.dead && !r.nested && TargetAlive(r)) ++n;
  }
  return n;
}

// Also reaches paused tweens, which Update skips before it looks at their target. No callbacks
// run.
void TweenManager::OnObjectFreed(Object* o) {
  if (liveCount_ == 0) return;
  Guard g(*this);
  const uint32_t idx = o->handleIndex(), gen = o->handleGeneration();
  for (size_t i = 1; i < records_.size(); ++i) {
    TweenRecord& r = *records_[i];
    if (!r.inUse || r.dead) continue;
    if ((r.targetIndex == idx && r.targetGeneration == gen) || (r.ownerIndex == idx && r.ownerGeneration == gen))
      Retire(r);
  }
}

}  // namespace tween_detail

}  // namespace engine
