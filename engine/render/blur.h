#pragma once
// CPU blur of a texture: a separable box blur repeated `iterations` times (three passes come
// close to a gaussian). Works on any texture ids of the store (render or run-time textures).
#include <cstdint>

#include "engine/render/render_texture.h"

namespace engine {

class Blur {
 public:
  // Writes a blurred copy of `source` into `target` (resampled when the sizes differ; the
  // two may be the same texture). False (logged) when either does not exist.
  static bool Apply(uint32_t source, uint32_t target, int radius = 4, int iterations = 3);
  static bool Apply(const RenderTexture& source, const RenderTexture& target, int radius = 4, int iterations = 3) {
    return Apply(source.id(), target.id(), radius, iterations);
  }
};

}  // namespace engine
