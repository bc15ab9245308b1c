#pragma once
// The editor's palette families, their items (each item's name is its palette key) and the
// picture of every key: an atlas sprite where the game has one, else a tinted tile with the key
// written on it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace oak {

enum class MenuType : int { Drop = 0, Slot = 1, Direction = 2, Block = 3, Obstacle = 4, Mode = 5, Collect = 6 };

struct EditorSprite {
  std::string key;
  std::string atlas;  // sprite of the game's atlas; "white" for a plain tile
  engine::Color color{1, 1, 1, 1};
  std::string label;  // written over the tile; empty for atlas pictures
  std::string name;   // the sprite's own name (the straight ribbons are "H" and "V", the yarn "yarn")
};

// The picture of a palette key; none for a key without one.
const EditorSprite* FindEditorSprite(std::string_view key);
// The items of a palette family, in palette order.
const std::vector<std::string>& PaletteItems(MenuType family);
const char* MenuTypeName(MenuType family);

}  // namespace oak
