#pragma once
// CPU blur of a texture: a separable box blur repeated `iterations` times (three passes come
// close to a gaussian). Works on any texture ids of the store (render or run-time textures).
#include <cstdint>
#include <span>

#include "engine/render/render_texture.h"

namespace engine {

class Blur {
 public:
  // An opaque picture (RGBA32, w x h, rows `pitch` bytes apart) blurred in place on integers:
  // for each radius a box pass along the rows, then one along the columns (edges repeat). Alpha
  // is blurred like the colours, so an opaque picture stays opaque. A few passes of small radii over a reduced copy,
  // enlarged with Enlarge, come close to a wide blur of the full picture at a fraction of the work.
  static void BoxBlurOpaque(uint8_t* pixels, int w, int h, int pitch, std::span<const int> radii);
  // `src` (sw x sh) scaled onto `dst` (dw x dh), both RGBA32, bilinear with pixel centres
  // aligned and edges repeated; alpha is written opaque.
  static void EnlargeOpaque(const uint8_t* src, int sw, int sh, int srcPitch, uint8_t* dst, int dw, int dh,
                            int dstPitch);

  // Writes a blurred copy of `source` into `target` (resampled when the sizes differ; the
  // two may be the same texture). False (logged) when either does not exist.
  static bool Apply(uint32_t source, uint32_t target, int radius = 4, int iterations = 3);
  static bool Apply(const RenderTexture& source, const RenderTexture& target, int radius = 4, int iterations = 3) {
    return Apply(source.id(), target.id(), radius, iterations);
  }
};

}  // namespace engine
