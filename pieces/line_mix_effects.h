#pragma once
// The combinations of two bombs or line bombs: two area bombs make a wide round blast, two line
// bombs clear a row and a column, a line bomb with an area bomb clears a three-wide row and
// column. The single wide bands are the same family, fired by nothing in the pair table.
#include "pieces/bomb_mix_effect.h"

namespace oak {

class SimpleSimpleMixEffect : public BombMixEffect {
 public:
  int sx = 0, sy = 0;
  void StartMixEffect() override;
};

class SimpleHVBombMixEffect : public BombMixEffect {
 public:
  bool isVLineFinished = false;
  bool isHLineFinished = false;
  void StartMixEffect() override;
};

class HVBombMixEffect : public BombMixEffect {
 public:
  bool isCompleteHLine = false;
  bool isCompleteVLine = false;
  int sx = 0, sy = 0;
  void StartMixEffect() override;
};

class SimpleHBombMixEffect : public BombMixEffect {
 public:
  void StartMixEffect() override;
};

class SimpleVBombMixEffect : public BombMixEffect {
 public:
  void StartMixEffect() override;
};

}  // namespace oak
