/*
 * Turns pointer, key and text actions into queued input events, each followed by one step of the
 * current engine. Longer gestures are built from the single-frame ones, so press and release fall
 * in different frames.
 */
#include "tests/support/input_helpers.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace oaktest {

void StepFrame() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) {
    ADD_FAILURE() << "input helper used with no running engine";
    return;
  }
  e->Step(engine::Engine::kFixedStep);
}

void PointerDown(engine::Vector2 p, int button) {
  // The move is queued ahead of the press so that the pointer is already at the point.
  engine::Input::QueuePointerMove(p);
  engine::Input::QueuePointerDown(p, button);
  StepFrame();
}

void PointerMove(engine::Vector2 p) {
  engine::Input::QueuePointerMove(p);
  StepFrame();
}

void PointerUp(engine::Vector2 p, int button) {
  engine::Input::QueuePointerMove(p);
  engine::Input::QueuePointerUp(p, button);
  StepFrame();
}

void Tap(engine::Vector2 p, int button) {
  PointerDown(p, button);
  PointerUp(p, button);
}

void Drag(engine::Vector2 from, engine::Vector2 to, int frames, int button) {
  if (frames < 1) frames = 1;
  PointerDown(from, button);
  for (int i = 1; i <= frames; ++i) {
    // From x 0 to 100 in 4 frames the moves go to 25, 50, 75 and 100; with press and release the
    // drag takes 6 frames.
    float t = static_cast<float>(i) / static_cast<float>(frames);
    PointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
  }
  PointerUp(to, button);
}

void Key(engine::KeyCode key) {
  engine::Input::QueueKeyDown(key);
  StepFrame();
  engine::Input::QueueKeyUp(key);
  StepFrame();
}

void Back() { Key(engine::KeyCode::Escape); }

void TypeText(std::string_view text) {
  engine::Input::QueueText(text);
  StepFrame();
}

}  // namespace oaktest
