#pragma once
// The in-game HUD: a top bar with the level's goals (icon and count) on the left, the moves left
// in a disc in the middle and the rolling score with its three-star gauge on the right; the
// booster buttons along the bottom; the board between them. Collected items fly to their goal's
// icon, bought moves to the moves disc and bought boosters to their button. Laid out on the
// 720 x 1280 reference canvas in the look of shell/ui_style.
#include <array>
#include <string>
#include <string_view>

#include "data/booster_type.h"
#include "data/game_enums.h"
#include "data/item_earned_by.h"
#include "data/map_data_collect_block.h"
#include "data/map_limits.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/texture_2d.h"
#include "level/c_panel.h"

namespace engine {
class Canvas;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace oak {

class GameMain;
class InGameUIOrientationPortrait;
enum class SpawnStringEffectType : int;

class CPanelGameUI : public CPanel {
 public:
  enum class GameCameraMaskingType : int { Marigrove = 0, Digging = 1 };
  static constexpr float MaskBoardOffsetValue = 312;

  // The cached HUD, else the first one in the loaded scenes (none when there is none).
  static CPanelGameUI* Instance();
  // The HUD's objects and effects as templates (the level scene registers them).
  static void RegisterContent();

  bool IsOrientationPortrait = true;
  // A booster is armed (the boosters set and clear it).
  bool isPlayingBoosterItem = false;
  engine::Ref<InGameUIOrientationPortrait> varPortrait;
  engine::Ref<engine::GameObject> ObjOptionButton;
  engine::Ref<engine::GameObject> ObjSeasonEventCoin;
  engine::Ref<engine::Text> TextSeasonEventCountCount;
  engine::Ref<engine::GameObject> ObjBGMask;
  engine::Ref<engine::Image> ImageBGMask;
  engine::Ref<engine::Image> ImageGameMaskBG;
  // The dim over the game while a booster is armed, with the booster's icon, title and text.
  engine::Ref<engine::Image> boosterDimLayer;
  engine::Ref<engine::Image> boosterIcon;
  engine::Ref<engine::Text> boosterTitle;
  engine::Ref<engine::Text> boosterDesc;

  // Builds the canvas and its widgets on this object (idempotent).
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;

  // Once when a level starts: score, moves, the three star thresholds, the goals, the level.
  // From then on the HUD follows the level controller's moves, score and goal events.
  void Reset(int startScore, int moveCount, const std::array<int, 3>& starPosition,
             const std::array<MapDataCollectBlock, kMaxCollect>& collectBlocks, int gid);
  // Shows the moves left (less any bought moves still flying in). Five or fewer: orange over red,
  // and each change swells the number.
  void SetMoveCount(int moveCount);
  // The shown score rolls to the new value in 0.25 s of game time.
  void SetTargetScore(int targetScore);
  // A goal's count changed; -1 is the road goal's tick. A type without a widget does nothing.
  void UpdateCollect(CollectBlockType collectBlockType, int count);
  engine::Vector3 GetCollectObjectPosition(CollectBlockType collectBlockType) const;
  // Where a goal item of the type flies to, in the board camera's world.
  engine::Vector3 GetCollectObjectGameCameraPosition(CollectBlockType collectBlockType) const;
  engine::Vector3 GetBoardPosition() const { return {}; }
  void UpdateTextBoosterCount();
  // The board's entrance brings the bars in and shows the option button.
  void ShowMainInfo();

  // Bought or earned moves fly to the moves disc (granted first, shown on landing); with
  // `gameContinue` the level continues.
  void ThrowPurchasedItemEffect(SpawnStringEffectType effectType, int numOfItem, bool gameContinue);
  void ThrowPurchasedItemEffectForDigging(SpawnStringEffectType effectType, int numOfItem, engine::Vector3 startPos,
                                          bool gameContinue);
  // A bought booster flies to its button (the type must be one of the HUD's boosters).
  void ThrowPurchasedBoosterItemEffect(SpawnStringEffectType effectType, int boosterTypeToInt, int numOfItem,
                                       ItemEarnedBy earnedBy, const std::string& at, const std::string& atDetail,
                                       bool gameContinue);
  // The flight of boosters a store has already granted and saved onto their button: the count
  // holds them back until they land.
  void ShowGrantedBoosterFlight(SpawnStringEffectType effectType, BoosterType type, int numOfItem);

  // The digging board's mask: everything but the board hidden while it scrolls.
  void InitGameCameraMasking(GameCameraMaskingType maskingType);
  void EnableGameCameraMasking(GameCameraMaskingType maskingType);
  void DisableGameCameraMasking();
  // The mask's picture (alpha 0 over the board), read by tests.
  const engine::Texture2D& MaskTexture() const { return maskTexture_; }

  // A short notice in the middle of the screen (empty hides it).
  void ShowNotice(const std::string& text);

  // "UI/CollectIcon/" + the name: the resource of a goal icon.
  static std::string GetCollectIconNormalBlockName(std::string_view blockTypeName);
  // The icon resource of a goal's block-type text from level data; "" (logged) when the text
  // names no known goal, so level data never steers a resource path.
  static std::string CollectIconPath(std::string_view blockTypeText);

  // --- read by tests and the bench ---
  int currentMoveCount() const { return currentMoveCount_; }
  int currentScore() const { return currentScore_; }
  int targetScore() const { return targetScore_; }
  // The count shown for a goal type, -1 when it has no widget.
  int ShownCollectCount(CollectBlockType type) const;
  const std::string& MovesText() const;
  const std::string& ScoreText() const;
  const std::string& LevelText() const;
  // "Red 12  Rock 3": each goal widget's name and count, in the order shown.
  std::string GoalsText() const;
  const std::string& NoticeText() const;
  // The canvas of the HUD (the level scene draws it with the level camera).
  engine::Canvas* Canvas() const;

  // Short name of a goal type ("Red", "Candy" ...).
  static const char* GoalName(CollectBlockType type);

 private:
  void Build();
  void ShowScore(int value);
  void ListenTo(GameMain* gm);
  void StopListening();

  static inline engine::Ref<CPanelGameUI> instance_;

  int currentMoveCount_ = 0;
  int currentScore_ = 0;
  int targetScore_ = 0;
  int oldScore_ = 0;
  float lerpScoreTimeDuration_ = 1;
  bool moveCountShown_ = false;
  engine::Ref<engine::GameObject> canvas_;
  engine::Ref<engine::Text> scoreText_, noticeText_;
  engine::Texture2D maskTexture_;
  engine::Ref<GameMain> listened_;
  engine::Event<int>::Token movesToken_ = 0, scoreToken_ = 0;
  engine::Event<CollectBlockType, int>::Token collectToken_ = 0;
};

}  // namespace oak
