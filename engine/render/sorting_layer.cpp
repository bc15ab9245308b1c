/*
 * Keeps the sorting layers in one process-wide list, where position gives the drawing order and
 * the id is a separate, lasting handle. Lookups scan it by name or id; Add appends to the end, so
 * existing positions do not shift.
 */
#include "engine/render/sorting_layer.h"

namespace engine {
namespace {
struct Layer {
  std::string name;
  int id;
};
// Drawing order = position in this list.
std::vector<Layer>& Layers() {
  static std::vector<Layer> layers{{"Default", 0}, {"GameEffect", 1}};
  return layers;
}
int& NextId() {
  static int next = 2;
  return next;
}
}  // namespace

int SortingLayer::NameToID(std::string_view name) {
  for (auto& l : Layers()) {
    if (l.name == name) return l.id;
  }
  return kDefaultID;
}

bool SortingLayer::Exists(std::string_view name) {
  for (auto& l : Layers()) {
    if (l.name == name) return true;
  }
  return false;
}

const std::string& SortingLayer::IDToName(int id) {
  static const std::string empty;
  for (auto& l : Layers()) {
    // The reference points into the list, so an Add that makes it grow can invalidate it; copy the
    // name to keep it.
    if (l.id == id) return l.name;
  }
  return empty;
}

int SortingLayer::GetLayerValueFromID(int id) {
  auto& ls = Layers();
  for (size_t i = 0; i < ls.size(); ++i) {
    if (ls[i].id == id) return static_cast<int>(i);
  }
  return 0;
}

bool SortingLayer::IsValid(int id) {
  for (auto& l : Layers()) {
    if (l.id == id) return true;
  }
  return false;
}

int SortingLayer::Add(std::string_view name) {
  for (auto& l : Layers()) {
    if (l.name == name) return l.id;
  }
  // Ids 0 and 1 belong to the built-in layers, so the first added layer gets 2.
  int id = NextId()++;
  Layers().push_back({std::string(name), id});
  return id;
}

std::vector<std::string> SortingLayer::Names() {
  std::vector<std::string> out;
  for (auto& l : Layers()) out.push_back(l.name);
  return out;
}

}  // namespace engine
