/*
 * Builds one lookup table on first use and then only reads it. The Tables constructor does two
 * separate jobs: Tile and Atlas register the picture of a key, and Item appends a key to the list
 * of a family, so the order of the Item calls is the order on screen. FindEditorSprite and
 * PaletteItems hand out pointers and references into that table, which stay valid because nothing
 * changes it after construction.
 */
#include "editor/map_tool_palette.h"

#include <map>
#include <utility>

#include "data/game_enums.h"
#include "data/level_tokens.h"

namespace oak {
namespace {

// Channels come in as 0..255 and leave as 0..1, while alpha is already 0..1: Rgb(255, 202, 40)
// gives about (1, 0.79, 0.16, 1).
constexpr engine::Color Rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

struct Tables {
  // The transparent comparator lets find() take a string_view without building a string.
  std::map<std::string, EditorSprite, std::less<>> sprites;
  // Indexed by the MenuType value, 0 to 6. Drop and Mode receive no items, so their lists stay
  // empty.
  std::vector<std::string> items[7];

  // An empty label or name falls back to the key, so "Eraser" is labelled "Erase" but keeps the
  // name "Eraser". Registering a key again replaces its picture.
  void Tile(const std::string& key, engine::Color c, const std::string& label = "", const std::string& name = "") {
    sprites[key] = {key, "white", c, label.empty() ? key : label, name.empty() ? key : name};
  }
  // The label stays empty, which tells MapToolSlot::Show to write nothing over the picture.
  void Atlas(const std::string& key, const std::string& atlas, engine::Color c = {1, 1, 1, 1}) {
    sprites[key] = {key, atlas, c, "", key};
  }
  void Item(MenuType f, const std::string& key) { items[static_cast<int>(f)].push_back(key); }

  Tables() {
    const engine::Color kMarker = Rgb(255, 202, 40);
    const engine::Color kTool = Rgb(158, 158, 158);
    Tile("Eraser", kTool, "Erase");
    // Slot family.
    Tile("SLOT", Rgb(90, 103, 132), "Slot");
    Atlas("B1", "rock_candy_1");
    Atlas("B2", "rock_candy_2");
    Atlas("J", "jelly_layer");
    Atlas("MK", "milk_layer");
    Tile("Moving", Rgb(66, 165, 245), "Move");
    Tile("Rotation", Rgb(66, 165, 245), "Turn");
    for (const char* k : {"SLOT", "B1", "B2", "J", "MK", "Moving", "Rotation"}) Item(MenuType::Slot, k);
    // Direction family: generators, gates, arrows, bring-down, threads, rails, tunnels, markers.
    Tile("G", Rgb(46, 125, 50), "G");
    Tile("GS", Rgb(142, 36, 170), "GS");
    Tile("GateEnter", Rgb(38, 166, 154), "In");
    Tile("GateExit", Rgb(239, 83, 80), "Out");
    const char* dirs[4][2] = {{"DD", "v"}, {"DR", ">"}, {"DL", "<"}, {"DU", "^"}};
    // Each direction yields two keys: "DD" writes "v" and "DDL" writes "vL" in red.
    // MapToolSlot::ShowArrow forms the locked key by appending the same "L".
    for (auto& d : dirs) {
      Tile(d[0], Rgb(200, 200, 200), d[1]);
      Tile(std::string(d[0]) + "L", Rgb(239, 83, 80), std::string(d[1]) + "L");
    }
    Atlas("BDS", "marker_bringdown_start");
    Atlas("BDE", "marker_bringdown_end");
    // MapToolSlot::SetKnot accepts a ribbon by the names "H" and "V". RBN03 keeps its key as its
    // name and so takes no knot.
    Tile("RBN01", Rgb(236, 64, 122), "-", "H");
    Tile("RBN02", Rgb(236, 64, 122), "|", "V");
    Tile("RBN03", Rgb(236, 64, 122), "L", "RBN03");
    Tile("KNOT.1", Rgb(173, 20, 87), "K1");
    Tile("KNOT.2", Rgb(173, 20, 87), "K2");
    // The lower-case name is the one MapToolSlot::SetClothButton compares with.
    Tile("YARN", Rgb(255, 138, 101), "Yarn", "yarn");
    Tile("CBTN.1", Rgb(121, 85, 72), "C1");
    Tile("CBTN.2", Rgb(121, 85, 72), "C2");
    Atlas("RI1", "slot_bg_rail");
    Atlas("RI2", "slot_bg_rail", Rgb(200, 200, 255));
    Tile("Rail", Rgb(141, 110, 99), "Rail");
    Tile("TN1", Rgb(69, 90, 100), "T1");
    Tile("TN2", Rgb(69, 90, 100), "T2");
    Tile("Tutorial", kMarker, "Tut");
    Tile("Safe", Rgb(102, 187, 106), "Safe");
    for (const char* k :
         {"Eraser", "G",      "GS",     "GateEnter", "GateExit", "DD",    "DR",    "DL",    "DU",       "DDL",
          "DRL",    "DLL",    "DUL",    "BDS",       "BDE",      "RBN01", "RBN02", "RBN03", "KNOT.1",   "KNOT.2",
          "YARN",   "CBTN.1", "CBTN.2", "RI1",       "RI2",      "Rail",  "TN1",   "TN2",   "Tutorial", "Safe"})
      Item(MenuType::Direction, k);
    // Block family: the chips.
    Item(MenuType::Block, "Eraser");
    Tile("N0", Rgb(255, 255, 255, 0.12f), "?");
    Item(MenuType::Block, "N0");
    // Chip keys count from 1 but atlas names from 0: "N1" uses chip_0 and "N6" uses chip_5.
    for (int c = 1; c <= 6; ++c) {
      std::string n = "N" + std::to_string(c);
      Atlas(n, "chip_" + std::to_string(c - 1));
      Item(MenuType::Block, n);
    }
    // The specials as the board draws them: the chip with its bars, ring or 2x2 frame.
    for (const char* suffix : {"H", "V", "B", "C"}) {
      for (int c = 1; c <= 6; ++c) {
        std::string n = "N" + std::to_string(c) + suffix;
        const char lower = static_cast<char>(suffix[0] - 'A' + 'a');
        Atlas(n, "editor_chip_" + std::to_string(c - 1) + "_" + lower);
        Item(MenuType::Block, n);
      }
    }
    const std::pair<const char*, const char*> pieces[] = {{"N0W", "editor_rainbow"},
                                                          {"N0R", "editor_chameleon"},
                                                          {"N0D", "piece_bringdown_bag"},
                                                          {"N0O", "piece_cracker"}};
    for (const auto& [k, sprite] : pieces) {
      Atlas(k, sprite);
      Item(MenuType::Block, k);
    }
    // Obstacle family: walls and every block the level text has a token for.
    Item(MenuType::Obstacle, "Eraser");
    Atlas("WH", "wall_bar", Rgb(255, 224, 130));
    Atlas("WV", "wall_bar", Rgb(255, 224, 130));
    Item(MenuType::Obstacle, "WH");
    Item(MenuType::Obstacle, "WV");
    for (int v = 1; v < kBlockTypeCount; ++v) {
      std::string token = GetBlockJsonFormat(static_cast<IBlockType>(v));
      // Skips values without a token and tokens that already have a picture. The loop must
      // therefore stay below the registrations above, whose pictures it would otherwise replace.
      if (token.empty() || sprites.count(token)) continue;
      Tile(token, Rgb(141, 90, 43), token);
      Item(MenuType::Obstacle, token);
    }
    // Collect family: rescue friends by size name.
    Item(MenuType::Collect, "Eraser");
    Tile("RB", Rgb(255, 183, 77), "RB");
    for (const char* k : {"RB12", "RB21", "RB24", "RB42", "RB36", "RB63", "RB48", "RB84"}) {
      // The label drops the "RB" prefix, so "RB24" shows "24". MapToolSlot::Show reads the same
      // two digits as width and height in cells.
      Tile(k, Rgb(255, 183, 77, 0.85f), std::string(k).substr(2));
      Item(MenuType::Collect, k);
    }
  }
};

// A function-local static is built once, on the first call, so no other static's initialisation
// order matters.
const Tables& T() {
  static const Tables t;
  return t;
}

}  // namespace

const EditorSprite* FindEditorSprite(std::string_view key) {
  auto it = T().sprites.find(key);
  return it == T().sprites.end() ? nullptr : &it->second;
}

// A value outside 0..6 gets the shared empty list, so the returned reference is valid for any
// input.
const std::vector<std::string>& PaletteItems(MenuType family) {
  int i = static_cast<int>(family);
  static const std::vector<std::string> none;
  return i >= 0 && i < 7 ? T().items[i] : none;
}

// These are display words, not enumerator names: Block reads "Chips" and Collect reads "Friends".
const char* MenuTypeName(MenuType family) {
  switch (family) {
    case MenuType::Drop: return "Drop";
    case MenuType::Slot: return "Slot";
    case MenuType::Direction: return "Direction";
    case MenuType::Block: return "Chips";
    case MenuType::Obstacle: return "Obstacle";
    case MenuType::Mode: return "Mode";
    case MenuType::Collect: return "Friends";
  }
  return "?";
}

}  // namespace oak
