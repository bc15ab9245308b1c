#pragma once
// What the obstacle kinds share beyond the board's view of a block: the once-per-event guard,
// the common way off the board, the pictures of the block and the short effects it plays.
#include <string>

#include "engine/core/math.h"
#include "pieces/block_interface.h"

namespace engine {
class GameObject;
}

namespace oak {

class GameMain;
enum class SpawnStringEffectType : int;
enum class SpawnStringGamePlayingType : int;

// Held by an obstacle task that changes the board between turns: play is off and falling locked
// while any is held; the last one out gives play back (unless the level is decided).
class ObstacleActing {
 public:
  ObstacleActing();
  ~ObstacleActing();
  ObstacleActing(const ObstacleActing&) = delete;
  ObstacleActing& operator=(const ObstacleActing&) = delete;

 private:
  engine::Ref<GameMain> owner_;
};

class ObstacleBlock : public BlockInterface {
 public:
  // The board event in which the block was made or last took a hit: it takes at most one hit
  // per event.
  int eventCountBorn = 0;

  // Notes the current event as the block's own; false when it already was (the hit is ignored).
  bool AcceptEvent();
  // The current event becomes the block's own without a hit (set-up).
  void BornNow();

  // The common way off the board: grid entry and cell cleared, falling back on, the object
  // destroyed after `delay` seconds.
  void LeaveCell(float delay = 0);
  // The same without destroying the object (it still has work to show).
  void ReleaseCell();

  // Shows or hides every picture of the block.
  void ShowSprites(bool show);
  // The block's main picture.
  void SetSprite(const std::string& sprite);

  engine::Vector3 Position() const;

  // A short effect from the effect pools at a world position, given back after `seconds`; none
  // when the pool has no such object (the caller goes on without it).
  static engine::GameObject* PlayEffect(SpawnStringEffectType kind, engine::Vector3 at, float seconds);
  static engine::GameObject* PlayEffect(SpawnStringGamePlayingType kind, engine::Vector3 at, float seconds);
  // Gives a pooled effect back now (none is fine).
  static void EndEffect(engine::Ref<engine::GameObject>& effect);

  static GameMain* Gm();
  static int EventCount();
};

}  // namespace oak
