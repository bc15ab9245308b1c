/*
 * Plays the arrival of a candy in a fixed cell: GoalIn picks the effect for the side and starts
 * GoalInTask, which throws the candy to the goal counter and ends with a finishing effect there.
 */
#include "pieces/pocket.h"

#include <algorithm>

#include "board/slot.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "pieces/spawn_string_effect.h"
#include "pieces/spawn_string_game_playing.h"
#include "shell/game_pools.h"
#include "shell/sound_sfx.h"

namespace oak {

void Pocket::Initialize() {
  if (Slot* s = slot.Get()) s->gravity = false;
  BornNow();
}

bool Pocket::GoalInEffect(Side direction, SpawnStringEffectType& out) {
  // The show comes out of the far side of the pocket.
  switch (direction) {
    case Side::Top: out = SpawnStringEffectType::PocketGoalInBottom; return true;
    case Side::Bottom: out = SpawnStringEffectType::PocketGoalInTop; return true;
    case Side::Right: out = SpawnStringEffectType::PocketGoalInLeft; return true;
    case Side::Left: out = SpawnStringEffectType::PocketGoalInRight; return true;
    default: return false;
  }
}

bool Pocket::GoalIn(Side direction) {
  SpawnStringEffectType effect{};
  // Checked before the task starts, so a refused side leaves nothing behind but the warning.
  if (!GoalInEffect(direction, effect)) {
    engine::Log::Warning("[Board] a pocket candy can only come in from a straight side");
    return false;
  }
  StartTask(GoalInTask(effect));
  return true;
}

engine::Task<> Pocket::GoalInTask(SpawnStringEffectType effect) {
  GameMain* gm = Gm();
  if (!gm) co_return;
  gm->PrevThrowCollectItem(CollectBlockType::PocketCandy);
  const engine::Vector3 at = Position();
  PlayEffect(effect, at, kGoalInSeconds);
  CPanelGameUI* hud = CPanelGameUI::Instance();
  // Without a HUD the candy is aimed at the pocket's own position.
  const engine::Vector3 target = hud ? hud->GetCollectObjectGameCameraPosition(CollectBlockType::PocketCandy) : at;
  SoundSFX::Play(SFXIndex::PocketballGoalIn);
  engine::GameObject* candy = PlayEffect(SpawnStringGamePlayingType::PocketCollect, at, 0);
  if (candy) candy->transform()->SetLocalScale(engine::Vector3::one());
  const float t = gm->CalculateThrowingTime(at, target);
  // The sound leads the landing by 0.15 seconds: a flight of 0.8 gives a delay of 0.65, and one
  // shorter than 0.15 is clamped to no delay.
  SoundSFX::Play(SFXIndex::PocketballReachedTarget, false, std::max(0.0f, t - 0.15f));
  // Without the candy object the count still lands after the flight time.
  gm->ThrowCollectItem(candy, CollectBlockType::PocketCandy, 0.1f, candy ? PoolGamePlaying() : nullptr);
  // Waits out the same flight time, so the finishing effect appears as the candy reaches the
  // target.
  co_await engine::Seconds(t);
  if (engine::GameObject* fx = PlayEffect(SpawnStringEffectType::PocketCollectFinish, target, kFinishSeconds))
    fx->transform()->SetLocalScale(engine::Vector3::one());
}

}  // namespace oak
