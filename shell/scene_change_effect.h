#pragma once
// How a scene change covers the screen. The value is also the index of the cover's panel.
namespace oak {

enum class SceneChangeEffect : int {
  None = -1,        // the cover is left as it is
  Color = 0,        // a plain colour fades in (0.6 s) and out (0.8 s)
  PaintRoller = 1,  // a paint roller paints the screen (1.5 s), then the paint fades out
  Max = 2,
};

}  // namespace oak
