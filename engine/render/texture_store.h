#pragma once
// Pixel storage behind every texture the renderer can draw: run-time textures, render
// textures, atlas sprites and glyph pages share one id space, so a DrawCommand names any of them
// by `texture` id. Pixels live on the CPU (RGBA32, rows top first) and are uploaded by each
// back end when `version` changes; that keeps headless runs and screenshots identical to the
// window. Ids are never reused, so a stale id simply finds nothing.
#include <cstddef>
#include <cstdint>

struct SDL_Surface;

namespace engine {

enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
// Who made a texture: a test reset frees the run-time ones, caches keep theirs.
enum class TextureOwner : uint8_t { RunTime, Atlas, Font };

struct TextureEntry {
  SDL_Surface* surface = nullptr;  // owned; SDL_PIXELFORMAT_RGBA32
  TextureFormat format = TextureFormat::RGBA32;
  FilterMode filter = FilterMode::Bilinear;
  TextureOwner owner = TextureOwner::RunTime;
  bool renderTarget = false;
  int depthBits = 0;
  uint32_t version = 1;
  int width() const;
  int height() const;
};

class TextureStore {
 public:
  // Cleared to transparent black. 0 (and a log line) for a size outside 1..kMaxSize.
  static uint32_t Create(int width, int height, TextureFormat format, TextureOwner owner, bool renderTarget = false);
  // Takes ownership of `surface` (converted to RGBA32 if needed). 0 when `surface` is null.
  static uint32_t Adopt(SDL_Surface* surface, TextureFormat format, TextureOwner owner);
  static TextureEntry* Find(uint32_t id);
  static void Destroy(uint32_t id);
  // Marks new pixels for upload.
  static void Touch(uint32_t id);
  // Grows whenever a texture is destroyed; back ends prune their uploads when it moves.
  static uint64_t destroyedCount();
  static void DestroyOwnedBy(TextureOwner owner);
  static size_t Count();

  static constexpr int kMaxSize = 8192;
};

}  // namespace engine
