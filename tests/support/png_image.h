/*
 * Loads an image into one fixed pixel layout, so tests can read single pixels and compare them
 * within a tolerance. A failed load leaves no surface, so check ok() before w(), h() or At().
 */
#pragma once
// Reads a PNG written by a screenshot, for pixel checks.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace oaktest {

struct Rgba {
  int r, g, b, a;
};

class Png {
 public:
  explicit Png(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (raw) {
      // RGBA32 fixes the byte order in memory on any endianness, which lets At read p[0] as red.
      s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Png() { SDL_FreeSurface(s_); }
  bool ok() const { return s_ != nullptr; }
  int w() const { return s_->w; }
  int h() const { return s_->h; }
  // Draw pixels: top-left origin.
  Rgba At(int x, int y) const {
    const uint8_t* p = static_cast<const uint8_t*>(s_->pixels) + y * s_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }

 private:
  SDL_Surface* s_ = nullptr;
};

// Alpha is not compared. The limit is inclusive: at 12, a red of 112 matches 100 but 113 does not.
inline ::testing::AssertionResult Near(Rgba got, Rgba want, int tol = 12) {
  if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r
                                       << "," << want.g << "," << want.b << ")";
}

}  // namespace oaktest
