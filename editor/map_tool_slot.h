#pragma once
// One cell of the level editor's 9 x 9 grid: what the cell shows (chip, obstacle, tiles, markers,
// arrow, walls) and the flags the editor keeps for it. The board data itself lives in
// MapData::main; the cell only mirrors it in pictures, one picture object per layer.
#include <array>
#include <string>

#include "data/board_position.h"
#include "data/game_enums.h"
#include "engine/core/game_object.h"

namespace oak {

class MapToolSlot {
 public:
  // Picture layers in drawing order, back to front.
  enum Layer : int {
    RailImage = 0,
    RailInfo,
    JellyTile,
    MilkTile,
    BackTile,
    ObstacleBack,  // obstacle of layer 0
    Chip,
    ObstacleMid,    // obstacle of layer 1
    ObstacleFront,  // obstacle of layer 2 (blocks that keep a chip)
    Tunnel,
    Ribbon,
    Knot,
    Yarn,
    ClothButton,
    DropDirection,
    RailNext,
    RoadGate,
    Generator,
    BringDown,
    Tutorial,
    SafeObs,
    WallH,
    WallV,
    RescueFriend,  // not a true layer: drawn above, moved by (-50, 50)
    kLayerCount
  };

  static constexpr const char* chipColors[6] = {"Red", "Orange", "Yellow", "Green", "Blue", "Purple"};
  static int GetChipIdByColorName(std::string_view name);

  BoardPosition boardPosition;
  engine::Ref<engine::GameObject> objParent;
  ChipType chipType = ChipType::None;
  int chipID = 0;
  IBlockType iBlockType = IBlockType::None;
  bool IsNull = false;
  oak::DropDirection dropDirection = oak::DropDirection::Down;
  bool isDropLock = false;
  bool isGenerator = false;
  int generatorIndex = 0;
  bool isGeneratorSpecial = false;
  int generatorSpecialIndex = 0;
  bool isNumberChocolate = false;
  int numberChocolateIndex = 0;
  bool isBringDownStart = false;
  bool isBringDownEnd = false;
  bool isRail = false;
  int railNextX = -1, railNextY = -1;
  int obsLayerNo = 0;
  bool directionLayerShown = true;
  bool rescueLayerShown = true;

  MapToolSlot() = default;
  MapToolSlot(BoardPosition pos, engine::GameObject* cellObject);

  // --- what the cell shows (the key of each layer's picture; empty: no picture) ---
  const std::string& Shown(Layer layer) const { return keys_[layer]; }
  bool Has(Layer layer) const { return !keys_[layer].empty(); }
  // The layer's picture exists and is drawn.
  bool Drawn(Layer layer) const {
    engine::GameObject* pic = pictures_[layer].Get();
    return pic && pic->activeSelf();
  }
  // The obstacle token shown, on whichever layer.
  const std::string& ShownObstacle() const;
  std::string Describe() const;  // every shown layer, for log lines and tests

  void Reset();
  void SetNull(bool isNull);
  void ChangeNull() { SetNull(!IsNull); }
  void SetChip(ChipType type, int colour);
  void NewSetChip();
  void SetEraseChip();
  void SetBlock(ChipType type, int colour, IBlockType block);
  void SetObs(IBlockType block);
  void RemoveObs();
  void SetRockCandyTile(int level);
  void RemoveRockCandyTile() { Remove(BackTile); }
  void SetJellyTile();
  void SetMilkTile();
  void RemoveJellyTile() { Remove(JellyTile); }
  void RemoveMilkTile() { Remove(MilkTile); }
  bool SetBringDown(bool isStart);
  bool SetTunnel(const std::string& key) { return Toggle(Tunnel, key); }
  bool SetRibbon(const std::string& key) { return Toggle(Ribbon, key); }
  bool SetYarn(const std::string& key) { return Toggle(Yarn, key); }
  bool SetKnot(const std::string& key);
  bool SetClothButton(const std::string& key);
  bool SetRailImage(const std::string& key);
  bool SetRailInfo();
  void SetNextRail(int x, int y);
  bool SetGenerator();
  bool SetGeneratorSpecial();
  void SetGeneratorIndex(int n);
  void SetGeneratorSpecialIndex(int n);
  void SetNumberChocolateIndex(int n);
  void SetDirection(oak::DropDirection direction, bool isLock);
  void SetActiveDirectionLayer(bool on);
  // The rescue friend's picture is kept while its layer is hidden, only not drawn.
  void SetActiveRescueFriendLayer(bool on);
  void SetRoadGate(bool isEnter);
  void RemoveRoadGate() { Remove(RoadGate); }
  bool SetTutorial() { return Toggle(Tutorial, "Tutorial"); }
  bool SetSafeObs() { return Toggle(SafeObs, "Safe"); }
  bool SetWall(bool isH) { return Toggle(isH ? WallH : WallV, isH ? "WH" : "WV"); }
  void RemoveWall(bool isH) { Remove(isH ? WallH : WallV); }
  void SetRescueGingerMan(const std::string& sizeName);
  void RemoveRescueGingerMan() { Remove(RescueFriend); }
  void RemoveAllObject();
  void RemoveDecorations();  // yarn, cloth button, knot and ribbon

  // Shows `key` on `layer` (replacing what was there); an empty key removes the picture.
  void Show(Layer layer, const std::string& key);
  void Remove(Layer layer) { Show(layer, ""); }

 private:
  bool Toggle(Layer layer, const std::string& key);
  Layer ObstacleLayer() const;
  void ShowArrow();
  std::array<std::string, kLayerCount> keys_{};
  std::array<engine::Ref<engine::GameObject>, kLayerCount> pictures_{};
};

}  // namespace oak
