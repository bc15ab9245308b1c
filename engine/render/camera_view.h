#pragma once
// One camera's mapping from world units to target pixels (top-left origin), fixed for the
// frame being built. World renderers use it to turn their geometry into draw commands.
#include "engine/core/math.h"

namespace engine {

class Camera;
class RenderFrame;

struct CameraView {
  CameraView(const Camera& camera, int targetWidth, int targetHeight, RenderFrame* frame);

  Vector2 ToDraw(Vector3 world) const {
    float dx = world.x - pos.x, dy = world.y - pos.y;
    float lx = dx * cosr + dy * sinr, ly = -dx * sinr + dy * cosr;
    return {centerX + lx * pixelsPerUnitX, centerY - ly * pixelsPerUnitY};
  }
  // A length in world units as pixels (vertical scale).
  float UnitsToPixels(float units) const { return units * pixelsPerUnitY; }
  // True when the draw-space box misses the viewport.
  bool Outside(float minX, float minY, float maxX, float maxY) const {
    return maxX < viewport.x || maxY < viewport.y || minX > viewport.xMax() || minY > viewport.yMax();
  }

  const Camera* camera;
  RenderFrame* frame;  // storage for line points
  Vector3 pos;
  float cosr, sinr;
  float pixelsPerUnitX, pixelsPerUnitY;
  float centerX, centerY;  // draw pixels of the camera's centre
  Rect viewport;           // draw pixels, top-left origin
};

}  // namespace engine
