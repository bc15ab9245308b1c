#pragma once
// Fixed sizes of a level and its boards.

namespace oak {

inline constexpr int kMaxWidth = 9;   // board columns
inline constexpr int kMaxHeight = 9;  // board rows
inline constexpr int kMaxCells = kMaxWidth * kMaxHeight;
inline constexpr int kMaxBlockColor = 6;     // chip colours, length of the colour weights
inline constexpr int kMaxCollect = 4;        // collect goals per level
inline constexpr int kMaxDropList = 7;       // entries of a fixed drop sequence
inline constexpr int kMaxDropProbList = 27;  // entries of a special-drop table
inline constexpr int kMaxKindOfBringDown = 3;
// Largest goal count (either sign) a level may ask for: far above any level, and small enough that
// the level's sums of goal counts can never overflow.
inline constexpr int kMaxGoalCount = 99'999;

inline constexpr bool InBoard(int x, int y) { return x >= 0 && x < kMaxWidth && y >= 0 && y < kMaxHeight; }

}  // namespace oak
