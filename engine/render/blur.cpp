#include "engine/render/blur.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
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

// One box pass over `count` pixels of 4 bytes `step` bytes apart, through a line buffer with the
// edges repeated, for `lanes` neighbouring pixels at once (a strip of columns).
template <int kLanes>
void BoxLine(uint8_t* first, int count, size_t step, int r, std::vector<uint8_t>& line) {
  constexpr int kBytes = kLanes * 4;
  const int n = 2 * r + 1;
  // sum * mul >> 16 is sum / n to well within a rounding step for sums up to 255 * n.
  const uint32_t mul = (65536u + static_cast<uint32_t>(n) / 2) / static_cast<uint32_t>(n);
  line.resize(static_cast<size_t>(count + 2 * r) * kBytes);
  uint8_t* buf = line.data();
  for (int i = -r; i < count + r; ++i) {
    const uint8_t* src = first + static_cast<size_t>(std::clamp(i, 0, count - 1)) * step;
    std::memcpy(buf + static_cast<size_t>(i + r) * kBytes, src, kBytes);
  }
  uint32_t sum[kBytes] = {};
  for (int i = 0; i < 2 * r; ++i)
    for (int k = 0; k < kBytes; ++k) sum[k] += buf[static_cast<size_t>(i) * kBytes + k];
  for (int i = 0; i < count; ++i) {
    const uint8_t* add = buf + static_cast<size_t>(i + 2 * r) * kBytes;
    const uint8_t* sub = buf + static_cast<size_t>(i) * kBytes;
    uint8_t* dst = first + static_cast<size_t>(i) * step;
    for (int k = 0; k < kBytes; ++k) {
      sum[k] += add[k];
      dst[k] = static_cast<uint8_t>((sum[k] * mul + 32768u) >> 16);
      sum[k] -= sub[k];
    }
  }
}

}  // namespace

void Blur::BoxBlurOpaque(uint8_t* pixels, int w, int h, int pitch, std::span<const int> radii) {
  if (!pixels || w <= 0 || h <= 0) return;
  constexpr int kStrip = 16;  // columns a vertical pass carries at once: one cache line of pixels
  std::vector<uint8_t> line;
  for (int r : radii) {
    r = std::clamp(r, 0, std::max(w, h));
    if (r == 0) continue;
    for (int y = 0; y < h; ++y) BoxLine<1>(pixels + static_cast<size_t>(y) * pitch, w, 4, r, line);
    int x = 0;
    for (; x + kStrip <= w; x += kStrip) BoxLine<kStrip>(pixels + static_cast<size_t>(x) * 4, h, pitch, r, line);
    for (; x < w; ++x) BoxLine<1>(pixels + static_cast<size_t>(x) * 4, h, pitch, r, line);
  }
}

void Blur::EnlargeOpaque(const uint8_t* src, int sw, int sh, int srcPitch, uint8_t* dst, int dw, int dh, int dstPitch) {
  if (!src || !dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  // SDL's own bilinear stretch (vectorised) over the two buffers, then alpha made opaque.
  SDL_Surface* from =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(src), sw, sh, 32, srcPitch, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(dst, dw, dh, 32, dstPitch, SDL_PIXELFORMAT_RGBA32);
  const bool ok = from && to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0;
  if (from) SDL_FreeSurface(from);
  if (to) SDL_FreeSurface(to);
  if (!ok) {
    Log::Error(std::string("[Blur] the enlarged copy could not be made: ") + SDL_GetError());
    return;
  }
  for (int y = 0; y < dh; ++y) {
    uint8_t* row = dst + static_cast<size_t>(y) * dstPitch;
    for (int x = 0; x < dw; ++x) row[x * 4 + 3] = 255;
  }
}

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
