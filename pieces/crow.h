#pragma once
// The crow takes a cell instead of a piece and, after every turn, swaps places with a random
// neighbouring piece; one hit on its cell sends it to its goal. The magical crow eats a
// neighbouring special piece instead when it has one, and otherwise moves like a crow.
#include "engine/task/task.h"
#include "pieces/obstacle_block.h"

namespace oak {

class Chip;

class Crow : public ObstacleBlock {
 public:
  Side dir = Side::Left;  // the last horizontal move; the bird faces it

  void Initialize() override;
  void BlockCrush(int fromCrushId, int subId) override;
  bool CanBeCrushedByNearSlot() override { return false; }
  bool EnableBoosterHammer() const override { return true; }
  bool EnableBoosterCandyPack() const override { return true; }
  void PlayIdleAnimation(IdleAnimationType type, const std::shared_ptr<AnimationProperty>& prop) override;

  // Starts this turn's move (the controller waits the move's time after starting every crow's).
  void MoveCrow();
  virtual engine::Task<> DoMoveCrow();
  virtual engine::Task<> RemoveCrow();

  virtual CollectBlockType Goal() const { return CollectBlockType::Crow; }
  virtual bool Magical() const { return false; }

 protected:
  // The neighbouring cells a move may take (Top, Bottom, Right, Left order).
  std::vector<Slot*> MoveCandidates() const;
  engine::Task<> SwapWith(engine::Ref<Slot> target, Side side, bool magical);
  void Face(Side side, float scale);
};

class MagicalCrow : public Crow {
 public:
  void Initialize() override;
  engine::Task<> DoMoveCrow() override;
  // A crow entry finds the magical crows too; they play only their own.
  void PlayIdleAnimation(IdleAnimationType type, const std::shared_ptr<AnimationProperty>& prop) override;
  CollectBlockType Goal() const override { return CollectBlockType::MagicalCrow; }
  bool Magical() const override { return true; }
};

}  // namespace oak
