#pragma once
// Frame rates the game asks for: FPS while something moves, LOW_FPS when it rests (both 60 in
// this build).
namespace oak {

struct GlobalSetting {
  static inline int FPS = 60;
  static inline int LOW_FPS = 60;
};

}  // namespace oak
