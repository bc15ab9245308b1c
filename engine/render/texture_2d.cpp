/*
 * Gives scripts-style pixel access to textures through a small id handle. The pixels live in a
 * TextureStore entry, which the methods look up again on each call, so a missing entry yields
 * defaults or does nothing. Coordinates count from the bottom-left while surface rows run from the
 * top, and pixels take four bytes in whatever format. Pixel writes touch only the surface; Apply
 * must follow them to mark the texture as changed.
 */
#include "engine/render/texture_2d.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/render/render_texture.h"

namespace engine {
namespace {

// In a surface 4 rows high, y = 0 is stored row 3. Stepping by pitch matters because rows may be
// padded beyond width * 4. The caller checks the range of y.
uint8_t* Row(SDL_Surface* s, int yFromBottom) {
  return static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(s->h - 1 - yFromBottom) * s->pitch;
}

// Offset of pixel x in a row of four-byte pixels.
constexpr ptrdiff_t PixelAt(int x) { return static_cast<ptrdiff_t>(x) * 4; }

// Keeps the unused channels at fixed values: Alpha8 is white with a varying alpha, RGB24 is always
// opaque. Code that writes pixels must pass colours through here first.
Color32 Normalise(TextureFormat f, Color32 c) {
  switch (f) {
    case TextureFormat::Alpha8: return {255, 255, 255, c.a};
    case TextureFormat::RGB24: return {c.r, c.g, c.b, 255};
    default: return c;
  }
}

SDL_Surface* DecodeSurface(const uint8_t* data, size_t size) {
  // The upper limit is there because SDL takes the size as an int.
  if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (!rw) return nullptr;
  // The 1 makes SDL_image close the stream, on failure too, so there is no separate close.
  SDL_Surface* raw = IMG_Load_RW(rw, 1);
  if (!raw) return nullptr;
  if (raw->w > TextureStore::kMaxSize || raw->h > TextureStore::kMaxSize) {
    SDL_FreeSurface(raw);
    return nullptr;
  }
  // The rest of the code reads bytes in R, G, B, A order, so other layouts are converted here. A
  // failed conversion returns null after the source is freed.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  return c;
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool) {
  id_ = TextureStore::Create(width, height, format, TextureOwner::RunTime);
  // Filling at once sets alpha to 255, as RGB24 requires, before anything reads the texture.
  if (format == TextureFormat::RGB24 && id_) Fill(Color::black());
}

Texture2D Texture2D::Decode(const uint8_t* data, size_t size) {
  SDL_Surface* s = DecodeSurface(data, size);
  if (!s) {
    Log::Warning("[Texture] image bytes do not decode (" + std::to_string(size) + " bytes)");
    return Texture2D();
  }
  return Texture2D(TextureStore::Adopt(s, TextureFormat::RGBA32, TextureOwner::RunTime));
}

bool Texture2D::LoadImage(const uint8_t* data, size_t size) {
  TextureEntry* e = TextureStore::Find(id_);
  if (!e) return false;
  // Decoding comes before any change to the entry, so bad bytes leave the old picture whole.
  SDL_Surface* s = DecodeSurface(data, size);
  if (!s) {
    Log::Warning("[Texture] image bytes do not decode (" + std::to_string(size) + " bytes); texture unchanged");
    return false;
  }
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  // The entry keeps its id, so other handles with that id see the new picture, whose size and
  // format may differ. The higher version marks the change without a call to Apply.
  SDL_FreeSurface(e->surface);
  e->surface = s;
  e->format = TextureFormat::RGBA32;
  ++e->version;
  return true;
}

int Texture2D::width() const {
  auto* e = TextureStore::Find(id_);
  return e ? e->width() : 0;
}
int Texture2D::height() const {
  auto* e = TextureStore::Find(id_);
  return e ? e->height() : 0;
}
TextureFormat Texture2D::format() const {
  auto* e = TextureStore::Find(id_);
  return e ? e->format : TextureFormat::RGBA32;
}
FilterMode Texture2D::filterMode() const {
  auto* e = TextureStore::Find(id_);
  return e ? e->filter : FilterMode::Bilinear;
}
void Texture2D::SetFilterMode(FilterMode mode) {
  if (auto* e = TextureStore::Find(id_)) {
    e->filter = mode;
    ++e->version;
  }
}

Color32 Texture2D::GetPixel32(int x, int y) const {
  auto* e = TextureStore::Find(id_);
  // Outside the texture the result is transparent black, the same as for a missing entry.
  if (!e || x < 0 || y < 0 || x >= e->width() || y >= e->height()) return {0, 0, 0, 0};
  const uint8_t* p = Row(e->surface, y) + PixelAt(x);
  return {p[0], p[1], p[2], p[3]};
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
  auto* e = TextureStore::Find(id_);
  if (!e || x < 0 || y < 0 || x >= e->width() || y >= e->height()) return;
  c = Normalise(e->format, c);
  uint8_t* p = Row(e->surface, y) + PixelAt(x);
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }
void Texture2D::SetPixel(int x, int y, Color c) { SetPixel32(x, y, Color32::From(c)); }

void Texture2D::GetPixels32(std::vector<Color32>& out) const {
  out.clear();
  auto* e = TextureStore::Find(id_);
  if (!e) return;
  int w = e->width(), h = e->height();
  // The result is tightly packed with the bottom row first, so it is copied row by row: index y *
  // w + x is pixel (x, y).
  out.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    std::memcpy(&out[static_cast<size_t>(y) * w], Row(e->surface, y), static_cast<size_t>(w) * 4);
}

bool Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
  auto* e = TextureStore::Find(id_);
  if (!e) return false;
  int w = e->width(), h = e->height();
  // The count must match exactly; nothing is written otherwise.
  if (pixels.size() != static_cast<size_t>(w) * h) {
    Log::Error("[Texture] SetPixels32 got " + std::to_string(pixels.size()) + " pixels for " + std::to_string(w) +
               " x " + std::to_string(h));
    return false;
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* row = Row(e->surface, y);
    for (int x = 0; x < w; ++x) {
      Color32 c = Normalise(e->format, pixels[static_cast<size_t>(y) * w + x]);
      row[x * 4 + 0] = c.r;
      row[x * 4 + 1] = c.g;
      row[x * 4 + 2] = c.b;
      row[x * 4 + 3] = c.a;
    }
  }
  return true;
}

void Texture2D::Fill(Color color) {
  auto* e = TextureStore::Find(id_);
  if (!e) return;
  Color32 c = Normalise(e->format, Color32::From(color));
  // SDL_FillRect stores the value without blending, so a translucent colour keeps its alpha.
  SDL_FillRect(e->surface, nullptr, SDL_MapRGBA(e->surface->format, c.r, c.g, c.b, c.a));
}

void Texture2D::Apply() { TextureStore::Touch(id_); }

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
  RenderTexture rt = RenderTexture::active();
  if (!rt) {
    Log::Error("[Texture] ReadPixels with no active render texture");
    return;
  }
  ReadPixels(rt, source, destX, destY);
}

void Texture2D::ReadPixels(const RenderTexture& from, Rect source, int destX, int destY) {
  auto* dst = TextureStore::Find(id_);
  auto* src = TextureStore::Find(from.id());
  if (!dst || !src) {
    Log::Error("[Texture] ReadPixels between textures that do not exist");
    return;
  }
  // Floor moves negative positions down, -0.5 to -1, where a plain cast would give 0. Width and
  // height just drop their fraction.
  int sx = static_cast<int>(std::floor(source.x)), sy = static_cast<int>(std::floor(source.y));
  int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
  for (int y = 0; y < h; ++y) {
    int ry = sy + y, dy = destY + y;
    // Pixels outside either texture are skipped, not shifted. With a source x of -2 and destX 0,
    // the first two target columns stay as they were.
    if (ry < 0 || ry >= src->height() || dy < 0 || dy >= dst->height()) continue;
    const uint8_t* srow = Row(src->surface, ry);
    uint8_t* drow = Row(dst->surface, dy);
    for (int x = 0; x < w; ++x) {
      int rx = sx + x, dx = destX + x;
      if (rx < 0 || rx >= src->width() || dx < 0 || dx >= dst->width()) continue;
      const uint8_t* p = srow + PixelAt(rx);
      Color32 c = Normalise(dst->format, {p[0], p[1], p[2], p[3]});
      uint8_t* q = drow + PixelAt(dx);
      q[0] = c.r;
      q[1] = c.g;
      q[2] = c.b;
      q[3] = c.a;
    }
  }
}

void Texture2D::Destroy() {
  // Only run-time textures are removed from the store; for others this just lets go of the handle.
  // The id is cleared in both cases.
  if (auto* e = TextureStore::Find(id_); e && e->owner == TextureOwner::RunTime) TextureStore::Destroy(id_);
  id_ = 0;
}

}  // namespace engine
