#pragma once
// Popups on a test template list: every listed type makes a bare popup ("TestPopup": a main
// view, one tweened object of each kind) unless a test registers its own templates first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/recording_audio_backend.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/screen.h"
#include "engine/pool/templates.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "shell/popup.h"
#include "shell/popup_manager.h"
#include "shell/sound_sfx.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/input_helpers.h"

namespace oaktest {

class PopupTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Screen::Reset();
    engine::EventSystem::EnsureExists();
    RegisterTestTemplates();
    // The popup sounds exist, so their plays are recorded.
    if (auto* rec = engine::SoundManager::Instance()->recording()) {
      for (auto i :
           {oak::SFXIndex::ZoomPopupShow, oak::SFXIndex::PopupOpenEffectLow, oak::SFXIndex::PopupOpenEffectMid,
            oak::SFXIndex::PopupOpenEffectHigh, oak::SFXIndex::PopupHideAfterClick, oak::SFXIndex::DailyBonusGet})
        rec->AddClip(std::string(oak::SoundSFX::ClipName(i)), 0.05);
    }
  }

  // The test list: the two B variants, the common types, the settings popup (no popup
  // component), and PopupSelectEpisode with no template at all.
  static void RegisterTestTemplates() {
    engine::Templates::Register(oak::PopupManager::kPopupListTemplate, [](engine::GameObject& root) {
      auto* list = root.Add<oak::PopupList>();
      using T = oak::PopupType;
      for (T t : {T::PopupCommonInfo, T::PopupCommonYesNo, T::PopupShopCoinB, T::PopupStarterPackB, T::PopupShopCoin,
                  T::PopupRewardItems, T::PopupEpisodeDialog, T::PopupGameStart}) {
        list->listPopupType.push_back(t);
        list->listPopupObject.push_back("TestPopup");
      }
      list->listPopupType.push_back(T::PopupSetting);
      list->listPopupObject.push_back("TestNoPopup");
    });
    engine::Templates::Register("TestPopup", [](engine::GameObject& root) {
      auto* p = root.Add<oak::Popup>();
      engine::EnsureRectTransform(&root);
      engine::GameObject* view = engine::CreateUIObject("MainView", &root);
      p->MainView = view;
      auto* img = view->Add<engine::Image>();
      img->SetColor({1, 1, 1, 1});
      auto* rt = static_cast<engine::RectTransform*>(view->transform());
      rt->SetSizeDelta({400, 300});
      engine::GameObject* close = engine::CreateUIObject("Close", view);
      p->CloseTweeningButtons.push_back(close);
    });
    engine::Templates::Register("TestNoPopup", [](engine::GameObject& root) { engine::EnsureRectTransform(&root); });
  }

  oak::PopupManager* pm() { return oak::PopupManager::Instance(); }
  engine::Ref<oak::Popup> Open(oak::PopupType t) {
    engine::Ref<oak::Popup> p = pm()->Create(t);
    if (p) p->BaseOpen();
    return p;
  }
  // Runs until every slide and scale-in has ended.
  void Settle() { RunFrames(90); }
  float BlockerAlpha() {
    engine::Image* img = pm()->imageBackBlocking.Get();
    return img ? img->color().a : -1;
  }
  bool BlockerOn() { return pm()->ObjBackBlocking && pm()->ObjBackBlocking->activeSelf(); }
  std::vector<engine::Ref<oak::Popup>> Stack() { return pm()->listOpenedPopupObject; }
  int Plays(const std::string& clip) {
    return engine::SoundManager::Instance()->CountEvents(engine::SoundEventKind::Play, clip);
  }
};

}  // namespace oaktest
