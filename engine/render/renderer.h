#pragma once
// The drawing back end. The render system builds a RenderFrame each frame and hands it to the
// current back end: SdlRenderer draws it (a window, or a software surface for screenshots and
// render textures); NullRenderer only counts, for headless runs, and lets the render system skip
// building frames whose counts nobody reads.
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

  const RenderStats& lastFrame() const {
    CatchUp();
    return last_;
  }
  uint64_t framesDrawn() const { return frames_; }

 protected:
  // Counts the frame's commands into last_ (the part every back end shares).
  void CountFrame(const RenderFrame& frame) const;
  // Brings last_ up to date before it is read.
  virtual void CatchUp() const {}
  mutable RenderStats last_{};
  mutable uint64_t frames_ = 0;
};

class NullRenderer final : public Renderer {
 public:
  using FrameBuilder = void (*)(RenderFrame& out);

  bool drawsPixels() const override { return false; }
  void Draw(const RenderFrame& frame) override {
    build_ = nullptr;
    CountFrame(frame);
  }
  // A frame shown without being built: it counts as drawn, and `build` makes it (from the scene
  // as it then stands) only if its counts are read.
  void DrawUnbuilt(FrameBuilder build) {
    build_ = build;
    ++frames_;
  }

 private:
  void CatchUp() const override;
  mutable FrameBuilder build_ = nullptr;
};

}  // namespace engine
