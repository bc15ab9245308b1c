// Building a board from its level data: cells, blocks, walls, pieces, rails and the special tiles.
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/play_controller.h"
#include "board/slot.h"
#include "board/slot_generator.h"
#include "board/slot_gravity.h"
#include "board/slot_teleport.h"
#include "board/wall.h"
#include "data/map_data.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "engine/pool/templates.h"
#include "level/c_panel_game_ui.h"
#include "pieces/block_interface.h"
#include "pieces/milk_carton.h"
#include "pieces/simple_chip.h"
#include "shell/game_pools.h"
#include "shell/utils.h"

namespace oak {

namespace {
// Turns the level model into a live board and tears the old one down. CreateBoard drives the steps
// in a fixed order: cells first, then blocks, walls, pieces, special pieces and rails, and last
// the layers of the level's goal. The steps meet through GetSlot, which needs both the model's
// slot flag and the cell map filled by GenerateSlots, so a position whose cell could not be made
// is passed over later. The model is written as well as read: blank digging cells, drop walls,
// wall grids and rescue areas are adjusted in place.
std::string Pos(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
}  // namespace

void BoardManager::StartBoard() {
  CurrentMapIndex = 0;
  CreateBoard();
}

void BoardManager::CreateBoard() {
  // The tear-down comes before the level is looked up, so a call without a usable level still
  // leaves an empty board: boardData becomes null and GetSlot then finds no cell anywhere.
  RemoveBoard();
  level_ = MapData::main;
  if (!level_ || level_->listBoardData.empty()) {
    engine::Log::Error("[Board] no level with a board to build");
    boardData = nullptr;
    return;
  }
  boardData = &level_->CurrentMapBoardData();
  boardData->InitForGamePlay(level_.get());
  if (PlayController* gm = PlayController::main.Get()) {
    gm->ResetBoard();
    // Only board 0 of a level also runs the controller's full Reset; a board with a higher index
    // gets ResetBoard alone.
    if (CurrentMapIndex == 0) gm->Reset();
  }

  GenerateSlots();
  GenerateBlocks();
  SetYarnBlocks();
  RefreshTunnelWall();
  GenerateWalls();
  GenerateDropWalls();
  GenerateChips();
  GeneratePowerups();
  SetRailSlot();
  switch (level_->target) {
    case GoalTarget::Marigrove: {
      // The last board's exit cell (which has no gate) is where its road ends.
      const int endX = boardData->gateExitX, endY = boardData->gateExitY;
      // The exit was copied into endX and endY before this call, so the road step gets it as the
      // level gave it, whatever the gate step does to the model.
      GenerateMarigroveGate();
      GenerateRoad(endX, endY);
      break;
    }
    case GoalTarget::Jelly: GenerateJelly(); break;
    case GoalTarget::CollectCracker: GenerateMilkTileFirst(); break;
    default: break;
  }
  if (level_->GetRescueGingerManCount() > 0) GenerateRescueGingerMan();
  isProcessDigBoard = false;
  if (level_->target == GoalTarget::Digging) {
    if (CPanelGameUI* hud = CPanelGameUI::Instance())
      hud->InitGameCameraMasking(CPanelGameUI::GameCameraMaskingType::Digging);
  }

  // The entrance grows the cells back.
  for (int x = 0; x < boardData->width; ++x) {
    for (int y = 0; y < boardData->height; ++y) {
      if (Slot* s = GetSlot(x, y)) {
        s->transform()->SetLocalScale(engine::Vector3::zero());
        s->DeactiveParticlesInSlot();
      }
    }
  }
  // The rescue figures hang under the board's root and not under the cells, so scaling the cells
  // to zero would leave them visible; their group is switched off instead.
  if (engine::GameObject* g = rescueGingerManGroup.Get()) g->SetActive(false);
}

// Drops references, lists and counters but destroys no object. Whatever needs destroying must be
// destroyed before this runs, because the gate references are lost here.
void BoardManager::ClearBoardState() {
  for (auto& s : slots_) s.Reset();
  listCandyFactory.clear();
  listCrowBlock.clear();
  listPastryBag.clear();
  listSlime.clear();
  listMilkCarton.clear();
  listNumberChocolate.clear();
  listWall.clear();
  listRailStartSlot.clear();
  listCowBell.clear();
  dicGeneratorDrop.clear();
  dicGeneratorSpecialDrop.clear();
  bringDownGenerator = MakeGrid(false);
  ObjRescueGingerMan.clear();
  remainRescueFriendInBoard = 0;
  objMarigroveGateEnter.Reset();
  objMarigroveGateExit.Reset();
  objMarigroveGateExitArrow.Reset();
}

void BoardManager::DestroySlotGroup() {
  engine::GameObject* root = slotGroup.Get();
  if (!root) return;
  // Both pools take their objects back before the root goes. A pooled piece still hanging under a
  // cell would otherwise be destroyed with the root and be lost for reuse.
  if (IsEnablePoolGameEffect()) PoolGameEffect()->DespawnAll();
  if (IsEnablePoolGameBlocks()) PoolGameBlocks()->DespawnAll();
  engine::GameObject::Destroy(root);
  slotGroup.Reset();
}

void BoardManager::RemoveBoard() {
  listRailStartSlot.clear();
  DestroySlotGroup();
  if (engine::GameObject* g = rescueGingerManGroup.Get()) engine::GameObject::Destroy(g);
  rescueGingerManGroup.Reset();
  // A gate without a cell never joined the board's root.
  for (auto* gate : {&objMarigroveGateEnter, &objMarigroveGateExit, &objMarigroveGateExitArrow}) {
    if (engine::GameObject* go = gate->Get()) engine::GameObject::Destroy(go);
  }
  // Nothing of the old board may be reached once it is gone.
  ClearBoardState();
}

// A template that is not registered is no error: the result is null, the callers test for it, and
// the cell simply has no marker. The marker is made as a child of the cell, so local positions set
// on it count from the cell's centre.
engine::GameObject* BoardManager::MakeMarker(const char* key, Slot* cell, engine::Vector3 p) {
  if (!engine::Templates::Has(key)) return nullptr;
  engine::Ref<engine::GameObject> m = engine::Templates::Instantiate(key, cell->gameObject());
  return m.Get();
}

// Works in passes. The used rows and columns are measured to place the root, then one cell is made
// and configured for each used position, and only when the map is full are the cells initialised,
// their falling linked and the teleports checked.
void BoardManager::GenerateSlots() {
  MapBoardData& d = *boardData;
  const bool digging = level_->target == GoalTarget::Digging;
  const int w = std::min(d.width, kMaxWidth), h = std::min(d.height, kMaxHeight);

  engine::GameObject* root = engine::GameObject::Create("Slots");
  slotGroup = root;
  root->transform()->SetPosition({});

  // Vertical placement from the lowest used row and the fullest column.
  int lowRow = kMaxHeight, columnCount = 0;
  for (int x = 0; x < w; ++x) {
    int n = 0;
    for (int y = 0; y < h; ++y) {
      if (d.slots[x][y]) {
        lowRow = std::min(lowRow, y);
        ++n;
      }
    }
    columnCount = std::max(columnCount, n);
  }
  // Moves the root so that the middle of the used rows lies at height 0. A full board gives 306 -
  // (0 + 306) = 0; with rows 0 to 6 in use it gives 306 - (0 + 238) = 68, which lifts the shorter
  // board by one cell. The height is the cell count of the fullest column, so gaps inside that
  // column make it smaller.
  float rootY = slotoffset * kMaxHeight * 0.5f - (slotoffset * lowRow + slotoffset * columnCount * 0.5f);
  // Without any used cell lowRow keeps its start value of 9 and the formula would give -306.
  if (columnCount == 0) rootY = 0;
  // Horizontal correction for boards whose empty columns are unevenly spread.
  auto columnUsed = [&](int x) {
    for (int y = 0; y < h; ++y) {
      if (d.slots[x][y]) return true;
    }
    return false;
  };
  // The index of the first used column equals the number of empty columns on the left; it stays w
  // when no column is used.
  int firstLeft = w;
  for (int x = 0; x < w; ++x) {
    if (columnUsed(x)) {
      firstLeft = x;
      break;
    }
  }
  int emptyRight = 0;
  for (int x = w - 1; x >= 0 && !columnUsed(x); --x) ++emptyRight;
  // Only the parity of the difference counts. One empty column on the left and none on the right
  // differ by 1, so the root goes to 35 + 34 = 69; one on each side, or two on the left and none
  // on the right, leave it at 35.
  float rootX = (std::abs(firstLeft - emptyRight) % 2 == 1) ? 35 + slotoffset * 0.5f : 35;
  root->transform()->SetPosition({rootX, rootY, 0});

  // The board works on its own generator maps from here on; the totals computed below are written
  // to these and not to the maps of the model.
  dicGeneratorDrop = d.dicGeneratorDropBlock;
  dicGeneratorSpecialDrop = d.dicGeneratorSpecialDropBlock;
  bringDownGenerator = MakeGrid(false);
  for (auto& s : slots_) s.Reset();

  const GoalTarget goal = level_->target;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      // A digging board has no holes: an unused position becomes a real cell with a DiggingBlank
      // block, which CompatibleCreateBlock later closes off. The measuring above has already run,
      // so the blanks made here do not count in the root's placement.
      if (digging && !d.slots[x][y]) {
        d.slots[x][y] = true;
        d.blocks[x][y] = IBlockType::DiggingBlank;
      }
      if (!d.slots[x][y]) continue;
      // Cells are centred on the root by the board's own size: with w = 9, column 0 lies at -272,
      // column 4 at 0 and column 8 at 272.
      const engine::Vector3 p{(x - (w - 1) / 2.0f) * slotoffset, (y - (h - 1) / 2.0f) * slotoffset, 0};
      const bool rail = d.rail[x][y];
      engine::Ref<engine::GameObject> obj = engine::Templates::Instantiate(rail ? "SlotEmptyRail" : "SlotEmpty", root);
      engine::GameObject* go = obj.Get();
      Slot* cell = go ? go->Get<Slot>() : nullptr;
      // On failure the map entry stays empty, so GetSlot finds nothing here although the model's
      // slot flag is still set. That is what makes the later steps pass the position over.
      if (!cell) {
        engine::Log::Error("[Board] the cell template makes no cell; " + Pos(x, y) + " left out");
        if (go) engine::GameObject::Destroy(go);
        continue;
      }
      go->SetName(ObjectName("Slot_", x, y));
      go->transform()->SetLocalPosition(p);
      cell->x = x;
      cell->y = y;
      slots_[y + x * kMaxHeight] = cell;
      // Rail cells come from a template of their own and get neither the two-tone background nor a
      // rock candy layer.
      if (!rail) {
        cell->SetSlotBackground((x + y) % 2);
        cell->GenerateRockCandy(d.rockCandyTile[x][y]);
      }
      cell->SetDropDirection(d.dropDirection[x][y]);
      cell->SetDropLock(d.dropLock[x][y]);
      const BoardPosition pos(x, y);
      if (dicGeneratorDrop.contains(pos) || dicGeneratorSpecialDrop.contains(pos)) go->Add<SlotGenerator>();
      if (MapDataGeneratorSpecialDrop* sd = dicGeneratorSpecialDrop.get(pos)) {
        // Negative weights count as 0, so weights of 30, -5 and 20 give a total of 50.
        int total = 0;
        for (const auto& e : sd->dropBlocks) total += std::max(0, e.prob);
        sd->totalProb = total;
      }
      bringDownGenerator[x][y] = d.bringDownGenerator[x][y];
      if (d.teleport[x][y] > 0) go->Add<SlotTeleport>()->targetID = d.teleport[x][y];

      // Marker offsets and turn for one drop direction. The end marker stands 48 units from the
      // centre on one side and the start marker 48 units on the opposite side: entry 0 puts the
      // end at (0, -48) and the start at (0, 48).
      struct MarkerPlace {
        engine::Vector3 end, start;
        float rot;
        bool turned;
      };
      static constexpr MarkerPlace kPlaces[4] = {{{0, -48, 0}, {0, 48, 0}, 0, false},
                                                 {{48, 0, 0}, {-48, 0, 0}, 90, true},
                                                 {{-48, 0, 0}, {48, 0, 0}, -90, true},
                                                 {{0, 48, 0}, {0, -48, 0}, 180, true}};
      // The clamp keeps a direction value outside 0 to 3 from reading past the table.
      const int dirIndex = std::clamp(static_cast<int>(d.dropDirection[x][y]), 0, 3);
      const MarkerPlace& place = kPlaces[dirIndex];
      auto placeMarker = [&](const char* key, engine::Vector3 local) {
        if (engine::GameObject* m = MakeMarker(key, cell, p)) {
          m->SetName(key);
          m->transform()->SetLocalPosition(local);
          // Entry 0 leaves the rotation that the template brings with it untouched.
          if (place.turned) m->transform()->SetLocalEulerAngles({0, 0, place.rot});
        }
      };
      if (goal == GoalTarget::BringDown && d.bringDownGoal[x][y]) {
        cell->bringDownEndSlot = true;
        placeMarker("BringDownEndInfo", place.end);
      }
      if ((goal == GoalTarget::BringDown || goal == GoalTarget::CollectCracker) && bringDownGenerator[x][y]) {
        placeMarker("BringDownStartInfo", place.start);
      }
      if (goal == GoalTarget::CollectCracker && d.bringDownGoal[x][y]) {
        // Besides marking the cell as an end, a goal here raises the milk's target to its row:
        // goals in rows 3 and 5 bring it to at least 5. GenerateMilkTileFirst compares the
        // starting milk with this value, so the cells must be built before it runs.
        cell->bringDownEndSlot = true;
        if (PlayController* gm = PlayController::main.Get())
          gm->obstacles.targetOreoMilkHeight = std::max(gm->obstacles.targetOreoMilkHeight, y);
        if (engine::GameObject* m = MakeMarker("CowBell", cell, p)) {
          m->SetName("CowBell");
          m->transform()->SetLocalPosition({0, 23, 0});
          listCowBell.emplace_back(m);
        }
      }
      cell->isSafeObs = d.safeObsSlot[x][y];
    }
  }
  // Initialize waits for this second pass so that each cell runs it with all its neighbours
  // already in the map and configured. Relink and the teleport check also look from cell to cell
  // and need the full map.
  std::vector<Slot*> cells;
  root->GetAllInChildren<Slot>(cells, true);
  for (Slot* s : cells) s->Initialize();
  SlotGravity::Relink(*this);
  ValidateTeleports();
}

// Reports only and changes nothing. The target is looked up with GetSlot, so one that lies off the
// board and one that lies in a hole are both reported.
void BoardManager::ValidateTeleports() {
  for (int x = 0; x < boardData->width; ++x) {
    for (int y = 0; y < boardData->height; ++y) {
      int id = boardData->teleport[x][y];
      if (id <= 0 || !GetSlot(x, y)) continue;
      auto [cx, cy] = SlotTeleport::ConvertIDtoPosition(id);
      if (!GetSlot(cx, cy)) {
        engine::Log::Warning("[Board] teleport " + Pos(x, y) + " leads to " + Pos(cx, cy) +
                             ", which has no cell; it never fires");
      }
    }
  }
}

// Single kinds are matched by value, kinds that form a run by range, with the end of the key
// worked out from the group or level inside the run. Group 1 of the candy factories gives the
// letter O and so "Eff_jam_O"; bomb and treasure numbers start at 1, so group 0 of the bombs gives
// "b1". A new kind needs a branch here, or CompatibleCreateBlock makes nothing for it.
BoardManager::BlockTemplate BoardManager::BlockTemplateOf(IBlockType t) {
  auto letter = [](int i) { return std::string(chipTypesSimple[std::clamp(i, 0, 5)]); };
  auto lv = [](const BlockRun& run, IBlockType type) { return std::to_string(run.LevelOf(type)); };
  if (t == IBlockType::ChocolateJail) return {"ChocolateJail", "ChocolateJail_", false};
  if (kCandyFactoryRun.Contains(t)) return {"Eff_jam_" + letter(kCandyFactoryRun.GroupOf(t)), "JamBottle_", false};
  if (kCrunkyRun.Contains(t)) return {"Obstacle_Crunky_lv" + lv(kCrunkyRun, t), "Block_", false};
  if (t == IBlockType::RescueFriend) return {"Obstacle_gingerman_idle", "RescueFriend", false};
  if (t == IBlockType::Crow) return {"Eff_Crow_idle", "Block_", false};
  if (t == IBlockType::MagicalCrow) return {"Eff_MC_idle", "Block_", false};
  if (t == IBlockType::PastryBag) return {"Obstacle_pastrybag_idle", "PastryBag_", false};
  if (kDiggingRun.Contains(t)) return {"Obstacle_D_normal_lv" + lv(kDiggingRun, t), "Block_", false};
  if (kDiggingCandyRun.Contains(t)) return {"Obstacle_D_normal_Candy_lv" + lv(kDiggingCandyRun, t), "Block_", false};
  if (kDiggingBombRun.Contains(t)) {
    const std::string bomb = std::to_string(kDiggingBombRun.GroupOf(t) + 1);
    return {"Obstacle_D_Question_b" + bomb + "_lv" + lv(kDiggingBombRun, t), "Block_", false};
  }
  if (t == IBlockType::GreenSlime) return {"Obstacle_Slime_body_idle", "Slime_", true};
  if (t == IBlockType::DiggingBlank) return {"Obstacle_D_Blank", "DigBlank_", false};
  if (t == IBlockType::MilkCarton) return {"Obstacle_MilkCarton", "MilkCorton_", true};
  if (t == IBlockType::Pocket) return {"Obstacle_Pocket", "Pocket_", true};
  if (kDiggingTreasureRun.Contains(t)) {
    const std::string grade = std::to_string(kDiggingTreasureRun.GroupOf(t) + 1);
    return {"Obstacle_D_normal_Treasure_G" + grade + "_lv" + lv(kDiggingTreasureRun, t), "Block_", false};
  }
  if (kSpriteDrinkRun.Contains(t)) {
    return {"Obstacle_Sprite_Drink_" + letter(kSpriteDrinkRun.GroupOf(t)), "SpriteDrink_", true};
  }
  if (kNumberChocolateRun.Contains(t)) return {"Obstacle_Number_Chocolate", "NumberChocolate_", true};
  return {};
}

// Tries each block kind in value order and keeps a key the first time it turns up. Duplicates do
// occur: the whole number chocolate run shares one template.
std::vector<std::string> BoardManager::AllBlockTemplateKeys() {
  std::vector<std::string> keys;
  std::set<std::string> seen;
  for (int v = 0; v < kBlockTypeCount; ++v) {
    BlockTemplate bt = BlockTemplateOf(static_cast<IBlockType>(v));
    if (!bt.key.empty() && seen.insert(bt.key).second) keys.push_back(bt.key);
  }
  return keys;
}

// Makes the block of one cell and enters it in the board's list for its kind. It returns quietly
// when there is no cell or the kind has no template; a template that brings no block component is
// logged and its object destroyed, so the cell is left without a block.
void BoardManager::CompatibleCreateBlock(int x, int y, IBlockType type) {
  Slot* cell = GetSlot(x, y);
  if (!cell) return;
  BlockTemplate bt = BlockTemplateOf(type);
  if (bt.key.empty()) return;
  engine::Ref<engine::GameObject> obj =
      engine::Templates::Instantiate(bt.key, cell->gameObject(), cell->transform()->position());
  engine::GameObject* go = obj.Get();
  if (!go) return;
  BlockInterface* block = go->GetInChildren<BlockInterface>(true);
  if (!block) {
    engine::Log::Error("[Board] template '" + bt.key + "' makes no block; " + Pos(x, y) + " stays playable");
    engine::GameObject::Destroy(go);
    return;
  }
  go->SetName(ObjectName(bt.prefix, x, y));
  go->SetParent(cell->gameObject(), true);
  // A kind already set by the template wins; only an unset one takes the requested type.
  if (block->blockType == IBlockType::None) block->blockType = type;
  engine::Ref<BlockInterface> ref(block);
  if (kCandyFactoryRun.Contains(type)) listCandyFactory.push_back(ref);
  if (type == IBlockType::RescueFriend) ++remainRescueFriendInBoard;
  if (type == IBlockType::Crow || type == IBlockType::MagicalCrow) listCrowBlock.push_back(ref);
  if (type == IBlockType::PastryBag) listPastryBag.push_back(ref);
  if (type == IBlockType::GreenSlime) listSlime.push_back(ref);
  if (type == IBlockType::MilkCarton) listMilkCarton.push_back(ref);
  if (kNumberChocolateRun.Contains(type)) listNumberChocolate.push_back(ref);
  // A blank stands in for a hole: its cell is flagged as neither crushable nor controllable and is
  // walled on its four straight sides.
  if (type == IBlockType::DiggingBlank) {
    cell->canBeCrush = false;
    cell->canBeControl = false;
    for (Side s : {Side::Top, Side::Bottom, Side::Left, Side::Right}) cell->SetWall(s);
  }
  // Both orders give the block its slot before Initialize runs. The difference is what the cell
  // knows: with setUpFirst it does not hold the block until Initialize has finished, otherwise it
  // already does, so code in a block's Initialize that asks its cell for the block depends on this
  // flag.
  if (bt.setUpFirst) {
    block->slot = cell;
    block->Initialize();
    cell->SetBlock(block);
  } else {
    cell->SetBlock(block);
    block->slot = cell;
    block->Initialize();
  }
}

// CompatibleCreateBlock appends to the lists and counts the friends up, so those reset here must
// be empty before the loop or a repeated call would enter blocks twice.
void BoardManager::GenerateBlocks() {
  listCrowBlock.clear();
  listCandyFactory.clear();
  listPastryBag.clear();
  listSlime.clear();
  remainRescueFriendInBoard = 0;
  for (int x = 0; x < boardData->width; ++x) {
    for (int y = 0; y < boardData->height; ++y) {
      if (boardData->GetSlot(x, y)) CompatibleCreateBlock(x, y, boardData->blocks[x][y]);
    }
  }
  // Runs once, after all blocks stand, instead of after each block.
  SlotGravity::Reshading();
}

// Closes the sides of tunnel cells. Every non-zero kind closes the four diagonals; kinds 1 to 6
// also close the two straight sides listed in kWalls. Kind 1 closes top and bottom, leaving a way
// from left to right; kind 3 closes top and right, leaving a bend between left and bottom.
void BoardManager::RefreshTunnelWall() {
  static constexpr Side kWalls[7][2] = {
      {Side::Null, Side::Null}, {Side::Top, Side::Bottom},  {Side::Left, Side::Right},  {Side::Top, Side::Right},
      {Side::Top, Side::Left},  {Side::Left, Side::Bottom}, {Side::Right, Side::Bottom}};
  for (int x = 0; x < boardData->width; ++x) {
    for (int y = 0; y < boardData->height; ++y) {
      int kind = boardData->tunnel[x][y];
      Slot* s = GetSlot(x, y);
      if (kind == 0 || !s) continue;
      for (Side d : {Side::TopLeft, Side::TopRight, Side::BottomLeft, Side::BottomRight}) s->SetWall(d);
      if (kind >= 1 && kind <= 6) {
        s->SetWall(kWalls[kind][0]);
        s->SetWall(kWalls[kind][1]);
      }
    }
  }
}

// Makes the wall objects from both grids and collects them in listWall; RefreshWall at the end
// then initialises them together. A wall is skipped with a warning when the cell it belongs to
// does not exist.
void BoardManager::GenerateWalls() {
  listWall.clear();
  const MapBoardData& d = *boardData;
  auto make = [&](int x, int y, bool horizontal) {
    Slot* cell = GetSlot(x, y);
    if (!cell) {
      engine::Log::Warning(std::string("[Board] ") + (horizontal ? "horizontal" : "vertical") + " wall at " +
                           Pos(x, y) + " has no cell to stand on; left out");
      return;
    }
    engine::Ref<engine::GameObject> obj = engine::Templates::Instantiate("Wall", cell->gameObject());
    engine::GameObject* go = obj.Get();
    Wall* wall = go ? go->Get<Wall>() : nullptr;
    if (!wall) {
      if (go) engine::GameObject::Destroy(go);
      return;
    }
    go->SetName(ObjectName(horizontal ? "WallH_" : "WallV_", x, y));
    // A wall belongs to the cell below it or to its left: it stands 34 units from that cell's
    // centre, on the top edge when horizontal and on the right edge when vertical. Both use the
    // same template, turned by -90 degrees for the horizontal one.
    go->transform()->SetLocalPosition(horizontal ? engine::Vector3{0, slotoffset / 2, 0}
                                                 : engine::Vector3{slotoffset / 2, 0, 0});
    if (horizontal) go->transform()->SetLocalEulerAngles({0, 0, -90});
    wall->x = x;
    wall->y = y;
    wall->h = horizontal;
    listWall.emplace_back(wall);
  };
  // The last column is left out because there is no cell to its right to be parted from; the
  // horizontal loop leaves out the top row for the same reason.
  for (int x = 0; x < d.width - 1; ++x) {
    for (int y = 0; y < d.height; ++y) {
      if (d.wallsV[x][y]) make(x, y, false);
    }
  }
  for (int x = 0; x < d.width; ++x) {
    for (int y = 0; y < d.height - 1; ++y) {
      if (d.wallsH[x][y]) make(x, y, true);
    }
  }
  RefreshWall();
}

void BoardManager::RefreshWall() {
  // Copied first: a wall that destroys itself leaves the list while it is walked.
  std::vector<engine::Ref<Wall>> walls = listWall;
  // Walls hang under their cells: where a cell moved or turned, its walls went with it. The
  // grids the move search reads follow them.
  struct Place {
    int x, y;
    bool h;
  };
  // The old places of the walls that moved or turned, noted while FollowCell updates the walls'
  // own coordinates.
  std::vector<Place> left;
  for (auto& w : walls) {
    Wall* wall = w.Get();
    if (!wall) continue;
    const Place before{wall->x, wall->y, wall->h};
    if (wall->FollowCell() && (before.x != wall->x || before.y != wall->y || before.h != wall->h))
      left.push_back(before);
  }
  if (boardData) {
    MapBoardData& d = *boardData;
    // All old places are cleared before any current place is set. If one wall moves from (2, 3) to
    // (3, 3) and another from (3, 3) to (4, 3), doing both per wall could let the second wall's
    // clearing wipe the mark the first has just made.
    for (const Place& p : left) {
      if (InBoard(p.x, p.y)) (p.h ? d.wallsH : d.wallsV)[p.x][p.y] = false;
    }
    // When no wall moved, the grids are left as they are.
    if (!left.empty()) {
      for (auto& w : walls) {
        const Wall* wall = w.Get();
        if (wall && InBoard(wall->x, wall->y)) (wall->h ? d.wallsH : d.wallsV)[wall->x][wall->y] = true;
      }
    }
  }
  // Comes last, when the grids already show the walls' new places.
  for (auto& w : walls) {
    if (Wall* wall = w.Get()) wall->Initialize();
  }
}

// References whose wall no longer exists are swept out in the same pass.
void BoardManager::ForgetWall(const Wall* wall) {
  listWall.erase(std::remove_if(listWall.begin(), listWall.end(),
                                [wall](const engine::Ref<Wall>& r) { return !r || r.Get() == wall; }),
                 listWall.end());
}

// A drop wall lies between a cell and the one above it (dropWallsH) or the one to its right
// (dropWallsV), and is set on both so that each side knows it. If either position is unused, the
// mark is taken out of the model, so later readers do not find a wall there.
void BoardManager::GenerateDropWalls() {
  MapBoardData& d = *boardData;
  for (int x = 0; x < d.width; ++x) {
    for (int y = 0; y < d.height; ++y) {
      if (d.dropWallsH[x][y]) {
        if (d.GetSlot(x, y) && d.GetSlot(x, y + 1)) {
          if (Slot* up = GetSlot(x, y + 1)) up->SetDropWall(Side::Bottom);
          if (Slot* s = GetSlot(x, y)) s->SetDropWall(Side::Top);
        } else {
          d.dropWallsH[x][y] = false;
        }
      }
      if (d.dropWallsV[x][y]) {
        if (d.GetSlot(x, y) && d.GetSlot(x + 1, y)) {
          if (Slot* r = GetSlot(x + 1, y)) r->SetDropWall(Side::Left);
          if (Slot* s = GetSlot(x, y)) s->SetDropWall(Side::Right);
        } else {
          d.dropWallsV[x][y] = false;
        }
      }
    }
  }
}

// Settles the piece colours of the whole model first, then makes a piece for each cell that can
// show one.
void BoardManager::GenerateChips() {
  boardData->FirstChipGeneration();
  for (int x = 0; x < boardData->width; ++x) {
    for (int y = 0; y < boardData->height; ++y) {
      int c = boardData->GetChip(x, y);
      IBlockType b = boardData->blocks[x][y];
      Slot* cell = GetSlot(x, y);
      // Negative codes and the codes 9 and 10 get no plain piece from this step.
      if (!cell || c < 0 || c == 9 || c == 10) continue;
      // A cell with a block gets a piece only if its block kind can hold one; under other blocks
      // the colour stays in the model alone.
      if (b != IBlockType::None && !MapData::IsBlockTypeIncludingChip(b)) continue;
      if (Chip* piece = GetNewSimpleChip(x, y, cell->transform()->position(), c)) {
        piece->transform()->SetLocalPosition({});
      }
    }
  }
}

void BoardManager::GeneratePowerups() {
  for (int x = 0; x < boardData->width; ++x) {
    for (int y = 0; y < boardData->height; ++y) {
      int p = boardData->powerUps[x][y];
      // Must follow GenerateChips: the -1 keeps the colour of the piece already standing in the
      // cell, which the special piece replaces.
      if (p > 0 && boardData->GetSlot(x, y)) AddPowerup(x, y, static_cast<Powerup>(p), -1);
    }
  }
}

// Finds the rail tracks by following dicRailNextPosition from each rail cell not yet visited. A
// closed track is entered in listRailStartSlot by the first of its cells the scan meets, and each
// of its cells is linked to the next; any other track is only logged.
void BoardManager::SetRailSlot() {
  listRailStartSlot.clear();
  std::set<const Slot*> visited;
  // A random first colour for the portals; each pair moves on by one and c % 6 wraps it round.
  int c = engine::Random::Global().Range(0, 6);
  const MapBoardData& d = *boardData;
  // Turn of a portal by its rail image code, with one table for the cell the content leaves and
  // one for the cell it enters: code 1 gives 270 and 90 degrees. Codes outside 1 to 16 give no
  // value, and the portal keeps its template's rotation, so entry 0 is never used.
  auto portalTurn = [](int code, bool first) -> std::optional<float> {
    static constexpr int kFirst[17] = {-1, 270, 90, 180, 0, 270, 180, 90, 0, 180, 270, 0, 90, 270, 90, 180, 0};
    static constexpr int kSecond[17] = {-1, 90, 270, 0, 180, 180, 90, 0, 270, 270, 0, 90, 180, 90, 270, 0, 180};
    if (code < 1 || code > 16) return std::nullopt;
    return static_cast<float>(first ? kFirst[code] : kSecond[code]);
  };
  auto portal = [&](Slot* at, int code, bool first) {
    std::string key = std::string("EffPotal") + chipTypesSimple[c % 6];
    if (!engine::Templates::Has(key)) return;
    engine::Ref<engine::GameObject> p =
        engine::Templates::Instantiate(key, at->gameObject(), at->transform()->position());
    if (engine::GameObject* go = p.Get()) {
      if (auto turn = portalTurn(code, first)) go->transform()->SetLocalEulerAngles({0, 0, *turn});
    }
  };
  for (int x = 0; x < d.width; ++x) {
    for (int y = 0; y < d.height; ++y) {
      Slot* start = GetSlot(x, y);
      if (!d.slots[x][y] || !d.rail[x][y] || !start || visited.count(start)) continue;
      // Walk the track first; only a track that comes back to its start can shift (an open or
      // merging one would pass its content nowhere, or round forever).
      std::vector<Slot*> track{start};
      const char* fault = nullptr;
      Slot* cur = start;
      for (;;) {
        const BoardPosition* next = d.dicRailNextPosition.get(BoardPosition(cur->x, cur->y));
        Slot* n = next ? GetSlot(next->x, next->y) : nullptr;
        if (!n) {
          fault = "ends without a next cell";
          break;
        }
        if (n == start) break;
        // Stops a walk that would never return to its start. With A leading to B, B to C and C
        // back to B, the second arrival at B ends it, although A was never reached again.
        if (visited.count(n) || std::find(track.begin(), track.end(), n) != track.end()) {
          fault = "joins another track or itself before its start";
          break;
        }
        if (track.size() >= static_cast<size_t>(kMaxCells)) {
          fault = "runs past the cell count";
          break;
        }
        track.push_back(n);
        cur = n;
      }
      if (fault) {
        engine::Log::Warning("[Board] the rail track from " + Pos(start->x, start->y) + " " + fault +
                             "; its cells do not shift");
        // The cells stay plain cells; later starts do not walk them again.
        for (Slot* t : track) visited.insert(t);
        continue;
      }
      listRailStartSlot.emplace_back(start);
      for (size_t i = 0; i < track.size(); ++i) {
        Slot* t = track[i];
        // The modulo closes the loop: in a track of four cells, the cell at index 3 gets the one
        // at index 0 as its next.
        Slot* n = track[(i + 1) % track.size()];
        visited.insert(t);
        t->isRailRoad = true;
        t->railNextSlot = n;
        // Cells more than one step apart cannot show the shift as a plain slide, so a pair of
        // portals marks the jump: from (2, 8) to (2, 0) the rows differ by 8. Both ends use the
        // same c, and so the same colour, because it moves on only after the second.
        if (std::abs(t->x - n->x) > 1 || std::abs(t->y - n->y) > 1) {
          portal(t, d.railImage[t->x][t->y], true);
          portal(n, d.railImage[n->x][n->y], false);
          ++c;
        }
      }
    }
  }
}

// Lays the layers and marks the first jelly as still to come, but paints nothing.
// GenerateJellyFirst does the painting and is a separate call that CreateBoard does not make.
void BoardManager::GenerateJelly() {
  Slot::isFirstJellyComplete = false;
  for (int x = 0; x < boardData->width; ++x) {
    for (int y = 0; y < boardData->height; ++y) {
      if (Slot* s = GetSlot(x, y)) s->GenerateJellyLayer();
    }
  }
}

void BoardManager::GenerateJellyFirst() {
  if (!boardData) return;
  int started = 0;
  for (int x = 0; x < boardData->width; ++x) {
    for (int y = 0; y < boardData->height; ++y) {
      Slot* s = GetSlot(x, y);
      // Cells already painted are passed over, so a repeated call does not start their jelly
      // again.
      if (!s || !boardData->jellyTile[x][y] || s->IsPaintedJelly) continue;
      s->PaintJellyFirst();
      // The flag is read back because a cell can refuse the paint; only cells that took it are
      // counted.
      if (s->IsPaintedJelly) ++started;
    }
  }
  // Swaps wait for the first jelly to land; a jelly board with no first tile that can take
  // jelly (none marked, or only on rails) would wait for ever.
  if (started == 0 && !Slot::isFirstJellyComplete) {
    engine::Log::Warning("[Board] jelly level without a first jelly tile that can be painted; play starts without one");
    Slot::isFirstJellyComplete = true;
  }
}

// Does nothing while jellyModeTileTestLogicIndex is 0. Otherwise each cell gets an empty layer,
// which is switched on right away only under candy factories and pastry bags.
void BoardManager::GenerateEmptyTile() {
  if (Slot::jellyModeTileTestLogicIndex == 0 || !boardData) return;
  for (int x = 0; x < boardData->width; ++x) {
    for (int y = 0; y < boardData->height; ++y) {
      Slot* s = GetSlot(x, y);
      if (!s) continue;
      s->GenerateEmptyLayer();
      const IBlockType b = boardData->blocks[x][y];
      if (kCandyFactoryRun.Contains(b) || b == IBlockType::PastryBag) s->EnableEmptyLayer();
    }
  }
}

// Fills the marked cells and records the highest row filled as the current milk height. The target
// height and the bells come from GenerateSlots: with a bell in row 4 and starting milk up to row
// 4, the target counts as reached at once; with milk only up to row 3, it does not.
void BoardManager::GenerateMilkTileFirst() {
  PlayController* gm = PlayController::main.Get();
  if (gm) gm->obstacles.curOreoMilkHeight = 0;
  for (int x = 0; x < boardData->width; ++x) {
    for (int y = 0; y < boardData->height; ++y) {
      Slot* s = GetSlot(x, y);
      if (!s || !boardData->milkTile[x][y]) continue;
      if (gm) gm->obstacles.curOreoMilkHeight = std::max(gm->obstacles.curOreoMilkHeight, y);
      s->FillMilkTile();
    }
  }
  // Milk that starts at or past the bells would never meet them exactly: the crackers may come
  // from the start.
  if (gm && !listCowBell.empty() && gm->obstacles.curOreoMilkHeight >= gm->obstacles.targetOreoMilkHeight) {
    engine::Log::Info("[Board] the milk starts at its target row; crackers drop from the start");
    MilkCarton::MilkReachedTarget();
  }
}

void BoardManager::GenerateMilkTileRow(int row) {
  if (row < 0 || row >= kMaxWidth || !boardData) return;
  for (int x = 0; x < boardData->width; ++x) {
    if (Slot* s = GetSlot(x, row)) s->FillMilkTile();
  }
}

void BoardManager::GenerateRescueGingerMan() {
  for (auto& [key, obj] : ObjRescueGingerMan) {
    if (engine::GameObject* go = obj.Get()) engine::GameObject::Destroy(go);
  }
  ObjRescueGingerMan.clear();
  MapBoardData& d = *boardData;
  struct Anchor {
    int x, y;
    RescueGingerManSize z;
  };
  // The anchors are gathered before any area is written. Spreading an area writes its size into
  // all the cells it covers, and a scan still under way would take those for anchors of their own.
  // For the same reason the model must carry a size at the anchors only when this starts.
  std::vector<Anchor> anchors;
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      if (d.rescueGinerManSize[x][y] != RescueGingerManSize::Null)
        anchors.push_back({x, y, d.rescueGinerManSize[x][y]});
    }
  }
  for (const Anchor& a : anchors) {
    const int w = GetRescueGingerManSizeWidth(a.z), h = GetRescueGingerManSizeHeight(a.z);
    // The area runs right and down from its anchor; one that leaves the grid is refused whole.
    if (a.x + w - 1 >= d.width || a.y - (h - 1) < 0 || w == 0 || h == 0) {
      engine::Log::Warning("[Board] rescue area at " + Pos(a.x, a.y) + " of " + std::to_string(w) + "x" +
                           std::to_string(h) + " leaves the board; left out");
      // A refused anchor is wiped from the model, so nothing that reads the sizes later finds an
      // area there.
      d.rescueGinerManSize[a.x][a.y] = RescueGingerManSize::Null;
      continue;
    }
    // Each covered cell gets the area's size and its own offset from the anchor, counted right and
    // down. An area 2 wide and 1 high at (3, 5) covers (3, 5) with offset (0, 0) and (4, 5) with
    // offset (1, 0).
    for (int j = 0; j < w; ++j) {
      for (int l = 0; l < h; ++l) {
        d.rescueGinerManSize[a.x + j][a.y - l] = a.z;
        d.rescueGingerManSubPosX[a.x + j][a.y - l] = j;
        d.rescueGingerManSubPosY[a.x + j][a.y - l] = l;
      }
    }
    // Size codes share a template in pairs, with the last key taking all codes above 6. An area
    // wider than it is high uses the same template turned by 90 degrees further down.
    const int code = static_cast<int>(a.z);
    const char* key = code <= 2   ? "Eff_Saveginger_21"
                      : code <= 4 ? "Eff_Saveginger_42"
                      : code <= 6 ? "Eff_Saveginger_63"
                                  : "Eff_Saveginger_84";
    // Without the template only the figure is missing; the area stays marked in the model.
    if (!engine::Templates::Has(key)) continue;
    engine::Ref<engine::GameObject> obj = engine::Templates::Instantiate(key);
    engine::GameObject* go = obj.Get();
    if (!go) continue;
    go->SetName(std::to_string(a.x) + "x" + std::to_string(a.y));
    // The group is made with the first figure, so a board on which every area was refused has
    // none.
    if (!rescueGingerManGroup) {
      engine::GameObject* g = engine::GameObject::Create("RescueGingerMan", slotGroup.Get());
      g->transform()->SetLocalPosition({});
      rescueGingerManGroup = g;
    }
    go->SetParent(rescueGingerManGroup.Get(), true);
    // Moves from the anchor's centre, the area's top left cell, to the middle of the area: a 4 by
    // 2 area shifts the figure by 102 to the right and 34 down.
    go->transform()->SetPosition(GetSlotPosition(a.x, a.y) +
                                 engine::Vector3{slotoffset * 0.5f * (w - 1), -slotoffset * 0.5f * (h - 1), 0});
    if (h < w) go->transform()->SetLocalEulerAngles({0, 0, 90});
    // The key is the anchor's position, such as "3x5", and matches the object's name.
    ObjRescueGingerMan[std::to_string(a.x) + "x" + std::to_string(a.y)] = go;
  }
}

}  // namespace oak
