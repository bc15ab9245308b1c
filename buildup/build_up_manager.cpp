#include "buildup/build_up_manager.h"

#include "engine/core/engine.h"

namespace oak {

engine::Texture2D BuildUpManager::textureGameBG;

namespace {
struct ResetHook {
  ResetHook() {
    engine::Engine::AddResetHook([] { BuildUpManager::textureGameBG = engine::Texture2D(); });
  }
};
const ResetHook kResetHook;
}  // namespace

}  // namespace oak
