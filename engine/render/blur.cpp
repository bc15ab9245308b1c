#include "engine/render/blur.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/texture_store.h"

namespace engine {
namespace {

// One box pass along rows (horizontal) or columns. Edges repeat. The column pass sweeps row by row
// with one running sum per column, so it reads memory in order; each column still sees the same
// additions in the same order as a line-by-line pass.
void BoxPass(const std::vector<float>& in, std::vector<float>& out, std::vector<float>& sums, int w, int h, int r,
             bool horizontal) {
  const float inv = 1.0f / static_cast<float>(2 * r + 1);
  if (horizontal) {
    for (int y = 0; y < h; ++y) {
      const float* row = in.data() + static_cast<size_t>(y) * w * 4;
      float* dst = out.data() + static_cast<size_t>(y) * w * 4;
      auto at = [&](int i) { return static_cast<size_t>(std::clamp(i, 0, w - 1)) * 4; };
      float sum[4] = {0, 0, 0, 0};
      for (int i = -r; i <= r; ++i)
        for (int c = 0; c < 4; ++c) sum[c] += row[at(i) + c];
      for (int i = 0; i < w; ++i) {
        for (int c = 0; c < 4; ++c) dst[static_cast<size_t>(i) * 4 + c] = sum[c] * inv;
        const size_t add = at(i + r + 1), sub = at(i - r);
        for (int c = 0; c < 4; ++c) sum[c] += row[add + c] - row[sub + c];
      }
    }
    return;
  }
  const size_t stride = static_cast<size_t>(w) * 4;
  auto rowAt = [&](int i) { return in.data() + static_cast<size_t>(std::clamp(i, 0, h - 1)) * stride; };
  sums.assign(stride, 0.0f);
  for (int i = -r; i <= r; ++i) {
    const float* src = rowAt(i);
    for (size_t k = 0; k < stride; ++k) sums[k] += src[k];
  }
  for (int i = 0; i < h; ++i) {
    float* dst = out.data() + static_cast<size_t>(i) * stride;
    for (size_t k = 0; k < stride; ++k) dst[k] = sums[k] * inv;
    const float* add = rowAt(i + r + 1);
    const float* sub = rowAt(i - r);
    for (size_t k = 0; k < stride; ++k) sums[k] += add[k] - sub[k];
  }
}

}  // namespace

bool Blur::Apply(uint32_t source, uint32_t target, int radius, int iterations) {
  TextureEntry* src = TextureStore::Find(source);
  TextureEntry* dst = TextureStore::Find(target);
  if (!src || !dst) {
    Log::Error("[Blur] source or target texture does not exist");
    return false;
  }
  int w = src->width(), h = src->height();
  radius = std::clamp(radius, 0, std::max(w, h));
  iterations = std::clamp(iterations, 1, 8);
  std::vector<float> a(static_cast<size_t>(w) * h * 4), b(a.size()), sums;
  // Premultiplied, so transparent pixels do not darken their neighbours.
  for (int y = 0; y < h; ++y) {
    const uint8_t* row =
        static_cast<const uint8_t*>(src->surface->pixels) + static_cast<size_t>(y) * src->surface->pitch;
    for (int x = 0; x < w; ++x) {
      size_t k = (static_cast<size_t>(y) * w + x) * 4;
      float al = row[x * 4 + 3] / 255.0f;
      a[k + 0] = row[x * 4 + 0] * al;
      a[k + 1] = row[x * 4 + 1] * al;
      a[k + 2] = row[x * 4 + 2] * al;
      a[k + 3] = row[x * 4 + 3];
    }
  }
  if (radius > 0) {
    for (int i = 0; i < iterations; ++i) {
      BoxPass(a, b, sums, w, h, radius, true);
      BoxPass(b, a, sums, w, h, radius, false);
    }
  }
  int dw = dst->width(), dh = dst->height();
  for (int y = 0; y < dh; ++y) {
    uint8_t* row = static_cast<uint8_t*>(dst->surface->pixels) + static_cast<size_t>(y) * dst->surface->pitch;
    int sy = std::min(h - 1, y * h / dh);
    for (int x = 0; x < dw; ++x) {
      int sx = std::min(w - 1, x * w / dw);
      size_t k = (static_cast<size_t>(sy) * w + sx) * 4;
      float al = a[k + 3];
      float un = al > 0.5f ? 255.0f / al : 0.0f;
      row[x * 4 + 0] = static_cast<uint8_t>(std::clamp(a[k + 0] * un + 0.5f, 0.0f, 255.0f));
      row[x * 4 + 1] = static_cast<uint8_t>(std::clamp(a[k + 1] * un + 0.5f, 0.0f, 255.0f));
      row[x * 4 + 2] = static_cast<uint8_t>(std::clamp(a[k + 2] * un + 0.5f, 0.0f, 255.0f));
      row[x * 4 + 3] = static_cast<uint8_t>(std::clamp(al + 0.5f, 0.0f, 255.0f));
    }
  }
  ++dst->version;
  return true;
}

}  // namespace engine
