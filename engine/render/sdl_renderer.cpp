/*
 * Turns a RenderFrame into SDL geometry. Draw walks the passes in order; each command sets the
 * clip, then becomes quads: images and glyphs get their SDL texture from Upload, while solids and
 * lines use none. Quad gathers vertices for one texture and one clip, and Flush submits them, so
 * code that changes the clip or paints directly has to flush first. Upload keeps this renderer's
 * own copies of TextureStore entries, refreshed by version and dropped by PruneUploads.
 */
#include "engine/render/sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/render/font_cache.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_store.h"

namespace engine {
namespace {

SDL_Color ToSdl(Color c) {
  Color32 q = Color32::From(c);
  return {q.r, q.g, q.b, q.a};
}

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool owns) : renderer_(renderer), owns_(owns) {
  seenDestroyed_ = TextureStore::destroyedCount();
  if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
  // Textures go before the renderer, since SDL_DestroyRenderer frees its textures too and would
  // leave these pointers dangling. With a renderer that is not owned, this loop is what frees
  // them.
  for (auto& [id, u] : uploads_) SDL_DestroyTexture(u.texture);
  if (owns_ && renderer_) SDL_DestroyRenderer(renderer_);
}

std::unique_ptr<SdlRenderer> SdlRenderer::ForWindow(SDL_Window* window, bool vsync, int width, int height) {
  if (!window) return nullptr;
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    Log::Error(std::string("[Render] no renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
  auto out = std::make_unique<SdlRenderer>(r, true);
  out->window_ = true;
  out->SetLogicalSize(width, height);
  return out;
}

std::unique_ptr<SdlRenderer> SdlRenderer::ForSurface(SDL_Surface* surface) {
  if (!surface) return nullptr;
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (!r) {
    Log::Error(std::string("[Render] no software renderer: ") + SDL_GetError());
    return nullptr;
  }
  return std::make_unique<SdlRenderer>(r, true);
}

void SdlRenderer::SetLogicalSize(int width, int height) {
  logicalW_ = width;
  logicalH_ = height;
  if (renderer_) SDL_RenderSetLogicalSize(renderer_, width, height);
}

void SdlRenderer::PruneUploads() {
  uint64_t d = TextureStore::destroyedCount();
  if (d == seenDestroyed_) return;
  seenDestroyed_ = d;
  for (auto it = uploads_.begin(); it != uploads_.end();) {
    if (!TextureStore::Find(it->first)) {
      SDL_DestroyTexture(it->second.texture);
      it = uploads_.erase(it);
    } else {
      ++it;
    }
  }
}

// Returns the SDL copy of a store texture, reusing it while version and size match. w and h are
// written only on success, so callers start them at 0 and check the returned pointer.
SDL_Texture* SdlRenderer::Upload(uint32_t id, int* w, int* h) {
  TextureEntry* e = TextureStore::Find(id);
  if (!e) return nullptr;
  Uploaded& u = uploads_[id];
  if (u.texture && u.version == e->version && u.w == e->width() && u.h == e->height()) {
    if (w) *w = u.w;
    if (h) *h = u.h;
    return u.texture;
  }
  if (u.texture && (u.w != e->width() || u.h != e->height())) {
    SDL_DestroyTexture(u.texture);
    u.texture = nullptr;
  }
  if (!u.texture) {
    u.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, e->width(), e->height());
    if (!u.texture) {
      Log::Error(std::string("[Render] texture upload failed: ") + SDL_GetError());
      // Removes the blank entry that uploads_[id] made, so no null texture stays cached; u refers
      // to nothing after this.
      uploads_.erase(id);
      return nullptr;
    }
    SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
    u.w = e->width();
    u.h = e->height();
  }
  SDL_UpdateTexture(u.texture, nullptr, e->surface->pixels, e->surface->pitch);
  SDL_SetTextureScaleMode(u.texture, e->filter == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  u.version = e->version;
  if (w) *w = u.w;
  if (h) *h = u.h;
  return u.texture;
}

// The vertices are drawn with the clip in force at submission. batchTexture_ is kept, so later
// quads with the same texture go on in a new batch. An empty batch makes no SDL call and is not
// counted.
void SdlRenderer::Flush() {
  if (!indices_.empty()) {
    SDL_RenderGeometry(renderer_, batchTexture_, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++last_.batches;
  }
  verts_.clear();
  indices_.clear();
}

// Combines a command's clip with the pass clip: both on gives their overlap, one on gives that
// one, none gives no clip. An unchanged result returns early, which keeps the batch going across
// commands.
void SdlRenderer::SetClip(bool clip, const Rect& r) {
  bool on = clip || passClip_;
  Rect eff = clip && passClip_ ? Intersect(r, passRect_) : clip ? r : passRect_;
  if (!(std::fabs(eff.x) < 1e6f && std::fabs(eff.y) < 1e6f && std::fabs(eff.width) < 1e6f &&
        std::fabs(eff.height) < 1e6f))
    eff = {0, 0, 0, 0};  // a broken clip shows nothing rather than everything
  // Rounds outwards so partly covered edge pixels stay: x = 10.5 with width 20 ends at 30.5,
  // giving 10 to 31, a width of 21.
  SDL_Rect ir{static_cast<int>(std::floor(eff.x)), static_cast<int>(std::floor(eff.y)),
              static_cast<int>(std::ceil(eff.xMax()) - std::floor(eff.x)),
              static_cast<int>(std::ceil(eff.yMax()) - std::floor(eff.y))};
  if (on == clipOn_ &&
      (!on || (ir.x == clipRect_.x && ir.y == clipRect_.y && ir.w == clipRect_.w && ir.h == clipRect_.h)))
    return;
  Flush();
  clipOn_ = on;
  // Holds the computed rectangle, before the swap below, so the same empty clip compares equal
  // next time.
  clipRect_ = ir;
  if (on && (ir.w <= 0 || ir.h <= 0)) ir = {-1, -1, 1, 1};  // nothing visible, but a clip (0 size means none)
  SDL_RenderSetClipRect(renderer_, on ? &ir : nullptr);
}

void SdlRenderer::Quad(SDL_Texture* tex, const Vector2 (&p)[4], const SDL_FPoint (&uv)[4], SDL_Color top,
                       SDL_Color bottom) {
  // Broken or absurd coordinates (a NaN scale, a division by zero upstream) are dropped: the
  // rasteriser turns them into integers.
  for (const Vector2& q : p) {
    // Written as !(a < b) because a comparison with NaN is false, so NaN is caught as well as huge
    // values.
    if (!(std::fabs(q.x) < 1e6f) || !(std::fabs(q.y) < 1e6f)) return;
  }
  if (tex != batchTexture_) {
    Flush();
    batchTexture_ = tex;
  }
  // Upright quads snap to whole pixels, so tiles laid edge to edge leave no seams (the
  // software renderer blits them as integer rectangles).
  auto parallel = [&](int a, int b) {
    // Two corners count as aligned when they share x or y within 0.001, so quads turned by 90
    // degrees still snap.
    return std::fabs(p[a].x - p[b].x) < 1e-3f || std::fabs(p[a].y - p[b].y) < 1e-3f;
  };
  bool upright = parallel(0, 1) && parallel(1, 2) && parallel(2, 3) && parallel(3, 0);
  // Read after a possible Flush: indices count from the start of the batch, so the second quad has
  // base 4 and indices 4, 5, 6, 4, 6, 7.
  int base = static_cast<int>(verts_.size());
  for (int i = 0; i < 4; ++i) {
    SDL_Vertex v;
    v.position = upright ? SDL_FPoint{std::round(p[i].x), std::round(p[i].y)} : SDL_FPoint{p[i].x, p[i].y};
    v.color = i < 2 ? top : bottom;
    v.tex_coord = uv[i];
    verts_.push_back(v);
  }
  // Two triangles sharing the diagonal from corner 0 to corner 2; corners run top left, top right,
  // bottom right, bottom left.
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  for (int k : idx) indices_.push_back(base + k);
}

void SdlRenderer::DrawImage(const DrawCommand& c, uint32_t texture, Rect src) {
  int tw = 0, th = 0;
  SDL_Texture* tex = Upload(texture, &tw, &th);
  if (!tex || tw <= 0 || th <= 0) return;
  if (src.width <= 0 || src.height <= 0) src = {0, 0, static_cast<float>(tw), static_cast<float>(th)};
  // uv runs over the source rectangle with its origin at the bottom left.
  const Rect& uv = c.uv;
  const float us[4] = {uv.x, uv.x + uv.width, uv.x + uv.width, uv.x};
  const float vs[4] = {uv.y + uv.height, uv.y + uv.height, uv.y, uv.y};
  SDL_FPoint t[4];
  for (int i = 0; i < 4; ++i) {
    float u = c.cornerUv ? c.uvCorners[i].x : us[i];
    float v = c.cornerUv ? c.uvCorners[i].y : vs[i];
    float px = src.x + u * src.width;
    float pyUp = src.y + v * src.height;  // pixels from the texture's bottom
    // SDL counts v from the top, hence the flip. With th = 100, src.y = 20 and src.height = 40, v
    // = 1 gives pyUp = 60 and 0.4, and v = 0 gives 20 and 0.8.
    t[i] = {px / tw, 1.0f - pyUp / th};
  }
  SDL_Color col = ToSdl(c.color);
  SDL_Color bottom = c.gradient ? ToSdl(c.gradientBottom) : col;
  Quad(tex, c.corners, t, col, bottom);
}

// Lays the text out in an upright box of w x h, then maps each glyph through the box's own axes,
// so rotated text needs no special case. With ax = (0, 1) and ay = (-1, 0), a glyph corner at (10,
// 5) lands at tl + (-5, 10).
void SdlRenderer::DrawText(const DrawCommand& c) {
  Vector2 tl = c.corners[0], tr = c.corners[1], bl = c.corners[3];
  float w = Vector2::Distance(tl, tr), h = Vector2::Distance(tl, bl);
  if (w < 0.5f && h < 0.5f) return;
  Vector2 ax = w > 0 ? (tr - tl) / w : Vector2{1, 0};
  Vector2 ay = h > 0 ? (bl - tl) / h : Vector2{0, 1};
  TextStyle st;
  st.fontSize = c.fontSize;
  st.fontFamily = FontCache::Instance().FamilyOf(c.font);
  st.align = c.align;
  st.richText = c.richText;
  st.color = c.color;
  st.gradient = c.gradient;
  st.gradientBottom = c.gradientBottom;
  layout_.Build(c.text, st, w, h);
  for (const PlacedGlyph& g : layout_.glyphs()) {
    int pw = 0, ph = 0;
    SDL_Texture* tex = Upload(g.texture, &pw, &ph);
    if (!tex) continue;
    Vector2 p[4];
    const float xs[4] = {g.x, g.x + g.w, g.x + g.w, g.x};
    const float ys[4] = {g.y, g.y, g.y + g.h, g.y + g.h};
    for (int i = 0; i < 4; ++i) p[i] = tl + ax * xs[i] + ay * ys[i];
    float u0 = static_cast<float>(g.srcX) / pw, u1 = static_cast<float>(g.srcX + g.srcW) / pw;
    float v0 = static_cast<float>(g.srcY) / ph, v1 = static_cast<float>(g.srcY + g.srcH) / ph;
    SDL_FPoint t[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    Quad(tex, p, t, ToSdl(g.top), ToSdl(g.bottom));
    ++last_.glyphs;
  }
}

void SdlRenderer::DrawLine(const DrawCommand& c) {
  if (!c.points || c.pointCount < 2) return;
  float hw = std::max(0.5f, c.lineWidth * 0.5f);
  SDL_Color col = ToSdl(c.color);
  const SDL_FPoint t[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
  // Each segment is its own quad. For (0, 0) to (10, 0) with width 4, hw = 2 and n = (0, 2),
  // giving corners (0, 2), (10, 2), (10, -2), (0, -2). Just the inner ends are lengthened, so the
  // line's two outer ends stay where they are.
  for (int i = 0; i + 1 < c.pointCount; ++i) {
    Vector2 a = c.points[i], b = c.points[i + 1];
    Vector2 d = b - a;
    float len = d.Magnitude();
    if (len < 1e-4f) continue;
    Vector2 dir = d / len;
    Vector2 n{-dir.y * hw, dir.x * hw};
    // Square caps of half the width hide the gaps at the joints.
    Vector2 a2 = a - dir * (i > 0 ? hw : 0), b2 = b + dir * (i + 2 < c.pointCount ? hw : 0);
    Vector2 p[4] = {a2 + n, b2 + n, b2 - n, a2 - n};
    Quad(nullptr, p, t, col, col);
  }
}

bool SdlRenderer::CoversTarget(Rect viewport, int width, int height) const {
  if (viewport.x > 0 || viewport.y > 0 || viewport.xMax() < static_cast<float>(width) ||
      viewport.yMax() < static_cast<float>(height))
    return false;
  // In a window of another shape the clear also paints the letter-box bars, which stay black.
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) return false;
  // Compares shapes by cross-multiplying in 64 bits, without division or rounding: output 1600 x
  // 900 for a 1920 x 1080 frame gives 1728000 on both sides.
  return static_cast<int64_t>(ow) * height == static_cast<int64_t>(oh) * width;
}

void SdlRenderer::Draw(const RenderFrame& frame) {
  if (!renderer_) return;
  // The screen changed size (orientation): the window letter-boxes the new canvas.
  if (window_ && (frame.width() != logicalW_ || frame.height() != logicalH_))
    SetLogicalSize(frame.width(), frame.height());
  // Runs before anything is batched, so no queued quad can refer to a texture destroyed here.
  PruneUploads();
  // Resets last_, so it has to come before the batch and glyph counts that drawing adds.
  CountFrame(frame);
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipOn_ = false;
  batchTexture_ = nullptr;
  // Letter-box bars and anything no camera covers. A first pass that clears the whole target
  // gives the colour of that clear, made once: full-screen fills are most of a software driver's
  // frame.
  const auto& passes = frame.passes();
  const bool firstClearsAll = frame.clearTarget() && !passes.empty() && passes.front().clear &&
                              CoversTarget(passes.front().viewport, frame.width(), frame.height());
  if (frame.clearTarget()) {
    const Color32 cc = firstClearsAll ? Color32::From(passes.front().clearColor) : Color32{0, 0, 0, 255};
    SDL_SetRenderDrawColor(renderer_, cc.r, cc.g, cc.b, cc.a);
    SDL_RenderClear(renderer_);
  }
  const auto& cmds = frame.list().commands();
  for (size_t pi = 0; pi < passes.size(); ++pi) {
    const RenderPass& pass = passes[pi];
    passClip_ = false;
    // passClip_ is off first, so this lifts the previous pass's clip and the fill below is not cut
    // by it.
    SetClip(false, {});
    if (pass.clear && !(pi == 0 && firstClearsAll)) {
      // Quads of earlier passes still queued would otherwise be drawn over the clear.
      Flush();
      Color32 cc = Color32::From(pass.clearColor);
      // Without blending the fill replaces the pixels, alpha included; a translucent clear colour
      // would otherwise mix with them.
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, cc.r, cc.g, cc.b, cc.a);
      SDL_FRect fr{pass.viewport.x, pass.viewport.y, pass.viewport.width, pass.viewport.height};
      SDL_RenderFillRectF(renderer_, &fr);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    passClip_ = pass.clipToViewport;
    passRect_ = pass.viewport;
    for (size_t i = pass.begin; i < pass.end && i < cmds.size(); ++i) {
      const DrawCommand& c = cmds[i];
      SetClip(c.clip, c.clipRect);
      switch (c.kind) {
        case DrawCommand::Kind::Solid: {
          SDL_Color col = ToSdl(c.color);
          SDL_Color bottom = c.gradient ? ToSdl(c.gradientBottom) : col;
          const SDL_FPoint t[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
          Quad(nullptr, c.corners, t, col, bottom);
          break;
        }
        case DrawCommand::Kind::Sprite: {
          const SpriteData* s = SpriteAtlas::Instance().Resolve(c.sprite);
          if (s) DrawImage(c, s->texture, s->rect);
          break;
        }
        case DrawCommand::Kind::Texture: DrawImage(c, c.texture, {}); break;
        case DrawCommand::Kind::Text: DrawText(c); break;
        case DrawCommand::Kind::Line: DrawLine(c); break;
      }
    }
  }
  // Submits the last batch while its clip is still set.
  Flush();
  passClip_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipOn_ = false;
}

void SdlRenderer::Present() {
  if (renderer_) SDL_RenderPresent(renderer_);
}

}  // namespace engine
