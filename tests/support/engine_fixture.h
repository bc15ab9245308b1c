#pragma once
// Test harness: a fresh engine per test with the fixed 1/60 s step, a seeded random source and
// the log echo turned down to errors.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace oaktest {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void RunFrames(int n, double dt = engine::Engine::kFixedStep);
  // Steps until pred holds; false when maxSeconds of game frames passed first.
  bool RunUntil(const std::function<bool()>& pred, double maxSeconds = 10.0, double dt = engine::Engine::kFixedStep);
  // Steps (with a 1 ms pause between frames) until pred holds; false after wallSeconds of real
  // time. For waits on the network, whose time-outs run on the wall clock.
  bool RunUntilReal(const std::function<bool()>& pred, double wallSeconds = 10.0);

  engine::Engine& eng() { return *engine_; }
  // Log lines of the given type or worse since SetUp.
  std::vector<std::string> LogLines(engine::LogType atLeast = engine::LogType::Warning) const;
  bool LogContains(const std::string& text) const;

  std::unique_ptr<engine::Engine> engine_;
  // This test's data folder.
  const TempDir& dataDir() const { return *dataDir_; }
  // A clean platform as SetUp makes it (empty stores, a new data folder, the seeded random
  // source), for a test that installs the app a second time in the same process. The engine is
  // left to the caller.
  void ResetPlatform();

 private:
  std::unique_ptr<TempDir> dataDir_;
  std::unique_ptr<LogCapture> log_;
};

}  // namespace oaktest
