#pragma once
// The board's input: reads the touch screen (touch platforms) or the mouse, finds the piece and
// the cell under the finger, tells a tap from a swap (a drag of 30 pixels or more toward a
// straight neighbour, or a tap on a piece and then on its neighbour within a second), and
// shakes a held piece that cannot move.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class Collider2D;
}  // namespace engine

namespace oak {

class Chip;
class Slot;

class ControlAssistant : public engine::Component {
 public:
  static inline engine::Ref<ControlAssistant> main;
  // Drags shorter than this many pixels are taps.
  static constexpr float kDragPixels = 30;

  engine::Ref<engine::Camera> controlCamera;
  bool isMobilePlatform = false;
  engine::Ref<Chip> pressedChip;
  engine::Vector2 pressPoint{};
  bool firstTap = false;
  float waitingTimeAfterFirstTap = 0;
  float waitingLimitTime = 1.0f;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void MobileUpdate2();
  void DecktopUpdate2();
  // Whether the board takes a move now: play runs, the board is idle, the turn's work is
  // done, moves are left, the goals are open and nothing else holds the input.
  static bool IsInputOpen();
  // Tap or swap for a press that has moved `move` pixels from where it began.
  void CheckSwap(engine::Vector2 move);
  void CheckCantSwapOfMobile();
  void CheckCantSwapOfDesktop();
  void OnTimerAfterFirstTap();
  // The cell under touch 0 (touch platforms) or the mouse; none when there is nothing there.
  Slot* GetSlotFromTouch();
  void ReleasePressedChip() { pressedChip.Reset(); }

  // Unsigned angle in degrees between two vectors, 0 for a (near) zero vector.
  static float Angle(engine::Vector2 a, engine::Vector2 b);

 private:
  struct Hit {
    engine::Ref<Chip> chip;  // the hit object's piece
    engine::Ref<Slot> slot;  // the hit object's cell
    bool any = false;
  };
  Hit PointQuery(engine::Vector2 screen) const;
  static Chip* PieceOf(const Hit& h);
  static Slot* CellOf(const Hit& h);
  bool Press(const Hit& h, engine::Vector2 at);
  void Shake(engine::Vector2 at);
};

}  // namespace oak
