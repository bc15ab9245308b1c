#pragma once
// Connects the presentation layers that do not know each other: UI text and images get their
// sizes from the renderer's fonts and atlas, colliders their outlines and hit order from the
// sprites, and world pointer events the main camera's screen-to-world conversion.
namespace engine {

class Presentation {
 public:
  // Idempotent; the hooks are process-wide and survive engine resets.
  static void Install();
};

}  // namespace engine
