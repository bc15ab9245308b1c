#pragma once
// The falling component of a cell: each frame it hands the piece resting in the cell on to the
// next cell of the cell's drop direction when that cell is free, or slides it diagonally into a
// free cell that no piece above will fill. The piece then travels there by its own fall step.
//
// A cell can only pass a piece on while it holds one and one of the cells it falls into (down,
// down-left, down-right) holds none. Otherwise it sleeps, and what can change that wakes it: a
// piece put into it, a piece leaving one of the cells it falls into, the board relinking its
// cells, and anything destroyed on the board. A cell whose drop direction changed stays awake
// until the board links its cells again.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace oak {

class BoardManager;
class Chip;
class Slot;
class SlotForChip;

class SlotGravity : public engine::Component {
 public:
  engine::Ref<Chip> chip;  // the piece last looked at
  bool shadow = false;
  engine::Ref<Slot> slot;
  engine::Ref<SlotForChip> slotForChip;

  void Awake() override;
  void Start() override { Shading(); }
  void Update() override;

  // True when the piece was handed to the next cell.
  bool GravityReaction();
  void Shading();
  // Shading of every falling component of the board.
  static void Reshading();
  // The shadow value of the whole grid (the same for every cell).
  static bool ComputeShadow();

  // --- waking ---
  // The cell got a piece.
  static void WakeCell(const Slot* cell);
  // The cell falls elsewhere now: the cells it falls into do not know it any more.
  static void Unlink(const Slot* cell);
  // The cell lost its piece: the cells that fall into it wake.
  static void WakeFeeders(const Slot* cell);
  // Every cell of the board.
  static void WakeAll();
  // Notes, for every cell of the board, which cells fall into it; the board calls it whenever it
  // links its cells anew. A cell sleeps only while the cells it falls into know it.
  static void Relink(BoardManager& bm);

 private:
  bool CanSlideInto(const Slot* t) const;
  // Whether GravityReaction could pass a piece on as the board stands.
  bool MayAct() const;
  static constexpr int kMaxFeeders = 8;  // every neighbour falls into this cell at most
  std::array<engine::Ref<SlotGravity>, kMaxFeeders> feeders_{};
  uint8_t feederCount_ = 0;
  bool linked_ = false;
};

}  // namespace oak
