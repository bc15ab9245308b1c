#pragma once
// A canvas: the root of a UI tree that draws on top of the world, or a nested canvas that
// takes its own place in the draw order (override sorting).
//
// Root canvases span the screen: their rectangle is the screen divided by the scale factor of
// the CanvasScaler on the same object, placed at the screen centre with that scale, so the UI
// world space is screen pixels. Elements belong to the nearest sorting canvas above them (a root,
// or a nested canvas with override sorting); a nested canvas without override sorting draws in
// its parent's order.
//
// Drawing: an enabled canvas is a DrawSource. Overlay canvases draw above every camera; canvases
// with a render camera draw after that camera's world pass (the camera is seen through a depth
// function, as the renderer owns cameras; while it gives none, the canvas is not drawn). Within a
// depth, the lower sorting order first. Elements are emitted in hierarchy order.
//
// Hits: graphics are hit only when their nearest canvas has an enabled GraphicRaycaster.
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

class Canvas : public Component, public DrawSource {
 public:
  static constexpr float kOverlayDepth = 1e9f;
  using CameraDepthFn = std::function<std::optional<float>()>;

  ENGINE_CLONEABLE(Canvas)

  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode m) { renderMode_ = m; }
  // The render camera of a ScreenSpaceCamera canvas, as its current depth (none while the
  // camera is missing or off). Without one the canvas draws as an overlay.
  void SetRenderCamera(CameraDepthFn depthOf) { cameraDepth_ = std::move(depthOf); }
  bool hasRenderCamera() const { return static_cast<bool>(cameraDepth_); }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  bool overrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool o);

  // No enabled canvas above this one.
  bool isRootCanvas() const;
  // The topmost enabled canvas at or above this one.
  Canvas* rootCanvas() const;
  // Draws (and is hit) in its own place: enabled, active, and a root or override sorting.
  bool IsSortingRoot() const;
  // Scale of the root canvas (1 without an enabled CanvasScaler).
  float scaleFactor() const;
  RectTransform* rectTransform() const;

  // Nearest enabled canvas at or above `go`.
  static Canvas* FindNearest(const GameObject* go);
  // The sorting canvas `go` draws in (none outside every canvas).
  static Canvas* SortingCanvasOf(const GameObject* go);
  // Enabled sorting canvases that draw this frame, top first (hit order).
  static void SortingCanvases(std::vector<Canvas*>& out);

  // Places a root canvas's rectangle from the screen and the scaler now, and its children.
  void RefreshLayout();
  // Appends this sorting canvas's hits at `screenPoint`, top first.
  void Raycast(Vector2 screenPoint, std::vector<RaycastResult>& out) const;

  // DrawSource.
  float DrawDepth() const override;
  int DrawOrder() const override { return sortingOrder_; }
  void CollectDraws(DrawList& out) override;
  // CollectDraws cut after `last`'s subtree: what is drawn under it and itself, not what lies over it.
  void CollectDrawsUpTo(DrawList& out, const GameObject* last);
  // The walk of CollectDraws without the drawing: every element is placed in its parent's rect.
  // Left out while nothing it depends on changed since the last one (see LayoutInputs).
  void LayOut() override;
  // How many times LayOut walked this canvas.
  uint64_t layOutWalks() const { return layOutWalks_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RectTransform;
  void UpdateRootLayout();
  // Depth of this canvas's root (overlay depth or camera depth); none when not drawn.
  std::optional<float> EffectiveDepth() const;
  // An element's rectangle or place changed: the canvas it draws in lays out again.
  static void NoteChangeAt(const GameObject* go);
  // The UI's transform watcher: an outside write of an element's place is a change.
  static bool WatchMove(Transform* t, bool moved);
  static const bool watching_;
  // Changes in this canvas and in the sorting canvases above it (whose rectangles place it).
  uint64_t LayoutStamp() const;

  // What a layout walk's result depends on besides the elements' own values: changes anywhere in
  // the hierarchy, changes of the elements here, the screen, and the place of what holds a root.
  struct LayoutInputs {
    uint64_t hierarchy = 0;
    uint64_t stamp = 0;
    int width = 0, height = 0;
    float dpi = 0;
    Vector3 holderPosition{}, holderScale{};
    float holderTurn = 0;
    bool operator==(const LayoutInputs&) const = default;
  };
  LayoutInputs CurrentLayoutInputs() const;

  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  CameraDepthFn cameraDepth_;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  uint64_t enableSerial_ = 0;
  uint64_t layoutRevision_ = 0;
  uint64_t layOutWalks_ = 0;
  std::optional<LayoutInputs> laidOut_;  // inputs of the last walk
};

}  // namespace engine
