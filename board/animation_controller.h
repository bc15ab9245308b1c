#pragma once
// Plays the idle animations of the level's goal obstacles one kind after another, each followed
// by a pause, while the board rests. Any board event (a swap, a tap, a booster, a match) or the
// level's result stops what is playing; the cycle starts again once the board has rested again.
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "board/animation_object.h"
#include "data/game_enums.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/task/task.h"
#include "shell/mono_singleton.h"

namespace oak {

class AnimationController : public MonoSingleton<AnimationController> {
 public:
  enum class QueueType : int { Loop = 0, Goal = 1 };
  using Entry = std::pair<IdleAnimationType, std::shared_ptr<AnimationProperty>>;

  static constexpr std::string_view IdleAnimationName = "SetIdle";
  static constexpr std::string_view IdleStopAnimationName = "StopIdle";
  static constexpr std::string_view NoAnimationName = "NoMotion";
  static constexpr float AnimationTerm = 0.1f;
  static constexpr float hintTime = 2.4f;
  static constexpr float waitingNextAnimationTime = 3;
  // Real seconds the board must have rested before the cycle (re)starts.
  static constexpr float restTime = 1;

  std::vector<Entry> animationQueueGoal;
  std::vector<Entry> animationQueueLoop;
  std::map<IdleAnimationType, float> dicAnimationTimeOfType;
  std::vector<IdleAnimationType> listLoopAnimation;

  AnimationController();

  void RegistAnimation(IdleAnimationType aniType, QueueType queuetype, int count, float pauseTIme, int numOfAniObj);
  // The goal entries of the HUD's goals. The goal queue starts empty for every level.
  void RegistGoalAnimation();
  void RegistGoalAnimation(const std::vector<CollectBlockType>& goals);
  // Starts the endless play of the goal queue (a second call replaces the running one).
  void ProcessAnimation();
  engine::Task<> ProcessAnimationByQueueOrder(QueueType queuetype);
  void PlayAnimation(const Entry& pair);
  std::vector<Entry>& GetQueueByOrder(QueueType queuetype);
  bool IsRegistedLoopAnimation(IdleAnimationType type) const;
  // Stops every animation the current entry started.
  void StopPlayingAnimations();

  // The board rests and play goes on: the idle animations may play.
  static bool BoardAtRest();
  // Objects the current entry has played (alive or not), for tests.
  size_t playingCount() const { return playing_.size(); }

 private:
  template <class T>
  void Collect();
  engine::TaskHandle process_;
  std::vector<AnimationObject*> scratch_;
  std::vector<char> chosen_;
  std::vector<engine::Ref<AnimationObject>> playing_;
  // Its own stream: which objects play is decoration and must not move the game's random draws.
  engine::Random random_{0x6a09e667f3bcc909ULL};
};

}  // namespace oak
