/*
 * Translates between the short tokens of level texts and the enumerations for pieces, blocks,
 * goals and power-ups. Piece tokens are matched by their characters, while block tokens are split
 * at dots and resolved through the BlockRun tables, which do the bounds checks and the arithmetic
 * in both directions. Goal tokens have a lookup table of their own, because the same text can mean
 * something else there. The functions share no mutable state and can be called in any order.
 */
#include "data/level_tokens.h"

#include <string>
#include <vector>

#include "data/level_text_util.h"

namespace oak {
namespace lt = leveltext;

ChipType GetChipTypeFromString(std::string_view s) {
  // The whole-token matches come first because the N0 forms carry the digit 0, which the colour
  // check below would turn down.
  if (s == "E") return ChipType::Empty;
  if (s == "N0D") return ChipType::BringDown;
  if (s == "N0W") return ChipType::RainbowBomb;
  if (s == "N0R") return ChipType::ChamelonChip;
  if (s == "N0O") return ChipType::OreoCracker;
  // What remains is 'N', a digit from 1 to 6 and an optional kind letter: "N3" is a SimpleChip,
  // "N3H" an HBomb, and "N7" gives None.
  if (s.size() < 2 || s.size() > 3 || s[0] != 'N') return ChipType::None;
  int c = lt::Digit(s[1]);
  if (c < 1 || c > 6) return ChipType::None;
  if (s.size() == 2) return ChipType::SimpleChip;
  switch (s[2]) {
    case 'B': return ChipType::SimpleBomb;
    case 'H': return ChipType::HBomb;
    case 'V': return ChipType::VBomb;
    case 'C': return ChipType::Chip2x2;
    default: return ChipType::None;
  }
}

// Returns the digit as written, neither shifted to start at 0 nor checked against the colour
// range: "N3B" gives 3 and "N0D" gives 0. Text without a digit after 'N' also gives 0, so 0 does
// not prove that the token was valid.
int GetChipColorFromString(std::string_view s) {
  if (s.size() >= 2 && s[0] == 'N') {
    int d = lt::Digit(s[1]);
    return d < 0 ? 0 : d;
  }
  return 0;
}

// Writes id unchanged, so it must use the token numbering that GetChipColorFromString returns.
// Types with a fixed token ignore id. Types without a case, CrossBomb among them, come out like a
// SimpleChip, for example "N3", and read back as one.
std::string GetChipJsonFormat(ChipType type, int id) {
  std::string n = "N" + std::to_string(id);
  switch (type) {
    case ChipType::Empty: return "E";
    case ChipType::None: return "0";
    case ChipType::BringDown: return "N0D";
    case ChipType::RainbowBomb: return "N0W";
    case ChipType::ChamelonChip: return "N0R";
    case ChipType::OreoCracker: return "N0O";
    case ChipType::SimpleBomb: return n + "B";
    case ChipType::HBomb: return n + "H";
    case ChipType::VBomb: return n + "V";
    case ChipType::Chip2x2: return n + "C";
    default: return n;
  }
}

namespace {
// Number of a "letter + digits" piece such as "H2"; -1 when unreadable.
int LetterNumber(std::string_view piece) {
  if (piece.size() < 2) return -1;
  return lt::ParseIntOr(piece.substr(1), -1);
}
}  // namespace

// The first piece selects a block or a run, and later pieces give the group and level within it.
// For "O11.2.H3" the group is 1 and the level 3, so At computes 51 + 1 * 3 + 3 - 1 = 56,
// SpriteDrink_2_HP3. Unreadable or out-of-range numbers give None with *known left false; known
// itself may be null.
IBlockType GetBlockTypeFromString(std::string_view s, bool* known) {
  if (known) *known = false;
  std::vector<std::string_view> p = lt::Split(s, '.');
  std::string_view head = p[0];
  auto ok = [&](IBlockType t) {
    if (known) *known = true;
    return t;
  };
  // Missing and unreadable pieces both become -1, which At refuses as a group and as a level, so
  // the branches below need no checks of their own.
  auto number = [&](size_t i) { return i < p.size() ? lt::ParseIntOr(p[i], -1) : -1; };
  auto fromOne = [](int n) { return n > 0 ? n - 1 : -1; };

  // Only the first piece is compared for these blocks, so any pieces after it are ignored.
  if (head == "O1") return ok(IBlockType::ChocolateJail);
  if (head == "O4") return ok(IBlockType::Crow);
  if (head == "O5") return ok(IBlockType::RescueFriend);
  if (head == "O6") return ok(IBlockType::PastryBag);
  if (head == "O7") return ok(IBlockType::MagicalCrow);
  if (head == "O9") return ok(IBlockType::GreenSlime);
  if (head == "O10") return ok(IBlockType::MilkCarton);
  if (head == "O12") return ok(IBlockType::Pocket);
  // The numbers of the tokens count from 1 (colours, hit points, bomb kinds), the number
  // chocolate's from 0 (the plain one).
  IBlockType found = IBlockType::None;
  if (head == "O2") {
    found = kCrunkyRun.At(0, number(1));
  } else if (head == "O3") {
    found = kCandyFactoryRun.At(fromOne(number(1)));
  } else if (head == "O13") {
    // The number is required here: a bare "O13" gives None, although the goal table below accepts
    // it.
    found = kNumberChocolateRun.At(number(1));
  } else if (head == "O11") {
    int h = p.size() > 2 && lt::StartsWith(p[2], "H") ? LetterNumber(p[2]) : -1;
    found = kSpriteDrinkRun.At(fromOne(number(1)), h);
  } else if (head == "O8" && p.size() >= 2) {
    // Only the digits count at this point; the letter before them matters just for the treasure
    // grades.
    int h = LetterNumber(p[1]);
    std::string_view third = p.size() > 2 ? p[2] : std::string_view();
    if (third == "C1") {
      found = kDiggingCandyRun.At(0, h);
    } else if (third == "B1" || third == "B2" || third == "B3") {
      // "B2" becomes group 1, so "O8.H3.B2" gives 27 + 1 * 3 + 3 - 1 = 32, Digging_HP3_Bomb2.
      found = kDiggingBombRun.At(third[1] - '1', h);
    } else if (lt::StartsWith(third, "T1")) {
      // The grade letter stands before the hit points: G1, S2, B3 and so on.
      found = kDiggingTreasureRun.At(p[1][0] == 'G' ? 0 : p[1][0] == 'S' ? 1 : 2, h);
    } else {
      found = kDiggingRun.At(0, h);
    }
  }
  // Bypassing ok() for None keeps *known false, which lets the caller tell an unreadable token
  // from a recognised one.
  return found == IBlockType::None ? IBlockType::None : ok(found);
}

// The inverse of GetBlockTypeFromString; a change to a token has to be made in both. The runs do
// not overlap, so the order of the tests below has no effect on the result. Types without a token,
// such as Mouse or GreenSlimeChild, give an empty string.
std::string GetBlockJsonFormat(IBlockType type) {
  auto s = [](int n) { return std::to_string(n); };
  switch (type) {
    case IBlockType::ChocolateJail: return "O1";
    case IBlockType::Crow: return "O4";
    case IBlockType::RescueFriend: return "O5";
    case IBlockType::PastryBag: return "O6";
    case IBlockType::MagicalCrow: return "O7";
    case IBlockType::GreenSlime: return "O9";
    case IBlockType::MilkCarton: return "O10";
    case IBlockType::Pocket: return "O12";
    case IBlockType::NumberChocolate: return "O13.0";
    default: break;
  }
  if (kCrunkyRun.Contains(type)) return "O2." + s(kCrunkyRun.LevelOf(type));
  // Groups count from 0 and these tokens from 1, hence the + 1. The number chocolate on the next
  // line goes without it, because its group 0 is the plain one: NumberChocolate_3 gives "O13.3".
  if (kCandyFactoryRun.Contains(type)) return "O3." + s(kCandyFactoryRun.GroupOf(type) + 1);
  if (kNumberChocolateRun.Contains(type)) return "O13." + s(kNumberChocolateRun.GroupOf(type));
  if (kSpriteDrinkRun.Contains(type)) {
    return "O11." + s(kSpriteDrinkRun.GroupOf(type) + 1) + ".H" + s(kSpriteDrinkRun.LevelOf(type));
  }
  if (kDiggingRun.Contains(type)) return "O8.H" + s(kDiggingRun.LevelOf(type));
  if (kDiggingCandyRun.Contains(type)) return "O8.H" + s(kDiggingCandyRun.LevelOf(type)) + ".C1";
  if (kDiggingBombRun.Contains(type)) {
    return "O8.H" + s(kDiggingBombRun.LevelOf(type)) + ".B" + s(kDiggingBombRun.GroupOf(type) + 1);
  }
  if (kDiggingTreasureRun.Contains(type)) {
    // Groups 0, 1 and 2 pick G, S and B, matching the reader's grade test. Digging_HP2_Treasure_G2
    // has group 1 and level 2 and gives "O8.S2.T1".
    const char grade = "GSB"[kDiggingTreasureRun.GroupOf(type)];
    return std::string("O8.") + grade + s(kDiggingTreasureRun.LevelOf(type)) + ".T1";
  }
  return "";
}

// Matches the whole token exactly, so "O2.4" gives Null although "O2.3" is listed. Crunky, drink
// and number chocolate goals drop the number after the dot. The meanings differ from the board's:
// "N0H" is a goal here but no piece in GetChipTypeFromString, and the digit in "O8.2" is a
// treasure grade, not hit points.
CollectBlockType GetCollectBlockTypeFromString(std::string_view s) {
  using C = CollectBlockType;
  struct Row {
    std::string_view token;
    C type;
  };
  static constexpr Row kRows[] = {
      {"N1", C::NormalRed},
      {"N2", C::NormalOrange},
      {"N3", C::NormalYellow},
      {"N4", C::NormalGreen},
      {"N5", C::NormalBlue},
      {"N6", C::NormalPurple},
      {"RB", C::RescueGingerMan},
      {"N0D", C::BringDown},
      {"B", C::RockCandy},
      {"B1", C::RockCandy},
      {"B2", C::RockCandy},
      {"O4", C::Crow},
      {"O5", C::RescueFriend},
      {"O2", C::Crunky},
      {"O2.1", C::Crunky},
      {"O2.2", C::Crunky},
      {"O2.3", C::Crunky},
      {"O1", C::ChocolateJail},
      {"J", C::Jelly},
      {"N0R", C::Chameleon},
      {"O6", C::PastryBag},
      {"O7", C::MagicalCrow},
      {"N0B", C::MakeSimpleBomb},
      {"N0H", C::MakeHBomb},
      {"N0V", C::MakeVBomb},
      {"N0L", C::MakeCandyChip},
      {"N0W", C::MakeRainbowChip},
      {"O8", C::DiggingCandy},
      {"O8.1", C::DiggingTreasure_G1},
      {"O8.2", C::DiggingTreasure_G2},
      {"O8.3", C::DiggingTreasure_G3},
      {"N0O", C::OreoCracker},
      {"O11", C::CarbonatedDrink},
      {"O11.1", C::CarbonatedDrink},
      {"O11.2", C::CarbonatedDrink},
      {"O11.3", C::CarbonatedDrink},
      {"O11.4", C::CarbonatedDrink},
      {"O11.5", C::CarbonatedDrink},
      {"O11.6", C::CarbonatedDrink},
      {"N0P", C::PocketCandy},
      {"O13", C::NumberChocolate},
      {"O13.0", C::NumberChocolate},
      {"O13.1", C::NumberChocolate},
      {"O13.2", C::NumberChocolate},
      {"O13.3", C::NumberChocolate},
      {"O13.4", C::NumberChocolate},
      {"O13.5", C::NumberChocolate},
      {"O13.6", C::NumberChocolate},
  };
  for (const Row& r : kRows) {
    if (r.token == s) return r.type;
  }
  return C::Null;
}

// A cast would not do, since the two enumerations number the same pieces differently: Chip2x2 is
// 10 as a power-up and 11 as a piece. No power-up means an ordinary SimpleChip, while a power-up
// without a case, such as Plus5Move, gives ChipType::None.
ChipType GetChipTypeFromPower(Powerup p) {
  switch (p) {
    case Powerup::None: return ChipType::SimpleChip;
    case Powerup::SimpleBomb: return ChipType::SimpleBomb;
    case Powerup::RainbowBomb: return ChipType::RainbowBomb;
    case Powerup::ColorHBomb: return ChipType::HBomb;
    case Powerup::ColorVBomb: return ChipType::VBomb;
    case Powerup::Chip2x2: return ChipType::Chip2x2;
    case Powerup::BringDownObject: return ChipType::BringDown;
    case Powerup::Chameleon: return ChipType::ChamelonChip;
    case Powerup::OreoCracker: return ChipType::OreoCracker;
    default: return ChipType::None;
  }
}

// Reverses GetChipTypeFromPower for the eight special pieces both functions list. Powerup::None
// covers everything else, so a SimpleChip and a piece with no matching case look the same to the
// caller.
Powerup ChipTypeToPowerup(ChipType c) {
  switch (c) {
    case ChipType::BringDown: return Powerup::BringDownObject;
    case ChipType::SimpleBomb: return Powerup::SimpleBomb;
    case ChipType::RainbowBomb: return Powerup::RainbowBomb;
    case ChipType::HBomb: return Powerup::ColorHBomb;
    case ChipType::VBomb: return Powerup::ColorVBomb;
    case ChipType::Chip2x2: return Powerup::Chip2x2;
    case ChipType::ChamelonChip: return Powerup::Chameleon;
    case ChipType::OreoCracker: return Powerup::OreoCracker;
    default: return Powerup::None;
  }
}

}  // namespace oak
