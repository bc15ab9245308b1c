// The board features laid out after the blocks: yarn lines between cloth buttons and the road
// gates through which the milk enters and leaves the board.
#include <string>

#include "board/board_manager.h"
#include "board/slot.h"
#include "data/map_data.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/pool/templates.h"
#include "pieces/yarn.h"
#include "shell/utils.h"

namespace oak {

namespace {

// Fills the straight runs between cloth buttons with yarn blocks, links them into lines, and sets
// up the road gates with their milk effects. SetYarnBlocks drives the yarn in two passes:
// FindYarnPath measures a run and CreateYarnAndClothButton fills it, then LinkYarns joins the
// blocks, which must all exist by then. GenerateMarigroveGate may clear the exit in the board data
// before it makes the gates, and it starts the enter gate's milk itself. This lookup gives null
// when the cell's block is not yarn, and the callers treat that as the end of a line or a gap.
Yarn* YarnAt(const BoardManager& bm, int x, int y) { return engine::ComponentAs<Yarn>(bm.GetBlock(x, y)); }

}  // namespace

// Returns the number of steps to the next button, counted on from the distance passed in, or -1
// when a cell or its yarn is missing first. For a button at (2, 4) looking right, the walk starts
// at (3, 4) with 1; if the next button is at (5, 4), it returns 3. The start must be on the board,
// as its data is read before any cell check.
int BoardManager::FindYarnPath(Side side, int x, int y, int distance) const {
  const MapBoardData* d = boardData;
  if (!d) return -1;
  // A straight walk never needs more steps than a board line has cells.
  for (int step = 0; step <= kMaxWidth + kMaxHeight; ++step) {
    if (d->clothButton[x][y] > 0) return distance;
    x += Utils::SideOffsetX(side);
    y += Utils::SideOffsetY(side);
    if (!GetSlot(x, y)) return -1;
    ++distance;
    if (!d->yarn[x][y]) return -1;
  }
  return -1;
}

// Walks from the button at (x, y) and stops one cell short of the far button: distance 3 from (2,
// 4) going right covers columns 2, 3 and 4. The far button is covered when SetYarnBlocks reaches
// it and walks back, so the cells between receive a thread for both directions.
void BoardManager::CreateYarnAndClothButton(Side side, int x, int y, int distance) {
  MapBoardData& d = *boardData;
  for (int k = 1; k <= distance; ++k) {
    Slot* cell = GetSlot(x, y);
    if (!cell) return;
    // A cell passed by an earlier run keeps its block, so crossing lines and the walk back add
    // threads to the same yarn.
    if (!cell->GetBlock()) {
      engine::Ref<engine::GameObject> obj =
          engine::Templates::Instantiate("Yarn", cell->gameObject(), cell->transform()->position());
      engine::GameObject* go = obj.Get();
      Yarn* yarn = go ? go->Get<Yarn>() : nullptr;
      if (!yarn) {
        if (go) engine::GameObject::Destroy(go);
        engine::Log::Error("[Board] the yarn template makes no yarn; the line at " + std::to_string(x) + "x" +
                           std::to_string(y) + " is left out");
        return;
      }
      go->transform()->SetLocalScale(engine::Vector3::one());
      go->SetName(ObjectName("Yarn_", x, y));
      yarn->blockType = IBlockType::Yarn;
      // The type, the cell's block and the yarn's slot are all set before Initialize runs.
      cell->SetBlock(yarn);
      yarn->slot = cell;
      yarn->Initialize();
      if (int level = d.clothButton[x][y]; level > 0) {
        if (level > Yarn::kMaxButtonLevel) {
          engine::Log::Warning("[Board] cloth button at " + std::to_string(x) + "x" + std::to_string(y) +
                               " has level " + std::to_string(level) + "; it gets " +
                               std::to_string(Yarn::kMaxButtonLevel));
          level = Yarn::kMaxButtonLevel;
        }
        yarn->CreateClothButton(level);
      }
    }
    // The block is looked up again so that new and earlier yarns are handled alike. Another kind
    // of block gets no thread, but the walk goes on behind it.
    if (Yarn* yarn = YarnAt(*this, x, y)) {
      yarn->CreateYarn(side);
    } else {
      engine::Log::Warning("[Board] a yarn line crosses the block at " + std::to_string(x) + "x" + std::to_string(y) +
                           "; that cell draws no thread");
    }
    x += Utils::SideOffsetX(side);
    y += Utils::SideOffsetY(side);
  }
}

// (x, y) must be the cell of curYarn. Links are set in one direction only; the opposite ones come
// from the walk that starts at the button on the other end. The button that ends the line is
// linked to, but not walked past.
void BoardManager::LinkYarns(Yarn* curYarn, Side side, int x, int y) {
  engine::Ref<Yarn> cur(curYarn);
  for (int step = 0; step <= kMaxWidth + kMaxHeight && cur; ++step) {
    x += Utils::SideOffsetX(side);
    y += Utils::SideOffsetY(side);
    Yarn* next = GetSlot(x, y) ? YarnAt(*this, x, y) : nullptr;
    if (!next || next == cur.Get()) return;
    cur->SetSideYarn(side, next);
    if (next->clothButtonLevel > 0) return;
    cur = next;
  }
}

void BoardManager::SetYarnBlocks() {
  if (!boardData) return;
  const MapBoardData& d = *boardData;
  // The cell is tested first, so the data arrays are not read for coordinates without one.
  auto isButton = [&](int x, int y) { return GetSlot(x, y) && d.clothButton[x][y] > 0 && d.yarn[x][y]; };
  for (int x = 0; x < d.width; ++x) {
    for (int y = 0; y < d.height; ++y) {
      if (!isButton(x, y)) continue;
      for (Side s : Utils::straightSides) {
        const int nx = x + Utils::SideOffsetX(s), ny = y + Utils::SideOffsetY(s);
        if (!GetSlot(nx, ny) || !d.yarn[nx][ny]) continue;
        // The count starts at 1 because (nx, ny) is already one step from the button.
        const int n = FindYarnPath(s, nx, ny, 1);
        if (n != -1) CreateYarnAndClothButton(s, x, y, n);
      }
    }
  }
  // Linking has its own pass because a line may lead to yarn that the first pass creates only
  // later.
  for (int x = 0; x < d.width; ++x) {
    for (int y = 0; y < d.height; ++y) {
      if (!GetSlot(x, y) || d.clothButton[x][y] <= 0) continue;
      Yarn* button = YarnAt(*this, x, y);
      if (!button) continue;
      for (Side s : Utils::straightSides) {
        const int nx = x + Utils::SideOffsetX(s), ny = y + Utils::SideOffsetY(s);
        Yarn* n = GetSlot(nx, ny) ? YarnAt(*this, nx, ny) : nullptr;
        if (!n) continue;
        button->SetSideYarn(s, n);
        // A neighbouring button already ends the line, so only plain thread is followed further.
        if (n->clothButtonLevel <= 0) LinkYarns(n, s, nx, ny);
      }
    }
  }
}

// Rows are tested before columns, so a gate at (0, 0) faces Bottom. A gate on none of the first
// three edges counts as Right.
Side BoardManager::GetGateDirection(int gateX, int gateY) const {
  const int h = boardData ? boardData->height : kMaxHeight;
  if (gateY == 0) return Side::Bottom;
  if (gateY == h - 1) return Side::Top;
  if (gateX == 0) return Side::Left;
  return Side::Right;
}

void BoardManager::GenerateMarigroveGate() {
  if (!boardData || !level_) return;
  MapBoardData& d = *boardData;
  if (CurrentMapIndex + 1 == level_->SubMapCount()) {
    // The exit is cleared in the board data itself, so MilkAtExitGate also finds no exit on the
    // last board.
    d.gateExitX = -1;
    d.gateExitY = -1;
  }
  // Equal coordinates, including two gates that are both at -1, mean that no gate is made.
  if (d.gateEnterX == d.gateExitX && d.gateEnterY == d.gateExitY) return;
  auto make = [](engine::Ref<engine::GameObject>& slot, const char* key) {
    // The previous object is destroyed first so that a second run leaves no duplicate. Without a
    // template the reference ends up empty.
    if (engine::GameObject* old = slot.Get()) engine::GameObject::Destroy(old);
    slot = engine::Templates::Has(key) ? engine::Templates::Instantiate(key) : engine::Ref<engine::GameObject>();
  };
  auto place = [&](engine::GameObject* gate, int gx, int gy) {
    Slot* cell = GetSlot(gx, gy);
    if (!gate || !cell) {
      if (gate) {
        engine::Log::Warning("[Board] road gate at " + std::to_string(gx) + "x" + std::to_string(gy) +
                             " has no cell; it is not placed");
      }
      return;
    }
    gate->SetParent(slotGroup.Get(), true);
    engine::Vector3 p = cell->transform()->position();
    engine::Transform* t = gate->transform();
    // The gate is pushed outwards from its cell by arrowOffset. The unturned template serves the
    // top edge; the other edges turn it by 180, 90 or -90 degrees.
    if (gy == 0) {
      t->SetLocalEulerAngles({0, 0, 180});
      p.y -= arrowOffset;
    } else if (gy == d.height - 1) {
      p.y += arrowOffset;
    } else if (gx == 0) {
      t->SetLocalEulerAngles({0, 0, 90});
      p.x -= arrowOffset;
    } else if (gx == d.width - 1) {
      t->SetLocalEulerAngles({0, 0, -90});
      p.x += arrowOffset;
    }
    t->SetPosition(p);
  };
  make(objMarigroveGateEnter, "MarigroveGate");
  place(objMarigroveGateEnter.Get(), d.gateEnterX, d.gateEnterY);
  // The enter gate shows its milk once; the exit gate gets its own when the milk reaches it.
  if (GetSlot(d.gateEnterX, d.gateEnterY)) StartEffectMarigroveGateFillMilk(true);
  if (d.gateExitX == -1 || d.gateExitY == -1) return;
  make(objMarigroveGateExit, "MarigroveGate");
  make(objMarigroveGateExitArrow, "Eff_straw_arrow2");
  if (engine::GameObject* arrow = objMarigroveGateExitArrow.Get()) {
    arrow->transform()->SetLocalEulerAngles({0, 0, 180});
    if (engine::GameObject* gate = objMarigroveGateExit.Get()) {
      // The arrow is attached before the gate is placed, so it moves and turns with the gate.
      arrow->SetParent(gate, false);
      arrow->transform()->SetLocalPosition({});
    }
  }
  place(objMarigroveGateExit.Get(), d.gateExitX, d.gateExitY);
}

void BoardManager::StartEffectMarigroveGateFillMilk(bool isEnterGate) {
  if (!isEnterGate) {
    // The arrow goes as soon as the milk reaches the exit, even if the effect itself cannot be
    // made.
    if (engine::GameObject* arrow = objMarigroveGateExitArrow.Get()) engine::GameObject::Destroy(arrow);
    objMarigroveGateExitArrow.Reset();
  }
  engine::GameObject* gate = (isEnterGate ? objMarigroveGateEnter : objMarigroveGateExit).Get();
  if (!gate || !engine::Templates::Has("Eff_MGmode_fillmilk")) return;
  engine::Ref<engine::GameObject> fx = engine::Templates::Instantiate("Eff_MGmode_fillmilk", gate);
  if (engine::GameObject* go = fx.Get()) {
    go->transform()->SetLocalPosition({});
    go->transform()->SetLocalScale(engine::Vector3::one());
    go->transform()->SetLocalEulerAngles({0, 0, isEnterGate ? 0.0f : 180.0f});
  }
}

}  // namespace oak
