#pragma once
// Points of one hit by kind; the board's SetScore adds them to the level's score.
#include <array>

#include "board/score_type.h"
#include "shell/mono_singleton.h"

namespace oak {

class ScoreManager : public MonoSingleton<ScoreManager> {
 public:
  // Bonus per extra piece of a hit.
  static constexpr int baseBlockScore = 20;
  static constexpr std::array<int, static_cast<int>(ScoreType::Max)> scoreArray{
      60, 60, 120, 200, 120, 200, 120, 200, 120, 200, 240, 240, 320, 520, 320, 240, 520, 400, 600, 800, 3000, 4000};

  // 0 for None (and anything outside the table).
  static int GetScoreUnit(ScoreType t) {
    int i = static_cast<int>(t);
    return i >= 0 && i < static_cast<int>(scoreArray.size()) ? scoreArray[i] : 0;
  }
};

}  // namespace oak
