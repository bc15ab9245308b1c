/*
 * Turns touches or mouse buttons into clicks and swaps on the board's pieces. Update picks the
 * touch or the mouse step; a new press goes through PointQuery to Press, which remembers the piece
 * in pressedChip and the screen point in pressPoint. While the press is held, its distance from
 * pressPoint goes to CheckSwap, which clicks the piece, asks it to swap, or lets it go. Clearing
 * pressedChip is how a gesture ends: later frames then do nothing until another press finds a
 * piece. A timer in Update also clears it, so a remembered piece does not wait forever for its
 * second tap.
 */
#include "board/control_assistant.h"

#include <algorithm>
#include <cmath>

#include "board/animation_assistant.h"
#include "board/chip.h"
#include "board/play_controller.h"
#include "board/slot.h"
#include "board/slot_for_chip.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/collider_2d.h"
#include "engine/input/input.h"
#include "engine/input/physics_2d.h"
#include "engine/render/camera.h"
#include "shell/utils.h"

namespace oak {

namespace {
// Static set-up registers the callback that empties `main`, which is a static reference and so is
// not tied to the lifetime of one component.
struct ResetHook {
  ResetHook() {
    engine::Engine::AddResetHook([] { ControlAssistant::main.Reset(); });
  }
};
const ResetHook kResetHook;

engine::Vector2 V2(engine::Vector3 v) { return {v.x, v.y}; }
}  // namespace

void ControlAssistant::Awake() {
  main = this;
  isMobilePlatform = engine::Input::isAndroid();
}

void ControlAssistant::OnDestroy() {
  // Only the current holder clears `main`; if a newer instance has taken it over in Awake,
  // destroying the old one leaves it alone.
  if (main.Get() == this) main.Reset();
}

float ControlAssistant::Angle(engine::Vector2 a, engine::Vector2 b) {
  // Single precision, as the rest of the input: an exact diagonal then measures 45 degrees to
  // both of its sides and asks for both swaps.
  const float den = std::sqrt((a.x * a.x + a.y * a.y) * (b.x * b.x + b.y * b.y));
  // Avoids dividing by zero for a vector without length.
  if (den < 1e-15f) return 0;
  // Rounding can push the quotient just past 1, where acos gives NaN. NaN > 45 is false, so
  // CheckSwap would then accept the side.
  const float q = std::clamp((a.x * b.x + a.y * b.y) / den, -1.0f, 1.0f);
  return std::acos(q) * 57.29578f;
}

ControlAssistant::Hit ControlAssistant::PointQuery(engine::Vector2 screen) const {
  Hit h;
  engine::Camera* cam = controlCamera.Get();
  if (!cam) cam = engine::Camera::main();
  if (!cam) return h;
  const engine::Ray ray = cam->ScreenPointToRay({screen.x, screen.y, 0});
  // Only the ray's origin is used, as a flat world point; its direction plays no part.
  engine::Collider2D* c = engine::Physics2D::OverlapPoint({ray.origin.x, ray.origin.y});
  if (!c) return h;
  h.any = true;
  engine::GameObject* go = c->gameObject();
  h.chip = go->Get<Chip>();
  h.slot = go->Get<Slot>();
  return h;
}

// A hit on the piece itself wins; a hit on a cell gives the piece it holds, which may be none.
Chip* ControlAssistant::PieceOf(const Hit& h) {
  if (Chip* c = h.chip.Get()) return c;
  if (Slot* s = h.slot.Get()) return s->GetChip();
  return nullptr;
}

Slot* ControlAssistant::CellOf(const Hit& h) {
  if (Chip* c = h.chip.Get()) return c->GetSlot();
  return h.slot.Get();
}

void ControlAssistant::Update() {
  if (engine::Time::timeScale() == 0) return;
  PlayController* gm = PlayController::main.Get();
  if (gm && !gm->life.isGameResult) {
    if (isMobilePlatform)
      MobileUpdate2();
    else
      DecktopUpdate2();
  }
  // Read again, because the input step above may have ended or replaced the controller.
  gm = PlayController::main.Get();
  if (firstTap && gm && gm->life.isPlaying) waitingTimeAfterFirstTap += static_cast<float>(engine::Time::deltaTime());
  // The clock starts at the press, not at the release, so it also runs during a hold: with the
  // limit at 1 second, a piece held for longer is dropped and a later drag does nothing.
  if (waitingTimeAfterFirstTap > waitingLimitTime) {
    waitingTimeAfterFirstTap = 0;
    firstTap = false;
    pressedChip.Reset();
  }
}

// A press that begins on a straight neighbour of the pressed piece asks for the swap toward it
// (true: the frame's input step ends); any other press makes its piece the pressed one.
bool ControlAssistant::Press(const Hit& h, engine::Vector2 at) {
  // A press made while the board takes no swap (its entrance, a popup over it) is no press at
  // all: dragged on after the board opens, it must not swap.
  if (!IsInputOpen()) {
    pressedChip.Reset();
    return true;
  }
  if (Chip* pressed = pressedChip.Get()) {
    Chip* q = PieceOf(h);
    // A second press on something without a piece is ignored, and the first piece stays pressed
    // until its time runs out.
    if (!q) return true;
    Slot* from = pressed->GetSlot();
    Slot* to = q->GetSlot();
    if (from && to) {
      for (Side s : Utils::straightSides) {
        if (from->nearSlot[Slot::Index(s)].Get() == to) {
          // The vector runs from the first press to this one, so CheckSwap treats two taps like
          // one drag between the same points.
          CheckSwap(at - pressPoint);
          return true;
        }
      }
    }
  }
  if (Chip* c = h.chip.Get()) {
    pressedChip = c;
  } else if (Slot* s = h.slot.Get()) {
    pressedChip = s->GetChip();
  }
  pressPoint = at;
  OnTimerAfterFirstTap();
  return false;
}

void ControlAssistant::MobileUpdate2() {
  if (engine::Input::touchCount() > 0) {
    const engine::Touch t = engine::Input::GetTouch(0);
    if (t.phase == engine::TouchPhase::Began) {
      const Hit h = PointQuery(t.position);
      if (!h.any || Press(h, t.position)) return;
    }
  }
  // Not an else of the press above: a new press falls through and reaches CheckSwap in the same
  // frame with a zero move, so the click comes at once.
  if (engine::Input::touchCount() > 0 && pressedChip) {
    CheckCantSwapOfMobile();
    const engine::Touch t = engine::Input::GetTouch(0);
    const Hit h = PointQuery(V2(engine::Input::mousePosition()));
    if (h.any)
      CheckSwap(t.position - pressPoint);
    else
      pressedChip.Reset();
  }
}

void ControlAssistant::DecktopUpdate2() {
  const engine::Vector2 mouse = V2(engine::Input::mousePosition());
  if (engine::Input::GetMouseButtonDown(0)) {
    const Hit h = PointQuery(mouse);
    if (!h.any || Press(h, mouse)) return;
  }
  if (engine::Input::GetMouseButton(0)) {
    if (engine::Input::GetMouseButtonUp(0)) {
      pressedChip.Reset();
      return;
    }
    if (!pressedChip) return;
    // Must come before CheckSwap, which can clear the pressedChip that Shake needs.
    CheckCantSwapOfDesktop();
    const Hit h = PointQuery(mouse);
    if (h.any)
      CheckSwap(mouse - pressPoint);
    else
      pressedChip.Reset();
  }
}

void ControlAssistant::Shake(engine::Vector2 at) {
  const Hit h = PointQuery(at);
  Slot* cell = CellOf(h);
  // Shakes when the pointer is over nothing or over a cell with a block, the two places a held
  // piece cannot go.
  if (!h.any || (cell && cell->GetBlock())) {
    if (AnimationAssistant* a = AnimationAssistant::main.Get()) a->ShakeChip(pressedChip.Get());
  }
}

void ControlAssistant::CheckCantSwapOfMobile() {
  if (engine::Input::touchCount() > 0) Shake(engine::Input::GetTouch(0).position);
}

void ControlAssistant::CheckCantSwapOfDesktop() { Shake(V2(engine::Input::mousePosition())); }

void ControlAssistant::OnTimerAfterFirstTap() {
  if (!pressedChip) return;
  firstTap = true;
  waitingTimeAfterFirstTap = 0;
}

Slot* ControlAssistant::GetSlotFromTouch() {
  if (isMobilePlatform) {
    if (engine::Input::touchCount() == 0) return nullptr;
    return CellOf(PointQuery(engine::Input::GetTouch(0).position));
  }
  return CellOf(PointQuery(V2(engine::Input::mousePosition())));
}

bool ControlAssistant::IsInputOpen() {
  PlayController* gm = PlayController::main.Get();
  return gm && gm->life.isPlaying && !gm->life.PauseControl && gm->CanIWait() && !gm->life.isConnectedMarigrove &&
         !gm->life.isGameResult && gm->turn.isTurnResultEnd && gm->tally.moveCount != 0 && !gm->IsGameSuccess(true) &&
         !gm->obstacles.canBombCandyFactory && Slot::isFirstJellyComplete;
}

// The gate is tested again here although Press tested it, since the board can become busy between
// the press and the drag.
void ControlAssistant::CheckSwap(engine::Vector2 move) {
  if (!IsInputOpen()) {
    pressedChip.Reset();
    return;
  }
  const float length = std::sqrt(move.x * move.x + move.y * move.y);
  if (length < kDragPixels) {
    Chip* pressed = pressedChip.Get();
    if (!pressed) return;
    Slot* cell = pressed->GetSlot();
    if (!cell || cell->canBeControl) {
      pressed->OnClick();
      return;
    }
    pressedChip.Reset();
    return;
  }
  for (Side s : Utils::straightSides) {
    const engine::Vector2 v{static_cast<float>(Utils::SideOffsetX(s)), static_cast<float>(Utils::SideOffsetY(s))};
    // A move of (40, 10) is about 41 pixels long and so a drag; it lies 14 degrees from (1, 0) and
    // 76 from (0, 1), so only the first side passes.
    if (Angle(move, v) > 45) continue;
    // Piece and holder are looked up on each pass, since a Swap made for an earlier side may have
    // changed them.
    Chip* pressed = pressedChip.Get();
    SlotForChip* holder = pressed ? pressed->parentSlot.Get() : nullptr;
    if (!holder) continue;
    Slot* n = (*holder)[s];
    // Swap is also called when there is no neighbour on that side; only a neighbour with
    // canBeControl off holds it back.
    if (!n || n->canBeControl) pressed->Swap(s);
  }
  pressedChip.Reset();
}

}  // namespace oak
