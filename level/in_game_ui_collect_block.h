#pragma once
// One goal of the HUD: the goal's icon, its count under it and a tick once it is met. The
// treasure variant lays out one image per treasure of a digging level and colours them in as
// they are found.
#include <array>
#include <string>
#include <vector>

#include "data/game_enums.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace oak {

class InGameUICollectBlock : public engine::Component {
 public:
  CollectBlockType collectType = CollectBlockType::Null;
  engine::Ref<engine::Image> ImageTarget;
  engine::Ref<engine::GameObject> ObjCheck;
  int targetCount = 0;
  engine::Ref<engine::Text> TextTargetCount;

  // Tick hidden; the type, count and icon stored; the count shown (swelling when `update`).
  virtual void SetData(CollectBlockType type, int count, const std::string& sprite, bool update);
  // A negative count shows as 0; at 0 the tick shows. The road goal shows only its tick.
  virtual void UpdateTargetCount(int count, int param1);
  virtual void Reset();

  // The count the widget shows now (the road goal: -1 until its tick shows, 0 after).
  int ShownCount() const { return shownCount_; }

 protected:
  void ShowCount(int count, bool swell);
  int shownCount_ = 0;
};

class InGameUICollectBlockTreasure : public InGameUICollectBlock {
 public:
  engine::Ref<engine::Image> ObjBaseTreasure;
  std::array<std::string, 3> SpriteTreasuresByGrade{"UI/CollectIcon/O8.1", "UI/CollectIcon/O8.2",
                                                    "UI/CollectIcon/O8.3"};
  std::array<std::string, 3> SpriteTreasuresDisableByGrade{"hud_treasure_off", "hud_treasure_off", "hud_treasure_off"};
  std::vector<engine::Ref<engine::Image>> listImageTreasures;
  int g1Count = 0, g2Count = 0, g3Count = 0, allCollectCount = 0;

  using InGameUICollectBlock::SetData;
  void SetData(int g1, int g2, int g3);
  // `param1` is the grade (1 to 3) of the treasure found; its image is coloured in.
  void UpdateTargetCount(int count, int param1) override;
  void Reset() override {}
};

}  // namespace oak
