#pragma once
// Named object layers (GameObject::layer, 0..31) and masks of them. A camera draws only the
// objects whose layer bit is set in its culling mask. The engine names the usual built-in
// layers; the game adds its own ("UIInGame") once at start-up with Define.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr uint32_t kEverything = 0xFFFFFFFFu;

  // Index of a named layer, -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // Name of a layer index; empty when the index is unnamed or out of range.
  static const std::string& LayerToName(int layer);
  // Mask of the named layers; unknown names add nothing (and are logged).
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  // Gives `name` to the first free index from 8 on (or returns its index if already named).
  // -1 when all 32 are taken.
  static int Define(std::string_view name);
  // Names a specific index, replacing what was there. False for an index out of range.
  static bool Define(std::string_view name, int layer);

  static bool Contains(uint32_t mask, int layer) {
    return layer >= 0 && layer < kLayerCount && (mask & (1u << layer)) != 0;
  }
};

}  // namespace engine
