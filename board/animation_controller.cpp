/*
 * Turns the level's goals into a queue of timed idle animations and plays it in an endless task
 * while the board rests. RegistGoalAnimation fills animationQueueGoal; the task started by
 * ProcessAnimation takes one entry at a time, hands it to PlayAnimation and waits out the entry's
 * time. PlayAnimation gathers the matching objects under the board's slotGroup and records those
 * it plays in playing_, through which StopPlayingAnimations ends them when the board is disturbed.
 * The loop list is read by AnimationObject::Start, which leaves those kinds moving.
 */
#include "board/animation_controller.h"

#include <algorithm>

#include "board/animation_gingerman_under_tile.h"
#include "board/board_manager.h"
#include "board/play_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "level/c_panel_game_ui.h"
#include "level/in_game_ui_orientation_variable.h"
#include "pieces/chocolate_jail.h"
#include "pieces/crow.h"
#include "pieces/rescue_friend.h"
#include "shell/utils.h"

namespace oak {

AnimationController::AnimationController() {
  using T = IdleAnimationType;
  // Seconds for one play of each kind. Filled before the loop below, because RegistAnimation looks
  // the time up while it builds an entry.
  dicAnimationTimeOfType = {{T::Pause, 0},
                            {T::Crow, 10.767f},
                            {T::MagicalCrow, 11.15f},
                            {T::ChocolateJail, 1.5f},
                            {T::PastryBag, 1},
                            {T::RescueFriend, 2},
                            {T::Chameleon, 1},
                            {T::ColorHVBomb, 1.5f},
                            {T::SimpleBomb, 1},
                            {T::Rainbow, 3},
                            {T::SmallCandy, 5},
                            {T::GingermanUnderTile, 2},
                            {T::MIlk, 2},
                            {T::MarigroveExit, 2.483f},
                            {T::BringdownEntryExit, 1},
                            {T::RailPortal, 1},
                            {T::BoardLine, 2},
                            {T::Chip2x2, 3}};
  // These animate all the time on their own; the loop queue itself is never played.
  for (T t : {T::ColorHVBomb, T::SimpleBomb, T::SmallCandy, T::Rainbow, T::Chameleon, T::BoardLine, T::Chip2x2})
    RegistAnimation(t, QueueType::Loop, 1, 0, -1);
}

// Only a pause uses pauseTIme; other kinds take their table time multiplied by count, so
// ChocolateJail played twice lasts 1.5 * 2 = 3 seconds. A kind absent from the table gets time 0,
// and the player then moves past it without waiting a frame.
void AnimationController::RegistAnimation(IdleAnimationType aniType, QueueType queuetype, int count, float pauseTIme,
                                          int numOfAniObj) {
  auto prop = std::make_shared<AnimationProperty>();
  if (queuetype == QueueType::Loop) {
    prop->isLoop = true;
    if (!IsRegistedLoopAnimation(aniType)) listLoopAnimation.push_back(aniType);
  }
  if (aniType != IdleAnimationType::Pause) {
    auto it = dicAnimationTimeOfType.find(aniType);
    prop->time = (it != dicAnimationTimeOfType.end() ? it->second : 0) * static_cast<float>(count);
  } else {
    prop->time = pauseTIme;
  }
  prop->numOfAni = count;
  prop->numOfAniObj = numOfAniObj;
  GetQueueByOrder(queuetype).emplace_back(aniType, std::move(prop));
}

// Without a HUD or its layout the goal list is empty, yet the call still goes through, so the last
// level's queue is cleared.
void AnimationController::RegistGoalAnimation() {
  std::vector<CollectBlockType> goals;
  CPanelGameUI* hud = CPanelGameUI::Instance();
  if (InGameUIOrientationVariable* layout = hud ? hud->varPortrait.Get() : nullptr) {
    for (const auto& [type, widget] : layout->dicCollectObjs) goals.push_back(type);
  }
  RegistGoalAnimation(goals);
}

void AnimationController::RegistGoalAnimation(const std::vector<CollectBlockType>& goals) {
  // A controller kept across levels would otherwise play the last level's goals too.
  StopPlayingAnimations();
  animationQueueGoal.clear();
  using C = CollectBlockType;
  using T = IdleAnimationType;
  for (C goal : goals) {
    switch (goal) {
      case C::RescueGingerMan: RegistAnimation(T::GingermanUnderTile, QueueType::Goal, 2, 0, 5); break;
      case C::Crow: RegistAnimation(T::Crow, QueueType::Goal, 1, 0, 5); break;
      case C::RescueFriend: RegistAnimation(T::RescueFriend, QueueType::Goal, 2, 0, 5); break;
      case C::ChocolateJail: RegistAnimation(T::ChocolateJail, QueueType::Goal, 2, 0, 5); break;
      case C::MagicalCrow: RegistAnimation(T::MagicalCrow, QueueType::Goal, 1, 0, 5); break;
      default: break;
    }
    // Added for each goal, even one with no animation above. The two pauses of 3 seconds put 6
    // seconds between kinds: a Crow goal takes 10.767 + 6 = 16.767 seconds of the cycle.
    RegistAnimation(T::Pause, QueueType::Goal, 1, waitingNextAnimationTime, -1);
    RegistAnimation(T::Pause, QueueType::Goal, 1, waitingNextAnimationTime, -1);
  }
}

void AnimationController::ProcessAnimation() {
  // The old task is ended first, so two tasks never fill and clear playing_ side by side.
  process_.Stop();
  StopPlayingAnimations();
  process_ = StartTask(ProcessAnimationByQueueOrder(QueueType::Goal));
}

bool AnimationController::BoardAtRest() {
  const PlayController* gm = PlayController::main.Get();
  return gm && gm->CanIWait() && gm->life.isPlaying && !gm->life.isGameResult;
}

engine::Task<> AnimationController::ProcessAnimationByQueueOrder(QueueType queuetype) {
  for (;;) {
    co_await Utils::WaitFor([] { return BoardAtRest(); }, restTime);
    const PlayController* gm = PlayController::main.Get();
    if (!gm) continue;
    // The count taken at the cycle's start catches an event that begins and settles between two
    // checks, when BoardAtRest alone would notice nothing.
    const int event = gm->turn.eventCount;
    // Anything that happens on the board ends the cycle; it starts over after the next rest.
    auto disturbed = [event] {
      const PlayController* g = PlayController::main.Get();
      return !g || g->turn.eventCount != event || !BoardAtRest();
    };
    bool stopped = false;
    // By index: the queue may be refilled for a new level while an entry waits.
    for (size_t i = 0; !stopped && i < GetQueueByOrder(queuetype).size(); ++i) {
      // A copy, whose shared pointer keeps the property alive across the waits even if
      // RegistGoalAnimation clears the queue meanwhile.
      const Entry entry = GetQueueByOrder(queuetype)[i];
      if (!entry.second) continue;
      if (entry.first != IdleAnimationType::Pause) PlayAnimation(entry);
      for (float t = 0; t < entry.second->time; t += static_cast<float>(engine::Time::deltaTime())) {
        co_await engine::NextFrame();
        if (disturbed()) {
          stopped = true;
          break;
        }
      }
      // The property is used again next cycle, and its count sets the start delays in
      // ProcessIdleAnimation; left standing, it would push the starts later each time round.
      entry.second->aniCount = 0;
      if (!stopped) playing_.clear();
    }
    if (stopped) {
      StopPlayingAnimations();
      continue;
    }
    for (float t = 0; t < 0.1f && !disturbed(); t += static_cast<float>(engine::Time::deltaTime()))
      co_await engine::NextFrame();
  }
}

// The search fills a vector of T*, while scratch_ holds base pointers, hence the buffer in
// between. It keeps its storage from call to call, one per type and thread.
template <class T>
void AnimationController::Collect() {
  BoardManager* bm = BoardManager::main.Get();
  engine::GameObject* root = bm ? bm->slotGroup.Get() : nullptr;
  if (!root) return;
  static thread_local std::vector<T*> found;
  found.clear();
  root->GetAllInChildren<T>(found);
  for (T* t : found) scratch_.push_back(t);
  found.clear();
}

void AnimationController::PlayAnimation(const Entry& pair) {
  const PlayController* gm = PlayController::main.Get();
  BoardManager* bm = BoardManager::main.Get();
  if (!gm || gm->life.isGameResult || !bm || !bm->slotGroup || !pair.second) return;
  scratch_.clear();
  using T = IdleAnimationType;
  switch (pair.first) {
    case T::Crow: Collect<Crow>(); break;  // the magical crows are crows too
    case T::MagicalCrow: Collect<MagicalCrow>(); break;
    case T::ChocolateJail: Collect<ChocolateJail>(); break;
    case T::GingermanUnderTile: Collect<AnimationGingermanUnderTile>(); break;
    case T::RescueFriend: Collect<RescueFriend>(); break;
    default: return;
  }
  const int count = static_cast<int>(scratch_.size());
  const AnimationProperty& prop = *pair.second;
  if (count == 0) return;
  auto play = [&](AnimationObject* o) {
    playing_.emplace_back(o);
    o->PlayIdleAnimation(pair.first, pair.second);
  };
  // -1 plays all the objects found, a positive number at most that many, and 0 none.
  if (prop.numOfAniObj == -1) {
    for (AnimationObject* o : scratch_) play(o);
  } else if (prop.numOfAniObj > 0) {
    chosen_.assign(static_cast<size_t>(count), 0);
    // Draws distinct objects, marking each index in chosen_ and drawing again on a marked one. The
    // bound on count matters: with 3 objects and a limit of 5 the loop ends after 3, where a
    // fourth draw would find no free index and never finish.
    for (int played = 0; played < count && played < prop.numOfAniObj; ++played) {
      int k = random_.Next(count);
      while (chosen_[static_cast<size_t>(k)]) k = random_.Next(count);
      chosen_[static_cast<size_t>(k)] = 1;
      play(scratch_[static_cast<size_t>(k)]);
    }
  }
  scratch_.clear();
}

std::vector<AnimationController::Entry>& AnimationController::GetQueueByOrder(QueueType queuetype) {
  return queuetype == QueueType::Goal ? animationQueueGoal : animationQueueLoop;
}

bool AnimationController::IsRegistedLoopAnimation(IdleAnimationType type) const {
  return std::find(listLoopAnimation.begin(), listLoopAnimation.end(), type) != listLoopAnimation.end();
}

void AnimationController::StopPlayingAnimations() {
  // An object destroyed since it was played gives a null Ref and is skipped.
  for (engine::Ref<AnimationObject>& r : playing_) {
    if (AnimationObject* o = r.Get()) o->StopIdleAnimation();
  }
  playing_.clear();
}

}  // namespace oak
