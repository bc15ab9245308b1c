#pragma once
// An off-screen target a camera renders into (Camera::SetTargetTexture, Camera::Render), read
// back with Texture2D::ReadPixels while it is the active one. A handle like Texture2D; its id
// can be drawn as a DrawCommand texture too. Rendering into it uses the software renderer, so it
// works the same with or without a window.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/render/texture_store.h"

namespace engine {

class RenderTexture {
 public:
  RenderTexture() = default;
  // `depth` (0, 16, 24) is kept for callers that read it; 2D drawing needs no depth buffer.
  // A size outside 1..8192 gives none.
  RenderTexture(int width, int height, int depth = 24);

  bool IsCreated() const { return TextureStore::Find(id_) != nullptr; }
  explicit operator bool() const { return IsCreated(); }
  uint32_t id() const { return IsCreated() ? id_ : 0; }
  int width() const;
  int height() const;
  int depth() const;
  Color32 GetPixel32(int x, int y) const;  // bottom-left origin; clear when out of range
  void Clear(Color c);
  void Release();

  // The target that ReadPixels copies from.
  static RenderTexture active();
  static void SetActive(const RenderTexture& rt);

  bool operator==(const RenderTexture& o) const { return id_ == o.id_; }

 private:
  uint32_t id_ = 0;
};

}  // namespace engine
