/*
 * Rewinds and starts groups of UI tweens for opening and closing: Awake leaves them rewound and
 * disabled, and a play call on a list or on its player rewinds and enables them again.
 */
#include "shell/ui_tween_list.h"

#include <algorithm>

namespace oak {
namespace {

using TweenRefs = std::vector<engine::Ref<engine::UITweener>>;

// Empty references count as delay 0, and equal delays keep their order: 0.1, empty, 0.3 becomes
// 0.3, 0.1, empty.
void SortByDelay(TweenRefs& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    float da = a ? a->delay : 0, db = b ? b->delay : 0;
    return da > db;
  });
}

void Stop(TweenRefs& list) {
  for (auto& t : list) {
    if (!t) continue;
    t->SetEnabled(false);
    t->ResetToBeginning();
  }
}

void Play(const TweenRefs& list) {
  for (const auto& t : list) {
    if (!t) continue;
    t->ResetToBeginning();
    t->SetEnabled(true);
  }
}

}  // namespace

void UITweenList::Awake() {
  SortByDelay(m_listTweenOpen);
  SortByDelay(m_listTweenClose);
  Stop(m_listTweenClose);
  Stop(m_listTweenOpen);
}

void UITweenList::PlayTweenListOpen() { Play(m_listTweenOpen); }
void UITweenList::PlayTweenListClose() { Play(m_listTweenClose); }

void UITweenListPlayer::PlayTweenListOpen() {
  for (auto& l : arrUITweenList) {
    if (l) l->PlayTweenListOpen();
  }
}

void UITweenListPlayer::PlayTweenListClose() {
  for (auto& l : arrUITweenList) {
    if (l) l->PlayTweenListClose();
  }
}

}  // namespace oak
