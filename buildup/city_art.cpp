#include "buildup/city_art.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/sprite_recipe.h"
#include "engine/render/texture_2d.h"

namespace oak {

namespace {

engine::Vector2 ReadVec(const nlohmann::json& j, const char* key, engine::Vector2 fallback) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

// Pixel (x, y) of an RGBA32 surface, y counted from the top.
engine::Color32 SurfacePixel(const SDL_Surface* s, int x, int y) {
  const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
  Uint32 px = 0;
  std::memcpy(&px, row + static_cast<ptrdiff_t>(x) * 4, 4);
  engine::Color32 c;
  SDL_GetRGBA(px, s->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

void BlendOver(engine::Color32& dst, engine::Color32 src) {
  if (src.a == 0) return;
  if (src.a == 255 || dst.a == 0) {
    dst = src;
    return;
  }
  const float sa = src.a / 255.0f;
  const float da = dst.a / 255.0f;
  const float oa = sa + da * (1 - sa);
  if (oa <= 0) return;
  auto mix = [&](uint8_t s, uint8_t d) { return static_cast<uint8_t>(std::lround((s * sa + d * da * (1 - sa)) / oa)); };
  dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), static_cast<uint8_t>(std::lround(oa * 255))};
}

}  // namespace

engine::Vector2 CityArt::SizeOf(const nlohmann::json& picture) {
  if (!picture.is_object()) return {0, 0};
  return ReadVec(picture, "size", {0, 0});
}

engine::Vector2 CityArt::PivotOf(const nlohmann::json& picture) {
  if (!picture.is_object()) return {0.5f, 0.5f};
  return ReadVec(picture, "pivot", {0.5f, 0.5f});
}

bool CityArt::Build(const std::string& name, const nlohmann::json& picture) {
  engine::SpriteAtlas& atlas = engine::SpriteAtlas::Instance();
  if (const engine::SpriteData* d = atlas.Resolve(name); d && !d->placeholder) return true;
  const engine::Vector2 size = SizeOf(picture);
  const int w = static_cast<int>(std::ceil(size.x * kArtScale));
  const int h = static_cast<int>(std::ceil(size.y * kArtScale));
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) {
    engine::Log::Warning("[CityArt] picture " + name + " has no usable size");
    return false;
  }
  std::vector<engine::Color32> pixels(static_cast<size_t>(w) * h, engine::Color32{0, 0, 0, 0});
  auto layers = picture.find("layers");
  if (layers != picture.end() && layers->is_array()) {
    for (const nlohmann::json& layer : *layers) {
      if (!layer.is_object()) continue;
      const engine::Vector2 at = ReadVec(layer, "at", {size.x / 2, size.y / 2});
      const engine::Vector2 ls = ReadVec(layer, "size", {0, 0});
      const int lw = static_cast<int>(std::lround(ls.x * kArtScale));
      const int lh = static_cast<int>(std::lround(ls.y * kArtScale));
      if (lw <= 0 || lh <= 0 || lw > 4096 || lh > 4096) continue;
      nlohmann::json recipeJson = layer;
      recipeJson.erase("at");
      recipeJson.erase("size");
      engine::SpriteRecipe recipe;
      std::string warnings;
      if (!engine::ParseSpriteRecipe(recipeJson, recipe, warnings)) {
        std::string line = "[CityArt] a layer of " + name;
        line += " does not parse: ";
        line += warnings;
        engine::Log::Warning(line);
        continue;
      }
      recipe.width = lw;
      recipe.height = lh;
      recipe.radius *= kArtScale;
      recipe.outlineWidth *= kArtScale;
      recipe.inset *= kArtScale;
      recipe.stripeWidth *= kArtScale;
      SDL_Surface* s = engine::RasteriseRecipe(recipe);
      if (!s) continue;
      if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
      // Layer's bottom-left corner in picture pixels (bottom-left origin).
      const int x0 = static_cast<int>(std::lround((at.x - ls.x / 2) * kArtScale));
      const int y0 = static_cast<int>(std::lround((at.y - ls.y / 2) * kArtScale));
      for (int ly = 0; ly < s->h; ++ly) {
        const int py = y0 + (s->h - 1 - ly);
        if (py < 0 || py >= h) continue;
        for (int lx = 0; lx < s->w; ++lx) {
          const int px = x0 + lx;
          if (px < 0 || px >= w) continue;
          BlendOver(pixels[static_cast<size_t>(py) * w + px], SurfacePixel(s, lx, ly));
        }
      }
      if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
      SDL_FreeSurface(s);
    }
  }
  engine::Texture2D tex(w, h);
  tex.SetPixels32(pixels);
  tex.Apply();
  engine::Sprite sprite = engine::Sprite::Create(tex, {0, 0, static_cast<float>(w), static_cast<float>(h)},
                                                 PivotOf(picture), 100.0f * kArtScale, name);
  return static_cast<bool>(sprite);
}

}  // namespace oak
