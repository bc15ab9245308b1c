#pragma once
// One frame as the back ends draw it: passes (one per camera, each optionally clearing its
// viewport) over a flat command list in target pixels (top-left origin, y down). Built fresh
// every frame into storage that is kept, so building allocates nothing in the steady state.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"

namespace engine {

struct RenderPass {
  Rect viewport{};  // target pixels, top-left origin
  bool clear = false;
  Color clearColor{0, 0, 0, 1};
  bool clipToViewport = false;
  size_t begin = 0, end = 0;  // commands of this pass in RenderFrame::list
};

class RenderFrame {
 public:
  void Reset(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  DrawList& list() { return list_; }
  const DrawList& list() const { return list_; }
  std::vector<RenderPass>& passes() { return passes_; }
  const std::vector<RenderPass>& passes() const { return passes_; }
  // False for render textures: what lies outside the passes' viewports is kept.
  bool clearTarget() const { return clearTarget_; }
  void SetClearTarget(bool c) { clearTarget_ = c; }
  // A hash of everything the frame shows: its size, passes and commands with the pixels they
  // name (a texture by id and version, a sprite by what its name resolves to now). Equal hashes
  // mean the same picture; a picture kept from a frame may be reused while the hash holds.
  uint64_t ContentHash() const;
  // Storage for Line points that stays put until the next Reset.
  Vector2* AllocPoints(int count);

 private:
  int width_ = 0, height_ = 0;
  bool clearTarget_ = true;
  DrawList list_;
  std::vector<RenderPass> passes_;
  static constexpr size_t kChunk = 4096;
  std::vector<std::unique_ptr<std::array<Vector2, kChunk>>> chunks_;
  std::vector<std::unique_ptr<Vector2[]>> large_;
  size_t chunk_ = 0, used_ = 0;
};

}  // namespace engine
