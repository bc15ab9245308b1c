#pragma once
// The combinations of two bombs or line bombs: two area bombs make a wide round blast, two line
// bombs clear a row and a column, a line bomb with an area bomb clears a three-wide row and
// column. The single wide bands are the same family, fired by nothing in the pair table.
#include <array>
#include <utility>

#include "board/score_type.h"
#include "pieces/bomb_mix_effect.h"

namespace oak {

class BoardManager;

// What the family shares: the cell the effect works from, its jelly flag, and the crush every
// sweep uses. Not an effect of its own.
class LineMixEffectBase : public BombMixEffect {
 public:
  int sx = 0, sy = 0;  // the effect's cell

  // Seconds between the steps of a three-wide band.
  static constexpr float kBandStep = 0.05f;
  // Frames the effect waits for its cell before giving up (Mix places it before it starts).
  static constexpr int kCellWaitFrames = 10;

 protected:
  // Waits a few frames for the cell, then sits on it and remembers it. False when no cell came;
  // the caller then ends the effect.
  engine::Task<bool> TakeCell();
  // Ends at once: nothing held, back to the pool.
  engine::Task<> EndWithoutCell();
  // The effect's crush of (x, y); nothing outside the board. True when (x, y) lies inside.
  bool Crush(BoardManager& bm, int x, int y, Side dir) const;
  // The effect's own cell, its obstacles and layers only.
  void CrushOwnCell(ScoreType scoreType) const;
  // A three-wide row band (horizontal) or column band around the cell, one step per kBandStep.
  engine::Task<> Band(bool horizontal);

  bool jelly_ = false;
};

// Two area bombs.
class SimpleSimpleMixEffect : public LineMixEffectBase {
 public:
  static constexpr float kBlastDelay = 0.45f;
  static constexpr float kEndWait = 1.0f;
  // The round 7 x 7 mask: for each row offset dy = -3..+3, the largest |dx| crushed.
  static constexpr std::array<int, 7> kMaskHalfWidth{1, 2, 3, 3, 3, 2, 1};
  static constexpr int kMaskCells = 37;

  void StartMixEffect() override;

 private:
  engine::Task<> Run();
};

// A line bomb with an area bomb: three-wide row and column bands at once.
class SimpleHVBombMixEffect : public LineMixEffectBase {
 public:
  static constexpr float kStartDelay = 0.3f;
  bool isVLineFinished = false;
  bool isHLineFinished = false;
  void StartMixEffect() override;

 private:
  engine::Task<> Run();
  engine::Task<> HorizontalBand();
  engine::Task<> VerticalBand();
};

// Two line bombs: a full row and a full column from the cell.
class HVBombMixEffect : public LineMixEffectBase {
 public:
  static constexpr float kStartDelay = 0.15f;
  static constexpr float kStep = 0.04f;
  static constexpr float kEndWait = 0.12f;
  bool isCompleteHLine = false;
  bool isCompleteVLine = false;
  void StartMixEffect() override;

 private:
  engine::Task<> Run();
  engine::Task<> RowTask();
  engine::Task<> ColumnTask();
  // One line both ways from the cell; steps that reach no cell inside the board do not wait.
  engine::Task<> Line(bool horizontal);
};

// A single three-wide band, horizontal or vertical.
class SimpleLineBandMixEffect : public LineMixEffectBase {
 public:
  static constexpr float kStartDelay = 0.3f;
  void StartMixEffect() override;

 protected:
  explicit SimpleLineBandMixEffect(bool horizontal) : horizontal_(horizontal) {}

 private:
  engine::Task<> Run();
  bool horizontal_;
};

class SimpleHBombMixEffect : public SimpleLineBandMixEffect {
 public:
  SimpleHBombMixEffect() : SimpleLineBandMixEffect(true) {}
};

class SimpleVBombMixEffect : public SimpleLineBandMixEffect {
 public:
  SimpleVBombMixEffect() : SimpleLineBandMixEffect(false) {}
};

}  // namespace oak
