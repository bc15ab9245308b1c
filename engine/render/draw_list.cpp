/*
 * Keeps the process-wide list of draw sources as plain pointers, in order of registration and
 * without duplicates.
 */
#include "engine/render/draw_list.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<DrawSource*>& Sources() {
  static std::vector<DrawSource*> sources;
  return sources;
}
}  // namespace

// The list does not own its sources, so each must leave it before its memory goes.
DrawSource::~DrawSource() { Unregister(this); }

void DrawSource::Register(DrawSource* source) {
  auto& s = Sources();
  if (std::find(s.begin(), s.end(), source) == s.end()) s.push_back(source);
}

void DrawSource::Unregister(DrawSource* source) {
  auto& s = Sources();
  s.erase(std::remove(s.begin(), s.end(), source), s.end());
}

const std::vector<DrawSource*>& DrawSource::All() { return Sources(); }

}  // namespace engine
