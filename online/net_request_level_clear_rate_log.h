#pragma once
// The level logs of the game server: a level started, a level cleared. No reply is used; a
// failure or an offline device drops the log silently.
namespace oak {

class NetRequestLevelClearRateLog {
 public:
  static constexpr const char* kPathStart = "game/game_start";
  static constexpr const char* kPathEnd = "game/game_end";

  // Posts "game/game_start" with gid, episode, event_episode and used_move 0.
  static void RequestLevelStart(int gid);
  // Posts "game/game_end" with the same fields and used_move.
  static void RequestLevelClear(int gid, int usedMove);
};

}  // namespace oak
