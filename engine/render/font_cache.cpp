/*
 * Turns fonts into glyph bitmaps packed in shared page textures. Callers ask FontCache for a face
 * by family, style and pixel size; the face keeps its font open, rasterises glyphs on demand and
 * hands each cropped bitmap back to the cache through PlaceInPage. A glyph stores a page id and a
 * position, so faces and pages depend on each other and Clear drops both together. Changing a font
 * file goes through Clear, after which faces and glyphs obtained earlier must be fetched again.
 */
#include "engine/render/font_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/texture_store.h"

namespace engine {

FontFace::FontFace(TTF_Font* font, int size) : font_(font), size_(size) {
  ascent_ = TTF_FontAscent(font);
  descent_ = TTF_FontDescent(font);
  lineSkip_ = TTF_FontLineSkip(font);
}

// The face owns the TTF_Font it was given, so code that borrows it through ttf() must not close
// it.
FontFace::~FontFace() { TTF_CloseFont(font_); }

// The returned reference stays valid as long as the face does: latin_ is a fixed array, and
// unordered_map does not move its elements when it grows.
const Glyph& FontFace::GetGlyph(uint32_t cp) {
  if (cp < 256) {
    if (!latinReady_[cp]) {
      latin_[cp] = Rasterise(cp);
      latinReady_[cp] = true;
    }
    return latin_[cp];
  }
  auto it = other_.find(cp);
  if (it != other_.end()) return it->second;
  return other_.emplace(cp, Rasterise(cp)).first->second;
}

// A previous of 0 means there is no glyph to the left, as at the start of a run.
int FontFace::Kerning(uint32_t previous, uint32_t cp) const {
  if (!previous) return 0;
  return TTF_GetFontKerningSizeGlyphs32(font_, previous, cp);
}

Glyph FontFace::Rasterise(uint32_t cp) {
  if (!TTF_GlyphIsProvided32(font_, cp)) {
    // Ends the fallback: in a font without '?', GetGlyph and Rasterise would otherwise call each
    // other without end.
    if (cp == '?') return {};
    return GetGlyph('?');
  }
  Glyph g;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  // GetGlyph caches whatever is returned, so a failure here or below is not retried. Once the
  // metrics are read the glyph at least keeps its advance, with texture 0.
  if (TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
  g.advance = advance;
  SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, cp, SDL_Color{255, 255, 255, 255});
  if (!s) return g;
  // The rendered glyph spans the font's full height from its ascent; crop it to the ink.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(s);
  if (!rgba) return g;
  // With an ascent of 20, maxy 15 and miny -4, the ink starts at row 5 and is 19 rows high.
  int top = std::max(0, ascent_ - maxy);
  int left = std::max(0, minx);
  int w = std::min(rgba->w - left, maxx - minx);
  int h = std::min(rgba->h - top, maxy - miny);
  if (w > 0 && h > 0) {
    SDL_Surface* ink = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (ink) {
      SDL_Rect src{left, top, w, h};
      // Copies colour and alpha as they are; blending would mix them into the empty target
      // instead.
      SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(rgba, &src, ink, nullptr);
      g.texture = FontCache::Instance().PlaceInPage(ink, g.x, g.y);
      if (g.texture) {
        g.w = w;
        g.h = h;
        g.left = minx;
        g.top = maxy;
      }
      SDL_FreeSurface(ink);
    }
  }
  SDL_FreeSurface(rgba);
  return g;
}

FontCache& FontCache::Instance() {
  static FontCache cache;
  return cache;
}

FontCache::FontCache() {
  const std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  families_.push_back({"default", {regular, bold}});
  families_.push_back({"bold", {bold, bold}});
}

int FontCache::FamilyOf(std::string_view name) const {
  for (size_t i = 0; i < families_.size(); ++i) {
    if (families_[i].name == name) return static_cast<int>(i);
  }
  return 0;
}

int FontCache::RegisterFont(std::string name, std::string regularFile, std::string boldFile) {
  for (size_t i = 0; i < families_.size(); ++i) {
    if (families_[i].name == name) {
      families_[i].files = {std::move(regularFile), std::move(boldFile)};
      families_[i].failed = {};
      // Faces are keyed by family number, so without this the old file's faces would still be
      // found.
      Clear();
      return static_cast<int>(i);
    }
  }
  families_.push_back({std::move(name), {std::move(regularFile), std::move(boldFile)}});
  Clear();
  return static_cast<int>(families_.size()) - 1;
}

FontCache::~FontCache() {
  faces_.clear();
  // TTF itself is left to process exit: other static caches may still close fonts.
}

FontFace* FontCache::Face(int family, FontStyle style, int pixelSize) {
  if (family < 0 || family >= static_cast<int>(families_.size())) family = 0;
  int size = std::clamp(pixelSize, 1, kMaxSize);
  int si = static_cast<int>(style);
  // Sizes stop at 256, below 1000, so keys cannot collide: family 1, bold, size 28 gives (1 * 2 +
  // 1) * 1000 + 28 = 3028.
  int key = (family * 2 + si) * 1000 + size;
  auto it = faces_.find(key);
  if (it != faces_.end()) return it->second.get();
  Family& fam = families_[static_cast<size_t>(family)];
  // A file that failed is not opened again until its flag is reset by SetFontFile or RegisterFont.
  // The fallback goes at most one level deep, since family 0 returns null.
  if (fam.failed[si]) return family == 0 ? nullptr : Face(0, style, pixelSize);
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Error(std::string("[Font] font engine unavailable: ") + TTF_GetError());
    for (auto& f : families_) f.failed = {true, true};
    return nullptr;
  }
  TTF_Font* f = TTF_OpenFont(fam.files[si].c_str(), size);
  if (!f) {
    Log::Error("[Font] cannot open '" + fam.files[si] + "': " + TTF_GetError() +
               (family == 0 ? "; text of this style is not drawn" : "; the default font is used instead"));
    fam.failed[si] = true;
    return family == 0 ? nullptr : Face(0, style, pixelSize);
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  return faces_.emplace(key, std::make_unique<FontFace>(f, size)).first->second.get();
}

void FontCache::SetFontFile(FontStyle style, std::string path) {
  int si = static_cast<int>(style);
  families_[0].files[si] = std::move(path);
  families_[0].failed[si] = false;
  Clear();
}

uint32_t FontCache::PlaceInPage(SDL_Surface* glyph, int& x, int& y) {
  const int pad = 1;
  int w = glyph->w + pad, h = glyph->h + pad;
  if (w > kPageSize || h > kPageSize) return 0;
  Page* page = pages_.empty() ? nullptr : &pages_.back();
  // The row is closed before the height test below, so that test sees the new row. At shelfX 1015
  // a glyph 10 wide needs 11 with padding; 1026 exceeds 1024, so it starts a row under the tallest
  // glyph of the last one.
  if (page && page->shelfX + w > kPageSize) {
    page->shelfY += page->shelfH;
    page->shelfX = 0;
    page->shelfH = 0;
  }
  // Only the newest page is filled; space left in earlier pages is not used again.
  if (!page || page->shelfY + h > kPageSize) {
    uint32_t id = TextureStore::Create(kPageSize, kPageSize, TextureFormat::RGBA32, TextureOwner::Font);
    if (!id) return 0;
    // White everywhere so filtering at glyph edges never pulls in black.
    if (auto* e = TextureStore::Find(id))
      SDL_FillRect(e->surface, nullptr, SDL_MapRGBA(e->surface->format, 255, 255, 255, 0));
    pages_.push_back({id});
    page = &pages_.back();
  }
  TextureEntry* e = TextureStore::Find(page->texture);
  if (!e) return 0;
  SDL_Rect dst{page->shelfX, page->shelfY, glyph->w, glyph->h};
  SDL_SetSurfaceBlendMode(glyph, SDL_BLENDMODE_NONE);
  SDL_BlitSurface(glyph, nullptr, e->surface, &dst);
  ++e->version;
  x = page->shelfX;
  y = page->shelfY;
  page->shelfX += w;
  page->shelfH = std::max(page->shelfH, h);
  return page->texture;
}

void FontCache::Clear() {
  faces_.clear();
  for (auto& p : pages_) TextureStore::Destroy(p.texture);
  pages_.clear();
}

}  // namespace engine
