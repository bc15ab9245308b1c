#pragma once
// The table behind each spawn-name class: kind number -> name of a pooled object, filled once
// when first used, and the spawn of a kind from the table's pool. Per-colour kinds are rows of
// six consecutive kinds written red first; a colour outside the row gives none, never the
// object of a neighbouring kind.
#include <array>
#include <string>
#include <string_view>

#include "data/game_enums.h"

namespace engine {
class GameObject;
class Pool;
}  // namespace engine

namespace oak {

// Where a table's objects come from and how its log lines name them.
struct SpawnTableInfo {
  const char* kind;            // "block kind"
  const char* nothing;         // "nothing is made"
  engine::Pool* (*pool)();     // the table's pool, none when it is not there
  bool reportMissing = false;  // log once per kind a name the pool cannot make
};

namespace spawn_table {
// The object of `name` from the table's pool, or none; `reported` keeps the once-per-kind log.
engine::GameObject* Spawn(const SpawnTableInfo& info, int type, const std::string& name, bool& reported);
void ReportBadColour(const SpawnTableInfo& info, int red, int colour);
}  // namespace spawn_table

template <typename Kind, int Count>
class SpawnTable {
 public:
  static constexpr int kCount = Count;
  using Colours = std::array<const char*, kChipColourCount>;

  explicit SpawnTable(const SpawnTableInfo& info) : info_(info) {}

  // The name of a kind, the empty text for a kind without one or outside the table.
  const std::string& Get(int type) const {
    static const std::string kEmpty;
    return InTable(type) ? names_[type] : kEmpty;
  }
  // Adds or replaces the name of a kind; kinds outside the table are ignored.
  void Set(int type, std::string_view name) {
    if (!InTable(type)) return;
    names_[type] = name;
    reported_[type] = false;
  }
  void Set(Kind type, std::string_view name) { Set(static_cast<int>(type), name); }
  // Names the six kinds from `red` on: prefix + the colour's word.
  void SetColours(Kind red, std::string_view prefix, const Colours& words) {
    for (int k = 0; k < kChipColourCount; ++k) Set(ForColour(red, k), std::string(prefix) + words[k]);
  }

  // An active object of that kind from the table's pool, or none. Use it within the call.
  engine::GameObject* Spawn(int type) {
    bool outside = true;  // a kind outside the table has no name to report
    return spawn_table::Spawn(info_, type, Get(type), InTable(type) ? reported_[type] : outside);
  }
  engine::GameObject* Spawn(Kind type) { return Spawn(static_cast<int>(type)); }
  engine::GameObject* SpawnColour(Kind red, int colour) {
    if (!IsChipColour(colour)) {
      spawn_table::ReportBadColour(info_, static_cast<int>(red), colour);
      return nullptr;
    }
    return Spawn(ForColour(red, colour));
  }

 private:
  static constexpr bool InTable(int type) { return type >= 0 && type < Count; }

  SpawnTableInfo info_;
  std::array<std::string, Count> names_{};
  std::array<bool, Count> reported_{};
};

}  // namespace oak
