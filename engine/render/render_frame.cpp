#include "engine/render/render_frame.h"

namespace engine {

void RenderFrame::Reset(int width, int height) {
  width_ = width;
  height_ = height;
  clearTarget_ = true;
  list_.Clear();
  passes_.clear();
  chunk_ = 0;
  used_ = 0;
  large_.clear();
}

Vector2* RenderFrame::AllocPoints(int count) {
  if (count <= 0) return nullptr;
  size_t n = static_cast<size_t>(count);
  if (n > kChunk) {
    large_.push_back(std::make_unique<Vector2[]>(n));
    return large_.back().get();
  }
  if (chunk_ < chunks_.size() && used_ + n > kChunk) {
    ++chunk_;
    used_ = 0;
  }
  if (chunk_ >= chunks_.size()) chunks_.push_back(std::make_unique<std::array<Vector2, kChunk>>());
  Vector2* p = chunks_[chunk_]->data() + used_;
  used_ += n;
  return p;
}

}  // namespace engine
