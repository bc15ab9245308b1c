#pragma once
// An unordered pair of piece kinds: (a, b) and (b, a) are the same pair and hash the same.
#include <cstddef>
#include <functional>

#include "data/game_enums.h"

namespace oak {

struct BombPair {
  ChipType a = ChipType::None;
  ChipType b = ChipType::None;

  bool CompareTo(ChipType pa, ChipType pb) const { return (a == pa && b == pb) || (a == pb && b == pa); }
  bool CompareTo(const BombPair& o) const { return CompareTo(o.a, o.b); }
  bool operator==(const BombPair& o) const { return CompareTo(o); }
};

struct BombPairHash {
  size_t operator()(const BombPair& p) const {
    return static_cast<size_t>(static_cast<int>(p.a)) + static_cast<size_t>(static_cast<int>(p.b));
  }
};

}  // namespace oak
