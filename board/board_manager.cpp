// The board manager's lifetime; its work is split by concern into the board_manager_*.cpp files.
#include "board/board_manager.h"

#include "board/slot.h"
#include "board/slot_teleport.h"
#include "engine/core/engine.h"

namespace oak {

namespace {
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
  dragLineRotationVector45_1 = {slotoffset, slotoffset, 0};
  dragLineRotationVector45_2 = {-slotoffset, -slotoffset, 0};
  dragLineRotationVectorM45_1 = {-slotoffset, slotoffset, 0};
  dragLineRotationVectorM45_2 = {slotoffset, -slotoffset, 0};
}

void BoardManager::OnDestroy() {
  if (main.Get() == this) main.Reset();
}

std::string BoardManager::ObjectName(const char* prefix, int x, int y) {
  return std::string(prefix) + std::to_string(x) + "x" + std::to_string(y);
}

}  // namespace oak
