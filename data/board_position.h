#pragma once
// A cell coordinate used as a key, and the small insertion-ordered map keyed by it.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace oak {

struct BoardPosition {
  int y = 0;
  int x = 0;

  constexpr BoardPosition() = default;
  constexpr BoardPosition(int x_, int y_) : y(y_), x(x_) {}
  constexpr bool operator==(const BoardPosition&) const = default;
};

// Map from a cell to a value that keeps the order in which cells were added. The board writes
// its generators in that order, so a plain sorted map would change saved texts. A board has at
// most 81 keys, so lookups are linear.
template <class V>
class PositionMap {
 public:
  using Entry = std::pair<BoardPosition, V>;
  using iterator = typename std::vector<Entry>::iterator;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

  iterator find(const BoardPosition& p) {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == p; });
  }
  const_iterator find(const BoardPosition& p) const {
    return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == p; });
  }
  bool contains(const BoardPosition& p) const { return find(p) != end(); }
  V* get(const BoardPosition& p) {
    auto it = find(p);
    return it == end() ? nullptr : &it->second;
  }
  const V* get(const BoardPosition& p) const {
    auto it = find(p);
    return it == end() ? nullptr : &it->second;
  }
  // Adds at the end when absent; returns whether it was added.
  bool insert(const BoardPosition& p, V value) {
    if (contains(p)) return false;
    entries_.emplace_back(p, std::move(value));
    return true;
  }
  // Adds at the end, or replaces the value in place.
  void set(const BoardPosition& p, V value) {
    if (V* v = get(p)) {
      *v = std::move(value);
    } else {
      entries_.emplace_back(p, std::move(value));
    }
  }
  bool erase(const BoardPosition& p) {
    auto it = find(p);
    if (it == end()) return false;
    entries_.erase(it);
    return true;
  }
  // Moves the given keys to the front in the given order; the others keep their order after
  // them. Keys that are absent or repeated are skipped.
  void MoveToFront(const std::vector<BoardPosition>& order) {
    std::vector<Entry> sorted;
    sorted.reserve(entries_.size());
    for (const auto& p : order) {
      auto it = find(p);
      if (it == end()) continue;
      sorted.push_back(std::move(*it));
      entries_.erase(it);
    }
    for (auto& e : entries_) sorted.push_back(std::move(e));
    entries_ = std::move(sorted);
  }

  bool operator==(const PositionMap&) const = default;

 private:
  std::vector<Entry> entries_;
};

}  // namespace oak

template <>
struct std::hash<oak::BoardPosition> {
  size_t operator()(const oak::BoardPosition& p) const noexcept { return std::hash<int>()(p.y + p.x * 9); }
};
