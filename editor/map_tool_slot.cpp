/*
 * Holds the content of one editor cell as a key per layer, plus flags and numbers, and keeps a
 * picture for each key under the cell's game object. The setters update the flags and pass a key
 * to Show, which replaces the layer's picture using the palette's sprite table. Generators and
 * number chocolates get their numbers from MapToolManager, which may be absent. While IsNull is
 * set, placing setters such as SetChip, SetObs and SetGenerator do nothing.
 */
#include "editor/map_tool_slot.h"

#include "data/level_tokens.h"
#include "editor/map_tool_manager.h"
#include "editor/map_tool_palette.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "shell/ui_style.h"

namespace oak {
namespace {

// ShowArrow indexes this with the integer value of dropDirection, so the order must match that
// enum.
constexpr const char* kArrowKeys[4] = {"DD", "DR", "DL", "DU"};

// Position and size in canvas units, where 50 units are one cell and y grows upwards.
struct Placement {
  engine::Vector2 offset{0, 0};
  engine::Vector2 size{45, 45};  // 0.9 of a cell
};

// Layers not listed fill the cell's middle. Walls straddle an edge: WallH is centred at y = 25
// with height 8, so it spans 21 to 29 around the cell's top edge at 25.
Placement PlacementOf(MapToolSlot::Layer layer) {
  using L = MapToolSlot::Layer;
  switch (layer) {
    case L::BackTile: return {{0, 0}, {50, 50}};
    case L::DropDirection: return {{16, -16}, {16, 16}};
    case L::RailNext: return {{0, -34}, {50, 14}};
    case L::RoadGate: return {{0, 32}, {37, 37}};
    case L::Generator: return {{-32, 32}, {37, 37}};
    case L::BringDown: return {{32, 32}, {37, 37}};
    case L::Tutorial: return {{32, -32}, {37, 37}};
    case L::SafeObs: return {{-32, -32}, {37, 37}};
    case L::WallH: return {{0, 25}, {50, 8}};
    case L::WallV: return {{25, 0}, {8, 50}};
    case L::RescueFriend: return {{-50, 50}, {45, 45}};
    default: return {};
  }
}

}  // namespace

// Ids are one above the array index, 1 to 6, which leaves 0 for a name that is not a chip colour.
int MapToolSlot::GetChipIdByColorName(std::string_view name) {
  for (int i = 0; i < 6; ++i)
    if (name == chipColors[i]) return i + 1;
  return 0;
}

MapToolSlot::MapToolSlot(BoardPosition pos, engine::GameObject* cellObject)
    : boardPosition(pos), objParent(cellObject) {
  Reset();
}

// The first filled layer wins, in the order mid, front, back. If all three are empty, the empty
// back key is returned, so callers test the result with empty(). The reference points into keys_
// and follows later changes.
const std::string& MapToolSlot::ShownObstacle() const {
  if (Has(ObstacleMid)) return keys_[ObstacleMid];
  if (Has(ObstacleFront)) return keys_[ObstacleFront];
  return keys_[ObstacleBack];
}

std::string MapToolSlot::Describe() const {
  std::string out;
  for (int i = 0; i < kLayerCount; ++i) {
    // The arrow is left out because it describes the cell's direction, not something placed in it.
    if (keys_[i].empty() || i == DropDirection) continue;
    if (!out.empty()) out += ' ';
    out += keys_[i];
  }
  return out;
}

// Every picture is made here. An empty key just clears the layer.
void MapToolSlot::Show(Layer layer, const std::string& key) {
  if (engine::GameObject* old = pictures_[layer].Get()) engine::GameObject::Destroy(old);
  pictures_[layer].Reset();
  // The key is stored before the parent is looked up, so the cell's data stays correct even when
  // there is no object to draw on.
  keys_[layer] = key;
  if (key.empty()) return;
  engine::GameObject* parent = objParent.Get();
  if (!parent) return;
  // Layer pictures carry the sprite of their key; the rail-next text is plain writing.
  Placement p = PlacementOf(layer);
  // "RB24" is 2 wide and 4 high: the size becomes 94 x 194, leaving a small margin, and the offset
  // (25, -75) moves the centre so that the area starts at this cell.
  if (layer == RescueFriend && key.size() == 4) {
    // The friend covers its area, which runs right and down from the cell.
    int w = key[2] - '0', h = key[3] - '0';
    p.size = {w * 50.0f - 6, h * 50.0f - 6};
    p.offset = {(w - 1) * 25.0f, -(h - 1) * 25.0f};
  }
  engine::GameObject* go = ui::MakeRect(parent, std::string("L") + std::to_string(layer), p.size, p.offset);
  pictures_[layer] = go;
  // Numbered markers take the picture of their kind ("G12" is a drop generator).
  std::string spriteKey = key;
  // "GS" has to be tested first, because "GS3" also starts with "G".
  if (layer == Generator) spriteKey = key.starts_with("GS") ? "GS" : "G";
  const EditorSprite* sprite = FindEditorSprite(spriteKey);
  if (layer == RailNext) {
    engine::Text* t = ui::MakeText(go, "Text", key, ui::TextRole::Small, p.size);
    t->SetFontSize(12);
    t->SetColor(ui::palette::kTextLight);
    t->SetRaycastTarget(false);
  } else {
    auto* img = go->Add<engine::Image>();
    img->SetRaycastTarget(false);
    // A key without a palette entry still shows, as a half-transparent magenta tile with the key
    // written on it.
    img->SetSprite(sprite ? sprite->atlas : ui::sprite::kWhite);
    engine::Color c = sprite ? sprite->color : engine::Color{1, 0, 1, 0.5f};
    // The arrow is a faint corner mark: only its writing shows.
    if (layer == DropDirection) c.a = 0;
    img->SetColor(c);
    std::string label = sprite ? sprite->label : key;
    // The shared sprite's label is only "G" or "GS", so the full key is written instead to show
    // the number.
    if (layer == Generator) label = key;
    if (!label.empty()) {
      engine::Text* t = ui::MakeText(go, "Text", label, ui::TextRole::Small, p.size);
      t->SetFontSize(layer == DropDirection ? 14 : 13);
      engine::Color ink = ui::palette::kTextOutline;
      if (layer == DropDirection) ink = isDropLock ? engine::Color{1, 0.2f, 0.2f, 1} : engine::Color{1, 1, 1, 0.6f};
      t->SetColor(ink);
      t->SetRaycastTarget(false);
    }
  }
  // A new picture starts out active, so it must take over the layer's current visibility, or a
  // friend placed while the layer is hidden would appear.
  if (layer == RescueFriend) go->SetActive(rescueLayerShown);
  // Markers, walls and friends reach past the cell: drawn above every cell, so the cells drawn
  // after this one do not cover them.
  switch (layer) {
    case RailNext:
    case RoadGate:
    case Generator:
    case BringDown:
    case Tutorial:
    case SafeObs:
    case WallH:
    case WallV:
    case RescueFriend: {
      auto* canvas = go->Add<engine::Canvas>();
      canvas->SetOverrideSorting(true);
      // Friends cover several cells and stay one step below the markers and walls, which remain
      // readable on top of them.
      canvas->SetSortingOrder(layer == RescueFriend ? 1 : 2);
      break;
    }
    default: break;
  }
  // Drawing order: pictures follow their layers whatever order they were made in.
  int index = 0;
  // Later siblings are drawn on top, and a new picture starts as the last one. Renumbering by
  // layer restores the order; the index advances only for layers that have a picture, so there are
  // no gaps.
  for (int i = 0; i < kLayerCount; ++i) {
    if (engine::GameObject* pic = pictures_[i].Get()) pic->transform()->SetSiblingIndex(index++);
  }
}

// Returns whether the layer is filled afterwards. An occupied layer is only cleared, even when the
// new key differs, so replacing takes two presses.
bool MapToolSlot::Toggle(Layer layer, const std::string& key) {
  if (IsNull) return false;
  if (Has(layer)) {
    Remove(layer);
    return false;
  }
  Show(layer, key);
  return true;
}

void MapToolSlot::ShowArrow() {
  // The mask keeps the index within the four keys. Index 1 gives "DR", or "DRL" when locked.
  std::string key = kArrowKeys[static_cast<int>(dropDirection) & 3];
  if (isDropLock) key += "L";
  Show(DropDirection, directionLayerShown && !IsNull ? key : "");
}

// Returns the cell to its starting state. The manager is not called from here, so its numbering
// lists are for the caller to handle.
void MapToolSlot::Reset() {
  // The namespace prefix is needed because plain DropDirection means the layer inside this class.
  dropDirection = oak::DropDirection::Down;
  isDropLock = false;
  isGenerator = isGeneratorSpecial = false;
  generatorIndex = generatorSpecialIndex = 0;
  isNumberChocolate = false;
  numberChocolateIndex = 0;
  isBringDownStart = isBringDownEnd = false;
  isRail = false;
  railNextX = railNextY = -1;
  IsNull = false;
  chipType = ChipType::None;
  chipID = 0;
  iBlockType = IBlockType::None;
  obsLayerNo = 0;
  for (int i = 0; i < kLayerCount; ++i) Remove(static_cast<Layer>(i));
  // Comes last because the arrow depends on the direction, the lock and IsNull, all set above.
  ShowArrow();
}

// A null cell is dimmed and emptied. Turning it back restores the arrow but not the content that
// was removed.
void MapToolSlot::SetNull(bool isNull) {
  IsNull = isNull;
  if (engine::GameObject* cell = objParent.Get()) {
    if (auto* img = cell->Get<engine::Image>()) {
      engine::Color c = img->color();
      c.a = isNull ? 0.15f : 1.0f;
      img->SetColor(c);
    }
  }
  if (isNull) {
    RemoveAllObject();
    // RemoveAllObject spares the arrow, so it is taken off separately.
    Remove(DropDirection);
  } else {
    ShowArrow();
  }
}

void MapToolSlot::SetChip(ChipType type, int colour) {
  if (IsNull) return;
  // Skips rebuilding the picture when nothing changes. The Has test matters: the same chip is
  // drawn again if its picture was removed.
  if (type == chipType && colour == chipID && Has(Chip)) return;
  // Colour -1 on a simple chip means the cell is deliberately empty, unlike colour 0, which
  // NewSetChip shows as a random chip.
  if (type == ChipType::SimpleChip && colour == -1) type = ChipType::Empty;
  chipType = type;
  chipID = colour;
  NewSetChip();
}

// Draws the chip from chipType and chipID, which must be set first, and drops any recorded block.
void MapToolSlot::NewSetChip() {
  iBlockType = IBlockType::None;
  if (chipType == ChipType::None || (chipType == ChipType::SimpleChip && chipID <= 0) || chipType == ChipType::Empty) {
    // A random chip still shows as "?" so the designer sees the cell is filled at start.
    Show(Chip, chipType == ChipType::SimpleChip && chipID == 0 ? "N0" : "");
    return;
  }
  Show(Chip, GetChipJsonFormat(chipType, chipID));
}

void MapToolSlot::SetEraseChip() {
  chipType = ChipType::None;
  chipID = 0;
  Remove(Chip);
}

// Records the data without drawing. A block and a chip exclude each other, so a real block resets
// the chip type.
void MapToolSlot::SetBlock(ChipType type, int colour, IBlockType block) {
  chipType = type;
  chipID = colour;
  iBlockType = block;
  if (block != IBlockType::None) chipType = ChipType::None;
}

MapToolSlot::Layer MapToolSlot::ObstacleLayer() const {
  switch (obsLayerNo) {
    case 1: return ObstacleMid;
    case 2: return ObstacleFront;
    default: return ObstacleBack;
  }
}

// Places an obstacle only on a cell that has none. Pressing with the one already shown leaves it
// in place.
void MapToolSlot::SetObs(IBlockType block) {
  if (IsNull) return;
  std::string token = GetBlockJsonFormat(block);
  // This reference changes as soon as RemoveObs clears the layers, so it must not be read after
  // that call.
  const std::string& shown = ShownObstacle();
  if (!shown.empty()) {
    // Another obstacle is only taken off: the next press places the new one.
    if (shown != token) RemoveObs();
    return;
  }
  if (token.empty()) return;
  // Must be set before ObstacleLayer is called, which picks the layer from it.
  obsLayerNo = GetBlockLayerNo(block);
  Show(ObstacleLayer(), token);
  // A mid-layer obstacle takes the chip's place, while front and back obstacles leave the chip
  // alone.
  if (obsLayerNo == 1) SetEraseChip();
  if (IsNumberChocolate(block)) {
    isNumberChocolate = true;
    if (MapToolManager* m = MapToolManager::Existing()) SetNumberChocolateIndex(m->AddNumberChocolateInOrder(*this));
  }
}

void MapToolSlot::RemoveObs() {
  if (ShownObstacle().empty()) return;
  Remove(ObstacleBack);
  Remove(ObstacleMid);
  Remove(ObstacleFront);
  MapToolManager* m = MapToolManager::Existing();
  if (m) {
    if (MapBoardData* b = m->Board()) b->SetBlock(boardPosition.x, boardPosition.y, IBlockType::None);
    // Called before the flag and the index are reset, so the manager still sees the cell as it was
    // numbered.
    if (isNumberChocolate) m->DeleteNumberChocolateInOrder(*this);
  }
  isNumberChocolate = false;
  numberChocolateIndex = 0;
}

// A different level replaces the old one at once, unlike Toggle: level 2 over "B1" simply shows
// "B2".
void MapToolSlot::SetRockCandyTile(int level) {
  if (IsNull) return;
  Show(BackTile, "B" + std::to_string(level));
}

// Repeating the call keeps the tile; it does not toggle it.
void MapToolSlot::SetJellyTile() {
  if (!IsNull && !Has(JellyTile)) Show(JellyTile, "J");
}

void MapToolSlot::SetMilkTile() {
  if (!IsNull && !Has(MilkTile)) Show(MilkTile, "MK");
}

// Returns true for both placing and removing, and false only on a null cell. Start and end share
// one layer, so choosing the other kind replaces the marker directly.
bool MapToolSlot::SetBringDown(bool isStart) {
  if (IsNull) return false;
  const char* key = isStart ? "BDS" : "BDE";
  if (Shown(BringDown) == key) {
    Remove(BringDown);
    isBringDownStart = isBringDownEnd = false;
    return true;
  }
  Show(BringDown, key);
  isBringDownStart = isStart;
  isBringDownEnd = !isStart;
  return true;
}

// Returns true only if a knot was placed. An existing knot is removed without looking at the
// ribbon.
bool MapToolSlot::SetKnot(const std::string& key) {
  if (IsNull) return false;
  if (Has(Knot)) {
    Remove(Knot);
    return false;
  }
  const EditorSprite* ribbon = FindEditorSprite(Shown(Ribbon));
  // A knot needs a straight ribbon beneath it, recognised by the sprite's name, not its key. With
  // no ribbon there is no sprite, and the knot is refused.
  if (!ribbon || (ribbon->name != "H" && ribbon->name != "V")) return false;
  Show(Knot, key);
  return true;
}

// Works like SetKnot, but the button needs yarn in the cell.
bool MapToolSlot::SetClothButton(const std::string& key) {
  if (IsNull) return false;
  if (Has(ClothButton)) {
    Remove(ClothButton);
    return false;
  }
  const EditorSprite* yarn = FindEditorSprite(Shown(Yarn));
  if (!yarn || yarn->name != "yarn") return false;
  Show(ClothButton, key);
  return true;
}

bool MapToolSlot::SetRailImage(const std::string& key) { return Toggle(RailImage, key); }

bool MapToolSlot::SetRailInfo() {
  if (IsNull) return false;
  if (!isRail) {
    isRail = true;
    Show(RailInfo, "Rail");
    return true;
  }
  // Without the rail its image and its link mean nothing, so all three layers go and the next
  // position returns to -1.
  Remove(RailInfo);
  Remove(RailImage);
  Remove(RailNext);
  isRail = false;
  railNextX = railNextY = -1;
  return false;
}

void MapToolSlot::SetNextRail(int x, int y) {
  railNextX = x;
  railNextY = y;
  // The key is the text itself, such as "(3,4)", and not a palette key, which is why Show treats
  // this layer as writing.
  Show(RailNext, "(" + std::to_string(x) + "," + std::to_string(y) + ")");
}

// A cell holds at most one generator of either kind. If it has one, the press removes it,
// whichever kind it is, and a second press places the new one. The result is false only on a null
// cell.
bool MapToolSlot::SetGenerator() {
  if (IsNull) return false;
  MapToolManager* m = MapToolManager::Existing();
  if (isGenerator || isGeneratorSpecial) {
    // The manager needs the old number, so its lists are updated before the indices are cleared.
    if (m && isGenerator) m->RemoveGeneratorList(generatorIndex);
    if (m && isGeneratorSpecial) m->RemoveGeneratorSpecialList(generatorSpecialIndex);
    isGenerator = isGeneratorSpecial = false;
    generatorIndex = generatorSpecialIndex = 0;
    Remove(Generator);
    return true;
  }
  isGenerator = true;
  // The manager assigns the number; without one the generator is simply number 1.
  generatorIndex = m ? m->AddGeneratorList(*this) : 1;
  Show(Generator, "G" + std::to_string(generatorIndex));
  return true;
}

bool MapToolSlot::SetGeneratorSpecial() {
  if (IsNull) return false;
  MapToolManager* m = MapToolManager::Existing();
  if (isGenerator || isGeneratorSpecial) {
    if (m && isGenerator) m->RemoveGeneratorList(generatorIndex);
    if (m && isGeneratorSpecial) m->RemoveGeneratorSpecialList(generatorSpecialIndex);
    isGenerator = isGeneratorSpecial = false;
    generatorIndex = generatorSpecialIndex = 0;
    Remove(Generator);
    return true;
  }
  isGeneratorSpecial = true;
  generatorSpecialIndex = m ? m->AddGeneratorSpecialList(*this) : 1;
  Show(Generator, "GS" + std::to_string(generatorSpecialIndex));
  return true;
}

// Lets the number change after placement. The picture is redrawn only if the cell really has this
// kind of generator, so a stray call cannot create a marker.
void MapToolSlot::SetGeneratorIndex(int n) {
  generatorIndex = n;
  if (isGenerator) Show(Generator, "G" + std::to_string(n));
}

void MapToolSlot::SetGeneratorSpecialIndex(int n) {
  generatorSpecialIndex = n;
  if (isGeneratorSpecial) Show(Generator, "GS" + std::to_string(n));
}

void MapToolSlot::SetNumberChocolateIndex(int n) { numberChocolateIndex = n; }

void MapToolSlot::SetDirection(oak::DropDirection direction, bool isLock) {
  if (direction != dropDirection || isLock != isDropLock) {
    dropDirection = direction;
    isDropLock = isLock;
  }
  ShowArrow();
}

// Hiding clears the layer's key through ShowArrow, while dropDirection and the lock are kept, so
// showing it again draws the same arrow.
void MapToolSlot::SetActiveDirectionLayer(bool on) {
  directionLayerShown = on;
  ShowArrow();
}

// Here only the picture is switched on or off; the key stays, so a hidden friend still counts as
// placed.
void MapToolSlot::SetActiveRescueFriendLayer(bool on) {
  rescueLayerShown = on;
  if (engine::GameObject* pic = pictures_[RescueFriend].Get()) pic->SetActive(on);
}

void MapToolSlot::SetRoadGate(bool isEnter) {
  if (IsNull) return;
  // Both gate kinds share a layer, so the later call wins.
  Show(RoadGate, isEnter ? "GateEnter" : "GateExit");
}

// Show reads the area from a four-character name such as "RB12"; another length gets the default
// placement.
void MapToolSlot::SetRescueGingerMan(const std::string& sizeName) {
  if (IsNull) return;
  Show(RescueFriend, sizeName);
}

// Knots depend on ribbons and cloth buttons on yarn, so all four are taken off together.
void MapToolSlot::RemoveDecorations() {
  Remove(Yarn);
  Remove(ClothButton);
  Remove(Knot);
  Remove(Ribbon);
}

void MapToolSlot::RemoveAllObject() {
  if (isNumberChocolate) {
    // The manager is told while the cell is still flagged and numbered, before the layers are
    // cleared.
    if (MapToolManager* m = MapToolManager::Existing()) m->DeleteNumberChocolateInOrder(*this);
    isNumberChocolate = false;
  }
  for (int i = 0; i < kLayerCount; ++i)
    if (i != DropDirection) Remove(static_cast<Layer>(i));
}

}  // namespace oak
