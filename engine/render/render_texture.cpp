/*
 * Off-screen targets as small handles: the pixels, size and depth live in a TextureStore entry and
 * the handle holds just its id. Each accessor looks the entry up again, so a handle whose entry is
 * gone reads as zero size. One process-wide handle names the active target.
 */
#include "engine/render/render_texture.h"

#include <SDL.h>

namespace engine {
namespace {
RenderTexture& Active() {
  static RenderTexture active;
  return active;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth) {
  id_ = TextureStore::Create(width, height, TextureFormat::RGBA32, TextureOwner::RunTime, true);
  if (auto* e = TextureStore::Find(id_)) e->depthBits = depth;
}

int RenderTexture::width() const {
  auto* e = TextureStore::Find(id_);
  return e ? e->width() : 0;
}
int RenderTexture::height() const {
  auto* e = TextureStore::Find(id_);
  return e ? e->height() : 0;
}
int RenderTexture::depth() const {
  auto* e = TextureStore::Find(id_);
  return e ? e->depthBits : 0;
}

Color32 RenderTexture::GetPixel32(int x, int y) const {
  auto* e = TextureStore::Find(id_);
  if (!e || x < 0 || y < 0 || x >= e->width() || y >= e->height()) return {0, 0, 0, 0};
  // Row 0 of the surface is the top one, so y is flipped: with height 4, y = 0 reads row 3.
  const uint8_t* p = static_cast<const uint8_t*>(e->surface->pixels) +
                     static_cast<size_t>(e->height() - 1 - y) * e->surface->pitch + static_cast<size_t>(x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

void RenderTexture::Clear(Color color) {
  auto* e = TextureStore::Find(id_);
  if (!e) return;
  Color32 c = Color32::From(color);
  SDL_FillRect(e->surface, nullptr, SDL_MapRGBA(e->surface->format, c.r, c.g, c.b, c.a));
  // SdlRenderer::Upload compares this version and copies the pixels again when it differs.
  ++e->version;
}

void RenderTexture::Release() {
  // Equality compares ids, so this has to run before id_ is zeroed.
  if (Active() == *this) Active() = RenderTexture();
  TextureStore::Destroy(id_);
  id_ = 0;
}

RenderTexture RenderTexture::active() { return Active(); }
void RenderTexture::SetActive(const RenderTexture& rt) { Active() = rt; }

}  // namespace engine
