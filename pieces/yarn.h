#pragma once
// Yarn: a thread stretched in a straight line between two cloth buttons. Every cell of a thread,
// the buttons included, holds a Yarn block. Only a button takes hits; each breaks one of its
// levels, and when the last breaks every thread leaving it is cut cell by cell. A button whose
// threads have all been cut from their other ends breaks completely. Yarn counts for no goal.
#include <map>

#include "engine/task/task.h"
#include "pieces/obstacle_block.h"

namespace engine {
class GameObject;
}

namespace oak {

class Yarn : public ObstacleBlock {
 public:
  static constexpr int kMaxButtonLevel = 3;
  // How far a thread picture reaches from the cell centre toward its side.
  static constexpr float kImageOffset = 17;

  int clothButtonLevel = 0;  // 1 to 3 for a button, 0 for a thread cell or a broken button
  bool isButton = false;     // made as a button (stays true once broken)
  std::map<int, engine::Ref<engine::GameObject>> dicClothButton;
  std::map<Side, engine::Ref<Yarn>> dicYarn;
  std::map<Side, engine::Ref<engine::GameObject>> dicYarnImg;

  void Initialize() override;
  void CreateClothButton(int level);
  void CreateYarn(Side side);
  // False (and a log line) when the side is already linked: the first link stays.
  bool SetSideYarn(Side side, Yarn* yarn);

  // Every hit breaks one level; no once-per-event guard.
  void BlockCrush(int fromCrushId, int subId) override;
  bool CanBeCrushedByNearSlot() override { return clothButtonLevel > 0; }
  bool EnableBoosterHammer() const override { return clothButtonLevel > 0; }
  bool TakesHits() const override { return clothButtonLevel > 0; }

  // Cuts the thread leaving this block toward `side`, cell by cell.
  void RemoveYarnPath(Side side);
  void CrushClothButtonAllLevel();
  void DestroyBlock();

  // The thread picture toward a side goes, with its effect and sound (none drawn: nothing).
  void RemoveYarnImg(Side side);

  static std::string ButtonSprite(int level);

 private:
  engine::Task<> ButtonHit(int newLevel);
  engine::Task<> CrushAll(int level);
  static engine::Task<> CutThread(engine::Ref<Yarn> from, Side side);
};

}  // namespace oak
