#pragma once
// The HUD's layout: the main info bar (goals, moves, score with its star gauge), the booster bar
// and the goal widgets, with the flights of bought items to their counters and the low-moves
// hint on a booster. The portrait layout adds the anchors that mark the board's place.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "data/booster_type.h"
#include "data/game_enums.h"
#include "data/item_earned_by.h"
#include "data/map_data_collect_block.h"
#include "data/map_limits.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/task/task.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace oak {

class InGameBoosterButton;
class InGameUICollectBlock;
enum class SpawnStringEffectType : int;

enum class OrientationType : int { Portrait = 0, Landscape = 1 };

class InGameUIOrientationVariable : public engine::Component {
 public:
  // The template of one goal widget and of one booster button.
  static constexpr const char* kCollectTemplate = "InGameUICollectBlock";
  static constexpr const char* kBoosterTemplate = "ButtonBooster";

  bool IsInit = false;
  engine::Ref<engine::RectTransform> boosterRoot;
  std::vector<engine::Ref<InGameBoosterButton>> boosterUI;
  bool enableCreateCollectEffect = true;
  // The goal widgets by type, in the order they were made (the order the HUD shows them).
  std::map<CollectBlockType, engine::Ref<InGameUICollectBlock>> dicCollectObjs;
  std::vector<CollectBlockType> collectOrder;
  engine::Ref<engine::GameObject> ObjCollectParent;
  engine::Ref<engine::GameObject> ObjCollectDivider;
  OrientationType orientationType = OrientationType::Portrait;
  engine::Ref<engine::Text> TextLevel;
  engine::Ref<engine::Text> TextMoveCount;
  float textTweenTime = 1.2f;
  float throwEffectTime = 1.5f;
  engine::Ref<engine::GameObject> throwingTarget;
  engine::Ref<engine::RectTransform> PositionMainInfo;
  std::array<engine::Ref<engine::Image>, 3> starGauges;
  std::array<engine::Ref<engine::Image>, 3> starIcons;
  std::array<engine::Ref<engine::GameObject>, 3> FullStarEffects;
  bool playedShakeBooster = false;
  engine::Vector2 mainUIStartAnchorPosition{};
  engine::Vector2 boosterUIStartAnchorPosition{};
  engine::Ref<engine::Image> shakeBoosterImage;
  engine::Vector3 shakeBoosterOrgPosition{};

  void Start() override;
  // Makes the goal widgets of a level (the previous ones are destroyed) and the star gauge.
  virtual void Reset(const std::array<MapDataCollectBlock, kMaxCollect>& collectBlocks, const std::array<int, 3>& star,
                     int gid);
  void Update() override;

  void UpdateCollect(CollectBlockType collectBlockType, int count);
  void SetEnableCreateCollectEffect() { enableCreateCollectEffect = true; }
  // The world position of a goal's icon (see the HUD's GetCollectObjectPosition).
  engine::Vector3 GetCollectObjectPosition(CollectBlockType collectBlockType) const;
  // An object's position seen by the HUD camera, carried into the effect camera's world.
  engine::Vector3 GetGameCameraPosition(engine::GameObject* obj) const;
  void UpdateTextBoosterCount();
  void ShowUIMainTween();
  // Lights the star gauge up to a score.
  void ShowStarGauge(int score);

  // The flight of a bought item to its counter; the grant is made before the flight starts
  // (`granted`: boosters the caller has granted and saved already, only held back and shown).
  static engine::Task<> BuyEffect(engine::Ref<InGameUIOrientationVariable> self, SpawnStringEffectType effectType,
                                  engine::Ref<engine::GameObject> effTargetObject, int numOfItem, ItemEarnedBy earnedBy,
                                  std::string at, std::string atDetail, bool gameContinue, engine::Vector3 startPos,
                                  bool granted = false);
  static engine::Task<> DoShake(engine::Ref<InGameUIOrientationVariable> self, BoosterType boosterType);

  // The HUD's booster buttons of a type, none when it has no button.
  InGameBoosterButton* BoosterButton(BoosterType type) const;
  // Moves or boosters granted whose flight has not landed yet: the counters hold them back.
  int heldMoves = 0;
  std::array<int, static_cast<int>(BoosterType::Max)> heldBoosters{};

 protected:
  std::array<int, 3> starPoint_{};
  int shownStars_ = 0;
};

class InGameUIOrientationPortrait : public InGameUIOrientationVariable {
 public:
  float StarPositionLength = 149;
  engine::Ref<engine::GameObject> AnchorBoardPositionTop;
  engine::Ref<engine::GameObject> AnchorBoardPositionBottom;

  void Start() override;
  // The middle of the board's place between the two anchors, in the main camera's world.
  engine::Vector3 GetBoardPosition() const;
};

}  // namespace oak
