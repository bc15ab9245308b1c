#pragma once
// A headless picture of the current frame for pixel checks, written into `dir` and, when
// OAK_SHOT_DIR is set, kept there too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/render_system.h"
#include "tests/support/png_image.h"

namespace oaktest {

inline std::unique_ptr<Png> ShootScreen(const std::string& dir, const std::string& name) {
  const std::string path = dir + "/" + name;
  EXPECT_TRUE(engine::RenderSystem::Screenshot(path));
  if (const char* keep = std::getenv("OAK_SHOT_DIR")) engine::RenderSystem::Screenshot(std::string(keep) + "/" + name);
  auto png = std::make_unique<Png>(path);
  EXPECT_TRUE(png->ok());
  return png;
}

}  // namespace oaktest
