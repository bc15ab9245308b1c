#pragma once
// The flying piece of a 2 x 2 chip: a curved flight to its target cell, which it crushes on
// landing. It counts in the level controller's homing counter from its launch to its landing,
// and it releases every cell it reserved on the way, also when it is taken off early.
#include <array>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/task/task.h"

namespace oak {

class GameMain;
class Slot;

class Chip2x2Homing : public engine::Component {
 public:
  float timer = 1;
  float size = 1.4f;
  int movePosY = 0;
  int movePosX = 0;
  engine::Ref<Slot> _targetSlot;
  bool _isJelly = false;
  std::function<void(Slot*)> _OnComplete;

  void Init(Slot* targetSlot, int colorID, bool isPaint, std::function<void(Slot*)> onComplete, bool isJelly);
  void OnDespawned() override { Release(); }
  void OnDestroy() override { Release(); }

 private:
  engine::Task<> Wing();
  void Reserve(Slot* s);
  void Release();

  int colour_ = -1;
  bool isPaint_ = false;
  engine::Ref<GameMain> counted_;
  std::array<engine::Ref<Slot>, 8> reserved_{};
};

}  // namespace oak
