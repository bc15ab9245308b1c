#pragma once
// Moving and rotating board sections in the editor: one button per possible anchor (a moving
// button per cell; rotation buttons on cell centres for odd sizes and on grid corners for even
// sizes), the panels' settings and the rules that decide which anchors are offered. Two
// sections may share an edge but never a cell.
#include <array>
#include <vector>

#include "data/game_enums.h"
#include "data/map_board_data.h"

namespace oak {

struct SectionButton {
  int posX = 0, posY = 0;
  bool isGrid = false;  // rotation buttons on grid corners
  bool IsSelected = false;
  int SizeWidth = 0, SizeHeight = 0;
  MovingDirection direction = MovingDirection::None;
  int distance = 0;
  bool isClockwise = true;
  bool drawn = false;  // the overlay shows it

  void Select(int w, int h) {
    IsSelected = true;
    SizeWidth = w;
    SizeHeight = h;
  }
  void Deselect() { IsSelected = false; }
};

class SectionEditor {
 public:
  // Moving panel.
  MovingDirection direction = MovingDirection::Right;
  int movingCount = 2;
  int sizeWidth = 1, sizeHeight = 1;
  int turnCount = 3;
  // Rotation panel.
  int rotationSize = 2;
  bool isClockwise = true;
  bool movingShown = false, rotationShown = false;

  // Button i of the moving overlay anchors at (i mod 9, i / 9).
  std::array<SectionButton, 81> moving{};
  // Cell centres (1..7, 1..7) and grid corners (1..8, 1..8).
  std::array<SectionButton, 49> rotationCell{};
  std::array<SectionButton, 64> rotationGrid{};

  SectionEditor();
  SectionButton* MovingAt(int x, int y);
  SectionButton* RotationAt(bool isGrid, int x, int y);
  void DeselectAll();
  // Selects the buttons of the board's sections (a moving section whose start equals its target
  // is skipped).
  void SelectFromBoard(const MapBoardData& board);
  // Recomputes `drawn` for the moving and the rotation overlay.
  void ShowEnableMovingButton();
  void ShowEnableRotationButton();
  void HideMovingButton();
  void HideRotationButton();

  // A click on a moving button: selected -> removed from the board; otherwise added with the
  // panel's settings. Then the offered anchors are recomputed.
  void ToggleMoving(MapBoardData& board, int x, int y);
  void ToggleRotation(MapBoardData& board, bool isGrid, int x, int y);
  // A hole at (x, y): the sections anchored or centred on it go.
  void RemoveSectionsAt(MapBoardData& board, int x, int y);
};

}  // namespace oak
