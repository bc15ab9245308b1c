#pragma once
// A run-time texture the game fills itself (downloaded pictures, masks, read-backs). The class
// is a handle: copies name the same pixels, and after Destroy every copy reads as none.
// Pixel coordinates start at the bottom-left corner (row 0 is the bottom row), and pixel arrays
// run left to right, bottom row first. Pixel changes show once Apply is called.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture_store.h"

namespace engine {

class RenderTexture;

class Texture2D {
 public:
  Texture2D() = default;
  // Transparent black (opaque black for RGB24). `mipChain` is accepted and ignored: there are
  // no mipmaps. A size outside 1..8192 gives none.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

  // PNG or JPEG bytes into a new RGBA32 texture; none (and a log line) when they do not decode.
  static Texture2D Decode(const uint8_t* data, size_t size);
  static Texture2D Decode(const std::vector<uint8_t>& bytes) { return Decode(bytes.data(), bytes.size()); }
  // Replaces size and pixels with decoded bytes. On failure the texture keeps what it had and
  // false is returned.
  bool LoadImage(const uint8_t* data, size_t size);
  bool LoadImage(const std::vector<uint8_t>& bytes) { return LoadImage(bytes.data(), bytes.size()); }

  bool IsValid() const { return TextureStore::Find(id_) != nullptr; }
  explicit operator bool() const { return IsValid(); }
  // 0 for none; what DrawCommand::texture takes.
  uint32_t id() const { return IsValid() ? id_ : 0; }
  int width() const;
  int height() const;
  TextureFormat format() const;
  FilterMode filterMode() const;
  void SetFilterMode(FilterMode mode);

  // Out-of-range coordinates read as clear and write nothing. Alpha8 keeps only alpha (read
  // back as white with that alpha, so it tints like a mask); RGB24 keeps alpha at 1.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);
  Color32 GetPixel32(int x, int y) const;
  void SetPixel32(int x, int y, Color32 c);
  void GetPixels32(std::vector<Color32>& out) const;
  // Needs width x height entries; a wrong count is logged and nothing changes.
  bool SetPixels32(const std::vector<Color32>& pixels);
  void Fill(Color c);
  // Makes the changed pixels visible to the renderer.
  void Apply();
  // Copies `source` (pixels of RenderTexture::active(), bottom-left origin) to (destX, destY).
  // Clipped to both textures; with no active render texture it logs and copies nothing.
  void ReadPixels(Rect source, int destX, int destY);
  void ReadPixels(const RenderTexture& from, Rect source, int destX, int destY);

  void Destroy();
  bool operator==(const Texture2D& o) const { return id_ == o.id_; }

 private:
  explicit Texture2D(uint32_t id) : id_(id) {}
  uint32_t id_ = 0;
};

}  // namespace engine
