#pragma once
// Test input: each helper queues platform events through engine::Input, the same queue the
// window's SDL events go into, and steps the running engine so the input poll and the event
// system see them. Points are screen pixels, origin bottom left.
#include <string_view>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace oaktest {

// One frame each.
void PointerDown(engine::Vector2 screen, int button = 0);
void PointerMove(engine::Vector2 screen);
void PointerUp(engine::Vector2 screen, int button = 0);
// Press in one frame, release in the next.
void Tap(engine::Vector2 screen, int button = 0);
// Press at `from`, `frames` moves ending at `to` (one a frame), release at `to`.
void Drag(engine::Vector2 from, engine::Vector2 to, int frames = 10, int button = 0);
// Key down in one frame, up in the next.
void Key(engine::KeyCode key);
// The device back key (Escape).
void Back();
// Typed text in one frame.
void TypeText(std::string_view text);
// Steps the running engine one fixed frame.
void StepFrame();

}  // namespace oaktest
