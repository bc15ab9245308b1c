#include "tests/support/engine_fixture.h"

#include <chrono>
#include <thread>

#include "engine/core/screen.h"
#include "engine/platform/clock.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/device.h"
#include "engine/platform/prefs.h"
#include "engine/platform/reachability.h"

namespace oaktest {

void EngineTest::SetUp() {
  log_ = std::make_unique<LogCapture>(engine::LogType::Error);
  ResetPlatform();
  engine_ = std::make_unique<engine::Engine>();
  // A new engine has its own objects, clock and tweens; the reset is for the statics of engine
  // modules and game code that outlive an engine (templates, pools, `main` handles).
  engine_->Reset();
}

void EngineTest::ResetPlatform() {
  engine::Random::Global().Seed(12345);
  // Every test starts from a clean platform: in-memory stores, its own data folder.
  dataDir_ = std::make_unique<TempDir>();
  engine::DataFolder::SetPath(dataDir_->str());
  engine::Prefs::Reset();
  engine::Prefs::OpenInMemory();
  engine::Device::Reset();
  engine::Screen::Reset();
  engine::Reachability::Reset();
  engine::Clock::Reset();
}

void EngineTest::TearDown() {
  engine_.reset();
  engine::Prefs::Reset();
  engine::DataFolder::SetPath("");
  dataDir_.reset();
  log_.reset();
}

void EngineTest::RunFrames(int n, double dt) {
  for (int i = 0; i < n; ++i) engine_->Step(dt);
}

bool EngineTest::RunUntil(const std::function<bool()>& pred, double maxSeconds, double dt) {
  double elapsed = 0;
  while (!pred()) {
    if (elapsed >= maxSeconds) return false;
    engine_->Step(dt);
    elapsed += dt;
  }
  return true;
}

bool EngineTest::RunUntilReal(const std::function<bool()>& pred, double wallSeconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    engine_->Step(engine::Engine::kFixedStep);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::vector<std::string> EngineTest::LogLines(engine::LogType atLeast) const { return log_->Messages(atLeast); }

bool EngineTest::LogContains(const std::string& text) const { return log_->Contains(text); }

}  // namespace oaktest
