// The road goal: after every move and booster use the milk runs on from the enter gate through
// the road cells the player has cleared of their back tiles. Reaching the exit gate, or on the
// level's last board the connection object at the road's end, connects the road.
#include <vector>

#include "board/board_manager.h"
#include "board/slot.h"
#include "data/map_data.h"
#include "engine/core/time.h"
#include "level/game_main.h"
#include "pieces/block_interface.h"
#include "pieces/rescue_friend.h"
#include "shell/utils.h"

namespace oak {

engine::Task<> GameMain::FlowRoadMilk() {
  if (!MapData::main || MapData::main->target != GoalTarget::Marigrove) co_return;
  std::vector<Slot*> next;
  std::vector<engine::Ref<Slot>> wave;
  for (;;) {
    BoardManager* bm = BoardManager::main.Get();
    if (!bm || !bm->boardData || life.isGameResult || life.isConnectedMarigrove) co_return;
    bm->NextMilkCells(next);
    if (next.empty()) break;
    wave.assign(next.begin(), next.end());
    const int ex = bm->boardData->gateEnterX, ey = bm->boardData->gateEnterY;
    for (Slot* s : next) {
      // The side the milk comes in by: the gate's board side at the gate, else a filled neighbour.
      Side from = bm->GetGateDirection(ex, ey);
      if (s->x != ex || s->y != ey) {
        for (Side side : Utils::straightSides) {
          if (const Slot* n = s->NearSlot(side); n && n->IsFilledSweet) {
            from = side;
            break;
          }
        }
      }
      // Taken at once: the fill itself starts with the next frame.
      s->isFillSweet = true;
      s->StartTask(s->FillMilk(from));
    }
    co_await engine::NextFrame();
    while (busy.fillingMilkEffectCount > 0) co_await engine::NextFrame();
    bm = BoardManager::main.Get();
    if (!bm) co_return;
    // The milk reached the road's end.
    if (bm->MilkAtExitGate()) {
      bm->StartEffectMarigroveGateFillMilk(false);
      ConnectRoad(nullptr);
      co_return;
    }
    BlockInterface* end = bm->connectionObj.Get();
    for (const engine::Ref<Slot>& r : wave) {
      if (Slot* s = r.Get(); s && end && s->GetBlock() == end) {
        ConnectRoad(engine::ComponentAs<ConnectionObj>(end));
        co_return;
      }
    }
  }
}

void GameMain::ConnectRoad(ConnectionObj* connection) {
  PrevThrowCollectItem(CollectBlockType::MarigroveConnect);
  // The road is done; the board rests only when nothing else is left to play for.
  if (IsGameSuccess(true)) life.isConnectedMarigrove = true;
  if (connection) {
    connection->Rescue();
  } else {
    ThrowCollectItem(nullptr, CollectBlockType::MarigroveConnect, 0.1f, nullptr);
  }
}

}  // namespace oak
