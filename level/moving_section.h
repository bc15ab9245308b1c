#pragma once
// One step of a moving section, taken at the end of a turn in which a crush hit inside it.
#include "engine/core/object.h"
#include "engine/task/task.h"

namespace oak {

class GameMain;

// Section `index` of the board's list, when armed, slides from where it stands to its other
// place; the cells it lands on slide into the place it left, so no cell, piece or block is
// lost. The next step goes back.
engine::Task<> MoveMovingSection(engine::Ref<GameMain> gm, int index);

}  // namespace oak
