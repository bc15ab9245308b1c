#pragma once
// The combinations of a 2 x 2 chip with another 2 x 2 chip, a line bomb or an area bomb: homing
// flights sent from the swapped cell (three, or one that fires a line or a blast where it lands).
//
// The effect leaves its cell at once, so the swapped cells refill while the flights are in the
// air (the flights keep the board busy through the homing counter), and lives on detached until
// the last landing's work is done; that work keeps the board busy itself. A flight can outlive
// the effect and a pooled effect can serve another swap by the time an old flight lands, so a
// landing reaches the effect only while it still serves the swap that launched the flight.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/task/task.h"
#include "pieces/bomb_mix_effect.h"

namespace oak {

class Slot;

// What the three have in common: flights whose landings come back to the effect safely.
class Chip2x2FlightMixEffect : public BombMixEffect {
 public:
  void OnSpawned() override;
  void OnDespawned() override;

  // A landing of a flight launched during run `run`, with its cell (none: no flight started, or
  // it was taken off before it landed). Ignored once the effect is gone or serves another run.
  void FlightLanded(uint32_t run, Slot* cell, bool isPaintJelly);

 protected:
  // One flight from `from` in the swap's colour, its target chosen now. Its landing is reported
  // exactly once, possibly before this returns (no target).
  void LaunchFlight(Slot* from, bool isPaintJelly);
  virtual void OnFlightLanded(Slot* cell, bool isPaintJelly) = 0;
  // Out of the cell it came from, the held cells released; then the effect leaves the board's
  // books and goes back to its pool.
  void LeaveCell();
  void ReturnToPool();

 private:
  uint32_t run_ = 0;  // bumped on every spawn and despawn
};

class Chip2x2Chip2x2MixEffect : public Chip2x2FlightMixEffect {
 public:
  static constexpr int kFlights = 3;
  static constexpr float kLaunchInterval = 0.1f;

  int hoveringCount = 0;  // flights not yet landed

  void OnSpawned() override;
  void StartMixEffect() override;

 protected:
  void OnFlightLanded(Slot* cell, bool isPaintJelly) override;

 private:
  engine::Task<> Run();
};

class Chip2x2HVBombMixEffect : public Chip2x2FlightMixEffect {
 public:
  static constexpr float kSweepDelay = 0.15f;
  static constexpr float kStepDelay = 0.04f;
  static constexpr float kEndDelay = 0.12f;

  Powerup powerUp = Powerup::ColorHBomb;  // set on each pooled template

  void StartMixEffect() override;
  // The work at the landing cell: the line from it, then the cell's own score crush.
  void onCompleteHovering(Slot* targetSlot, bool isPaintJelly);
  // The sweeps out from (sx, sy), one cell each way per step; the start cell is not swept.
  engine::Task<> RemoveHLine(int sx, int sy, bool isPaintJelly);
  engine::Task<> RemoveVLine(int sx, int sy, bool isPaintJelly);

 protected:
  void OnFlightLanded(Slot* cell, bool isPaintJelly) override { onCompleteHovering(cell, isPaintJelly); }

 private:
  engine::Task<> Landing(int sx, int sy, bool isPaintJelly);
};

class Chip2x2SimpleBombMixEffect : public Chip2x2FlightMixEffect {
 public:
  static constexpr float kEndDelay = 0.8f;

  void StartMixEffect() override;
  // The blast around the landing cell, then the cell's own score crush.
  void onCompleteHovering(Slot* targetSlot, bool isPaintJelly);
  // One cell of the blast (the offsets are informative only).
  void SlotCrush(int x, int y, int offsetX, int offsetY, bool isPaintJelly);

 protected:
  void OnFlightLanded(Slot* cell, bool isPaintJelly) override { onCompleteHovering(cell, isPaintJelly); }

 private:
  engine::Task<> Landing(int sx, int sy, bool isPaintJelly);
};

// Carried by a template; no behaviour.
class Chip2x2MixEffect : public engine::Component {};

}  // namespace oak
