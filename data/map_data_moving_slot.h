#pragma once
// A rectangle of cells that moves between two places. Start and target are the rectangle's
// top-left cell; the rectangle extends right and down from it.
#include <string>

namespace oak {

struct MapDataMovingSlot {
  bool isTrigger = false;
  int startX = 0;
  int startY = 0;
  int targetX = 0;
  int targetY = 0;
  int width = 0;
  int height = 0;
  bool isMoveReverse = false;  // the rectangle now stands at its target

  MapDataMovingSlot() = default;
  MapDataMovingSlot(int sx, int sy, int tx, int ty, int w, int h)
      : startX(sx), startY(sy), targetX(tx), targetY(ty), width(w), height(h) {}

  void InitForGamePlay() {
    isTrigger = false;
    isMoveReverse = false;
  }
  void TurnStartGamePlay() { isTrigger = false; }
  void MoveEndGamePlay() { isMoveReverse = !isMoveReverse; }
  bool IsTriggerOnGamePlay() const { return isTrigger; }
  // Arms the section when (slotX, slotY) lies in the rectangle where it now stands.
  void CheckTriggerCrushSlot(int slotX, int slotY);
  bool Covers(int x, int y) const;

  // Both places of the rectangle lie inside the board.
  bool IsInsideBoard() const;
  // "{sx}{sy}{tx}{ty}:{w}{h}".
  std::string GetJsonFormat() const;

  // Only what the level stores takes part; the play state does not.
  bool operator==(const MapDataMovingSlot& o) const {
    return startX == o.startX && startY == o.startY && targetX == o.targetX && targetY == o.targetY &&
           width == o.width && height == o.height;
  }
};

}  // namespace oak
