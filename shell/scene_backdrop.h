#pragma once
// The sky-and-grass backdrop of the title and the lobby, with the camera that clears behind it.
#include "engine/core/game_object.h"

namespace oak {

// Makes the backdrop's camera and canvas in the scene being built; returns the canvas object
// (sorting order 0) for the screen's own widgets.
engine::GameObject* BuildSkyBackdrop(bool withCity);

}  // namespace oak
