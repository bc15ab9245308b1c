#pragma once
// The frame loop. Engine::Step(dt) runs, in this order:
//   time -> platform events (input, UI events, HTTP poll) -> Start of new components ->
//   FixedUpdate -> Update -> component tasks -> global routines -> tweens -> LateUpdate ->
//   destroy sweep -> scene load/unload -> end-of-frame hooks (preference writes) -> render.
// Headless runs step a fixed 1/60 s (or whatever a test passes); window mode steps by the clock.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/task/scheduler.h"

namespace engine {

class HttpClient;
namespace tween_detail {
class TweenManager;
}

enum class EnginePhase { PlatformEvents, Tweens, EndOfFrame, Render };

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine; none outside a run. Its object table, clock and tweens are the ones
  // handles, Time and Tweens use.
  static Engine* Current() { return current_; }

  void Step(double dt);
  static constexpr double kFixedStep = 1.0 / 60.0;

  SceneManager& scenes() { return scenes_; }
  tween_detail::TweenManager& tweens() { return *tweens_; }
  TaskScheduler& componentTasks() { return componentTasks_; }
  TaskScheduler& routines() { return routines_; }
  // The web requests of this run, polled in the platform-events phase (made on first use).
  HttpClient& http();

  // Subsystems plug their per-frame work into a phase. Returns a token for RemovePhaseHook.
  int AddPhaseHook(EnginePhase phase, std::function<void()> fn);
  void RemovePhaseHook(int token);
  // Called for every object and component freed by the sweep, before its memory goes
  // (tweens and pools drop their bookkeeping there).
  int AddDestroyListener(std::function<void(Object*)> fn);
  void RemoveDestroyListener(int token);
  // Called when an object or component is asked to be destroyed (at once, or when its delay
  // runs out): from then on it reads as pending, although its memory stays until the sweep.
  int AddDestroyRequestListener(std::function<void(Object*)> fn);
  void RemoveDestroyRequestListener(int token);

  // Application events reach every component hook and these events' listeners.
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Test reset: destroys every object (persistent ones too), kills all tasks and tweens, starts
  // the clock again and runs the registered static-reset hooks (singletons, `main` pointers).
  void Reset();
  // Static-reset hooks are registered once per process by code that keeps statics.
  static void AddResetHook(std::function<void()> fn);

  size_t componentCount() const { return components_.size(); }

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;
  void RegisterComponent(Component* c);
  // Brings c's place in the per-frame lists in step with its object's activity; called wherever
  // activeInHierarchy changes and when a component is attached.
  void SyncListed(Component* c);
  void Graveyard(std::unique_ptr<GameObject> obj);
  void Graveyard(std::unique_ptr<Component> c);
  void ScheduleDestroy(Object* o, float delay);
  void Sweep();
  void RunHooks(EnginePhase phase);
  void FreeObjectTree(GameObject* o);
  void NotifyDestroyed(Object* o);
  void NotifyDestroyRequested(Object* o);

  static inline Engine* current_ = nullptr;
  bool stepping_ = false;  // inside Step
  static void SetCurrent(Engine* e);

  // First, so it goes last: objects still alive when the engine goes unregister from it then. A
  // table that still holds objects (ones never attached to anything) is left to them.
  struct OwnedTable {
    ObjectTable* table = new ObjectTable();
    OwnedTable() = default;
    OwnedTable(const OwnedTable&) = delete;
    OwnedTable& operator=(const OwnedTable&) = delete;
    ~OwnedTable() {
      if (table->LiveCount() == 0) delete table;
    }
  } objects_;
  TimeState time_;
  std::unique_ptr<tween_detail::TweenManager> tweens_;
  SceneManager scenes_;
  TaskScheduler componentTasks_;
  TaskScheduler routines_;
  // Components that override one per-frame hook, are awake and whose object is active in the
  // hierarchy.
  // `live` is in creation order and changes only between passes: a pass skips entries no longer
  // listed, and visits entries added during it in creation order through `added`, which is
  // merged into `live` before the next pass.
  struct HookList {
    std::vector<Component*> live;
    std::vector<Component*> added;
    bool addedSorted = true;
  };
  template <class F>
  void RunPass(HookList& list, F&& call);
  template <class F>
  uint64_t RunAdded(HookList& list, uint64_t before, uint64_t passed, F& call);
  void FlushLists();
  static void MergeAdded(HookList& list);
  static bool SeqBefore(uint64_t seq, const Component* c);
  static bool SeqLess(const Component* a, const Component* b);

  std::vector<Component*> components_;  // creation order; pruned by the sweep
  HookList updateList_;                 // those that override Update
  HookList lateList_;
  HookList fixedList_;
  uint64_t nextSeq_ = 1;
  int passDepth_ = 0;        // a pass over a hook list is running
  bool listsDirty_ = false;  // entries to drop or merge before the next pass
  // Components not yet started, in the order they start. Those of inactive objects stay queued
  // in place; the queue is walked only when one of its entries may have become ready.
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Component>> startBatch_;
  bool startPending_ = false;
  void NoteStartReady(const Component* c) {
    if (!c->started_) startPending_ = true;
  }
  std::vector<std::unique_ptr<GameObject>> deadObjects_;
  std::vector<std::unique_ptr<Component>> deadComponents_;
  struct Delayed {
    uint32_t index, generation;
    float remaining;
  };
  std::vector<Delayed> delayed_;
  std::vector<Delayed> delayedScratch_;
  struct Hook {
    int token;
    EnginePhase phase;
    std::shared_ptr<std::function<void()>> fn;
  };
  std::vector<Hook> hooks_;
  std::unique_ptr<HttpClient> http_;
  std::vector<std::pair<int, std::function<void(Object*)>>> destroyListeners_;
  std::vector<std::pair<int, std::function<void(Object*)>>> destroyRequestListeners_;
  int nextToken_ = 1;
  bool quitRequested_ = false;
  bool sweeping_ = false;
};

// Runs a hook of game code; an exception is logged as Exception and the frame goes on.
template <class F>
void SafeCall(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& ex) { Log::Exception(std::string("[") + what + "] " + ex.what()); } catch (...) {
    Log::Exception(std::string("[") + what + "] unknown exception");
  }
}

}  // namespace engine
