// The board manager's lifetime; its work is split by concern into the board_manager_*.cpp files.
#include "board/board_manager.h"

#include "board/slot.h"
#include "board/slot_gravity.h"
#include "board/slot_teleport.h"
#include "engine/core/engine.h"

namespace oak {

namespace {
// Ties the single board manager to the engine's life. A static hook resets the state that would
// otherwise outlive an engine, Awake publishes the instance and registers two engine callbacks,
// and OnDestroy takes both back. The callbacks share wakeAllFrames_: a destroy request sets it to
// 2 and wakes the cells, and the phase hook wakes them again while counting it down to 0.
struct ResetHook {
  ResetHook() {
    engine::Engine::AddResetHook([] {
      BoardManager::main.Reset();
      Slot::isFirstJellyComplete = true;
      Slot::jellyModeTileTestLogicIndex = 0;
      SlotTeleport::teleportChip = nullptr;  // it points into the engine that was reset
    });
  }
};
const ResetHook kResetHook;
}  // namespace

BoardManager::BoardManager() {
  listCandyFactory.reserve(8);
  listWall.reserve(32);
}

void BoardManager::Awake() {
  main = this;
  // A token that is already set means the callbacks are registered, so a second Awake adds no
  // duplicates.
  if (engine::Engine* e = engine::Engine::Current(); e && !destroyRequestToken_) {
    engine::Ref<BoardManager> self(this);
    destroyRequestToken_ = e->AddDestroyRequestListener([self](engine::Object*) {
      BoardManager* bm = self.Get();
      if (!bm || !bm->slotGroup) return;
      bm->wakeAllFrames_ = 2;
      SlotGravity::WakeAll();
    });
    wakePhaseToken_ = e->AddPhaseHook(engine::EnginePhase::PlatformEvents, [self] {
      BoardManager* bm = self.Get();
      if (!bm || bm->wakeAllFrames_ == 0) return;
      --bm->wakeAllFrames_;
      SlotGravity::WakeAll();
    });
  }
  dragLineRotationVector45_1 = {slotoffset, slotoffset, 0};
  dragLineRotationVector45_2 = {-slotoffset, -slotoffset, 0};
  dragLineRotationVectorM45_1 = {-slotoffset, slotoffset, 0};
  dragLineRotationVectorM45_2 = {slotoffset, -slotoffset, 0};
}

void BoardManager::OnDestroy() {
  if (engine::Engine* e = engine::Engine::Current(); e && destroyRequestToken_) {
    e->RemoveDestroyRequestListener(destroyRequestToken_);
    e->RemovePhaseHook(wakePhaseToken_);
    destroyRequestToken_ = wakePhaseToken_ = 0;
  }
  // Cleared only by the instance still published; if another one has since taken over main in its
  // Awake, that one stays reachable.
  if (main.Get() == this) main.Reset();
}

std::string BoardManager::ObjectName(const char* prefix, int x, int y) {
  return std::string(prefix) + std::to_string(x) + "x" + std::to_string(y);
}

}  // namespace oak
