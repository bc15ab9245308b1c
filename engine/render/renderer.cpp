/*
 * Tallies a frame's passes and draw commands by kind, at once for a drawn frame or, for one that
 * NullRenderer left unbuilt, when the counts are first read.
 */
#include "engine/render/renderer.h"

#include "engine/render/render_frame.h"

namespace engine {

Renderer::~Renderer() = default;

void Renderer::CountFrame(const RenderFrame& frame) const {
  RenderStats s;
  s.passes = static_cast<int>(frame.passes().size());
  for (const DrawCommand& c : frame.list().commands()) {
    ++s.commands;
    switch (c.kind) {
      case DrawCommand::Kind::Solid: ++s.solids; break;
      case DrawCommand::Kind::Sprite: ++s.sprites; break;
      case DrawCommand::Kind::Texture: ++s.textures; break;
      case DrawCommand::Kind::Text: ++s.texts; break;
      case DrawCommand::Kind::Line: ++s.lines; break;
    }
  }
  last_ = s;
  ++frames_;
}

void NullRenderer::CatchUp() const {
  if (!build_) return;
  FrameBuilder build = build_;
  // Cleared before the build runs, so lastFrame() called during it returns the old counts instead
  // of building again.
  build_ = nullptr;
  static RenderFrame frame;
  build(frame);
  const uint64_t frames = frames_;
  CountFrame(frame);
  frames_ = frames;  // the frame was counted as drawn when it was shown
}

}  // namespace engine
