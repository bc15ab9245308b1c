#pragma once
// The game's named object pools. Each call reads the registry afresh. A missing pool reads as
// none with a log line for the board's two pools (callers that run before the pools exist ask
// IsEnablePool... first), and as none silently for the others.
#include "engine/pool/pool.h"

namespace oak {

engine::Pool* PoolGameBlocks();   // "Blocks": pieces and blocks of the board
engine::Pool* PoolGameEffect();   // "GameEffect": board and UI effects
engine::Pool* PoolGamePlaying();  // "GamePlaying": objects of a level in play
engine::Pool* PoolChar();         // "CharPool": the main characters
engine::Pool* PoolBuildUp();      // "BuildUpPool": city build-up objects
bool IsEnablePoolGameBlocks();
bool IsEnablePoolGameEffect();

}  // namespace oak
