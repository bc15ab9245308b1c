#pragma once
// Sets of board cells that the special pieces and combinations clear, clipped to a board of
// w x h cells, for comparing with the cells a test finds cleared.
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

namespace oaktest {

using Cell = std::pair<int, int>;
using Cells = std::set<Cell>;

inline Cells operator|(Cells a, const Cells& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// Rows y0..y1 (columns x0..x1), whole, as far as the board reaches.
inline Cells Rows(int y0, int y1, int w = 9, int h = 9) {
  Cells c;
  for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y)
    for (int x = 0; x < w; ++x) c.insert({x, y});
  return c;
}
inline Cells Cols(int x0, int x1, int w = 9, int h = 9) {
  Cells c;
  for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x)
    for (int y = 0; y < h; ++y) c.insert({x, y});
  return c;
}
inline Cells Row(int y) { return Rows(y, y); }
inline Cells Column(int x) { return Cols(x, x); }
inline Cells WholeBoard(int w = 9, int h = 9) { return Rows(0, h - 1, w, h); }

// The area bomb's blast: a square of 5 without its corners.
inline Cells Area(int cx, int cy, int w = 9, int h = 9) {
  Cells c;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const int x = cx + dx, y = cy + dy;
      if (!(std::abs(dx) == 2 && std::abs(dy) == 2) && x >= 0 && x < w && y >= 0 && y < h) c.insert({x, y});
    }
  return c;
}

// The double bomb's round blast: 37 cells of a 7 x 7 square.
inline Cells Circle(int cx, int cy, int w = 9, int h = 9) {
  Cells c;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      const bool corner = (std::abs(dy) == 3 && std::abs(dx) > 1) || (std::abs(dy) == 2 && std::abs(dx) == 3);
      const int x = cx + dx, y = cy + dy;
      if (!corner && x >= 0 && x < w && y >= 0 && y < h) c.insert({x, y});
    }
  return c;
}

// The set drawn as the board looks, top row first.
inline std::string Show(const Cells& c, int w = 9, int h = 9) {
  std::string s;
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) s += c.count({x, y}) ? " X" : " .";
    s += "\n";
  }
  return s;
}

}  // namespace oaktest
