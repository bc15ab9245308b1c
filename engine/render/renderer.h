#pragma once
// The drawing back end. The render system builds a RenderFrame each frame and hands it to the
// current back end: SdlRenderer draws it (a window, or a software surface for screenshots and
// render textures); NullRenderer only counts, for headless runs.
#include <cstdint>

#include "engine/render/render_frame.h"

namespace engine {

struct RenderStats {
  int passes = 0;
  int commands = 0;  // draw commands of the frame
  int solids = 0, sprites = 0, textures = 0, texts = 0, lines = 0;
  int batches = 0;  // geometry submissions (SDL back end only)
  int glyphs = 0;   // glyph quads (SDL back end only)
};

class Renderer {
 public:
  virtual ~Renderer();
  // False for the null back end.
  virtual bool drawsPixels() const = 0;
  // Draws one frame into the target.
  virtual void Draw(const RenderFrame& frame) = 0;
  // Shows what was drawn (window back ends).
  virtual void Present() {}

  const RenderStats& lastFrame() const { return last_; }
  uint64_t framesDrawn() const { return frames_; }

 protected:
  // Counts the frame's commands into last_ (the part every back end shares).
  void CountFrame(const RenderFrame& frame);
  RenderStats last_{};
  uint64_t frames_ = 0;
};

class NullRenderer final : public Renderer {
 public:
  bool drawsPixels() const override { return false; }
  void Draw(const RenderFrame& frame) override { CountFrame(frame); }
};

}  // namespace engine
