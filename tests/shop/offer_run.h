#pragma once
// A game run for the offer tests: the shop run (engine, stores on the folder's files, player
// data, the store manager on the stand-in purchase service) with the popups' templates, and a
// clock set to a local date that stays until the run ends.
#include <memory>
#include <string>

#include "engine/platform/clock.h"
#include "engine/platform/date_time.h"
#include "engine/platform/obscured_prefs.h"
#include "shell/popup_manager.h"
#include "shell/popup_templates.h"
#include "shop/offer_lobby.h"
#include "shop/shop_popup_templates.h"
#include "tests/shop/shop_run.h"

namespace oaktest {

inline engine::DateTime LocalDay(int y, int m, int d, int h = 12) {
  return *engine::DateTime::FromParts(y, m, d, h, 0, 0, 0, engine::DateTimeKind::Local);
}

class OfferRun : public ShopRun {
 public:
  explicit OfferRun(const std::string& dir, engine::DateTime now = LocalDay(2021, 8, 20), std::deque<Step> script = {})
      : ShopRun(dir, std::move(script)) {
    engine::Clock::UseManual(0, 0).SetLocal(now);
    oak::RegisterCommonPopupTemplates();
    oak::RegisterShopPopupTemplates();
    // The stored records were read before the clock was set; read them again on it.
    player().happyAnniversarySaveData.Load();
    player().vipSystem.Load();
    player().seriesPack.Load();
    player().bigSalePackage.Load();
  }
  ~OfferRun() { engine::Clock::Reset(); }
  engine::ManualClock& clock() { return static_cast<engine::ManualClock&>(engine::Clock::Current()); }
  oak::PopupManager& popups() { return *oak::PopupManager::Instance(); }
  template <class T>
  engine::Ref<T> Open(oak::PopupType type) {
    engine::Ref<T> p = popups().Create<T>(type);
    if (p) p->BaseOpen();
    Frames(2);
    return p;
  }
  oak::PopupType Top() { return popups().CurrentPopupType; }
  // Frames until the condition holds, at most `frames`.
  template <class F>
  bool Until(F done, int frames = 900) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // Closes popups of a type from the top while it is on top.
  void CloseTop() {
    if (auto* p = popups().CurrentPopup.Get()) p->OnEventClose();
    Frames(40);
  }
};

}  // namespace oaktest
