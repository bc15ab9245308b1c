/*
 * Keeps fixed arrays of anchor buttons in step with the sections stored in a MapBoardData.
 * SelectFromBoard loads the selection from the board, and the Toggle methods change button and
 * board together. The ShowEnable methods then derive each button's `drawn` flag from the selected
 * buttons and the panel settings. Those settings are plain fields, so after changing one a caller
 * must run the matching ShowEnable method to refresh the offer. The y axis grows upwards, and a
 * moving section extends right and down from its anchor.
 */
#include "editor/map_tool_sections.h"

namespace oak {
namespace {

constexpr int kN = 9;
// Guards every y * 9 + x index: without it (9, 0) would silently land on cell (0, 1).
bool OnBoard(int x, int y) { return x >= 0 && x < kN && y >= 0 && y < kN; }

}  // namespace

// Gives each button its fixed position. MovingAt and RotationAt invert these formulas, so both
// sides must change together: rotationGrid[9] sits at (2, 2), and (2 - 1) * 8 + (2 - 1) is 9
// again.
SectionEditor::SectionEditor() {
  for (int i = 0; i < 81; ++i) {
    moving[i].posX = i % 9;
    moving[i].posY = i / 9;
  }
  for (int i = 0; i < 49; ++i) {
    rotationCell[i].posX = 1 + i % 7;
    rotationCell[i].posY = 1 + i / 7;
  }
  for (int i = 0; i < 64; ++i) {
    rotationGrid[i].posX = 1 + i % 8;
    rotationGrid[i].posY = 1 + i / 8;
    rotationGrid[i].isGrid = true;
  }
}

SectionButton* SectionEditor::MovingAt(int x, int y) { return OnBoard(x, y) ? &moving[y * 9 + x] : nullptr; }

// The outermost cells and corners have no button, because even the smallest turning section, 3
// around a cell or 2 around a corner, would leave the board there. Other positions return null.
SectionButton* SectionEditor::RotationAt(bool isGrid, int x, int y) {
  if (isGrid) return x >= 1 && x <= 8 && y >= 1 && y <= 8 ? &rotationGrid[(y - 1) * 8 + (x - 1)] : nullptr;
  return x >= 1 && x <= 7 && y >= 1 && y <= 7 ? &rotationCell[(y - 1) * 7 + (x - 1)] : nullptr;
}

// Only the selected flag is cleared. Old sizes and directions remain but are ignored until Select
// is called again, and `drawn` is not recomputed.
void SectionEditor::DeselectAll() {
  for (auto& b : moving) b.Deselect();
  for (auto& b : rotationCell) b.Deselect();
  for (auto& b : rotationGrid) b.Deselect();
}

void SectionEditor::SelectFromBoard(const MapBoardData& board) {
  DeselectAll();
  for (const auto& s : board.listMovingSlot) {
    MovingDirection dir;
    int dist;
    // The section stores start and target, while the button needs a direction and a distance:
    // start (2, 3) with target (5, 3) becomes Right by 3. A difference in x decides before y is
    // looked at.
    if (s.targetX < s.startX) {
      dir = MovingDirection::Left;
      dist = s.startX - s.targetX;
    } else if (s.targetX > s.startX) {
      dir = MovingDirection::Right;
      dist = s.targetX - s.startX;
    } else if (s.targetY < s.startY) {
      dir = MovingDirection::Down;
      dist = s.startY - s.targetY;
    } else if (s.targetY > s.startY) {
      dir = MovingDirection::Up;
      dist = s.targetY - s.startY;
    } else {
      continue;
    }
    // A section whose start lies off the board has no button and is passed over.
    if (SectionButton* b = MovingAt(s.startX, s.startY)) {
      b->Select(s.width, s.height);
      b->direction = dir;
      b->distance = dist;
    }
  }
  for (const auto& r : board.listRotationSlot) {
    if (SectionButton* b = RotationAt(r.isGrid, r.centerX, r.centerY)) {
      b->Select(r.size, r.size);
      b->isClockwise = r.isClockwork;
    }
  }
}

void SectionEditor::ShowEnableMovingButton() {
  movingShown = true;
  // Marks the cells that selected sections cover at their start position; their destinations are
  // not marked.
  std::array<bool, 81> freeCell;
  freeCell.fill(true);
  for (const auto& b : moving) {
    if (!b.IsSelected) continue;
    for (int dx = 0; dx < b.SizeWidth; ++dx)
      for (int dy = 0; dy < b.SizeHeight; ++dy) {
        // Height is subtracted because the anchor is the top left cell: a 2x3 section at (4, 4)
        // covers x 4..5 and y 2..4.
        int x = b.posX + dx, y = b.posY - dy;
        if (OnBoard(x, y)) freeCell[y * 9 + x] = false;
      }
  }
  // The whole section shifts by this step, so each of its cells can be tested with the same
  // offset. With no direction the step stays zero.
  int stepX = 0, stepY = 0;
  switch (direction) {
    case MovingDirection::Right: stepX = movingCount; break;
    case MovingDirection::Up: stepY = movingCount; break;
    case MovingDirection::Left: stepX = -movingCount; break;
    case MovingDirection::Down: stepY = -movingCount; break;
    default: break;
  }
  for (auto& b : moving) {
    // A selected button stays visible whatever the settings, so that it can be clicked off again.
    if (b.IsSelected) {
      b.drawn = true;
      continue;
    }
    bool offered = freeCell[b.posY * 9 + b.posX];
    for (int dx = 0; offered && dx < sizeWidth; ++dx)
      for (int dy = 0; offered && dy < sizeHeight; ++dy) {
        int x = b.posX + dx, y = b.posY - dy;
        if (!OnBoard(x, y)) continue;  // parts off the board are not examined
        // The start cell must be free and its destination on the board. Moving Right by 2, a 1x1
        // section is offered at x = 6 (lands on 8) but not at x = 7 (lands on 9).
        if (!freeCell[y * 9 + x] || !OnBoard(x + stepX, y + stepY)) offered = false;
      }
    b.drawn = offered;
  }
}

void SectionEditor::ShowEnableRotationButton() {
  rotationShown = true;
  // Cells 0..8 and corners 0..9 in both directions.
  std::array<bool, 81> freeCell;
  freeCell.fill(true);
  std::array<bool, 100> freeCorner;
  freeCorner.fill(true);
  auto takeCell = [&](int x, int y) {
    if (OnBoard(x, y)) freeCell[y * 9 + x] = false;
  };
  auto takeCorner = [&](int x, int y) {
    if (x >= 0 && x <= 9 && y >= 0 && y <= 9) freeCorner[y * 10 + x] = false;
  };
  for (const auto& b : rotationCell) {
    if (!b.IsSelected) continue;
    // Odd section, centred on a cell: size 3 at (4, 4) gives h = 1 and covers cells 3..5. Those
    // cells are bounded by corners 3..6, hence the extra + 1 below.
    int h = b.SizeWidth / 2;
    for (int x = b.posX - h; x <= b.posX + h; ++x)
      for (int y = b.posY - h; y <= b.posY + h; ++y) takeCell(x, y);
    for (int x = b.posX - h; x <= b.posX + h + 1; ++x)
      for (int y = b.posY - h; y <= b.posY + h + 1; ++y) takeCorner(x, y);
  }
  for (const auto& b : rotationGrid) {
    if (!b.IsSelected) continue;
    // Even section, centred on a corner: size 4 at (4, 4) gives h = 2, covering cells 2..5 and
    // corners 2..6.
    int h = b.SizeWidth / 2;
    for (int x = b.posX - h; x <= b.posX + h - 1; ++x)
      for (int y = b.posY - h; y <= b.posY + h - 1; ++y) takeCell(x, y);
    for (int x = b.posX - h; x <= b.posX + h; ++x)
      for (int y = b.posY - h; y <= b.posY + h; ++y) takeCorner(x, y);
  }
  const int s = rotationSize;
  const int h = s / 2;
  const bool odd = s % 2 == 1;
  for (auto& b : rotationCell) {
    if (b.IsSelected) {
      b.drawn = true;
      continue;
    }
    // Cell centres are offered for odd sizes only, and grid corners below for even sizes only.
    bool offered = odd;
    for (int x = b.posX - h; offered && x <= b.posX + h; ++x)
      for (int y = b.posY - h; offered && y <= b.posY + h; ++y)
        if (!OnBoard(x, y) || !freeCell[y * 9 + x]) offered = false;
    b.drawn = offered;
  }
  for (auto& b : rotationGrid) {
    if (b.IsSelected) {
      b.drawn = true;
      continue;
    }
    bool offered = !odd && b.posX - h >= 0 && b.posY - h >= 0 && b.posX + h <= 9 && b.posY + h <= 9 &&
                   freeCorner[b.posY * 10 + b.posX];
    // Only corners strictly inside the new section are tested. Each of its cells touches one of
    // them, so an overlap is still found, while a shared edge is allowed because the outer corners
    // are skipped. For size 4 at (4, 4) this checks 3..5, not 2 or 6.
    for (int x = b.posX - h + 1; offered && x <= b.posX + h - 1; ++x)
      for (int y = b.posY - h + 1; offered && y <= b.posY + h - 1; ++y)
        if (!freeCorner[y * 10 + x]) offered = false;
    b.drawn = offered;
  }
}

// The selection is kept, so the next ShowEnableMovingButton brings the same sections back.
void SectionEditor::HideMovingButton() {
  movingShown = false;
  for (auto& b : moving) b.drawn = false;
}

void SectionEditor::HideRotationButton() {
  rotationShown = false;
  for (auto& b : rotationCell) b.drawn = false;
  for (auto& b : rotationGrid) b.drawn = false;
}

// Whether the anchor was offered is not tested here: any position with a button is accepted, so
// the caller should pass on clicks on drawn buttons only.
void SectionEditor::ToggleMoving(MapBoardData& board, int x, int y) {
  SectionButton* b = MovingAt(x, y);
  if (!b) return;
  if (b->IsSelected) {
    b->Deselect();
    board.RemoveMovingSlot(x, y);
  } else {
    b->Select(sizeWidth, sizeHeight);
    b->direction = direction;
    b->distance = movingCount;
    board.AddMovingSlot(x, y, direction, sizeWidth, sizeHeight, movingCount);
  }
  // The set of covered cells has just changed, so every offer is recomputed. This also marks the
  // overlay as shown.
  ShowEnableMovingButton();
}

void SectionEditor::ToggleRotation(MapBoardData& board, bool isGrid, int x, int y) {
  SectionButton* b = RotationAt(isGrid, x, y);
  if (!b) return;
  if (b->IsSelected) {
    b->Deselect();
    board.RemoveRotationSlot(x, y);
  } else {
    b->Select(rotationSize, rotationSize);
    b->isClockwise = isClockwise;
    board.AddRotationSlot(isGrid, x, y, rotationSize, isClockwise);
  }
  ShowEnableRotationButton();
}

void SectionEditor::RemoveSectionsAt(MapBoardData& board, int x, int y) {
  if (SectionButton* b = MovingAt(x, y); b && b->IsSelected) {
    b->Deselect();
    board.RemoveMovingSlot(x, y);
  }
  // The same coordinates are looked up as a cell centre and as a grid corner, since a section of
  // either kind may be centred there. Sections that merely cover the cell from another anchor
  // stay.
  for (bool grid : {false, true}) {
    if (SectionButton* b = RotationAt(grid, x, y); b && b->IsSelected) {
      b->Deselect();
      board.RemoveRotationSlot(x, y);
    }
  }
}

}  // namespace oak
