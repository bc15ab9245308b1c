#pragma once
// The object templates of the board: cells, walls, cell layers, markers, the plain pieces and
// their crush flashes, and a stand-in block for every obstacle kind of the block table. Also
// the board's object pools. Templates are content: registering them twice is harmless.
namespace engine {
class GameObject;
}

namespace oak {

class BoardContent {
 public:
  // Sorting orders of the board's world renderers (all on "Default" but the effects).
  static constexpr int kOrderCell = 0;
  static constexpr int kOrderRockCandy = 1;
  static constexpr int kOrderJelly = 2;
  static constexpr int kOrderMilk = 3;
  static constexpr int kOrderOutline = 5;
  static constexpr int kOrderPiece = 10;
  static constexpr int kOrderBlock = 20;
  static constexpr int kOrderMarker = 25;
  static constexpr int kOrderWall = 30;
  static constexpr float kPieceSize = 62;

  // Registers every template that is not registered yet.
  static void RegisterTemplates();
  // Makes the "Blocks", "GameEffect" and "GamePlaying" pools that do not exist yet (under
  // `parent`, else as roots of the current scene) and builds `piecesPerColour` plain pieces of
  // each colour up front, so refills make no new objects.
  static void CreatePools(engine::GameObject* parent = nullptr, int piecesPerColour = 0);
};

}  // namespace oak
