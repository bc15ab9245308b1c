#pragma once
// Sorting layers: named bands of world drawing, drawn in their list order (a later layer is
// drawn over an earlier one); within a layer renderers draw by sorting order, then creation.
// Ids are stable handles that do not change when layers are added; "Default" is id 0 and first,
// "GameEffect" comes after it. Other layers are appended at start-up with Add.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayer {
 public:
  // Id of a layer by name. An unknown name gives the "Default" id 0, as renderers fall back to
  // it; use Exists to tell.
  static int NameToID(std::string_view name);
  static bool Exists(std::string_view name);
  // Name of an id; empty for an unknown id.
  static const std::string& IDToName(int id);
  // Position in the drawing order (0 for the first layer); 0 for an unknown id.
  static int GetLayerValueFromID(int id);
  static bool IsValid(int id);
  // Appends a layer (drawn over all existing ones) and returns its id; an existing name
  // returns its id unchanged.
  static int Add(std::string_view name);
  // Names in drawing order.
  static std::vector<std::string> Names();

  static constexpr int kDefaultID = 0;
};

}  // namespace engine
