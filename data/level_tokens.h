#pragma once
// Token tables of the level text: chip tokens, block tokens and collect-goal tokens.
#include <string>
#include <string_view>

#include "data/game_enums.h"

namespace oak {

// "N{c}" SimpleChip, "N{c}B" SimpleBomb, "N{c}H" HBomb, "N{c}V" VBomb, "N{c}C" Chip2x2 (c 1 to 6),
// "N0D" BringDown, "N0W" RainbowBomb, "N0R" ChamelonChip, "N0O" OreoCracker, "E" Empty;
// anything else None.
ChipType GetChipTypeFromString(std::string_view token);
// The second character as a digit when the token starts with "N", else 0.
int GetChipColorFromString(std::string_view token);
// Token of a piece kind with colour digit `id`; kinds without a token of their own write N{id}.
std::string GetChipJsonFormat(ChipType type, int id);

// Block of a token, None for a text that names no block. `known` tells a real None apart from
// an unreadable token.
IBlockType GetBlockTypeFromString(std::string_view token, bool* known = nullptr);
// Token of a block; the empty text for the blocks that have none.
std::string GetBlockJsonFormat(IBlockType type);
inline bool HasBlockToken(IBlockType type) { return !GetBlockJsonFormat(type).empty(); }

// Goal kind of a collect-goal token; Null for an unknown or empty token.
CollectBlockType GetCollectBlockTypeFromString(std::string_view token);

// Special piece <-> piece kind.
ChipType GetChipTypeFromPower(Powerup p);
Powerup ChipTypeToPowerup(ChipType c);

inline bool IsBlockTypeIncludingChip(IBlockType t) {
  return t == IBlockType::ChocolateJail || t == IBlockType::GreenSlimeChild;
}
inline int GetBlockLayerNo(IBlockType t) { return IsBlockTypeIncludingChip(t) ? 2 : 1; }
inline bool IsNumberChocolate(IBlockType t) {
  int v = static_cast<int>(t);
  return v >= static_cast<int>(IBlockType::NumberChocolate) && v <= static_cast<int>(IBlockType::NumberChocolate_6);
}
inline bool IsValidBlockType(int v) { return v >= 0 && v < kBlockTypeCount; }

}  // namespace oak
