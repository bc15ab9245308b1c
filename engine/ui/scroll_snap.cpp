/*
 * Turns free scrolling into pages by working out the content position that centres a given page in
 * the viewport. Beginning a drag records where the content was; ending it picks a page for
 * GoToScreen, which stores a target that LateUpdate eases towards while holding the ScrollRect's
 * velocity at zero. page_ changes when a move starts, not when it arrives. Before Start,
 * GoToScreen only records the starting page.
 */
#include "engine/ui/scroll_snap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace engine {

ScrollRect* ScrollSnap::scroll() const { return gameObject() ? gameObject()->Get<ScrollRect>() : nullptr; }

int ScrollSnap::pageCount() const {
  ScrollRect* s = scroll();
  RectTransform* c = s ? s->content() : nullptr;
  if (!c) return 0;
  int n = 0;
  for (auto& ch : c->gameObject()->children()) n += ch->activeSelf() && !ch->IsPendingDestroy() ? 1 : 0;
  return n;
}

// Skips the same children as pageCount, so indexes from 0 to pageCount() - 1 match. Any other
// index gives null.
GameObject* ScrollSnap::PageAt(int index) const {
  ScrollRect* s = scroll();
  RectTransform* c = s ? s->content() : nullptr;
  if (!c) return nullptr;
  int n = 0;
  for (auto& ch : c->gameObject()->children()) {
    if (!ch->activeSelf() || ch->IsPendingDestroy()) continue;
    if (n++ == index) return ch.get();
  }
  return nullptr;
}

void ScrollSnap::UpdateLayout() {
  ScrollRect* s = scroll();
  RectTransform* c = s ? s->content() : nullptr;
  RectTransform* view = s ? s->viewport() : nullptr;
  if (!c || !view || !distribute_) return;
  const float w = view->rect().width;
  const int n = pageCount();
  // With pivot and anchors on the left edge, the content's anchored x is its left edge, and the
  // vertical anchors with zero delta stretch it to the parent's height.
  c->SetPivot({0, 0.5f});
  c->SetAnchors({0, 0}, {0, 1});
  c->SetSizeDelta({w * static_cast<float>(n), 0});
  for (int i = 0; i < n; ++i) {
    RectTransform* p = EnsureRectTransform(PageAt(i));
    if (!p) continue;
    p->SetAnchors({0, 0}, {0, 1});
    p->SetPivot({0.5f, 0.5f});
    p->SetSizeDelta({w, 0});
    // Pages are anchored by their centres: with w = 500, page 2 sits at 2.5 * 500 = 1250.
    p->SetAnchoredPosition({(static_cast<float>(i) + 0.5f) * w, 0});
  }
}

bool ScrollSnap::TargetFor(int index, Vector2* out) const {
  ScrollRect* s = scroll();
  RectTransform* c = s ? s->content() : nullptr;
  RectTransform* view = s ? s->viewport() : nullptr;
  GameObject* page = PageAt(index);
  if (!c || !view || !page) return false;
  auto* prt = dynamic_cast<RectTransform*>(page->transform());
  // A page with a plain Transform has no rectangle, so its origin counts as its centre.
  Rect pr = prt ? prt->rect() : Rect{};
  Vector3 pageCenter = page->transform()->TransformPoint({pr.x + pr.width * 0.5f, pr.y + pr.height * 0.5f, 0});
  Vector3 inView = view->InverseTransformPoint(pageCenter);
  Rect vr = view->rect();
  float viewCenter = vr.x + vr.width * 0.5f;
  // The result is relative to the current position, so it also holds in mid-scroll: content at 0,
  // page centre at 750 and view centre at 250 give -500.
  Vector2 pos = c->anchoredPosition();
  *out = {pos.x + (viewCenter - inView.x), pos.y};
  return true;
}

int ScrollSnap::NearestPage() const {
  ScrollRect* s = scroll();
  RectTransform* c = s ? s->content() : nullptr;
  if (!c) return page_;
  const float x = c->anchoredPosition().x;
  int best = page_;
  float bestDist = std::numeric_limits<float>::max();
  for (int i = 0, n = pageCount(); i < n; ++i) {
    Vector2 t;
    if (!TargetFor(i, &t)) continue;
    float d = std::fabs(t.x - x);
    // The strict comparison gives a tie to the lower index.
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

void ScrollSnap::SetPage(int page) {
  if (page == page_) return;
  page_ = page;
  onPageChanged.Invoke(page);
}

void ScrollSnap::GoToScreen(int page) {
  int n = pageCount();
  if (n == 0) return;
  page = std::clamp(page, 0, n - 1);
  if (!started_) {
    startingScreen_ = page;
    return;
  }
  // The target is computed once, so a layout change during the transition does not move it.
  if (!TargetFor(page, &target_)) return;
  lerping_ = true;
  if (ScrollRect* s = scroll()) s->StopMovement();
  SetPage(page);
}

void ScrollSnap::JumpToScreen(int page) {
  int n = pageCount();
  if (n == 0) return;
  page = std::clamp(page, 0, n - 1);
  Vector2 t;
  ScrollRect* s = scroll();
  if (!s || !s->content() || !TargetFor(page, &t)) return;
  lerping_ = false;
  s->StopMovement();
  s->content()->SetAnchoredPosition(t);
  SetPage(page);
}

void ScrollSnap::Start() {
  started_ = true;
  UpdateLayout();
  int n = pageCount();
  if (n == 0) return;
  int first = std::clamp(startingScreen_, 0, n - 1);
  // Set before the jump so that SetPage sees no change and onPageChanged stays silent at startup.
  page_ = first;
  JumpToScreen(first);
}

void ScrollSnap::LateUpdate() {
  if (!lerping_) return;
  ScrollRect* s = scroll();
  RectTransform* c = s ? s->content() : nullptr;
  if (!c) {
    lerping_ = false;
    return;
  }
  s->StopMovement();
  Vector2 pos = c->anchoredPosition();
  // Covers a share of the remaining distance: 15% for a 0.02 s frame at speed 7.5. The cap makes a
  // long frame land on the target instead of passing it.
  float t = std::min(1.0f, speed_ * Time::unscaledDeltaTime());
  Vector2 next = pos + (target_ - pos) * t;
  // Easing alone only creeps closer, so the last quarter unit is closed in one step.
  if (std::fabs(next.x - target_.x) < 0.25f) {
    next = target_;
    lerping_ = false;
  }
  c->SetAnchoredPosition(next);
  if (!lerping_) onSnapEnded.Invoke(page_);
}

void ScrollSnap::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  // Grabbing the content cancels the transition without raising onSnapEnded.
  lerping_ = false;
  dragStartPage_ = page_;
  ScrollRect* s = scroll();
  if (s && s->content()) dragStart_ = s->content()->anchoredPosition();
}

void ScrollSnap::OnEndDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left) return;
  ScrollRect* s = scroll();
  if (!s || !s->content()) return;
  float dx = s->content()->anchoredPosition().x - dragStart_.x;
  int page = NearestPage();
  // Content moving left reveals the next page. With 500 wide pages and a threshold of 100, a drag
  // of -150 from page 0 is still nearest to 0 but goes to 1. GoToScreen clamps a step past either
  // end.
  if (std::fabs(dx) > fastSwipe_ && page == dragStartPage_) page = dragStartPage_ + (dx < 0 ? 1 : -1);
  GoToScreen(page);
}

}  // namespace engine
