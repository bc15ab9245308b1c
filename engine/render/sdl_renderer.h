#pragma once
// The SDL2 back end: textured, rotated quads through SDL_RenderGeometry, batched while the
// texture and clip stay the same; text from the glyph pages of FontCache. Drawn in the frame's
// pixel space: a window keeps it as its logical size (letter-boxed when the window's shape
// differs), a software surface is that size.
#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/text_layout.h"

namespace engine {

class SdlRenderer final : public Renderer {
 public:
  // Wraps an SDL renderer; destroys it too when `owns`.
  SdlRenderer(SDL_Renderer* renderer, bool owns);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // A renderer for the app's window (vsync when asked; software when no accelerated one), with
  // a logical size of width x height. None (logged) when SDL gives none.
  static std::unique_ptr<SdlRenderer> ForWindow(SDL_Window* window, bool vsync, int width, int height);
  // A software renderer drawing into `surface` (not owned; keep it alive while drawing).
  static std::unique_ptr<SdlRenderer> ForSurface(SDL_Surface* surface);

  bool drawsPixels() const override { return true; }
  void Draw(const RenderFrame& frame) override;
  void Present() override;
  SDL_Renderer* sdl() const { return renderer_; }
  // Updates the logical size (the screen size changed).
  void SetLogicalSize(int width, int height);

 private:
  struct Uploaded {
    SDL_Texture* texture = nullptr;
    uint32_t version = 0;
    int w = 0, h = 0;
  };
  SDL_Texture* Upload(uint32_t id, int* w = nullptr, int* h = nullptr);
  void PruneUploads();
  void SetClip(bool clip, const Rect& r);
  void Flush();
  // The viewport covers the whole target and a clear of it paints nothing else.
  bool CoversTarget(Rect viewport, int width, int height) const;
  void Quad(SDL_Texture* tex, const Vector2 (&corners)[4], const SDL_FPoint (&uv)[4], SDL_Color top, SDL_Color bottom);
  // srcRect in texture pixels, bottom-left origin (empty: the whole texture).
  void DrawImage(const DrawCommand& c, uint32_t texture, Rect srcRect);
  void DrawText(const DrawCommand& c);
  void DrawLine(const DrawCommand& c);

  SDL_Renderer* renderer_;
  bool owns_;
  bool window_ = false;  // keeps its logical size in step with the frame
  int logicalW_ = 0, logicalH_ = 0;
  std::unordered_map<uint32_t, Uploaded> uploads_;
  uint64_t seenDestroyed_ = 0;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
  SDL_Texture* batchTexture_ = nullptr;
  bool clipOn_ = false;
  SDL_Rect clipRect_{};
  // Clip of the pass being drawn.
  bool passClip_ = false;
  Rect passRect_{};
  TextLayout layout_;
};

}  // namespace engine
