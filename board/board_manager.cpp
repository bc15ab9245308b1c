#include "board/board_manager.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "board/chip.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "board/slot_generator.h"
#include "board/slot_gravity.h"
#include "board/slot_teleport.h"
#include "board/wall.h"
#include "data/map_data.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/pool/pool.h"
#include "engine/pool/pools.h"
#include "engine/pool/templates.h"
#include "engine/tween/tweens.h"
#include "level/score_manager.h"
#include "pieces/block_interface.h"
#include "pieces/bomb_mix_effect.h"
#include "pieces/bring_down_chip.h"
#include "pieces/simple_chip.h"
#include "pieces/spawn_string_block.h"
#include "shell/game_pools.h"
#include "shell/utils.h"

namespace oak {

namespace {
struct ResetHook {
  ResetHook() {
    engine::Engine::AddResetHook([] {
      BoardManager::main.Reset();
      Slot::isFirstJellyComplete = true;
      Slot::jellyModeTileTestLogicIndex = 0;
      SlotTeleport::teleportChip = nullptr;  // it points into the engine that was reset
    });
  }
};
const ResetHook kResetHook;

GoalTarget Goal() { return MapData::main ? MapData::main->target : GoalTarget::Score; }

std::string Pos(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
}  // namespace

BoardManager::BoardManager() {
  listCandyFactory.reserve(8);
  listWall.reserve(32);
}

void BoardManager::Awake() {
  main = this;
  dragLineRotationVector45_1 = {slotoffset, slotoffset, 0};
  dragLineRotationVector45_2 = {-slotoffset, -slotoffset, 0};
  dragLineRotationVectorM45_1 = {-slotoffset, slotoffset, 0};
  dragLineRotationVectorM45_2 = {slotoffset, -slotoffset, 0};
}

void BoardManager::OnDestroy() {
  if (main.Get() == this) main.Reset();
}

std::string BoardManager::ObjectName(const char* prefix, int x, int y) {
  return std::string(prefix) + std::to_string(x) + "x" + std::to_string(y);
}

// ---------------------------------------------------------------- queries

Slot* BoardManager::GetNearSlot(int x, int y, Side side) const {
  return GetSlot(x + Utils::SideOffsetX(side), y + Utils::SideOffsetY(side));
}

BlockInterface* BoardManager::GetBlock(int x, int y) const {
  Slot* s = GetSlot(x, y);
  return s ? s->GetBlock() : nullptr;
}

engine::Vector3 BoardManager::GetSlotPosition(int x, int y) const {
  engine::Vector3 root{};
  if (engine::GameObject* g = slotGroup.Get()) root = g->transform()->position();
  const float w = boardData ? static_cast<float>(boardData->width) : kMaxWidth;
  const float h = boardData ? static_cast<float>(boardData->height) : kMaxHeight;
  return root + engine::Vector3{(x - (w - 1) / 2) * slotoffset, (y - (h - 1) / 2) * slotoffset, 0};
}

Slot* BoardManager::GetSlotFromSlotPosition(int x, int y) const {
  for (int i = 0; i < kMaxWidth; ++i) {
    for (int j = 0; j < kMaxHeight; ++j) {
      Slot* s = GetSlot(i, j);
      if (s && s->x == x && s->y == y) return s;
    }
  }
  return nullptr;
}

bool BoardManager::IsInvalidCoordi(int x, int y) const {
  return boardData && x >= 0 && x < boardData->width && y >= 0 && y < boardData->height;
}

// ---------------------------------------------------------------- build

void BoardManager::StartBoard() {
  CurrentMapIndex = 0;
  CreateBoard();
}

void BoardManager::CreateBoard() {
  RemoveBoard();
  level_ = MapData::main;
  if (!level_ || level_->listBoardData.empty()) {
    engine::Log::Error("[Board] no level with a board to build");
    boardData = nullptr;
    return;
  }
  boardData = &level_->CurrentMapBoardData();
  boardData->InitForGamePlay(level_.get());
  if (GameMain* gm = GameMain::main.Get()) {
    gm->ResetBoard();
    if (CurrentMapIndex == 0) gm->Reset();
  }

  GenerateSlots();
  GenerateBlocks();
  RefreshTunnelWall();
  GenerateWalls();
  GenerateDropWalls();
  GenerateChips();
  GeneratePowerups();
  SetRailSlot();
  switch (level_->target) {
    case GoalTarget::Jelly: GenerateJelly(); break;
    case GoalTarget::CollectCracker: GenerateMilkTileFirst(); break;
    default: break;
  }
  if (level_->GetRescueGingerManCount() > 0) GenerateRescueGingerMan();

  // The entrance grows the cells back.
  for (int x = 0; x < boardData->width; ++x) {
    for (int y = 0; y < boardData->height; ++y) {
      if (Slot* s = GetSlot(x, y)) {
        s->transform()->SetLocalScale(engine::Vector3::zero());
        s->DeactiveParticlesInSlot();
      }
    }
  }
  if (engine::GameObject* g = rescueGingerManGroup.Get()) g->SetActive(false);
}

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
}

void BoardManager::DestroySlotGroup() {
  engine::GameObject* root = slotGroup.Get();
  if (!root) return;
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
  // Nothing of the old board may be reached once it is gone.
  ClearBoardState();
}

engine::GameObject* BoardManager::MakeMarker(const char* key, Slot* cell, engine::Vector3 p) {
  if (!engine::Templates::Has(key)) return nullptr;
  engine::Ref<engine::GameObject> m = engine::Templates::Instantiate(key, cell->gameObject());
  return m.Get();
}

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
  float rootY = slotoffset * kMaxHeight * 0.5f - (slotoffset * lowRow + slotoffset * columnCount * 0.5f);
  if (columnCount == 0) rootY = 0;
  // Horizontal correction for boards whose empty columns are unevenly spread.
  auto columnUsed = [&](int x) {
    for (int y = 0; y < h; ++y) {
      if (d.slots[x][y]) return true;
    }
    return false;
  };
  int firstLeft = w;
  for (int x = 0; x < w; ++x) {
    if (columnUsed(x)) {
      firstLeft = x;
      break;
    }
  }
  int emptyRight = 0;
  for (int x = w - 1; x >= 0 && !columnUsed(x); --x) ++emptyRight;
  float rootX = (std::abs(firstLeft - emptyRight) % 2 == 1) ? 35 + slotoffset * 0.5f : 35;
  root->transform()->SetPosition({rootX, rootY, 0});

  dicGeneratorDrop = d.dicGeneratorDropBlock;
  dicGeneratorSpecialDrop = d.dicGeneratorSpecialDropBlock;
  bringDownGenerator = MakeGrid(false);
  for (auto& s : slots_) s.Reset();

  const GoalTarget goal = level_->target;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      if (digging && !d.slots[x][y]) {
        d.slots[x][y] = true;
        d.blocks[x][y] = IBlockType::DiggingBlank;
      }
      if (!d.slots[x][y]) continue;
      const engine::Vector3 p{(x - (w - 1) / 2.0f) * slotoffset, (y - (h - 1) / 2.0f) * slotoffset, 0};
      const bool rail = d.rail[x][y];
      engine::Ref<engine::GameObject> obj = engine::Templates::Instantiate(rail ? "SlotEmptyRail" : "SlotEmpty", root);
      engine::GameObject* go = obj.Get();
      Slot* cell = go ? go->Get<Slot>() : nullptr;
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
      if (!rail) {
        cell->SetSlotBackground((x + y) % 2);
        cell->GenerateRockCandy(d.rockCandyTile[x][y]);
      }
      cell->SetDropDirection(d.dropDirection[x][y]);
      cell->SetDropLock(d.dropLock[x][y]);
      const BoardPosition pos(x, y);
      if (dicGeneratorDrop.contains(pos) || dicGeneratorSpecialDrop.contains(pos)) go->Add<SlotGenerator>();
      if (MapDataGeneratorSpecialDrop* sd = dicGeneratorSpecialDrop.get(pos)) {
        int total = 0;
        for (const auto& e : sd->dropBlocks) total += std::max(0, e.prob);
        sd->totalProb = total;
      }
      bringDownGenerator[x][y] = d.bringDownGenerator[x][y];
      if (d.teleport[x][y] > 0) go->Add<SlotTeleport>()->targetID = d.teleport[x][y];

      struct MarkerPlace {
        engine::Vector3 end, start;
        float rot;
        bool turned;
      };
      static constexpr MarkerPlace kPlaces[4] = {{{0, -48, 0}, {0, 48, 0}, 0, false},
                                                 {{48, 0, 0}, {-48, 0, 0}, 90, true},
                                                 {{-48, 0, 0}, {48, 0, 0}, -90, true},
                                                 {{0, 48, 0}, {0, -48, 0}, 180, true}};
      const int dirIndex = std::clamp(static_cast<int>(d.dropDirection[x][y]), 0, 3);
      const MarkerPlace& place = kPlaces[dirIndex];
      auto placeMarker = [&](const char* key, engine::Vector3 local) {
        if (engine::GameObject* m = MakeMarker(key, cell, p)) {
          m->SetName(key);
          m->transform()->SetLocalPosition(local);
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
        cell->bringDownEndSlot = true;
        if (GameMain* gm = GameMain::main.Get()) gm->targetOreoMilkHeight = std::max(gm->targetOreoMilkHeight, y);
        if (engine::GameObject* m = MakeMarker("CowBell", cell, p)) {
          m->SetName("CowBell");
          m->transform()->SetLocalPosition({0, 23, 0});
          listCowBell.emplace_back(m);
        }
      }
      cell->isSafeObs = d.safeObsSlot[x][y];
    }
  }
  std::vector<Slot*> cells;
  root->GetAllInChildren<Slot>(cells, true);
  for (Slot* s : cells) s->Initialize();
  ValidateTeleports();
}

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

std::vector<std::string> BoardManager::AllBlockTemplateKeys() {
  std::vector<std::string> keys;
  std::set<std::string> seen;
  for (int v = 0; v < kBlockTypeCount; ++v) {
    BlockTemplate bt = BlockTemplateOf(static_cast<IBlockType>(v));
    if (!bt.key.empty() && seen.insert(bt.key).second) keys.push_back(bt.key);
  }
  return keys;
}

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
  if (block->blockType == IBlockType::None) block->blockType = type;
  engine::Ref<BlockInterface> ref(block);
  if (kCandyFactoryRun.Contains(type)) listCandyFactory.push_back(ref);
  if (type == IBlockType::RescueFriend) ++remainRescueFriendInBoard;
  if (type == IBlockType::Crow || type == IBlockType::MagicalCrow) listCrowBlock.push_back(ref);
  if (type == IBlockType::PastryBag) listPastryBag.push_back(ref);
  if (type == IBlockType::GreenSlime) listSlime.push_back(ref);
  if (type == IBlockType::MilkCarton) listMilkCarton.push_back(ref);
  if (kNumberChocolateRun.Contains(type)) listNumberChocolate.push_back(ref);
  if (type == IBlockType::DiggingBlank) {
    cell->canBeCrush = false;
    cell->canBeControl = false;
    for (Side s : {Side::Top, Side::Bottom, Side::Left, Side::Right}) cell->SetWall(s);
  }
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
  SlotGravity::Reshading();
}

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
    go->transform()->SetLocalPosition(horizontal ? engine::Vector3{0, slotoffset / 2, 0}
                                                 : engine::Vector3{slotoffset / 2, 0, 0});
    if (horizontal) go->transform()->SetLocalEulerAngles({0, 0, -90});
    wall->x = x;
    wall->y = y;
    wall->h = horizontal;
    listWall.emplace_back(wall);
  };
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
  for (auto& w : walls) {
    if (Wall* wall = w.Get()) wall->Initialize();
  }
}

void BoardManager::ForgetWall(const Wall* wall) {
  listWall.erase(std::remove_if(listWall.begin(), listWall.end(),
                                [wall](const engine::Ref<Wall>& r) { return !r || r.Get() == wall; }),
                 listWall.end());
}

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

void BoardManager::GenerateChips() {
  boardData->FirstChipGeneration();
  for (int x = 0; x < boardData->width; ++x) {
    for (int y = 0; y < boardData->height; ++y) {
      int c = boardData->GetChip(x, y);
      IBlockType b = boardData->blocks[x][y];
      Slot* cell = GetSlot(x, y);
      if (!cell || c < 0 || c == 9 || c == 10) continue;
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
      if (p > 0 && boardData->GetSlot(x, y)) AddPowerup(x, y, static_cast<Powerup>(p), -1);
    }
  }
}

void BoardManager::SetRailSlot() {
  listRailStartSlot.clear();
  std::set<const Slot*> visited;
  int c = engine::Random::Global().Range(0, 6);
  const MapBoardData& d = *boardData;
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
      listRailStartSlot.emplace_back(start);
      Slot* cur = start;
      // The walk ends at the start again; a track that joins itself elsewhere, or runs past the
      // number of cells, never would.
      for (int steps = 0;; ++steps) {
        const BoardPosition* next = d.dicRailNextPosition.get(BoardPosition(cur->x, cur->y));
        if (!next) {
          visited.erase(start);
          break;
        }
        visited.insert(cur);
        cur->isRailRoad = true;
        Slot* n = GetSlot(next->x, next->y);
        cur->railNextSlot = n;
        if (!n) break;
        if (std::abs(cur->x - n->x) > 1 || std::abs(cur->y - n->y) > 1) {
          portal(cur, d.railImage[cur->x][cur->y], true);
          portal(n, d.railImage[n->x][n->y], false);
          ++c;
        }
        cur = n;
        if (cur == start) break;
        if (visited.count(cur) || steps >= kMaxCells) {
          engine::Log::Warning("[Board] the rail track from " + Pos(start->x, start->y) +
                               " does not return to its start; its walk stops at " + Pos(cur->x, cur->y));
          break;
        }
      }
    }
  }
}

void BoardManager::GenerateJelly() {
  Slot::isFirstJellyComplete = false;
  for (int x = 0; x < boardData->width; ++x) {
    for (int y = 0; y < boardData->height; ++y) {
      if (Slot* s = GetSlot(x, y)) s->GenerateJellyLayer();
    }
  }
}

void BoardManager::GenerateJellyFirst() {
  for (int x = 0; x < boardData->width; ++x) {
    for (int y = 0; y < boardData->height; ++y) {
      Slot* s = GetSlot(x, y);
      if (s && boardData->jellyTile[x][y]) s->PaintJellyFirst();
    }
  }
}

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

void BoardManager::GenerateMilkTileFirst() {
  GameMain* gm = GameMain::main.Get();
  if (gm) gm->curOreoMilkHeight = 0;
  for (int x = 0; x < boardData->width; ++x) {
    for (int y = 0; y < boardData->height; ++y) {
      Slot* s = GetSlot(x, y);
      if (!s || !boardData->milkTile[x][y]) continue;
      if (gm) gm->curOreoMilkHeight = std::max(gm->curOreoMilkHeight, y);
      s->FillMilkTile();
    }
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
      d.rescueGinerManSize[a.x][a.y] = RescueGingerManSize::Null;
      continue;
    }
    for (int j = 0; j < w; ++j) {
      for (int l = 0; l < h; ++l) {
        d.rescueGinerManSize[a.x + j][a.y - l] = a.z;
        d.rescueGingerManSubPosX[a.x + j][a.y - l] = j;
        d.rescueGingerManSubPosY[a.x + j][a.y - l] = l;
      }
    }
    const int code = static_cast<int>(a.z);
    const char* key = code <= 2   ? "Eff_Saveginger_21"
                      : code <= 4 ? "Eff_Saveginger_42"
                      : code <= 6 ? "Eff_Saveginger_63"
                                  : "Eff_Saveginger_84";
    if (!engine::Templates::Has(key)) continue;
    engine::Ref<engine::GameObject> obj = engine::Templates::Instantiate(key);
    engine::GameObject* go = obj.Get();
    if (!go) continue;
    go->SetName(std::to_string(a.x) + "x" + std::to_string(a.y));
    if (!rescueGingerManGroup) {
      engine::GameObject* g = engine::GameObject::Create("RescueGingerMan", slotGroup.Get());
      g->transform()->SetLocalPosition({});
      rescueGingerManGroup = g;
    }
    go->SetParent(rescueGingerManGroup.Get(), true);
    go->transform()->SetPosition(GetSlotPosition(a.x, a.y) +
                                 engine::Vector3{slotoffset * 0.5f * (w - 1), -slotoffset * 0.5f * (h - 1), 0});
    if (h < w) go->transform()->SetLocalEulerAngles({0, 0, 90});
    ObjRescueGingerMan[std::to_string(a.x) + "x" + std::to_string(a.y)] = go;
  }
}

// ---------------------------------------------------------------- piece factories

Chip* BoardManager::SpawnPiece(SpawnStringBlockType type, int x, int y, engine::Vector3 position,
                               const std::string& name) {
  Slot* cell = GetSlot(x, y);
  // A piece with no cell to go into would float free of the board: none is made.
  if (!cell) return nullptr;
  engine::GameObject* obj = SpawnStringBlock::GetSpawnBlockObject(type);
  if (!obj) return nullptr;
  Chip* piece = obj->Get<Chip>();
  if (!piece) {
    engine::Log::Error("[Board] pooled object '" + obj->name() + "' is no piece");
    engine::Pools::Despawn(obj);
    return nullptr;
  }
  obj->transform()->SetPosition(position);
  if (!name.empty()) obj->SetName(name);
  return piece;
}

Chip* BoardManager::GetNewSimpleChip(int x, int y, engine::Vector3 position, int id) {
  if (!IsInvalidChipID(id)) return nullptr;
  Chip* piece = SpawnPiece(ForColour(SpawnStringBlockType::SimpleBlockRed, id), x, y, position,
                           std::string("Chip_") + chipTypes[id]);
  if (!piece) return nullptr;
  if (Slot* s = GetSlot(x, y)) s->SetChip(piece);
  return piece;
}

Chip* BoardManager::GetNewSimpleChip(int x, int y, engine::Vector3 position) {
  return GetNewSimpleChip(x, y, position, boardData ? boardData->GetRandomChip() : 0);
}

Chip* BoardManager::SpecialPiece(SpawnStringBlockType type, int x, int y, engine::Vector3 position,
                                 const std::string& name, bool isCombination) {
  Chip* piece = SpawnPiece(type, x, y, position, name);
  if (!piece) return nullptr;
  piece->isSpecialBlock = true;
  if (Slot* s = GetSlot(x, y)) s->SetChip(piece);
  piece->ShowCreateEffect(false);
  if (isCombination) piece->SetMutekiTime(defaultMutekiTime);
  return piece;
}

Chip* BoardManager::GetNewBomb(int x, int y, engine::Vector3 position, int id, bool isCombination) {
  if (!IsInvalidChipID(id)) return nullptr;
  return SpecialPiece(ForColour(SpawnStringBlockType::BombRed, id), x, y, position,
                      std::string("Bomb_") + chipTypes[id], isCombination);
}

Chip* BoardManager::GetNewColorHBomb(int x, int y, engine::Vector3 position, int id, bool isCombination) {
  if (!IsInvalidChipID(id)) return nullptr;
  return SpecialPiece(ForColour(SpawnStringBlockType::HBombRed, id), x, y, position,
                      std::string("ColorHBomb") + chipTypes[id], isCombination);
}

Chip* BoardManager::GetNewColorVBomb(int x, int y, engine::Vector3 position, int id, bool isCombination) {
  if (!IsInvalidChipID(id)) return nullptr;
  return SpecialPiece(ForColour(SpawnStringBlockType::VBombRed, id), x, y, position,
                      std::string("ColorVBomb") + chipTypes[id], isCombination);
}

Chip* BoardManager::GetNewRainbowBomb(int x, int y, engine::Vector3 position, bool isCombination) {
  return SpecialPiece(SpawnStringBlockType::RainbowBomb, x, y, position, "RainbowBomb", isCombination);
}

Chip* BoardManager::GetNewChip2x2(int x, int y, engine::Vector3 position, int id, bool isCombination) {
  // Colours outside 0..5 have no box piece.
  if (!IsInvalidChipID(id)) return nullptr;
  Chip* piece = SpawnPiece(ForColour(SpawnStringBlockType::Chip2x2Red, id), x, y, position, "");
  if (!piece) return nullptr;
  Slot* s = GetSlot(x, y);
  piece->gameObject()->SetParent(s->gameObject(), true);
  piece->isSpecialBlock = true;
  s->SetChip(piece);
  piece->ShowCreateEffect(!isCombination);
  if (isCombination) piece->SetMutekiTime(defaultMutekiTime);
  return piece;
}

Chip* BoardManager::GetNewPlusMoveChip(int x, int y, engine::Vector3 position, int id) {
  if (!IsInvalidChipID(id)) return nullptr;
  Chip* piece = SpawnPiece(ForColour(SpawnStringBlockType::PlusMoveChipRed, id), x, y, position,
                           std::string("PMChip_") + chipTypes[id]);
  if (!piece) return nullptr;
  GetSlot(x, y)->SetChip(piece);
  piece->ShowCreateEffect(false);
  return piece;
}

Chip* BoardManager::GetBringDownChip(int x, int y, engine::Vector3 position) {
  Chip* piece = SpawnPiece(SpawnStringBlockType::BringDownObjectBag, x, y, position, "BringDownObject");
  if (!piece) return nullptr;
  if (auto* b = dynamic_cast<BringDownChip*>(piece)) b->spriteType = BringDownChip::BringDownSpriteType::Bag;
  GetSlot(x, y)->SetChip(piece);
  if (GameMain* gm = GameMain::main.Get()) ++gm->createdBringDownCount;
  return piece;
}

Chip* BoardManager::GetOreoCrackerChip(int x, int y, engine::Vector3 position) {
  Chip* piece = SpawnPiece(SpawnStringBlockType::OreoCracker, x, y, position, "Oreo");
  if (!piece) return nullptr;
  GetSlot(x, y)->SetChip(piece);
  if (GameMain* gm = GameMain::main.Get()) ++gm->createdBringDownCount;
  return piece;
}

Chip* BoardManager::AddPowerup(int x, int y, Powerup p, int setChipId) {
  Slot* cell = GetSlot(x, y);
  if (!cell) return nullptr;
  SlotForChip* holder = cell->slotForChip.Get();
  Chip* piece = holder ? holder->GetChip() : nullptr;
  int color = setChipId;
  if (setChipId == -1) color = piece ? piece->id : (boardData ? boardData->GetRandomChip() : 0);
  // The old piece leaves before the new one comes: back to its pool, or destroyed when it has
  // none, so it can never stay behind unseen in the cell.
  if (piece) {
    piece->ParentRemove();
    engine::Pools::Despawn(piece->gameObject());
  }
  Slot* target = holder ? holder->slot.Get() : cell;
  if (!target) target = cell;
  const int tx = target->x, ty = target->y;
  const engine::Vector3 at = target->transform()->position();
  switch (p) {
    case Powerup::SimpleBomb: return GetNewBomb(tx, ty, at, color, false);
    case Powerup::RainbowBomb: return GetNewRainbowBomb(tx, ty, at, false);
    case Powerup::ColorHBomb: return GetNewColorHBomb(tx, ty, at, color, false);
    case Powerup::ColorVBomb: return GetNewColorVBomb(tx, ty, at, color, false);
    case Powerup::ColorRandomLineBomb: {
      int r = engine::Random::Global().Range(0, 3);
      if (r == 0) return GetNewColorHBomb(tx, ty, at, color, false);
      if (r == 1) return GetNewColorVBomb(tx, ty, at, color, false);
      return nullptr;
    }
    case Powerup::Plus5Move: return GetNewPlusMoveChip(tx, ty, at, color);
    case Powerup::Chip2x2: return GetNewChip2x2(tx, ty, at, color, false);
    case Powerup::BringDownObject: return GetBringDownChip(tx, ty, at);
    case Powerup::Chameleon: {
      Chip* c = GetNewSimpleChip(tx, ty, at, color);
      if (auto* simple = dynamic_cast<SimpleChip*>(c)) simple->SetPowerupChameleon();
      return c;
    }
    case Powerup::OreoCracker: return GetOreoCrackerChip(tx, ty, at);
    default: return nullptr;
  }
}

Chip* BoardManager::AddPowerup(Powerup p) {
  engine::GameObject* root = slotGroup.Get();
  if (!root) return nullptr;
  std::vector<SimpleChip*> pieces;
  root->GetAllInChildren<SimpleChip>(pieces);
  if (pieces.size() < 2) return nullptr;
  // The draw excludes the last piece, as the range's end is exclusive.
  SimpleChip* c = pieces[engine::Random::Global().Range(0, static_cast<int>(pieces.size()) - 1)];
  Slot* s = c->GetSlot();
  return s ? AddPowerup(s->x, s->y, p, -1) : nullptr;
}

// ---------------------------------------------------------------- crushing and scoring

bool BoardManager::SlotCrush(int x, int y, const SlotHit& hit) {
  bool radius = hit.radius;
  if (boardData) {
    for (auto& m : boardData->listMovingSlot) m.CheckTriggerCrushSlot(x, y);
    for (auto& r : boardData->listRotationSlot) r.CheckTriggerCrushSlot(x, y);
  }
  Slot* cell = GetSlot(x, y);
  if (cell) {
    if (!cell->canBeCrush) return false;
    if (BlockInterface* b = cell->GetBlock()) {
      if (b->blockType == IBlockType::ChocolateJail || b->blockType == IBlockType::GreenSlimeChild) radius = false;
    } else {
      switch (Goal()) {
        case GoalTarget::RescueVS: {
          const GameMain* gm = GameMain::main.Get();
          if (gm && gm->currentTurn != VSTurn::Player) {
            cell->RockCandyFill();
          } else {
            cell->RockCandyCrush();
          }
          break;
        }
        case GoalTarget::Jelly:
          if (hit.doPaintJelly) cell->PaintJelly(true);
          break;
        default: cell->RockCandyCrush(); break;
      }
    }
  }
  if (hit.includeCrushChip && cell) {
    if (Chip* piece = cell->GetChip(); piece && !piece->IsMuteki()) {
      // Every hit on a piece scores, but a combination effect in its cell is no piece to hit.
      if (!dynamic_cast<const BombMixEffect*>(piece)) SetScore(x, y, hit.scoreType, piece->id, hit.addScoreBlockCount);
      // A line bomb already firing is not turned again: a second hit would restart it as the
      // other kind and count it for the colour goals twice.
      if (piece->gameObject()->activeInHierarchy() && !piece->destroing) {
        if (piece->chipType == ChipType::HBomb && (hit.crushDir == Side::Right || hit.crushDir == Side::Left)) {
          if (Chip* turned = AddPowerup(x, y, Powerup::ColorVBomb, -1)) piece = turned;
        } else if (piece->chipType == ChipType::VBomb && (hit.crushDir == Side::Top || hit.crushDir == Side::Bottom)) {
          if (Chip* turned = AddPowerup(x, y, Powerup::ColorHBomb, -1)) piece = turned;
        }
        // A piece that went back to its pool in the turn above is not destroyed again.
        if (piece->gameObject()->activeInHierarchy())
          piece->DestroyChip(hit.fromCrushId, hit.crushDir, false, hit.isSpecialBlock);
      }
    }
  }
  return BlockCrush(x, y, radius, hit.fromCrushId, hit.subId);
}

engine::Task<> BoardManager::DelayedCrush(float delay, int x, int y, SlotHit hit) {
  co_await engine::Seconds(delay);
  SlotCrush(x, y, hit);
}

void BoardManager::DelaySlotCrush(float delay, int x, int y, const SlotHit& hit) {
  StartTask(DelayedCrush(delay, x, y, hit));
}

bool BoardManager::BlockCrush(int x, int y, bool radius, int fromCrushId, int subId) {
  BlockInterface* block = GetBlock(x, y);
  Slot* cell = GetSlot(x, y);
  if (cell && !cell->canBeCrush) return false;
  if (!block && radius) {
    for (Side s : Utils::straightSides) {
      const int nx = x + Utils::SideOffsetX(s), ny = y + Utils::SideOffsetY(s);
      Slot* n = GetSlot(nx, ny);
      if (n && !n->canBeCrush) continue;
      BlockInterface* nb = GetBlock(nx, ny);
      if (nb && nb->CanBeCrushedByNearSlot()) nb->BlockCrush(fromCrushId, subId);
    }
  }
  block = GetBlock(x, y);
  if (!block) return false;
  const bool wasDestroying = block->destroying;
  block->BlockCrush(fromCrushId, subId);
  return !wasDestroying;
}

void BoardManager::SetScore(int x, int y, ScoreType scoreType, int colorId, int addScoreBlockCount) {
  GameMain* gm = GameMain::main.Get();
  if (!gm) return;
  if (Goal() == GoalTarget::RescueVS && gm->currentTurn == VSTurn::CPU) return;
  if (scoreType == ScoreType::None || !GetSlot(x, y)) return;
  int points = ScoreManager::GetScoreUnit(scoreType);
  if (addScoreBlockCount > 0) points += addScoreBlockCount * ScoreManager::baseBlockScore;
  if (!gm->isBonusTime) points *= std::max(1, gm->ComboCount());
  gm->SetScore(gm->score + points);
}

// ---------------------------------------------------------------- boards that move

float BoardManager::MoveSlot(int fromX, int fromY, int targetX, int targetY, float movingTime, engine::Ease easeType) {
  Slot* cell = GetSlot(fromX, fromY);
  if (!cell || !boardData || !InBoard(targetX, targetY)) return movingTime;
  slots_[targetY + targetX * kMaxHeight] = cell;
  slots_[fromY + fromX * kMaxHeight].Reset();
  MapBoardData& d = *boardData;
  d.slots[targetX][targetY] = true;
  d.slots[fromX][fromY] = false;
  d.chips[targetX][targetY] = d.chips[fromX][fromY];
  d.chips[fromX][fromY] = -1;
  d.blocks[targetX][targetY] = d.blocks[fromX][fromY];
  d.blocks[fromX][fromY] = IBlockType::None;
  d.tunnel[targetX][targetY] = d.tunnel[fromX][fromY];
  d.tunnel[fromX][fromY] = 0;
  d.safeObsSlot[targetX][targetY] = d.safeObsSlot[fromX][fromY];
  cell->x = targetX;
  cell->y = targetY;
  const engine::Vector3 to = GetSlotPosition(targetX, targetY);
  const float dist = engine::Vector3::Distance(cell->transform()->position(), to);
  const float duration = movingTime * std::pow(dist / slotoffset, 1.0f / 3.0f);
  engine::Tweens::Move(cell->transform(), to, duration).SetEase(easeType);
  return duration;
}

void BoardManager::RefreshNearSlots() {
  if (!boardData) return;
  for (int x = 0; x < boardData->width; ++x) {
    for (int y = 0; y < boardData->height; ++y) {
      Slot* s = GetSlot(x, y);
      if (!s) continue;
      for (Side side : Utils::allSides) s->nearSlot[Slot::Index(side)] = GetNearSlot(x, y, side);
    }
  }
  RefreshTunnelWall();
  RefreshWall();
  SlotGravity::Reshading();
}

void BoardManager::SetChipPositionNextDownChip(int x, int y) {
  Slot* s = GetSlot(x, y);
  Chip* piece = s ? s->GetChip() : nullptr;
  Slot* down = s ? s->GetNearSlotDropDown() : nullptr;
  Chip* front = down ? down->GetChip() : nullptr;
  if (!piece || !front || !front->move()) return;
  engine::Vector3 p = front->transform()->position();
  switch (s->dropDirection) {
    case DropDirection::Down: p.y += slotoffset; break;
    case DropDirection::Right: p.x -= slotoffset; break;
    case DropDirection::Left: p.x += slotoffset; break;
    case DropDirection::Up: p.y -= slotoffset; break;
  }
  piece->transform()->SetPosition(p);
  piece->velocity = front->velocity;
}

engine::Task<> BoardManager::TweenScaleSlot(engine::Ref<engine::GameObject> obj, engine::Ease easeType) {
  engine::GameObject* go = obj.Get();
  if (!go) co_return;
  co_await engine::Tweens::Scale(go->transform(), 1.2f, 0.24f).SetEase(easeType);
  co_await engine::Seconds(0.5);
  go = obj.Get();
  if (!go) co_return;
  co_await engine::Tweens::Scale(go->transform(), 1.0f, 0.24f).SetEase(easeType);
}

}  // namespace oak
