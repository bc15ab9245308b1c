/*
 * Shows the heart state by polling the player data from LateUpdate and writing it to the bar's
 * labels and objects. Unlimited hearts take a separate branch that returns early, so the normal
 * branch has to undo what that one hid. The icon shake runs apart from this polling and relies on
 * the place recorded in Start.
 */
#include "shell/update_heart.h"

#include <cstdio>

#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/clock.h"
#include "engine/tween/tweens.h"
#include "engine/ui/text.h"
#include "shell/utils.h"

namespace oak {

void UpdateHeart::Start() {
  if (engine::GameObject* icon = TweenHeartImage.Get())
    baseHeartImageLocalPosition = icon->transform()->localPosition();
  heartFullStr = LocalizingStringManager::Lang("HEART_FULL");
}

void UpdateHeart::LateUpdate() {
  elapsedTime += engine::Time::deltaTime();
  if (elapsedTime < kRefreshEvery) return;
  elapsedTime = 0;
  Refresh();
}

void UpdateHeart::Refresh() {
  PlayerDataManager* p = PlayerDataManager::Instance();
  if (!p) return;
  engine::GameObject* plus = ObjHeartPlusButton.Get();
  engine::Text* count = TextHeartCount.Get();
  engine::Text* refill = TextHeartRefillTime.Get();
  if (p->IsUnlimitHeart()) {
    if (engine::GameObject* badge = ObjUnlimitHeart.Get()) badge->SetActive(true);
    if (count) count->gameObject()->SetActive(false);
    // Whole seconds, rounded down: 59,999 ms left shows as 00:59.
    const int64_t left = (p->UnlimitHeartEndDateTime - engine::Clock::Current().LocalNow()).TotalMilliseconds() / 1000;
    if (refill) refill->SetText(Utils::ConvertToTimeFormatString(left, true));
    if (plus) plus->SetActive(false);
    return;
  }
  if (engine::GameObject* badge = ObjUnlimitHeart.Get()) badge->SetActive(false);
  const int hearts = p->HeartCount();
  if (count) {
    count->gameObject()->SetActive(true);
    // The starting value of -1 differs from a count of 0 or more, so the first one gets written.
    if (hearts != prevHeartCount) {
      prevHeartCount = hearts;
      count->SetText(std::to_string(hearts));
    }
  }
  if (refill) {
    if (hearts == PlayerDataManager::MaxHeartCount) {
      refill->SetText(heartFullStr);
    } else {
      const int secs = p->GetHeartRemainTimeSec();
      char buf[32];
      // 125 s gives 02:05.
      std::snprintf(buf, sizeof buf, "%02d:%02d", secs / 60, secs % 60);
      refill->SetText(buf);
    }
  }
  if (plus) {
    if (!plus->activeSelf() && hearts < PlayerDataManager::MaxHeartCount)
      plus->SetActive(true);
    else if (plus->activeSelf() && hearts == PlayerDataManager::MaxHeartCount)
      plus->SetActive(false);
  }
}

void UpdateHeart::ShakeStartIcon() {
  engine::GameObject* icon = TweenHeartImage.Get();
  if (!icon) return;
  // The shake loops forever, so an earlier one must end before its handle is overwritten; nothing
  // here could stop it afterwards.
  tweenerHeart.Kill();
  tweenerHeart = engine::Tweens::ShakePosition(icon->transform(), 2, 5, 7, 63, true)
                     .SetEase(engine::Ease::OutQuad)
                     .SetLoops(-1, engine::LoopType::Yoyo);
}

void UpdateHeart::ShakeStopIcon() {
  // Killed before the icon is put back, or the shake would move it again.
  tweenerHeart.Kill();
  if (engine::GameObject* icon = TweenHeartImage.Get())
    icon->transform()->SetLocalPosition(baseHeartImageLocalPosition);
}

}  // namespace oak
