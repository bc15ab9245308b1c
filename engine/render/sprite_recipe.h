#pragma once
// A procedural sprite: a shape with fill, outline, optional stripes, shine and a text label,
// and pictures drawn from more shapes laid over it, rasterised once with anti-aliased edges.
// Read from assets/sprites.json (format described at the top of that file).
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/sprite.h"

struct SDL_Surface;

namespace engine {

enum class SpriteShape { Box, RoundedBox, Circle, Diamond, Triangle, Hexagon, Star, Ring, Stripes, Heart };

struct SpriteLayer;

struct SpriteRecipe {
  SpriteShape shape = SpriteShape::RoundedBox;
  int width = 100, height = 100;
  float pixelsPerUnit = 100;
  Vector2 pivot{0.5f, 0.5f};
  SpriteBorder border{};
  float inset = 3;  // empty margin so the anti-aliased edge fits
  Color fill{1, 1, 1, 1};
  bool gradient = false;  // fill at the top, fill2 at the bottom
  Color fill2{1, 1, 1, 1};
  Color outline{0, 0, 0, 1};
  float outlineWidth = 0;
  float radius = 12;         // rounded box corners
  int points = 5;            // star arms
  float innerRatio = 0.45f;  // star inner radius / outer radius
  float thickness = 0.3f;    // ring width as a share of the radius
  Color stripe{1, 1, 1, 0.35f};
  float stripeWidth = 10;
  bool shine = false;  // soft highlight at the upper left
  std::string label;   // drawn centred in bold
  Color labelColor{1, 1, 1, 1};
  float labelSize = 0.5f;  // share of the height
  // Drawn over the shape in order, under the label.
  std::vector<SpriteLayer> layers;
};

// One shape of a drawn picture: its own recipe (its size is its box), or another named recipe
// drawn in that box, centred at `at` (pixels from the picture's bottom-left corner).
struct SpriteLayer {
  SpriteRecipe recipe;
  std::string sprite;  // a named recipe instead of `recipe`'s shape
  Vector2 at{0, 0};
};

// Finds the named recipes that layers draw; none for an unknown name.
using RecipeLookup = std::function<const SpriteRecipe*(std::string_view)>;

// Fills `out` from a JSON object; unknown or bad fields are reported in `warnings` and left at
// their defaults. False when the value is not an object or the shape is unknown.
bool ParseSpriteRecipe(const nlohmann::json& value, SpriteRecipe& out, std::string& warnings);
bool ParseSpriteShape(const std::string& name, SpriteShape& out);
// RGBA32 surface of the recipe; null only when out of memory. Layers that name another recipe
// find it through `lookup` (skipped without one).
SDL_Surface* RasteriseRecipe(const SpriteRecipe& recipe, const RecipeLookup& lookup = {});
// The same picture with a distance worked out for every pixel: the plain form RasteriseRecipe's
// row spans must match byte for byte.
SDL_Surface* RasteriseRecipeEveryPixel(const SpriteRecipe& recipe, const RecipeLookup& lookup = {});
// The shape's outline as a polygon in pixels from the bottom-left corner.
void RecipeOutline(const SpriteRecipe& recipe, std::vector<Vector2>& out);
// Magenta square with the name written on it, for names nothing knows.
SDL_Surface* RasterisePlaceholder(const std::string& name);

}  // namespace engine
