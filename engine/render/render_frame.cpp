/*
 * Manages the storage of one frame and reduces its content to a hash for comparing pictures. Reset
 * starts a frame and rewinds the point storage, passes and commands are then added, with
 * AllocPoints supplying line points, and ContentHash walks the finished result.
 */
#include "engine/render/render_frame.h"

#include <cstring>
#include <string_view>

#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_store.h"

namespace engine {

// Rewinds chunks_ without freeing it, while the oversized blocks in large_ are released. Pointers
// handed out by AllocPoints must not be used after this.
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

namespace {

// FNV-1a, 64 bits.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  // Hashes the raw bytes of v, so T must have no padding. Colours, rects and vectors go in as
  // separate floats.
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
  // The length goes in first, so the neighbouring texts "ab", "c" and "a", "bc" feed different
  // bytes.
  void Text(std::string_view s) {
    Value(s.size());
    Bytes(s.data(), s.size());
  }
  void Floats(std::initializer_list<float> fs) {
    for (float f : fs) Value(f);
  }
  void TextureOf(uint32_t id) {
    Value(id);
    const TextureEntry* e = TextureStore::Find(id);
    Value(e ? e->version : 0u);
  }
};

}  // namespace

uint64_t RenderFrame::ContentHash() const {
  Hasher h;
  h.Value(width_);
  h.Value(height_);
  h.Value(clearTarget_);
  for (const RenderPass& p : passes_) {
    h.Floats({p.viewport.x, p.viewport.y, p.viewport.width, p.viewport.height});
    h.Value(p.clear);
    h.Floats({p.clearColor.r, p.clearColor.g, p.clearColor.b, p.clearColor.a});
    h.Value(p.clipToViewport);
    h.Value(p.begin);
    h.Value(p.end);
  }
  for (const DrawCommand& c : list_.commands()) {
    h.Value(c.kind);
    for (const Vector2& v : c.corners) h.Floats({v.x, v.y});
    h.Floats({c.color.r, c.color.g, c.color.b, c.color.a});
    h.Floats({c.uv.x, c.uv.y, c.uv.width, c.uv.height});
    h.Value(c.cornerUv);
    if (c.cornerUv)
      for (const Vector2& v : c.uvCorners) h.Floats({v.x, v.y});
    h.Value(c.clip);
    if (c.clip) h.Floats({c.clipRect.x, c.clipRect.y, c.clipRect.width, c.clipRect.height});
    // A field that affects the drawing of a kind must be hashed in its case, or a change to it
    // would leave the hash as it was.
    switch (c.kind) {
      case DrawCommand::Kind::Solid: break;
      case DrawCommand::Kind::Sprite: {
        h.Text(c.sprite);
        const SpriteData* s = SpriteAtlas::Instance().Resolve(c.sprite);
        if (s) {
          h.TextureOf(s->texture);
          h.Floats({s->rect.x, s->rect.y, s->rect.width, s->rect.height, s->border.left, s->border.bottom,
                    s->border.right, s->border.top});
        }
        break;
      }
      case DrawCommand::Kind::Texture: h.TextureOf(c.texture); break;
      case DrawCommand::Kind::Text:
        h.Text(c.text);
        h.Text(c.font);
        h.Value(c.fontSize);
        h.Value(c.align);
        h.Value(c.richText);
        break;
      case DrawCommand::Kind::Line:
        h.Value(c.lineWidth);
        h.Value(c.pointCount);
        // Hashes the coordinates, not the pointer, since the same storage is reused from frame to
        // frame.
        for (int i = 0; i < c.pointCount && c.points; ++i) h.Floats({c.points[i].x, c.points[i].y});
        break;
    }
    h.Value(c.gradient);
    if (c.gradient) h.Floats({c.gradientBottom.r, c.gradientBottom.g, c.gradientBottom.b, c.gradientBottom.a});
  }
  return h.h;
}

// Bump allocator over chunks of 4096 points. With 4000 used, a request for 200 moves to the next
// chunk and leaves 96 unused until Reset. Reused chunks still hold old points, so the caller must
// write all it asked for. A count of zero or less gives null.
Vector2* RenderFrame::AllocPoints(int count) {
  if (count <= 0) return nullptr;
  size_t n = static_cast<size_t>(count);
  if (n > kChunk) {
    // A run longer than a chunk gets its own block. Growing large_ moves the owning pointers, not
    // the blocks, so earlier results stay valid.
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
