#pragma once
// The in-game HUD as the level controller reaches it: moves, score, the goals with their
// counts and where goal items fly to. This one is plain text on an overlay canvas (level
// number, moves, score, one label per goal, and a result line); the full HUD with its goal
// widgets, booster bar and effects replaces the bodies behind the same calls.
#include <array>
#include <string>

#include "data/game_enums.h"
#include "data/map_data_collect_block.h"
#include "data/map_limits.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Text;
class GameObject;
}  // namespace engine

namespace oak {

// What a bought-item flight grants when it lands.
enum class PurchasedItemType : int { SuccessBuy3Move = 0, SuccessBuy5Move = 1 };

class CPanelGameUI : public engine::Component {
 public:
  // The cached HUD, else the first one in the loaded scenes (none when there is none).
  static CPanelGameUI* Instance();

  bool IsOrientationPortrait = true;

  // Builds the canvas and its labels on this object (idempotent).
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  // Once when a level starts: score, moves, the three star thresholds, the goals, the level.
  void Reset(int startScore, int moveCount, const std::array<int, 3>& starPosition,
             const std::array<MapDataCollectBlock, kMaxCollect>& collectBlocks, int gid);
  void SetMoveCount(int moveCount);
  // The shown score rolls to the new value in 0.25 s of game time.
  void SetTargetScore(int targetScore);
  // A goal's count changed; -1 is the road goal's tick. A type without a label does nothing.
  void UpdateCollect(CollectBlockType collectBlockType, int count);
  // Where a goal item of the type flies to, in the board camera's world.
  engine::Vector3 GetCollectObjectGameCameraPosition(CollectBlockType collectBlockType) const;
  void UpdateTextBoosterCount() {}
  // A bought item flies to its counter and is granted when it lands; here it lands at once
  // (moves added, and the continue when asked).
  void ThrowPurchasedItemEffect(PurchasedItemType type, int count, bool isContinue);
  // The result line under the goals (empty hides it).
  void ShowResultText(const std::string& text);
  // A short notice in the middle of the screen (empty hides it).
  void ShowNotice(const std::string& text);

  // --- read by tests and the debug HUD ---
  int currentMoveCount() const { return currentMoveCount_; }
  int currentScore() const { return currentScore_; }
  int targetScore() const { return targetScore_; }
  // The count shown for a goal type, -1 when it has no label.
  int ShownCollectCount(CollectBlockType type) const;
  const std::string& MovesText() const;
  const std::string& ScoreText() const;
  std::string GoalsText() const;
  const std::string& ResultText() const;
  const std::string& NoticeText() const;

  // Short name of a goal type for the plain labels ("Red", "Candy" ...).
  static const char* GoalName(CollectBlockType type);

 private:
  struct GoalLabel {
    CollectBlockType type = CollectBlockType::Null;
    int count = 0;
    engine::Ref<engine::Text> text;
  };
  void Build();
  void ShowScore(int value);
  void WriteGoal(GoalLabel& g);

  static inline engine::Ref<CPanelGameUI> instance_;

  int currentMoveCount_ = 0;
  int currentScore_ = 0;
  int targetScore_ = 0;
  int oldScore_ = 0;
  float lerpScoreTimeDuration_ = 1;
  int gid_ = 0;
  std::array<GoalLabel, kMaxCollect> goals_{};
  engine::Ref<engine::GameObject> canvas_;
  engine::Ref<engine::Text> levelText_, movesText_, scoreText_, resultText_, noticeText_;
};

}  // namespace oak
