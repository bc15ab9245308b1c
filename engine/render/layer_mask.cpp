/*
 * Keeps one process-wide table of 32 layer names and converts between names, indexes and bit
 * masks. An empty string marks a free slot, which both lookup and Define rely on. The table is
 * built on first use, so it is ready even for calls made during static initialisation.
 */
#include "engine/render/layer_mask.h"

#include <array>

#include "engine/core/log.h"

namespace engine {
namespace {
std::array<std::string, LayerMask::kLayerCount>& Names() {
  static std::array<std::string, LayerMask::kLayerCount> names = [] {
    std::array<std::string, LayerMask::kLayerCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // An empty name would otherwise match the first free slot.
  if (name.empty()) return -1;
  auto& n = Names();
  for (int i = 0; i < kLayerCount; ++i) {
    if (n[i] == name) return i;
  }
  return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
  static const std::string empty;
  if (layer < 0 || layer >= kLayerCount) return empty;
  return Names()[layer];
}

uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto name : names) {
    // Layer i becomes bit i: "Default" (0) and "UI" (5) give 1 | 32 = 33.
    int l = NameToLayer(name);
    if (l < 0) {
      Log::Warning("[Layer] no layer named '" + std::string(name) + "'");
      continue;
    }
    mask |= 1u << l;
  }
  return mask;
}

int LayerMask::Define(std::string_view name) {
  if (name.empty()) return -1;
  int existing = NameToLayer(name);
  if (existing >= 0) return existing;
  auto& n = Names();
  // Unnamed slots below 8 are skipped here; they can be named only by giving the index.
  for (int i = 8; i < kLayerCount; ++i) {
    if (n[i].empty()) {
      n[i] = std::string(name);
      return i;
    }
  }
  Log::Error("[Layer] no free layer for '" + std::string(name) + "'");
  return -1;
}

bool LayerMask::Define(std::string_view name, int layer) {
  if (layer < 0 || layer >= kLayerCount) return false;
  Names()[layer] = std::string(name);
  return true;
}

}  // namespace engine
