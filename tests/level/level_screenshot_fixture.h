#pragma once
// The level scene drawn headless: a render system for the test's frames and a picture of the
// current one.
#include <memory>
#include <string>

#include "engine/presentation.h"
#include "engine/render/render_system.h"
#include "tests/level/level_flow_fixture.h"
#include "tests/support/screenshot.h"

namespace oaktest {

class LevelScreenshotTest : public LevelFlowTest {
 protected:
  void SetUp() override {
    LevelFlowTest::SetUp();
    engine::Presentation::Install();
    render_ = std::make_unique<engine::RenderSystem>();
  }
  void TearDown() override {
    render_.reset();
    LevelFlowTest::TearDown();
  }
  std::unique_ptr<Png> Shoot(const std::string& name) { return ShootScreen(dataDir().str(), name); }

 private:
  std::unique_ptr<engine::RenderSystem> render_;
};

}  // namespace oaktest
