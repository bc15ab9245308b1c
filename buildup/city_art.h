#pragma once
// The city's pictures, drawn from recipe layers: a picture is a size, a pivot and a list of
// sprite recipes (the atlas's shapes) each placed at a centre and size in city units. It is
// rasterised once at half the city's resolution into a run-time texture and registered in the
// atlas under its name, so images show it by name like any other sprite.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/math.h"

namespace oak {

class CityArt {
 public:
  // Texture pixels per city unit.
  static constexpr float kArtScale = 0.5f;

  // Registers the picture under `name` unless the atlas has it already; false (with a log line)
  // for a picture without a usable size. It is rasterised when the name is first resolved.
  // Layers that do not parse are left out.
  static bool Build(const std::string& name, const nlohmann::json& picture);
  // The picture's size in city units, {0, 0} when it has none.
  static engine::Vector2 SizeOf(const nlohmann::json& picture);
  static engine::Vector2 PivotOf(const nlohmann::json& picture);

 private:
  static void Rasterise(const std::string& name, const nlohmann::json& picture);

 public:
  // One layer pixel drawn over the picture's (straight alpha), as the layers are put together.
  static void BlendOver(engine::Color32& dst, engine::Color32 src);
};

}  // namespace oak
