#pragma once
// The behaviour of a booster button: whether the booster is locked or free on this level, the
// check before arming it, the armed state (the dim, the select ring, the cancel paths) and the
// count taken once its effect is on the board. The in-game boosters derive it; the HUD's
// InGameBoosterButton on the same object holds the widgets (count, buy mark, lock).
//
// A booster is counted off in the frame its effect is applied and the stock is saved in that
// frame: an arming that is cancelled (the button again, the back key, an orientation change,
// the UI's cancel event, the board turning busy, the scene going) costs nothing, and a process
// killed between the tap and the effect keeps its booster.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "data/booster_type.h"
#include "engine/core/component.h"
#include "engine/core/hook.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/task/task.h"
#include "shell/sfx_index.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace oak {

class InGameBoosterButton;
class BlockInterface;
class Chip;
class Slot;

class Booster : public engine::Component {
 public:
  static constexpr engine::Color colorDarkBrown{185 / 255.0f, 59 / 255.0f, 0, 1};
  static constexpr engine::Color colorDarkGreen{41 / 255.0f, 113 / 255.0f, 44 / 255.0f, 1};
  // Templates of the select ring, the refused-cell mark and the lock mark.
  static constexpr const char* kSelectEffect = "Eff_Item_use";
  static constexpr const char* kSelectFail = "Eff_Itemuse_fail";

  BoosterType boosterType = BoosterType::Hammer;
  int uiIndex = 0;
  bool mIsTutorial = false;
  // Armed and waiting for a tap.
  bool onSelect = false;
  engine::Ref<InGameBoosterButton> view;
  engine::Ref<engine::GameObject> selectEffect;

  // Uses of each in-game booster counted off in this process (read by the bench).
  static inline std::array<int, static_cast<int>(BoosterType::Max)> usedCount{};
  // The hammer's and the bombs' working-block step on a block that acts on a booster (candy
  // factory, slime parent, pastry bag); installed by those obstacles.
  static inline engine::Hook<void(BlockInterface&, BoosterType)> workingBlock{"Booster::workingBlock"};

  // Level on which the type opens (free on exactly that level), and its lock tooltip key.
  static int UnlockLevel(BoosterType type);
  static const char* LockTooltipKey(BoosterType type);
  static bool IsLocked(BoosterType type);
  static bool IsInfinite(BoosterType type);
  // Whether a block kind answers the hammer (the fixed table of the kinds).
  static bool KindTakesHammer(int blockType);

  // The hooks of the HUD, the start popup and the item store (the level scene calls it).
  static void Install();
  static void RegisterContent();

  bool IsLocked() const { return IsLocked(boosterType); }
  bool IsInfinite() const { return IsInfinite(boosterType); }
  int Count() const;

  // Prepares the button: its view, picture, lock and free state.
  virtual void ForceStart();
  // The press: arms (or, when armed, disarms) the booster.
  virtual void UseBooster(bool isTutorial);
  // May the booster be armed now; a refused press says why (tooltip, store).
  bool CheckEnableBooster(bool isTutorial);
  virtual void CancelBooster();
  // Counts one booster off for an effect applied in this frame, saves and reports it.
  void CompleteUseBooster();
  void UpdateTextBoosterCount();
  void SetUiIndex(int index) { uiIndex = index; }
  void OrientationChange(int orientation);
  // The refused-cell mark at a cell for half a second.
  void EffectSelectFail(engine::Transform* targetPos);
  // A cell chosen as if tapped (the bench's player and tests); taken by the next frame of an
  // armed booster.
  void SelectCell(int x, int y) { chosenCell_ = std::make_pair(x, y); }

  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // The base arming: frame rate, the in-use flag, analytics, the dim; the cancel paths open.
  void BaseUseBooster(bool isTutorial);
  // The tap on a cell-target booster: a second press cancels it; otherwise, when it may be used,
  // it arms with its click sound and its earlier use task stopped. True when armed: the caller
  // starts its use.
  bool ArmCellBooster(bool isTutorial, SFXIndex clickSound);
  void BaseCancelBooster();
  void ShowSelectEffect(bool on);
  // Waits for an idle board, then for a tap on a cell while armed; cancels itself when the board
  // turns busy or it is the opponent's turn. `out` is the cell tapped, none when disarmed.
  engine::Task<> WaitForTarget(engine::Ref<Slot>* out);
  // This frame's tap on a cell (or the cell chosen by SelectCell), none without one.
  Slot* TappedCell();
  static void ReleasePressedChip();
  // Where the board's blocks and pieces are taken apart for a booster's piece (the bombs and
  // the candy pack): a block takes a hit and its piece is kept, a bring-down chip is kept, any
  // other piece is destroyed; `colour` is the piece's colour (0 with a block or no piece).
  static engine::Ref<Chip> ClearCellForEffect(Slot& cell, int& colour);
  static void PutBack(Slot& cell, engine::Ref<Chip> kept);

 private:
  void Subscribe();
  void Unsubscribe();
  std::optional<std::pair<int, int>> chosenCell_;
  uint64_t cancelToken_ = 0;
  uint64_t orientationToken_ = 0;
  bool subscribed_ = false;
  bool armedFlag_ = false;  // this booster holds the HUD's in-use flag
};

// The in-game button host: adds the booster behaviour of a type.
class ButtonBooster : public engine::Component {
 public:
  engine::Ref<Booster> booster;
  // Adds the behaviour of the type (any type without its own: the hammer) and prepares it.
  Booster* ForceStart(BoosterType type);
  void UseBoosterInterface();
  // The host of a HUD button, made on first use.
  static ButtonBooster* Of(InGameBoosterButton& button);
};

}  // namespace oak
