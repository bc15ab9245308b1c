#pragma once
// The built-in bundle store: each episode's city travels as a JSON bundle in assets/cities
// (ep-001.json, ...) in place of a downloaded asset bundle. A bundle holds the city object of
// the same name: its ground, the site to clear, the blueprint and the objects with their
// pictures (recipe layers, see CityArt), button places and sheet rows.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/game_object.h"

namespace oak {

struct EpisodeBundle {
  EpisodeBundle(std::string bundleName, nlohmann::json cityData)
      : name(std::move(bundleName)), city(std::move(cityData)) {}
  std::string name;
  nlohmann::json city;
};

class EpisodeBundleStore {
 public:
  // The bundle file of that name from the game's own files; none (with a log line) when it is
  // missing or damaged. Names are "ep-" and digits only.
  static std::shared_ptr<EpisodeBundle> LoadBuiltIn(const std::string& bundleName);
  // Whether the game's own files hold that bundle.
  static bool HasBuiltIn(const std::string& bundleName);
  // A bundle read from its text; none (with a log line) when it is not a city.
  static std::shared_ptr<EpisodeBundle> Parse(const std::string& bundleName, std::string_view text);
  // "ep-" and one to nine digits: the only names a bundle may have (they become file names).
  static bool IsBundleName(const std::string& name);
  // A new city object made from the bundle's city (named like the bundle, with an EpisodePrefab),
  // under `parent`; none when the bundle holds no city.
  static engine::GameObject* Instantiate(const EpisodeBundle& bundle, engine::GameObject* parent);
  // Puts the city stage's children in drawing order (their sorting orders, then creation).
  static void SortStage(engine::GameObject* stage);
};

// The drawing order of a child of the city stage.
class CitySortingOrder : public engine::Component {
 public:
  int order = 0;
};

}  // namespace oak
