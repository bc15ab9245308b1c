#pragma once
// What the renderer draws in one frame, as a flat list of commands in screen pixels (origin top
// left, y down, the size of engine::Screen). World renderers are turned into commands by the
// camera pass; UI canvases add their own through DrawSource. Strings are views into the
// producers' own fields: a list is valid only during the frame's render phase, and its storage
// is reused from frame to frame so drawing allocates nothing in the steady state.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TextAlign : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct DrawCommand {
  enum class Kind : uint8_t {
    Solid,    // filled quad in `color`
    Sprite,   // atlas sprite `sprite` stretched over the quad, tinted by `color`
    Texture,  // run-time texture `texture` over the quad
    Text,     // `text` laid out inside the quad's bounds
    Line,     // polyline through `points` (count `pointCount`), width `lineWidth`
  };
  Kind kind = Kind::Solid;
  // Quad corners: top-left, top-right, bottom-right, bottom-left (rotation and scale applied).
  Vector2 corners[4];
  Color color{1, 1, 1, 1};
  std::string_view sprite;
  uint32_t texture = 0;
  // Part of the source shown, in 0..1 with the origin at the bottom left (fill amount, flips).
  Rect uv{0, 0, 1, 1};
  // Per-corner texture coordinates instead of `uv` (same space; radial fills), when set.
  bool cornerUv = false;
  Vector2 uvCorners[4];
  // Text.
  std::string_view text;
  std::string_view font;  // family name (FontCache); empty or unknown: the default
  int fontSize = 28;
  TextAlign align = TextAlign::MiddleCenter;
  bool richText = true;   // <color=#rrggbbaa>..</color> tags
  bool gradient = false;  // vertical two-colour gradient: color at top, gradientBottom below
  Color gradientBottom{1, 1, 1, 1};
  // Line.
  const Vector2* points = nullptr;
  int pointCount = 0;
  float lineWidth = 1;
  // Clipping rectangle in screen pixels (masks, scroll views).
  bool clip = false;
  Rect clipRect{};
};

class DrawList {
 public:
  void Clear() { commands_.clear(); }
  DrawCommand& Add() { return commands_.emplace_back(); }
  // The command added last (the list must not be empty).
  DrawCommand& Last() { return commands_.back(); }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  size_t size() const { return commands_.size(); }

 private:
  std::vector<DrawCommand> commands_;
};

// Anything drawn on top of a camera's world pass: UI canvases. Sources register while enabled.
// They are drawn after the world pass of the camera with depth `DrawDepth()` (screen-space
// overlays return a depth above every camera), in ascending `DrawOrder()`, then registration order.
class DrawSource {
 public:
  virtual ~DrawSource();
  virtual float DrawDepth() const = 0;
  virtual int DrawOrder() const = 0;
  virtual void CollectDraws(DrawList& out) = 0;
  // For a frame that is not drawn (the null back end): the part of CollectDraws whose result
  // outlives the frame, such as the UI's layout. Called in draw order.
  virtual void LayOut() {}

  static void Register(DrawSource* source);
  static void Unregister(DrawSource* source);
  static const std::vector<DrawSource*>& All();
};

}  // namespace engine
