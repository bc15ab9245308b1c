// The digging board: a 9 x 9 window onto the level's taller (or wider) dig data. After a move the
// level controller may ask for a scroll: every cell steps one line on, the leading line leaves
// the board and a new line of cells, blocks and pieces comes in from the dig data.
#include <algorithm>
#include <string>
#include <vector>

#include "board/board_manager.h"
#include "board/busy_unit.h"
#include "board/chip.h"
#include "board/play_controller.h"
#include "board/slot.h"
#include "board/slot_generator.h"
#include "board/slot_gravity.h"
#include "data/map_data.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/pool/pool.h"
#include "engine/pool/templates.h"
#include "engine/tween/tweens.h"
#include "level/c_panel_game_ui.h"
#include "pieces/simple_chip.h"
#include "shell/game_pools.h"
#include "shell/sound_sfx.h"

namespace oak {

namespace {

// Tests two ranges of the enum, so it depends on the order of IBlockType: a value inserted between
// the ends of either range would count as a dig block too.
bool IsDigBlockType(IBlockType t) {
  const int v = static_cast<int>(t);
  return (v >= static_cast<int>(IBlockType::Digging_HP1) && v <= static_cast<int>(IBlockType::Digging_HP3_Bomb3)) ||
         (v >= static_cast<int>(IBlockType::Digging_HP1_Treasure_G1) &&
          v <= static_cast<int>(IBlockType::Digging_HP3_Treasure_G3));
}

// 1 and 2 scroll along the rows (y), 3 and 4 along the columns (x).
bool ValidDirection(int d) { return d >= 1 && d <= 4; }

// Holds the board still while a line scrolls in: no match search, no fall, no swap. Given back
// also when the step is stopped early (the board or the level went away).
class ScrollHold {
 public:
  ScrollHold() : gm_(PlayController::main) {
    if (PlayController* gm = gm_.Get()) {
      // A count, not a flag, so other animations that raise it can overlap with the scroll.
      ++gm->busy.animate;
      gm->life.isPlaying = false;
    }
  }
  ~ScrollHold() {
    if (PlayController* gm = gm_.Get()) {
      // Clamped so that a count reset to 0 during the scroll does not go negative here.
      gm->busy.animate = std::max(0, gm->busy.animate - 1);
      // A game that ended during the scroll must not be set playing again.
      if (!gm->life.isGameResult) gm->life.isPlaying = true;
    }
  }
  ScrollHold(const ScrollHold&) = delete;
  ScrollHold& operator=(const ScrollHold&) = delete;

 private:
  // A Ref, since the controller may go away while the scroll waits.
  engine::Ref<PlayController> gm_;
  DropLockGuard dropLock_;
};

}  // namespace

// ---------------------------------------------------------------- queries

bool BoardManager::IsDigBlock(int x, int y) const {
  return boardData && boardData->GetSlot(x, y) && IsDigBlockType(boardData->blocks[x][y]);
}

// Tells how far the dig blocks reach in from the side where new lines enter, with that side's own
// line as 0. In direction 1, blocks on rows 0 to 3 give 3; in direction 2, blocks on rows 6 to 8
// give 8 - 6 = 2. No dig block at all also gives 0.
int BoardManager::SearchHighestDigBlock() const {
  const MapData* level = MapData::main.get();
  if (!level || !boardData) return 0;
  int lowest = kMaxHeight, highest = -1;  // along the scroll's axis
  const bool rows = level->diggingScrollDirection == 1 || level->diggingScrollDirection == 2;
  if (!rows && level->diggingScrollDirection != 3 && level->diggingScrollDirection != 4) return 0;
  for (int x = 0; x < kMaxWidth; ++x) {
    for (int y = 0; y < kMaxHeight; ++y) {
      if (!IsDigBlock(x, y)) continue;
      const int i = rows ? y : x;
      lowest = std::min(lowest, i);
      highest = std::max(highest, i);
    }
  }
  if (highest < 0) return 0;
  switch (level->diggingScrollDirection) {
    case 1:
    case 3: return highest;
    default: return (rows ? kMaxHeight : kMaxWidth) - 1 - lowest;
  }
}

// Besides answering, it sets the ease and time that the next ProcessDigBoard uses. A reach of 0 or
// 1 scrolls in 30% of the normal time without a bounce, 2 scrolls at the normal time, and 3 or
// more stops the scrolling.
bool BoardManager::CheckDiggingCondition() {
  const int highest = SearchHighestDigBlock();
  if (highest <= 1) {
    movingSlotEase = engine::Ease::Linear;
    movingSlotTime = MOVING_SLOT_TIME * 0.3f;
  } else {
    movingSlotEase = engine::Ease::OutBounce;
    movingSlotTime = MOVING_SLOT_TIME;
    if (highest > 2) return false;
  }
  return !DigCheckLineDataIndexEnd();
}

// The comparison is strict: with heightDig at 12, index 12 still brings in a line and 13 is the
// end.
bool BoardManager::DigCheckLineDataIndexEnd() const {
  const MapData* level = MapData::main.get();
  if (!level) return true;
  switch (level->diggingScrollDirection) {
    case 1:
    case 2: return level->heightDig < level->currentLineDataIndex;
    case 3:
    case 4: return level->widthDig < level->currentLineDataIndex;
    // A level without a direction has no line to bring in: taken as used up, so the scroll
    // (and the turn waiting for it) ends instead of stepping nowhere for ever.
    default: return true;
  }
}

void BoardManager::DigAddUpLineDataIndex() {
  if (MapData* level = MapData::main.get()) level->currentLineDataIndex += 1;
}

// Asks about the place the cell would step to, not the one it is on: with a delta of (0, 1), row 8
// would go to 9 and is out.
bool BoardManager::DigCheckRangeOut(int x, int y) const {
  const MapData* level = MapData::main.get();
  if (!level) return false;
  auto [dx, dy] = level->GetDiggingDirectionXYDelta();
  const int nx = x + dx, ny = y + dy;
  return nx < 0 || ny < 0 || nx >= kMaxWidth || ny >= kMaxHeight;
}

// ---------------------------------------------------------------- the scroll

engine::Task<> BoardManager::ProcessDigMoveNextLine() {
  if (isProcessDigBoard) co_return;
  co_await engine::NextFrame();
  // Each line uses one line of the dig data, so the repeat ends with the data at the latest.
  for (;;) {
    // Checked on each round, because the level may have gone during the waits below.
    if (!MapData::main) co_return;
    if (!ValidDirection(MapData::main->diggingScrollDirection)) {
      engine::Log::Warning("[Board] the digging level has no scroll direction (" +
                           std::to_string(MapData::main->diggingScrollDirection) + "); the board does not scroll");
      co_return;
    }
    // Raised before the test, so the test judges the line about to come in. The round that ends
    // the data leaves the index past the end, and CheckDiggingCondition then stays false.
    DigAddUpLineDataIndex();
    if (DigCheckLineDataIndexEnd()) co_return;
    // The masking turned on here is turned off at the end of ProcessDigBoard.
    if (CPanelGameUI* hud = CPanelGameUI::Instance())
      hud->EnableGameCameraMasking(CPanelGameUI::GameCameraMaskingType::Digging);
    co_await ProcessDigBoard();
    PlayController* gm = PlayController::main.Get();
    // Runs after the line has settled, so it measures the new board and sets the speed of the next
    // round.
    if (!gm || gm->life.isGameResult || !CheckDiggingCondition()) co_return;
    if (isProcessDigBoard) co_return;
    co_await engine::NextFrame();
  }
}

engine::Task<> BoardManager::ProcessDigBoard() {
  const MapData* level = MapData::main.get();
  if (!level || !boardData || !slotGroup || !ValidDirection(level->diggingScrollDirection)) co_return;
  isProcessDigBoard = true;
  // Created after the early returns, so a refused scroll never touches the controller. It lives in
  // the coroutine's frame and holds through the wait below.
  ScrollHold hold;
  SoundSFX::Play(SFXIndex::DigLine);
  const float time = movingSlotTime;
  // Each position is visited before the one behind it, so a cell always steps into a free place.
  switch (level->diggingScrollDirection) {
    case 1:
      for (int x = 0; x < kMaxWidth; ++x)
        for (int y = kMaxHeight - 1; y >= 0; --y) DigExecuteForLoopContents(x, y);
      break;
    case 3:
      for (int x = kMaxWidth - 1; x >= 0; --x)
        for (int y = 0; y < kMaxHeight; ++y) DigExecuteForLoopContents(x, y);
      break;
    default:
      // Serves directions 2 and 4: both move towards the low end, so counting x and y upwards
      // visits the leading line first in either case.
      for (int x = 0; x < kMaxWidth; ++x)
        for (int y = 0; y < kMaxHeight; ++y) DigExecuteForLoopContents(x, y);
      break;
  }
  // Neighbours and walls once the whole line has moved: a sideways scroll leaves holes in the
  // board until its last column is done, and a wall beside a hole would take itself away.
  RefreshNearSlots();
  SlotGravity::Reshading();
  // The tweens above took the same movingSlotTime, so this wait ends about when the cells arrive.
  co_await engine::Seconds(time);
  if (CPanelGameUI* hud = CPanelGameUI::Instance()) hud->DisableGameCameraMasking();
  isProcessDigBoard = false;
}

void BoardManager::DigExecuteForLoopContents(int x, int y) {
  const MapData* level = MapData::main.get();
  if (!level) return;
  const float time = movingSlotTime;
  const engine::Ease ease = movingSlotEase;
  if (DigCheckRangeOut(x, y)) {
    // The leading line has nowhere to step to; its cells slide off the board and are destroyed
    // once the slide is over.
    StartTask(ProcessDigDestroySlot(BoardPosition(x, y)));
    return;
  }
  auto [dx, dy] = level->GetDiggingDirectionXYDelta();
  MoveSlot(x, y, x + dx, y + dy, time, ease);
  if (!level->DigCheckLastLine(x, y)) return;
  // The cell must come first: the block, piece and powerup steps check the board data for it and
  // make nothing where it is missing.
  Slot* c = DigCreateSlot(x, y);
  DigCreateBlock(x, y);
  DigCreateChip(x, y);
  DigCreatePowerups(x, y);
  // DigCreateSlot put the cell one step outside its place; it now slides in with the same time and
  // ease as the cells moved by MoveSlot.
  if (c) engine::Tweens::Move(c->transform(), GetSlotPosition(x, y), time).SetEase(ease);
}

engine::Task<> BoardManager::ProcessDigDestroySlot(BoardPosition grid) {
  const MapData* level = MapData::main.get();
  if (!level) co_return;
  auto [dx, dy] = level->GetDiggingDirectionXYDelta();
  const int x = grid.x, y = grid.y;
  // Fetched before DigDestroySlotData, which clears the board's pointer to this cell. The second
  // one is the cell behind, which is about to take this place. Both are Refs because either may be
  // gone after the wait.
  engine::Ref<Slot> from(GetSlot(x, y));
  engine::Ref<Slot> to(GetSlot(x - dx, y - dy));
  const float time = movingSlotTime;
  const engine::Ease ease = movingSlotEase;
  // Cleared before the wait, so the place is free for the next cell while the old one is still
  // sliding out.
  DigDestroySlotData(x, y);
  if (Slot* f = from.Get()) engine::Tweens::Move(f->transform(), GetSlotPosition(x + dx, y + dy), time).SetEase(ease);
  co_await engine::Seconds(time);
  DigDestroySlot(from.Get(), to.Get());
}

void BoardManager::DigDestroySlotData(int x, int y) {
  if (!InBoard(x, y)) return;
  // Cells are stored column by column: with a height of 9, (2, 3) is at 3 + 2 * 9 = 21. Only the
  // board's pointer is dropped here; the object lives on until DigDestroySlot.
  slots_[y + x * kMaxHeight].Reset();
  if (!boardData) return;
  boardData->slots[x][y] = false;
  boardData->chips[x][y] = 0;
  boardData->blocks[x][y] = IBlockType::None;
  boardData->tunnel[x][y] = 0;
}

void BoardManager::DigDestroySlot(Slot* fromSlot, Slot* toSlot) {
  if (!fromSlot || !toSlot) return;
  // A generator stays on the leading line: the cell that took the place takes it on.
  if (fromSlot->gameObject()->Get<SlotGenerator>() && !toSlot->gameObject()->Get<SlotGenerator>()) {
    // The drop tables are keyed by board position, so their entries stay as they are and only the
    // component is added to the new cell.
    const BoardPosition p(fromSlot->x, fromSlot->y);
    if (dicGeneratorDrop.contains(p) || dicGeneratorSpecialDrop.contains(p)) toSlot->gameObject()->Add<SlotGenerator>();
  }
  std::vector<engine::Transform*> tree;
  fromSlot->gameObject()->GetAllInChildren<engine::Transform>(tree, true);
  engine::Pool* pools[] = {IsEnablePoolGameBlocks() ? PoolGameBlocks() : nullptr,
                           IsEnablePoolGameEffect() ? PoolGameEffect() : nullptr, PoolGamePlaying()};
  // Gathered as Refs before anything is despawned, because returning one object may take others in
  // the tree with it; those then read as null and are skipped.
  std::vector<engine::Ref<engine::GameObject>> objects;
  objects.reserve(tree.size());
  for (engine::Transform* t : tree) objects.emplace_back(t->gameObject());
  for (auto& r : objects) {
    engine::GameObject* go = r.Get();
    if (!go || go == fromSlot->gameObject()) continue;
    for (engine::Pool* pool : pools) {
      if (pool && pool->IsSpawned(go)) {
        // The cell lets go of its piece first, or it would still point at an object already back
        // in the pool.
        if (Chip* piece = go->Get<Chip>(); piece && fromSlot->GetChip() == piece) fromSlot->SetChip(nullptr);
        pool->Despawn(go);
        break;
      }
    }
  }
  // Comes last, so that pooled objects under the cell have gone back to their pools instead of
  // being destroyed with it.
  engine::GameObject::Destroy(fromSlot->gameObject());
}

// ---------------------------------------------------------------- the new line

Slot* BoardManager::DigCreateSlot(int x, int y) {
  const MapData* level = MapData::main.get();
  engine::GameObject* root = slotGroup.Get();
  if (!level || !boardData || !root || !InBoard(x, y)) return nullptr;
  // A place that still has a cell is left alone, so the old one must have been moved out before
  // this call.
  if (boardData->slots[x][y]) return nullptr;
  auto [dX, dY] = level->TransformXYConsiderCurrentLineDataIndex(x, y);
  auto [sx, sy] = level->GetDiggingDirectionXYDelta();
  const float w = static_cast<float>(boardData->width), h = static_cast<float>(boardData->height);
  // Starts one step back against the scroll. With a height of 9 and sy = 1, row 0 is placed at (0
  // - 1 - 4) = -5 offsets instead of -4.
  const engine::Vector3 p{(x - sx - (w - 1) / 2) * slotoffset, (y - sy - (h - 1) / 2) * slotoffset, 0};
  engine::Ref<engine::GameObject> obj = engine::Templates::Instantiate("SlotEmpty", root);
  engine::GameObject* go = obj.Get();
  Slot* cell = go ? go->Get<Slot>() : nullptr;
  if (!cell) {
    engine::Log::Error("[Board] the cell template makes no cell; the dig line leaves (" + std::to_string(x) + ", " +
                       std::to_string(y) + ") empty");
    if (go) engine::GameObject::Destroy(go);
    return nullptr;
  }
  go->SetName(ObjectName("Slot_", x, y));
  go->transform()->SetLocalPosition(p);
  cell->x = x;
  cell->y = y;
  // The parity comes from the dig data's coordinates, so the chequered pattern goes on across
  // lines. Adding 2 keeps a negative sum in range: -3 % 2 is -1, which becomes 1.
  cell->SetSlotBackground(((dX + dY) % 2 + 2) % 2);
  boardData->rockCandyTile[x][y] = level->rockCandyTileDig.Get(dX, dY);
  cell->GenerateRockCandy(boardData->rockCandyTile[x][y]);
  boardData->dropDirection[x][y] = level->dropDirectionDig.Get(dX, dY);
  cell->SetDropDirection(boardData->dropDirection[x][y]);
  boardData->dropLock[x][y] = level->dropLockDig.Get(dX, dY);
  cell->SetDropLock(boardData->dropLock[x][y]);
  cell->Initialize();
  // Set together with slots_ and only on success, so after a failed template the later steps see
  // no cell here.
  boardData->slots[x][y] = true;
  slots_[y + x * kMaxHeight] = cell;
  return cell;
}

void BoardManager::DigCreateBlock(int x, int y) {
  const MapData* level = MapData::main.get();
  if (!level || !boardData || !boardData->GetSlot(x, y)) return;
  auto [dX, dY] = level->TransformXYConsiderCurrentLineDataIndex(x, y);
  CompatibleCreateBlock(x, y, level->blocksDig.Get(dX, dY));
}

void BoardManager::DigCreateChip(int x, int y) {
  MapData* level = MapData::main.get();
  if (!level || !boardData) return;
  auto [dX, dY] = level->TransformXYConsiderCurrentLineDataIndex(x, y);
  const IBlockType b = level->blocksDig.Get(dX, dY);
  const bool holds = MapData::IsBlockTypeIncludingChip(b);
  // The dig data is corrected first: no piece where there is no cell or where the block holds
  // none, and a block that does hold one gets 0 in place of -1 so that a piece is made.
  if (!boardData->GetSlot(x, y) || (b != IBlockType::None && !holds)) level->chipsDig.Set(dX, dY, -1);
  if (holds && level->chipsDig.Get(dX, dY) == -1) level->chipsDig.Set(dX, dY, 0);
  const int c = boardData->GetChipDig(dX, dY);
  // Codes 9 and 10 make no piece, like the negative ones.
  if (c < 0 || c == 9 || c == 10 || (b != IBlockType::None && !holds)) return;
  Slot* cell = GetSlot(x, y);
  if (!cell) return;
  // The code only says that a piece is made; its colour is always drawn.
  if (Chip* piece = GetNewSimpleChip(x, y, cell->transform()->position())) {
    piece->transform()->SetLocalPosition({});
    if (auto* simple = engine::ComponentAs<SimpleChip>(piece)) simple->AttachOCCToken();
  }
}

void BoardManager::DigCreatePowerups(int x, int y) {
  const MapData* level = MapData::main.get();
  if (!level || !boardData) return;
  auto [dX, dY] = level->TransformXYConsiderCurrentLineDataIndex(x, y);
  const int p = level->powerUpsDig.Get(dX, dY);
  // Only values above 0 add a powerup, and this runs after DigCreateChip has filled the cell.
  if (p > 0 && boardData->GetSlot(x, y)) AddPowerup(x, y, static_cast<Powerup>(p), -1);
}

}  // namespace oak
