/*
 * Runs the editor's board: 81 cells that take presses, a selected palette item, and the edits it
 * makes. Pointer events reach OnSelectSlot, which finds the cell from its object's name and passes
 * it to ClearSlot or to the edit method of the selected menu. Edits work on two things, the
 * MapToolSlot that shows a cell and the MapBoardData that is stored. ResetCurrentBoardData goes
 * the other way and rebuilds the slots from the board. Generators carry numbers from 1, which are
 * positions in the generator lists and close up on removal; callbacks tell the panels to refresh.
 */
#include "editor/map_tool_manager.h"

#include <algorithm>
#include <charconv>

#include "data/level_tokens.h"
#include "data/map_data.h"
#include "data/special_drop_names.h"
#include "editor/map_tool_typed_input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "shell/popup_manager.h"
#include "shell/popup_type.h"
#include "shell/ui_style.h"
#include "shell/utils.h"

namespace oak {
namespace {

// The number must fill the whole text, so "3a" and an empty text give none. A minus sign is
// accepted, which leaves the range check to the caller.
std::optional<int> ReadWhole(std::string_view s) {
  int v = 0;
  if (s.empty()) return std::nullopt;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// A position past the end or a character that is no digit gives 0, so short keys can be read
// without a length test: for "TN3", index 2 gives 3 and index 5 gives 0.
int DigitAt(const std::string& key, size_t i) {
  return i < key.size() && key[i] >= '0' && key[i] <= '9' ? key[i] - '0' : 0;
}

const char* CollectTypeName(CollectBlockType t) {
  switch (t) {
    case CollectBlockType::RescueGingerMan: return "RescueGingerMan";
    case CollectBlockType::RockCandy: return "RockCandy";
    case CollectBlockType::Crunky: return "Crunky";
    case CollectBlockType::ChocolateJail: return "ChocolateJail";
    case CollectBlockType::Jelly: return "Jelly";
    case CollectBlockType::DiggingCandy: return "DiggingCandy";
    default: return "Other";
  }
}

}  // namespace

void MapToolManager::Awake() { MonoSingleton<MapToolManager>::Awake(); }

void MapToolManager::OnDestroy() {}

// Points into the level's current board. The edit methods ask for it on each call instead of
// keeping it, because the current board can change between calls.
MapBoardData* MapToolManager::Board() {
  if (!MapData::main) return nullptr;
  return &MapData::main->CurrentMapBoardData();
}

void MapToolManager::BuildGrid(engine::GameObject* parent) {
  // The listeners hold this Ref and test it on each event, so an event that comes after the
  // manager is gone does nothing.
  engine::Ref<MapToolManager> self(this);
  for (int y = 0; y < BOARD_MAX_ROW; ++y) {
    for (int x = 0; x < BOARD_MAX_COL; ++x) {
      // Cell (4,4) sits at the origin: x 0 is four cell sizes to one side of it and x 8 four to
      // the other.
      engine::Vector2 pos{(x - 4) * kCellSize, (y - 4) * kCellSize};
      // The name puts y first, so the cell at x 3, y 5 is "5x3". OnSelectSlot reads the position
      // back from it, so the two must change together.
      engine::GameObject* cell =
          ui::MakeRect(parent, std::to_string(y) + "x" + std::to_string(x), {kCellSize - 2, kCellSize - 2}, pos);
      auto* img = cell->Add<engine::Image>();
      img->SetSprite(ui::sprite::kWhite);
      img->SetColor((x + y) % 2 == 0 ? ui::Hex(0x5a6784) : ui::Hex(0x4e5a76));
      auto* trigger = cell->Add<engine::EventTrigger>();
      // A press edits the cell; entering another cell with a button held edits it too (drag).
      trigger->AddListener(engine::EventTriggerType::PointerDown, [self](engine::PointerEventData& e) {
        if (MapToolManager* m = self.Get()) m->OnSelectSlot(e);
      });
      trigger->AddListener(engine::EventTriggerType::PointerEnter, [self](engine::PointerEventData& e) {
        MapToolManager* m = self.Get();
        if (!m) return;
        bool held = engine::Input::GetMouseButton(0) || engine::Input::GetMouseButton(1);
        if (held) m->OnSelectSlot(e);
      });
      // Both arrays use y * 9 + x, which is also what the generator lists store: x 3, y 5 is 48.
      cells_[y * 9 + x] = cell;
      SlotsInfo[y * 9 + x] = MapToolSlot(BoardPosition(x, y), cell);
    }
  }
}

engine::GameObject* MapToolManager::CellObject(int x, int y) const {
  if (x < 0 || x >= 9 || y < 0 || y >= 9) return nullptr;
  return cells_[y * 9 + x].Get();
}

void MapToolManager::Update() {
  // OnSelectSlot ignores the cell it handled last, so that repeated events in one press do not
  // toggle it back. Releasing a button forgets that cell, and a new press on it works again.
  if (engine::Input::GetMouseButtonUp(0) || engine::Input::GetMouseButtonUp(1)) prevInputDownSlot.Reset();
  // The time runs down from 4 and the alpha is the time left divided by 4, so one second before
  // the end it is 0.25. Once the time is negative this block is skipped.
  if (tweenMessageTime >= 0) {
    if (engine::Text* t = TextMessageLog.Get()) {
      engine::Color c = tweenMessageColor;
      c.a = std::clamp(tweenMessageTime / 4.0f, 0.0f, 1.0f);
      t->SetColor(c);
    }
    tweenMessageTime -= engine::Time::deltaTime();
  }
  // The number keys pick a plain chip for the drop entry being edited.
  if (editedDropGeneratorNo > 0) {
    for (int c = 1; c <= 6; ++c) {
      // Relies on the number key codes following each other: Alpha0 plus 3 is the key that picks
      // "N3".
      if (engine::Input::GetKeyDown(static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha0) + c)))
        OnPressSelectDropBlock("N" + std::to_string(c));
    }
  }
}

// Starts the fade again at full strength, so a new message replaces one that is still fading. The
// text is kept and logged even when no text object is set.
void MapToolManager::SetMessageLog(const std::string& text) {
  messageText = text;
  tweenMessageColor = {1, 1, 1, 1};
  tweenMessageTime = 4;
  if (engine::Text* t = TextMessageLog.Get()) {
    t->SetText(text);
    t->SetColor(tweenMessageColor);
  }
  engine::Log::Info("[Editor] " + text);
}

void MapToolManager::RefreshSelectedBox() {
  engine::Image* img = ImageSelectedItemInfo.Get();
  const EditorSprite* s = FindEditorSprite(SelectedSpriteKey);
  if (img) {
    img->gameObject()->SetActive(!SelectedSpriteKey.empty());
    if (s) {
      img->SetSprite(s->atlas);
      engine::Color c = s->color;
      // Green below 1 marks the red tint used for locked arrows and for a rail link waiting for
      // its second cell. With the white default the sprite keeps its own colour.
      if (selectedItemColor.g < 1) c = selectedItemColor;
      img->SetColor(c);
    }
  }
  if (engine::Text* t = TextSelectedItemInfo.Get()) t->SetText(SelectedSpriteKey);
}

void MapToolManager::OnSelectItem(MenuType menuType, const std::string& key) {
  SelectedMenuType = menuType;
  // Set back before the key is looked at, so the red of an earlier choice does not carry over.
  selectedItemColor = {1, 1, 1, 1};
  if (FindEditorSprite(key)) {
    SelectedSpriteKey = key;
    // The locked arrows show red in the box.
    if (menuType == MenuType::Direction && key.size() == 3 && key[0] == 'D' && key[2] == 'L')
      selectedItemColor = {1, 0.2f, 0.2f, 1};
  } else {
    // With an empty key a left press on the board changes nothing, while the right button still
    // clears cells.
    SelectedSpriteKey.clear();
  }
  RefreshSelectedBox();
}

void MapToolManager::OnSelectSlot(engine::PointerEventData& e) {
  // Takes the event's own target when it has one, else the object the pointer entered.
  OnSelectSlot(e.target() ? e.target() : e.pointerEnter.Get(), e.button);
}

void MapToolManager::OnSelectSlot(engine::GameObject* target, engine::PointerButton button) {
  if (!target || target == prevInputDownSlot.Get()) return;
  prevInputDownSlot = target;
  const std::string& name = target->name();
  size_t cut = name.find('x');
  // Exactly one 'x' is allowed, as BuildGrid writes it, and both sides must be whole numbers from
  // 0 to 8; objects with other names cause no edit.
  if (cut == std::string::npos || name.find('x', cut + 1) != std::string::npos) return;
  auto y = ReadWhole(std::string_view(name).substr(0, cut));
  auto x = ReadWhole(std::string_view(name).substr(cut + 1));
  if (!x || !y || *x < 0 || *x >= 9 || *y < 0 || *y >= 9) return;
  MapBoardData* b = Board();
  if (!b) return;
  MapToolSlot& slot = Slot(*x, *y);
  // Clearing needs no palette item, so it is handled before the test for an empty selection.
  if (button == engine::PointerButton::Right) {
    ClearSlot(slot, *x, *y);
    return;
  }
  if (SelectedSpriteKey.empty()) return;
  EditSlot(slot, *x, *y);
}

void MapToolManager::EditSlot(MapToolSlot& slot, int x, int y) {
  switch (SelectedMenuType) {
    case MenuType::Slot: EditSlotFamily(slot, x, y); break;
    case MenuType::Direction: EditDirectionFamily(slot, x, y); break;
    case MenuType::Block: EditChipFamily(slot, x, y); break;
    case MenuType::Obstacle: EditObstacleFamily(slot, x, y); break;
    case MenuType::Collect: EditCollectFamily(slot, x, y); break;
    // A press on the board changes nothing while one of these two menus is selected.
    case MenuType::Drop:
    case MenuType::Mode: break;
  }
}

// Empties the cell in both the slot and the board but leaves b.slots alone, so a hole stays a hole
// and an open cell stays open.
void MapToolManager::ClearSlot(MapToolSlot& slot, int x, int y) {
  MapBoardData& b = *Board();
  BoardPosition pos(x, y);
  slot.RemoveRescueGingerMan();
  b.SetChip(x, y, ChipType::None, 0);
  slot.RemoveObs();
  b.blocks[x][y] = IBlockType::None;
  b.RemoveRescueBear(x, y);
  b.RemoveGeneratorDropList(pos);
  b.RemoveGeneratorSpecialDropList(pos);
  b.bringDownGoal[x][y] = b.bringDownGenerator[x][y] = false;
  b.ribbon[x][y] = b.knot[x][y] = b.clothButton[x][y] = b.tunnel[x][y] = 0;
  b.yarn[x][y] = false;
  b.rockCandyTile[x][y] = 0;
  b.jellyTile[x][y] = false;
  b.wallsH[x][y] = b.wallsV[x][y] = false;
  b.RemoveRail(x, y);
  // Needs the flag and number the slot still holds, so it runs before Reset. Without it the
  // generator list would keep pointing at this cell and the later generators would not move up.
  if (slot.isGenerator) RemoveGeneratorList(slot.generatorIndex);
  if (slot.isGeneratorSpecial) RemoveGeneratorSpecialList(slot.generatorSpecialIndex);
  slot.Reset();
  // What the clear leaves (milk, safe marker, rail picture, arrow, gates, tutorial cells) shows again.
  LoadSlotFromBoard(slot, b, x, y);
}

// The keys work as toggles: pressing an item the cell already has takes it off. A different tile
// level replaces the present one, so on a cell with level 1 "B2" sets level 2 and a second "B2"
// removes it. Tiles are not put on a hole.
void MapToolManager::EditSlotFamily(MapToolSlot& slot, int x, int y) {
  MapBoardData& b = *Board();
  const std::string& key = SelectedSpriteKey;
  if (key == "SLOT") {
    // Making a hole clears the cell's data; a second press opens the cell again but does not bring
    // that data back.
    slot.SetNull(!slot.IsNull);
    if (slot.IsNull) {
      sections.RemoveSectionsAt(b, x, y);
      b.rockCandyTile[x][y] = 0;
      // A hole shows nothing and the level text keeps nothing for it: its cell data goes too,
      // so what is saved reads back as the board the editor shows.
      BoardPosition pos(x, y);
      b.chips[x][y] = b.powerUps[x][y] = 0;
      b.blocks[x][y] = IBlockType::None;
      b.inOrder[x][y] = 0;
      b.jellyTile[x][y] = b.milkTile[x][y] = false;
      b.ribbon[x][y] = b.knot[x][y] = b.clothButton[x][y] = b.tunnel[x][y] = b.railImage[x][y] = 0;
      b.yarn[x][y] = b.safeObsSlot[x][y] = false;
      b.wallsH[x][y] = b.wallsV[x][y] = false;
      b.bringDownGenerator[x][y] = b.bringDownGoal[x][y] = false;
      b.dropDirection[x][y] = DropDirection::Down;
      b.dropLock[x][y] = false;
      b.RemoveRescueBear(x, y);
      b.RemoveRail(x, y);
      b.RemoveGeneratorDropList(pos);
      b.RemoveGeneratorSpecialDropList(pos);
      // The drop lists left the board just above. This takes the cell out of the editor's
      // numbering too, so the generators after it close the gap.
      if (slot.isGenerator) RemoveGeneratorList(slot.generatorIndex);
      if (slot.isGeneratorSpecial) RemoveGeneratorSpecialList(slot.generatorSpecialIndex);
      slot.isGenerator = slot.isGeneratorSpecial = false;
      slot.dropDirection = DropDirection::Down;
      slot.isDropLock = false;
      if (onSectionsChanged) onSectionsChanged();
    }
    // Written for both directions of the toggle, so the board's flag ends as the opposite of
    // IsNull.
    b.slots[x][y] = !slot.IsNull;
  } else if (key == "B1" || key == "B2") {
    int level = key[1] - '0';
    if (b.rockCandyTile[x][y] == level) {
      slot.RemoveRockCandyTile();
      b.rockCandyTile[x][y] = 0;
    } else if (!slot.IsNull) {
      slot.SetRockCandyTile(level);
      b.rockCandyTile[x][y] = level;
    }
  } else if (key == "J") {
    if (slot.Has(MapToolSlot::JellyTile)) {
      slot.RemoveJellyTile();
      b.jellyTile[x][y] = false;
    } else if (!slot.IsNull) {
      slot.SetJellyTile();
      b.jellyTile[x][y] = true;
    }
  } else if (key == "MK") {
    if (slot.Has(MapToolSlot::MilkTile)) {
      slot.RemoveMilkTile();
      b.milkTile[x][y] = false;
    } else if (!slot.IsNull) {
      slot.SetMilkTile();
      b.milkTile[x][y] = true;
    }
  }
}

// Picks the item by the prefix and length of the key. For many items the slot's setter decides
// whether the press puts the item on or takes it off, and the board then stores that result, with
// 0 or false for removed.
void MapToolManager::EditDirectionFamily(MapToolSlot& slot, int x, int y) {
  MapBoardData& b = *Board();
  const std::string key = SelectedSpriteKey;
  BoardPosition pos(x, y);
  if (key == "Eraser") {
    slot.RemoveDecorations();
    b.ribbon[x][y] = b.knot[x][y] = b.clothButton[x][y] = 0;
    b.yarn[x][y] = false;
  } else if (key == "G") {
    // A cell has one kind of drop list at a time: the list for "G" follows the toggle, and the
    // special list is removed either way. "GS" does the same with the roles exchanged.
    if (slot.SetGenerator()) {
      if (slot.isGenerator)
        b.AddGeneratorDropList(pos);
      else
        b.RemoveGeneratorDropList(pos);
      b.RemoveGeneratorSpecialDropList(pos);
      if (onBoardRebuilt) onBoardRebuilt();  // the drop menus list the generators
    }
  } else if (key == "GS") {
    if (slot.SetGeneratorSpecial()) {
      if (slot.isGeneratorSpecial)
        b.AddGeneratorSpecialDropList(pos);
      else
        b.RemoveGeneratorSpecialDropList(pos);
      b.RemoveGeneratorDropList(pos);
      if (onBoardRebuilt) onBoardRebuilt();
    }
  } else if (key == "GateEnter" || key == "GateExit") {
    bool enter = key == "GateEnter";
    // References into the board let the same steps move either gate.
    int& gx = enter ? b.gateEnterX : b.gateExitX;
    int& gy = enter ? b.gateEnterY : b.gateExitY;
    if (gx == x && gy == y) return;
    if (slot.IsNull) return;
    // A board has one gate of each kind, with -1 for one not set. The old cell loses its gate
    // before the new position is stored, because gx and gy still name that cell here.
    if (gx != -1 && gy != -1 && gx >= 0 && gx < 9 && gy >= 0 && gy < 9) Slot(gx, gy).RemoveRoadGate();
    slot.SetRoadGate(enter);
    gx = x;
    gy = y;
  } else if ((key.size() == 2 || (key.size() == 3 && key[2] == 'L')) && key[0] == 'D' &&
             std::string_view("DRLU").find(key[1]) != std::string_view::npos) {
    // The order must match the letters in "DRLU", since the position found there is the index:
    // "DLL" finds L at 2, which is Left, and its third character makes the arrow locked.
    static constexpr DropDirection kDirs[] = {DropDirection::Down, DropDirection::Right, DropDirection::Left,
                                              DropDirection::Up};
    DropDirection d = kDirs[std::string_view("DRLU").find(key[1])];
    bool lock = key.size() == 3;
    slot.SetDirection(d, lock);
    b.dropDirection[x][y] = d;
    b.dropLock[x][y] = lock;
  } else if (key == "BDS" || key == "BDE") {
    // Both flags are copied from the slot whichever marker was pressed, so the board follows the
    // slot when one marker takes the place of the other.
    if (slot.SetBringDown(key == "BDS")) {
      b.bringDownGenerator[x][y] = slot.isBringDownStart;
      b.bringDownGoal[x][y] = slot.isBringDownEnd;
    }
  } else if (key.size() > 2 && key.starts_with("RBN")) {
    if (slot.SetRibbon(key)) {
      // The two digits start at index 3, so "RBN07" stores 0 * 10 + 7 = 7. LoadSlotFromBoard
      // builds the same key with a leading zero.
      b.ribbon[x][y] = key.size() == 5 ? DigitAt(key, 3) * 10 + DigitAt(key, 4) : 0;
      slot.RemoveObs();
    } else {
      b.ribbon[x][y] = 0;
    }
  } else if (key.size() > 3 && key.starts_with("KNOT")) {
    // In a key such as "KNOT.3" the digit is at index 5. A knot that came off, or a key of another
    // length, stores 0.
    b.knot[x][y] = slot.SetKnot(key) && key.size() == 6 ? DigitAt(key, 5) : 0;
  } else if (key == "YARN") {
    if (slot.SetYarn(key)) {
      b.yarn[x][y] = true;
      slot.RemoveObs();
    } else {
      b.yarn[x][y] = false;
    }
  } else if (key.size() >= 4 && key.starts_with("CBTN")) {
    b.clothButton[x][y] = slot.SetClothButton(key) && key.size() == 6 ? DigitAt(key, 5) : 0;
  } else if (key.size() > 2 && key.starts_with("RI")) {
    // The picture number has one or two digits: "RI7" stores 7 and "RI12" stores 1 * 10 + 2 = 12.
    if (slot.SetRailImage(key))
      b.railImage[x][y] = key.size() == 3 ? DigitAt(key, 2) : DigitAt(key, 2) * 10 + DigitAt(key, 3);
    else
      b.railImage[x][y] = 0;
  } else if (key == "Rail") {
    EditRail(slot, x, y);
  } else if (key.size() > 2 && key.starts_with("TN")) {
    b.tunnel[x][y] = slot.SetTunnel(key) && key.size() == 3 ? DigitAt(key, 2) : 0;
  } else if (key == "Tutorial") {
    EditTutorial(slot, x, y);
  } else if (key == "Safe") {
    b.safeObsSlot[x][y] = slot.SetSafeObs();
  }
}

// A link takes two presses. The first makes the cell a rail, remembers it in selectedRailPosition
// and tints the selection box red; the second, on another cell, becomes the next position of the
// first. isReadyNextRail carries that state from one call to the next.
void MapToolManager::EditRail(MapToolSlot& slot, int x, int y) {
  MapBoardData& b = *Board();
  if (isReadyNextRail) {
    BoardPosition from = selectedRailPosition;
    if (!(from.x == x && from.y == y)) {
      if (from.x >= 0 && from.x < 9 && from.y >= 0 && from.y < 9) {
        b.SetRailNextPosition(from.x, from.y, x, y);
        Slot(from.x, from.y).SetNextRail(x, y);
      }
      // The second cell is just the target of the link. It gets no rail of its own in this press,
      // so a longer rail needs a further press there to go on.
      isReadyNextRail = false;
      selectedItemColor = {1, 1, 1, 1};
      RefreshSelectedBox();
      return;
    }
    // The start cell was pressed again: the waiting link is dropped and the press goes on to
    // SetRailInfo like a first one.
    isReadyNextRail = false;
    selectedItemColor = {1, 1, 1, 1};
    RefreshSelectedBox();
  }
  if (slot.SetRailInfo()) {
    selectedItemColor = {1, 0.2f, 0.2f, 1};
    RefreshSelectedBox();
    selectedRailPosition = BoardPosition(x, y);
    isReadyNextRail = true;
  } else {
    b.RemoveRail(x, y);
  }
}

// A board holds two tutorial cells, with -1 in both coordinates for an unset one. While both are
// set, just those two cells react, and pressing one frees its place.
void MapToolManager::EditTutorial(MapToolSlot& slot, int x, int y) {
  MapBoardData& b = *Board();
  bool is1 = b.tutorial1X == x && b.tutorial1Y == y;
  bool is2 = b.tutorial2X == x && b.tutorial2Y == y;
  bool set1 = !(b.tutorial1X == -1 && b.tutorial1Y == -1);
  bool set2 = !(b.tutorial2X == -1 && b.tutorial2Y == -1);
  if (set1 && set2 && !is1 && !is2) return;
  if (slot.IsNull) return;
  if (slot.SetTutorial()) {
    // The first free place is used and the other is not moved: after place 1 is freed with place 2
    // still set, the next cell goes to place 1.
    if (!set1) {
      b.tutorial1X = x;
      b.tutorial1Y = y;
    } else {
      b.tutorial2X = x;
      b.tutorial2Y = y;
    }
  } else if (is1) {
    b.tutorial1X = b.tutorial1Y = -1;
  } else {
    b.tutorial2X = b.tutorial2Y = -1;
  }
}

void MapToolManager::EditChipFamily(MapToolSlot& slot, int x, int y) {
  MapBoardData& b = *Board();
  const std::string& key = SelectedSpriteKey;
  if (key == "Eraser") {
    slot.SetEraseChip();
    // Written to the board as well, or the chip would return at the next rebuild from it.
    b.SetChip(x, y, ChipType::None, 0);
    return;
  }
  if (slot.IsNull) return;
  // A layer 2 obstacle is shown in front of the chip and can share the cell with it; one on
  // another layer is taken off before the chip goes in.
  if (GetBlockLayerNo(b.blocks[x][y]) != 2) slot.RemoveObs();
  ChipType type = GetChipTypeFromString(key);
  int colour = GetChipColorFromString(key);
  slot.SetChip(type, colour);
  b.SetChip(x, y, type, colour);
}

void MapToolManager::EditObstacleFamily(MapToolSlot& slot, int x, int y) {
  MapBoardData& b = *Board();
  const std::string& key = SelectedSpriteKey;
  // Done before the key is looked at, so a press with any item of this menu, eraser and walls
  // included, strips ribbon, knot, cloth button and yarn from the cell.
  slot.RemoveDecorations();
  b.ribbon[x][y] = b.knot[x][y] = b.clothButton[x][y] = 0;
  b.yarn[x][y] = false;
  if (key == "Eraser") {
    slot.RemoveObs();
  } else if (key == "WH" || key == "WV") {
    bool h = key == "WH";
    // The slot reports whether the wall is shown after the press, and the line below stores that
    // in the array for the wall's direction. The two directions are independent, so a cell can
    // have both walls.
    bool shown = slot.SetWall(h);
    (h ? b.wallsH : b.wallsV)[x][y] = shown;
  } else {
    if (slot.IsNull) return;
    bool known = false;
    IBlockType t = GetBlockTypeFromString(key, &known);
    // Only blocks the level text can write are placed, so the board never holds one it cannot save.
    if (!known || !HasBlockToken(t)) {
      SetMessageLog("'" + key + "' is no obstacle the level can store");
      return;
    }
    // A second obstacle only takes the first one off (the board's block goes back to None).
    bool replacing = !slot.ShownObstacle().empty() && slot.ShownObstacle() != key;
    // `replacing` compares the new key with the obstacle shown before the press, so it has to be
    // worked out ahead of these two calls. Pressing the same obstacle again does not count as
    // replacing.
    b.SetBlock(x, y, t);
    slot.SetObs(t);
    if (replacing) b.SetBlock(x, y, IBlockType::None);
    // A block that takes the whole cell leaves no chip under it (SetChip would clear the block too).
    if (!replacing && GetBlockLayerNo(t) == 1) {
      b.chips[x][y] = 0;
      b.powerUps[x][y] = 0;
    }
  }
}

void MapToolManager::EditCollectFamily(MapToolSlot& slot, int x, int y) {
  MapBoardData& b = *Board();
  const std::string& key = SelectedSpriteKey;
  if (key == "Eraser") {
    slot.RemoveRescueGingerMan();
    b.RemoveRescueBear(x, y);
  } else if (key.size() >= 4 && key.starts_with("RB")) {
    if (slot.IsNull) return;
    // The two digits are width and height, so "RB23" asks for an area 2 wide and 3 high.
    b.SetRescueBear(x, y, DigitAt(key, 2), DigitAt(key, 3));
    // The board refuses an area that leaves it; the cell shows only what the board holds.
    if (b.rescueGinerManSize[x][y] != RescueGingerManSize::Null)
      slot.SetRescueGingerMan(key);
    else
      SetMessageLog("The friend " + key + " does not fit at (" + std::to_string(x) + "," + std::to_string(y) + ")");
  }
}

// --- rebuilding ---

void MapToolManager::LoadSlotFromBoard(MapToolSlot& slot, const MapBoardData& b, int x, int y) {
  // A hole gets its null state and none of the items below, apart from the friend picture handled
  // at the end.
  if (!b.slots[x][y]) {
    slot.SetNull(true);
  } else {
    slot.SetNull(false);
    slot.SetDirection(b.dropDirection[x][y], b.dropLock[x][y]);
    // The power-up gives the chip type. A cell without one but with a colour, 0 included, becomes
    // a simple chip; colour -1 means no chip and overrides the power-up. So no power-up with
    // colour 3 shows a simple chip of colour 3, and with colour -1 shows nothing.
    ChipType ct = GetChipTypeFromPower(static_cast<Powerup>(b.powerUps[x][y]));
    int colour = b.chips[x][y];
    if (ct == ChipType::None && colour != -1) ct = ChipType::SimpleChip;
    if (colour == -1) ct = ChipType::None;
    slot.SetChip(ct, colour);
    if (b.blocks[x][y] != IBlockType::None) {
      // The order number is stored in inOrder, apart from the block type. It is copied as it
      // stands, because AddNumberChocolateInOrder would hand out a new number for a cell that has
      // 0.
      if (IsNumberChocolate(b.blocks[x][y])) {
        slot.isNumberChocolate = true;
        slot.numberChocolateIndex = b.inOrder[x][y];
      }
      slot.obsLayerNo = GetBlockLayerNo(b.blocks[x][y]);
      slot.Show(slot.obsLayerNo == 2 ? MapToolSlot::ObstacleFront : MapToolSlot::ObstacleMid,
                GetBlockJsonFormat(b.blocks[x][y]));
    }
    BoardPosition pos(x, y);
    // The rebuild flag separates two uses of this method. A full rebuild numbers the generators
    // from the board's drop lists, while a reload of one cell must not append to the lists again.
    if (!rebuilding_) {
      // A single cell reloads its generator marker without renumbering.
      if (slot.isGenerator) slot.SetGeneratorIndex(slot.generatorIndex);
    } else if (b.dicGeneratorDropBlock.contains(pos)) {
      slot.isGenerator = true;
      // The index is added before the number is read, so the new list size is the generator's
      // number and the first one gets 1.
      listGeneratorSlot.push_back(y * 9 + x);
      slot.SetGeneratorIndex(static_cast<int>(listGeneratorSlot.size()));
    } else if (b.dicGeneratorSpecialDropBlock.contains(pos)) {
      slot.isGeneratorSpecial = true;
      listGeneratorSpecialSlot.push_back(y * 9 + x);
      slot.SetGeneratorSpecialIndex(static_cast<int>(listGeneratorSpecialSlot.size()));
    }
    if (b.rockCandyTile[x][y] >= 1) slot.SetRockCandyTile(b.rockCandyTile[x][y]);
    if (b.jellyTile[x][y]) slot.SetJellyTile();
    if (b.milkTile[x][y]) slot.SetMilkTile();
    if (b.bringDownGenerator[x][y])
      slot.SetBringDown(true);
    else if (b.bringDownGoal[x][y])
      slot.SetBringDown(false);
    if (b.rail[x][y]) {
      // The rail itself is set first; the link is added when the board knows a next cell, since a
      // rail may end here.
      slot.SetRailInfo();
      if (const BoardPosition* next = b.dicRailNextPosition.get(pos)) slot.SetNextRail(next->x, next->y);
    }
    // The keys are put together from the stored numbers in the form the edit methods take apart:
    // rail image 12 becomes "RI12" and tunnel 3 becomes "TN3".
    if (b.railImage[x][y] > 0) slot.Show(MapToolSlot::RailImage, "RI" + std::to_string(b.railImage[x][y]));
    if (b.tunnel[x][y] > 0) slot.Show(MapToolSlot::Tunnel, "TN" + std::to_string(b.tunnel[x][y]));
    if (b.ribbon[x][y] > 0) {
      // Padded to two digits, because EditDirectionFamily reads a ribbon number only from a key of
      // five characters: 7 becomes "RBN07".
      std::string n = std::to_string(b.ribbon[x][y]);
      slot.Show(MapToolSlot::Ribbon, "RBN" + std::string(n.size() < 2 ? "0" : "") + n);
    }
    if (b.knot[x][y] > 0) slot.Show(MapToolSlot::Knot, "KNOT." + std::to_string(b.knot[x][y]));
    if (b.yarn[x][y]) slot.Show(MapToolSlot::Yarn, "YARN");
    if (b.clothButton[x][y] > 0) slot.Show(MapToolSlot::ClothButton, "CBTN." + std::to_string(b.clothButton[x][y]));
    if (b.safeObsSlot[x][y]) slot.SetSafeObs();
    if (b.wallsH[x][y]) slot.SetWall(true);
    if (b.wallsV[x][y]) slot.SetWall(false);
    if ((b.gateEnterX == x && b.gateEnterY == y)) slot.SetRoadGate(true);
    if ((b.gateExitX == x && b.gateExitY == y)) slot.SetRoadGate(false);
    if ((b.tutorial1X == x && b.tutorial1Y == y) || (b.tutorial2X == x && b.tutorial2Y == y)) slot.SetTutorial();
  }
  // Stands outside the branch for open cells, so a size stored on the board is shown for a hole as
  // well.
  RescueGingerManSize size = b.rescueGinerManSize[x][y];
  if (size != RescueGingerManSize::Null) {
    slot.Show(MapToolSlot::RescueFriend, "RB" + std::to_string(Utils::GetRescueGingerManSizeWidth(size)) +
                                             std::to_string(Utils::GetRescueGingerManSizeHeight(size)));
  }
}

// Rebuilds the slots, the generator numbers and the sections from the current board. Selections
// made by generator number are dropped first, because the numbers are given out anew. Without a
// level the slots stay reset and the method ends before the callbacks.
void MapToolManager::ResetCurrentBoardData() {
  MapBoardData* b = Board();
  for (auto& s : SlotsInfo) s.Reset();
  sections.DeselectAll();
  selectedDropListGeneratorNo = selectedDropListGeneratorSpecialNo = 0;
  editedDropGeneratorNo = 0;
  editedDropEntry = 0;
  listGeneratorSlot.clear();
  listGeneratorSpecialSlot.clear();
  isReadyNextRail = false;
  if (!b) return;
  // Makes LoadSlotFromBoard number the generators. It must be off again before a single cell is
  // reloaded, as ClearSlot does, or that cell could be added to the list a second time.
  rebuilding_ = true;
  // Column by column, bottom to top, so generators are numbered in that order.
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) LoadSlotFromBoard(Slot(x, y), *b, x, y);
  rebuilding_ = false;
  sections.SelectFromBoard(*b);
  if (sections.movingShown) sections.ShowEnableMovingButton();
  if (sections.rotationShown) sections.ShowEnableRotationButton();
  ResetLayerSwitches();
  if (onBoardRebuilt) onBoardRebuilt();
  // With false, matching goals pass in silence; a mismatch is still reported each time a board is
  // loaded.
  CheckCollectCount(false);
}

void MapToolManager::Reset() {
  SelectedSpriteKey.clear();
  selectedItemColor = {1, 1, 1, 1};
  RefreshSelectedBox();
  ResetCurrentBoardData();
}

// Creates the level when there is none yet. The level is emptied before Reset, because Reset fills
// the slots from it.
void MapToolManager::MapDataReset() {
  if (!MapData::main) MapData::main = std::make_shared<MapData>();
  MapData::main->Reset();
  MapData::main->MapToolReset();
  Reset();
}

// --- goals ---

int MapToolManager::CountCollectOnBoard(const MapBoardData& b, CollectBlockType type) {
  // Counts cells, not amounts: a comparison adds 1 or 0, so a back tile of level 2 adds 1 like one
  // of level 1. Holes are left out, and a type without a case gives 0.
  int n = 0;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      if (!b.slots[x][y]) continue;
      int block = static_cast<int>(b.blocks[x][y]);
      switch (type) {
        case CollectBlockType::RescueGingerMan: n += b.rescueGinerManSize[x][y] != RescueGingerManSize::Null; break;
        case CollectBlockType::RockCandy: n += b.rockCandyTile[x][y] > 0; break;
        // These cases compare numeric block values, so they depend on the numbering of IBlockType
        // and must follow any change to it.
        case CollectBlockType::Crunky: n += block >= 9 && block <= 11; break;
        case CollectBlockType::ChocolateJail: n += block == 1; break;
        // Counts the open cells that have no jelly yet, the reverse of the other cases: 60 open
        // cells with jelly on 10 of them give 50.
        case CollectBlockType::Jelly: n += !b.jellyTile[x][y]; break;
        case CollectBlockType::DiggingCandy: n += block >= 24 && block <= 26; break;
        default: break;
      }
    }
  }
  return n;
}

// Checks the goals against the current board alone and returns the first that differs. A goal with
// none of its blocks on the board passes: goal 5 with 0 found is accepted, while 5 with 3 found in
// the first goal gives "RockCandy/0 mismatch - 3 in board." for that type.
std::optional<std::string> MapToolManager::FindCollectMismatch() const {
  if (!MapData::main) return std::nullopt;
  const MapBoardData& b = MapData::main->CurrentMapBoardData();
  for (int i = 0; i < MapData::MaxCollect; ++i) {
    const MapDataCollectBlock& goal = MapData::main->collectBlocks[i];
    if (goal.blockType.empty()) continue;
    CollectBlockType type = goal.GetCollectBlockType();
    int n = CountCollectOnBoard(b, type);
    if (n > 0 && n != goal.count)
      return std::string(CollectTypeName(type)) + "/" + std::to_string(i) + " mismatch - " + std::to_string(n) +
             " in board.";
  }
  return std::nullopt;
}

// A mismatch goes to the message line even when there is no popup manager. confirmSuccess is for a
// check the user asks for, which should also answer when the goals match.
void MapToolManager::CheckCollectCount(bool confirmSuccess) {
  PopupManager* pm = PopupManager::Existing();
  if (auto mismatch = FindCollectMismatch()) {
    SetMessageLog("FixME: " + *mismatch);
    if (pm) pm->OpenCommonPopup(PopupType::PopupCommonInfo, "FixME", *mismatch);
    return;
  }
  if (confirmSuccess && pm) pm->OpenCommonPopup(PopupType::PopupCommonInfo, "OK", "OK");
}

// --- generators ---

int MapToolManager::AddGeneratorList(MapToolSlot& slot) {
  // The cell goes in at the end, so the new list size is its number, counted from 1. Nothing here
  // looks for a cell that is already listed, so the caller must add it once.
  int index = slot.boardPosition.y * 9 + slot.boardPosition.x;
  listGeneratorSlot.push_back(index);
  return static_cast<int>(listGeneratorSlot.size());
}

// Numbers are positions in the list, so a removal moves the later ones down, and the kept
// selections move with them. Removing 2 turns a selected 2 into 0, which means none, turns 3 into
// 2 and leaves 1 alone. An unknown number changes nothing.
void MapToolManager::RemoveGeneratorList(int number) {
  if (number < 1 || number > static_cast<int>(listGeneratorSlot.size())) return;
  if (selectedDropListGeneratorNo > 0) {
    if (number == selectedDropListGeneratorNo)
      selectedDropListGeneratorNo = 0;
    else if (number < selectedDropListGeneratorNo)
      --selectedDropListGeneratorNo;
  }
  if (editedDropGeneratorNo == number)
    editedDropGeneratorNo = 0;
  else if (number < editedDropGeneratorNo)
    --editedDropGeneratorNo;
  listGeneratorSlot.erase(listGeneratorSlot.begin() + (number - 1));
  // The slots store their number themselves, so they have to be numbered again after the erase.
  RefreshGeneratorList();
}

void MapToolManager::RefreshGeneratorList() {
  for (size_t i = 0; i < listGeneratorSlot.size(); ++i)
    SlotsInfo[listGeneratorSlot[i]].SetGeneratorIndex(static_cast<int>(i) + 1);
}

MapToolSlot* MapToolManager::GetSlotFromGeneratorNo(int number) {
  if (number < 1 || number > static_cast<int>(listGeneratorSlot.size())) return nullptr;
  return &SlotsInfo[listGeneratorSlot[number - 1]];
}

void MapToolManager::OnSelectGeneratorDropListToHighlight(int number) { selectedDropListGeneratorNo = number; }

int MapToolManager::AddGeneratorSpecialList(MapToolSlot& slot) {
  listGeneratorSpecialSlot.push_back(slot.boardPosition.y * 9 + slot.boardPosition.x);
  return static_cast<int>(listGeneratorSpecialSlot.size());
}

// Shifts the numbers as RemoveGeneratorList does. The edited drop entry is left alone, because it
// refers to the plain generators, which are numbered separately.
void MapToolManager::RemoveGeneratorSpecialList(int number) {
  if (number < 1 || number > static_cast<int>(listGeneratorSpecialSlot.size())) return;
  if (selectedDropListGeneratorSpecialNo > 0) {
    if (number == selectedDropListGeneratorSpecialNo)
      selectedDropListGeneratorSpecialNo = 0;
    else if (number < selectedDropListGeneratorSpecialNo)
      --selectedDropListGeneratorSpecialNo;
  }
  listGeneratorSpecialSlot.erase(listGeneratorSpecialSlot.begin() + (number - 1));
  RefreshGeneratorSpecialList();
}

void MapToolManager::RefreshGeneratorSpecialList() {
  for (size_t i = 0; i < listGeneratorSpecialSlot.size(); ++i)
    SlotsInfo[listGeneratorSpecialSlot[i]].SetGeneratorSpecialIndex(static_cast<int>(i) + 1);
}

MapToolSlot* MapToolManager::GetSlotFromGeneratorSpecialNo(int number) {
  if (number < 1 || number > static_cast<int>(listGeneratorSpecialSlot.size())) return nullptr;
  return &SlotsInfo[listGeneratorSpecialSlot[number - 1]];
}

// Highlights the generator and remembers which entry the next block choice will fill. The entry is
// checked here; the generator number is looked up later, in OnPressSelectDropBlock.
void MapToolManager::OnPressSelectGeneratorDropList(int generatorNo, int entry) {
  if (entry < 0 || entry >= kDropEntries) return;
  OnSelectGeneratorDropListToHighlight(generatorNo);
  editedDropGeneratorNo = generatorNo;
  editedDropEntry = entry;
}

// The number keys handled in Update arrive here too. The generator number is turned into a board
// position at this point, so a number that no longer exists changes nothing.
void MapToolManager::OnPressSelectDropBlock(const std::string& key) {
  if (editedDropGeneratorNo <= 0) return;
  MapToolSlot* slot = GetSlotFromGeneratorNo(editedDropGeneratorNo);
  MapBoardData* b = Board();
  if (!slot || !b) return;
  // The level text writes a random entry as "0"; "RA" is the palette's name for it.
  b->SetGeneratorDropBlock(slot->boardPosition, editedDropEntry, key == "RA" ? "0" : key);
  if (onBoardRebuilt) onBoardRebuilt();
}

// Stores the percentage as given; OnChangeItemsProb checks typed text against its range before
// calling this.
void MapToolManager::SetSpecialDropProb(int generatorNo, const std::string& name, int percent) {
  MapToolSlot* slot = GetSlotFromGeneratorSpecialNo(generatorNo);
  MapBoardData* b = Board();
  if (!slot || !b) return;
  int index = GetGeneratorSpecialBlockIndex(name);
  if (index < 0) return;  // not one of the 27 special-drop names
  b->SetGeneratorSpecialDropBlock(slot->boardPosition, index, name, percent);
}

bool MapToolManager::OnChangeItemsProb(int generatorNo, const std::string& name, const std::string& text) {
  std::string why;
  auto v = ReadTypedWhole(text, kPercentRange, "special drop " + name, &why);
  if (!v) {
    SetMessageLog(why);
    if (onBoardRebuilt) onBoardRebuilt();  // the row shows the kept percentage again
    return false;
  }
  // SetSpecialDropProb ignores an unknown generator or name without a word, so both are tested
  // here to keep the result true just for a value that had a place to go.
  if (!GetSlotFromGeneratorSpecialNo(generatorNo) || GetGeneratorSpecialBlockIndex(name) < 0) return false;
  SetSpecialDropProb(generatorNo, name, *v);
  if (onBoardRebuilt) onBoardRebuilt();
  return true;
}

// Gives 0 for a failed lookup as well as for a stored 0. The number is checked against the list
// here before it is used as an index.
int MapToolManager::SpecialDropProb(int generatorNo, std::string_view name) const {
  const MapBoardData* b = Board();
  int index = GetGeneratorSpecialBlockIndex(name);
  if (!b || index < 0 || generatorNo < 1 || generatorNo > static_cast<int>(listGeneratorSpecialSlot.size())) return 0;
  const MapDataGeneratorSpecialDrop* table =
      b->dicGeneratorSpecialDropBlock.get(SlotsInfo[listGeneratorSpecialSlot[generatorNo - 1]].boardPosition);
  return table ? table->dropBlocks[index].prob : 0;
}

// Adds up the list's names one by one. The sum is reported as it is and may differ from 100.
int MapToolManager::SpecialDropTotal(int generatorNo) const {
  int total = 0;
  for (std::string_view name : kSpecialDropNames) total += SpecialDropProb(generatorNo, name);
  return total;
}

// --- number chocolate ---

int MapToolManager::FindMaxInOrder() const {
  const MapBoardData* b = Board();
  int best = 0;
  if (!b) return 0;
  for (int x = 0; x < 9; ++x)
    for (int y = 0; y < 9; ++y) best = std::max(best, b->inOrder[x][y]);
  return best;
}

// Order numbers start at 1, and 0 means the cell has none. A cell that has a number keeps it; a
// new one gets the highest on the board plus one, so after 1, 2, 3 comes 4. n refers to the
// board's own entry, so assigning it stores the number.
int MapToolManager::AddNumberChocolateInOrder(MapToolSlot& slot) {
  MapBoardData* b = Board();
  if (!b) return 0;
  int& n = b->inOrder[slot.boardPosition.x][slot.boardPosition.y];
  if (n > 0) return n;
  n = FindMaxInOrder() + 1;
  return n;
}

// Takes the cell out of the order and closes the gap: with 1, 2, 3, 4 on the board, deleting 2
// turns 3 and 4 into 2 and 3.
void MapToolManager::DeleteNumberChocolateInOrder(MapToolSlot& slot) {
  MapBoardData* b = Board();
  if (!b) return;
  int& n = b->inOrder[slot.boardPosition.x][slot.boardPosition.y];
  // n refers to the array entry that is set to 0 next, so the old number is kept for the
  // comparison in the loop.
  int deleted = n;
  n = 0;
  slot.SetNumberChocolateIndex(0);
  if (deleted <= 0) return;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      if (b->inOrder[x][y] > deleted) {
        --b->inOrder[x][y];
        Slot(x, y).SetNumberChocolateIndex(b->inOrder[x][y]);
      }
    }
  }
}

// --- options ---

void MapToolManager::OnPressOptionAllBackTile() {
  // Sets level 2 on the open cells of the current board, also where a level 1 tile lies; holes are
  // skipped.
  MapBoardData* b = Board();
  if (!b) return;
  for (int x = 0; x < 9; ++x) {
    for (int y = 0; y < 9; ++y) {
      if (!b->slots[x][y]) continue;
      b->rockCandyTile[x][y] = 2;
      Slot(x, y).SetRockCandyTile(2);
    }
  }
}

// Changes what is shown and leaves the board's data as it is.
void MapToolManager::ToggleShowDirectionLayer(bool on) {
  directionLayerShown = on;
  for (auto& s : SlotsInfo) s.SetActiveDirectionLayer(on);
  if (onLayersChanged) onLayersChanged();
}

void MapToolManager::ToggleShowMovingLayer(bool on) {
  movingLayerShown = on;
  // No slot is changed here; the listeners are told so they can draw the moving sections according
  // to the new switch.
  if (onSectionsChanged) onSectionsChanged();
  if (onLayersChanged) onLayersChanged();
}

void MapToolManager::ToggleShowRotationLayer(bool on) {
  rotationLayerShown = on;
  if (onSectionsChanged) onSectionsChanged();
  if (onLayersChanged) onLayersChanged();
}

void MapToolManager::ToggleShowRescueBearLayer(bool on) {
  rescueLayerShown = on;
  for (auto& s : SlotsInfo) s.SetActiveRescueFriendLayer(on);
  if (onLayersChanged) onLayersChanged();
}

// Part of each rebuild, so a newly loaded board does not start with layers hidden by a switch set
// for the previous one.
void MapToolManager::ResetLayerSwitches() {
  directionLayerShown = movingLayerShown = rotationLayerShown = rescueLayerShown = true;
  for (auto& s : SlotsInfo) {
    s.SetActiveDirectionLayer(true);
    s.SetActiveRescueFriendLayer(true);
  }
  if (onSectionsChanged) onSectionsChanged();
  if (onLayersChanged) onLayersChanged();
}

// --- sections ---

void MapToolManager::OnSelectMovingSlot(int x, int y) {
  // The section editor gets the current board to work on; the callback runs in either case, so the
  // view is drawn again.
  if (MapBoardData* b = Board()) sections.ToggleMoving(*b, x, y);
  if (onSectionsChanged) onSectionsChanged();
}

void MapToolManager::OnSelectRotationSlot(bool isGrid, int x, int y) {
  if (MapBoardData* b = Board()) sections.ToggleRotation(*b, isGrid, x, y);
  if (onSectionsChanged) onSectionsChanged();
}

// --- test play ---

void MapToolManager::InitTestGamePlay() {
  // Stores copies inside each board of the level, not just the current one, since a test play may
  // move through them. EndTestGamePlay restores these five fields, so a field is put back only
  // when both methods list it.
  if (!MapData::main) return;
  for (MapBoardData& b : MapData::main->listBoardData) {
    b.orgSlots = b.slots;
    b.orgChips = b.chips;
    b.orgBlocks = b.blocks;
    b.orgTunnel = b.tunnel;
    b.orgRescueGingerManSize = b.rescueGinerManSize;
  }
}

// Must follow InitTestGamePlay; without it the boards would be overwritten with whatever the org
// fields held. This restores the data alone, and the slots on screen are not rebuilt here.
void MapToolManager::EndTestGamePlay() {
  if (!MapData::main) return;
  for (MapBoardData& b : MapData::main->listBoardData) {
    b.slots = b.orgSlots;
    b.chips = b.orgChips;
    b.blocks = b.orgBlocks;
    b.tunnel = b.orgTunnel;
    b.rescueGinerManSize = b.orgRescueGingerManSize;
  }
}

}  // namespace oak
