/*
 * Register's function-local static adds the reset hook once, however many types call Of.
 */
#include "data/run_state.h"

#include "engine/core/engine.h"

namespace oak {

bool RunState::Register() {
  static const bool hooked = (engine::Engine::AddResetHook([] { Renew(); }), true);
  return hooked;
}

}  // namespace oak
