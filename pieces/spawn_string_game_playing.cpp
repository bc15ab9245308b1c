/*
 * Names the play-field kinds and builds their shared table on the first call of Names(). There are
 * no colour rows, so each kind is set on its own, and a kind without a name spawns nothing.
 */
#include "pieces/spawn_string_game_playing.h"

#include "shell/game_pools.h"

namespace oak {

SpawnStringGamePlaying::Table& SpawnStringGamePlaying::Names() {
  static Table t = [] {
    using K = SpawnStringGamePlayingType;
    // With false here, and no spawn by colour in this class, the two texts reach no log line; a
    // failed spawn shows only as the null result.
    Table made({"play-field kind", "nothing is shown", &PoolGamePlaying, false});
    // MovableBoardEffect has no object.
    made.Set(K::BossCursorAppear, "Eff_Boss_stick_appear");
    made.Set(K::BossCursor, "Eff_Boss_stick");
    made.Set(K::BossAttack, "Eff_witch_hit");
    made.Set(K::CrowMove, "Eff_Crow_move");
    made.Set(K::CrowBeAttacked, "Eff_Crow_attack");
    made.Set(K::CrowRemove, "Eff_Crow_remove");
    made.Set(K::MagicalCrowMove, "Eff_MC_move");
    made.Set(K::MagicalCrowBeAttacked, "Eff_MC_attack");
    made.Set(K::MagicalCrowRemove, "Eff_MC_remove");
    made.Set(K::MagicalCrowAttack, "Eff_MC_hit");
    made.Set(K::MagicalCrowAttackedBlock, "Eff_MC_magic");
    made.Set(K::EffectDiggingCollect, "Effect_Digging_Collect");
    made.Set(K::EffectDiggingCollectTreasureG1, "Effect_Digging_Collect_Treasure_G1");
    made.Set(K::EffectDiggingCollectTreasureG2, "Effect_Digging_Collect_Treasure_G2");
    made.Set(K::EffectDiggingCollectTreasureG3, "Effect_Digging_Collect_Treasure_G3");
    made.Set(K::PocketCollect, "Obstacle_Pocket_collect_02");
    return made;
  }();
  return t;
}

}  // namespace oak
