#pragma once
// The object templates of the pieces and their effects: one for every name of the three spawn
// tables, drawn from the sprite atlas. Each special piece looks different: line bombs carry
// stripes along their axis, the area bomb a ring, the rainbow bomb dots of all six colours, the
// 2 x 2 chip is larger and framed, a chameleon wears a two-coloured ring.
//
// Register after BoardContent::RegisterTemplates (its plain pieces and crush flashes are kept);
// names already registered are left as they are.
namespace oak {

class PieceContent {
 public:
  static void RegisterTemplates();
};

}  // namespace oak
