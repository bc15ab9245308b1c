#pragma once
// Frame rates the game asks for: FPS while something animates (a busy board, a popup sliding),
// LOW_FPS while the level waits for the player. Both 60 in this build.
namespace oak {

struct GlobalSetting {
  static constexpr int FPS = 60;
  static constexpr int LOW_FPS = 60;
};

}  // namespace oak
