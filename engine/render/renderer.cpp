#include "engine/render/renderer.h"

namespace engine {

Renderer::~Renderer() = default;

void Renderer::CountFrame(const RenderFrame& frame) {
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

}  // namespace engine
