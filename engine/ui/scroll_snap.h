#pragma once
// Horizontal paging for a ScrollRect on the same object: the content's active children are
// pages one viewport wide, laid side by side; a drag ends on the nearest page, or on the next
// one in the drag's direction when the drag went further than `fastSwipeThreshold`. The start
// page can be set any time before the first frame (Start jumps there without animation).
#include "engine/core/event.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class ScrollRect;
class RectTransform;

class ScrollSnap : public Component, public IBeginDragHandler, public IEndDragHandler {
 public:
  ENGINE_CLONEABLE(ScrollSnap)

  int startingScreen() const { return startingScreen_; }
  void SetStartingScreen(int page) { startingScreen_ = page; }
  // Pages are laid out by this component (on by default); off keeps the game's layout.
  bool distributePages() const { return distribute_; }
  void SetDistributePages(bool d) { distribute_ = d; }
  float transitionSpeed() const { return speed_; }
  void SetTransitionSpeed(float s) { speed_ = s > 0 ? s : 1; }
  float fastSwipeThreshold() const { return fastSwipe_; }
  void SetFastSwipeThreshold(float px) { fastSwipe_ = px; }

  int currentPage() const { return page_; }
  int pageCount() const;
  bool isMoving() const { return lerping_; }
  // Moves to a page (clamped) with the transition; JumpToScreen without one.
  void GoToScreen(int page);
  void JumpToScreen(int page);
  void NextScreen() { GoToScreen(page_ + 1); }
  void PreviousScreen() { GoToScreen(page_ - 1); }
  // Lays the pages out again (after adding or removing pages).
  void UpdateLayout();

  // The target page changed (new index).
  Event<int> onPageChanged;
  // A transition ended on a page.
  Event<int> onSnapEnded;

  void Start() override;
  void LateUpdate() override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;

 private:
  ScrollRect* scroll() const;
  GameObject* PageAt(int index) const;
  // Content anchored position that centres page `index` in the viewport.
  bool TargetFor(int index, Vector2* out) const;
  int NearestPage() const;
  void SetPage(int page);

  int startingScreen_ = 0;
  bool distribute_ = true;
  float speed_ = 7.5f;
  float fastSwipe_ = 100;
  int page_ = 0;
  int dragStartPage_ = 0;
  Vector2 dragStart_{};
  Vector2 target_{};
  bool lerping_ = false;
  bool started_ = false;
};

}  // namespace engine
