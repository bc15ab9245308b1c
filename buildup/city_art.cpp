/*
 * Turns a JSON picture description into a sprite the atlas can hand out by name. Build checks the
 * size and leaves a deferred job with the atlas; that job runs Rasterise, which draws the layers
 * in list order into one pixel buffer, BlendOver merging each visible pixel, and then makes the
 * sprite from a texture. Build and Rasterise compute the pixel size with the same formula, so a
 * change to one must be made in the other.
 */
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

// A value that is absent, not an array of two, or not numeric yields the fallback, so the get
// calls cannot throw on a wrong type.
engine::Vector2 ReadVec(const nlohmann::json& j, const char* key, engine::Vector2 fallback) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

}  // namespace

void CityArt::BlendOver(engine::Color32& dst, engine::Color32 src) {
  if (src.a == 0) return;
  if (src.a == 255 || dst.a == 0) {
    dst = src;
    return;
  }
  // Source over destination in whole numbers: with alphas A and D out of 255 the result's alpha
  // is (255 A + D (255 - A)) / 255 and each colour the alpha-weighted mean, rounded half up.
  const uint32_t a = src.a, d = dst.a;
  // Here a is at least 1, so den is never zero. Example: red 255 at alpha 128 over opaque red 0
  // gives ws 32640, wd 32385 and den 65025, so red becomes 128 and alpha 255.
  const uint32_t ws = a * 255, wd = d * (255 - a), den = ws + wd;
  auto mix = [&](uint32_t sc, uint32_t dc) {
    return static_cast<uint8_t>((2 * (sc * ws + dc * wd) + den) / (2 * den));
  };
  dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), static_cast<uint8_t>((2 * den + 255) / 510)};
}

namespace {}  // namespace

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
  // The name alone decides: a second picture under a registered name is not looked at.
  if (atlas.Has(name)) return true;
  const engine::Vector2 size = SizeOf(picture);
  const int w = static_cast<int>(std::ceil(size.x * kArtScale));
  const int h = static_cast<int>(std::ceil(size.y * kArtScale));
  // The limit applies to pixels after scaling, so at scale 0.5 a side may reach 8192 city units.
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) {
    engine::Log::Warning("[CityArt] picture " + name + " has no usable size");
    return false;
  }
  // Drawn when first shown: a city has three looks of every object and shows one.
  atlas.RegisterDeferred(name, [name, picture] { Rasterise(name, picture); });
  return true;
}

void CityArt::Rasterise(const std::string& name, const nlohmann::json& picture) {
  const engine::Vector2 size = SizeOf(picture);
  const int w = static_cast<int>(std::ceil(size.x * kArtScale));
  const int h = static_cast<int>(std::ceil(size.y * kArtScale));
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
      // Position and size are this class's own keys, so they are taken out and the recipe parser
      // gets the rest.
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
      // Recipe lengths are in city units like the layer's size and must shrink with it, or corners
      // and outlines would look twice as thick.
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
        // Surface rows run from the top and picture rows from the bottom, so the layer's last row
        // lands on y0.
        const int py = y0 + (s->h - 1 - ly);
        if (py < 0 || py >= h) continue;
        // RGBA32 keeps its bytes in that order on every machine.
        const auto* src = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(ly) * s->pitch;
        engine::Color32* dst = pixels.data() + static_cast<size_t>(py) * w;
        // Clips the layer to the picture: with x0 = -3 drawing starts at layer column 3, which
        // lands on picture column 0.
        const int from = std::max(0, -x0), to = std::min(s->w, w - x0);
        for (int lx = from; lx < to; ++lx) {
          const uint8_t* q = src + static_cast<ptrdiff_t>(lx) * 4;
          if (q[3] == 0) continue;
          BlendOver(dst[x0 + lx], {q[0], q[1], q[2], q[3]});
        }
      }
      if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
      SDL_FreeSurface(s);
    }
  }
  engine::Texture2D tex(w, h);
  tex.SetPixels32(pixels);
  tex.Apply();
  // Pixels per unit shrink along with the pixels: 200 city units become 100 pixels at 50 per unit,
  // 2 units, the same as at full scale.
  engine::Sprite::Create(tex, {0, 0, static_cast<float>(w), static_cast<float>(h)}, PivotOf(picture),
                         100.0f * kArtScale, name);
}

}  // namespace oak
