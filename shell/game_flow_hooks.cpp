/*
 * Connects the player data to the running shell through three small adapters, for push tags, sound
 * settings and game flow. InstallGameFlowHooks puts them into the shared hook set. Calls that need
 * a manager look it up at that moment and do nothing when there is none, so the adapters have no
 * fields and keep no pointer that a scene change could leave dangling. Push tags and opened
 * addresses go to the device call log.
 */
#include "shell/game_flow_hooks.h"

#include <memory>
#include <utility>

#include "buildup/build_up_manager.h"
#include "buildup/popup_select_episode.h"
#include "data/player_data_hooks.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "shell/device_call_log.h"
#include "shell/popup_common.h"
#include "shell/popup_manager.h"
#include "shell/popup_reward_items.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_lobby.h"
#include "shell/sfx_index.h"
#include "shell/sound_sfx.h"

namespace oak {

namespace {

// With no scene manager the answer is false for every type, so neither the lobby nor the game
// counts as showing.
bool SceneIs(SceneType type) {
  SceneControlManager* flow = SceneControlManager::Existing();
  return flow && flow->CurrentSceneType == type;
}

// The push service has no SDK in this build: its stand-in records each tag.
class PushTags final : public IPushTags {
 public:
  void SendTag(const std::string& key, const std::string& value) override {
    DeviceCallLog::Record("push", "SendTag", {{"key", key}, {"value", value}});
  }
};

// A call that finds no sound manager is dropped and not kept for later, so a volume set too early
// has to be set again.
class SoundSettings final : public ISoundSettings {
 public:
  void SetMusicVolume(float volume) override {
    if (engine::SoundManager* s = engine::SoundManager::Instance()) s->SetMusicVolume(volume);
  }
  void SetEffectsOff(bool off) override {
    if (engine::SoundManager* s = engine::SoundManager::Instance()) s->SetEffectsOff(off);
  }
  void StopAllEffects() override {
    if (engine::SoundManager* s = engine::SoundManager::Instance()) s->StopAllEffects();
  }
  void PlayEffect(int sfxIndex) override {
    // The index arrives as a plain int and is checked before the cast. BoardIncomingEffect has to
    // stay the highest value of the enum, or effects added after it would be refused here.
    if (sfxIndex < 0 || sfxIndex > static_cast<int>(SFXIndex::BoardIncomingEffect)) {
      engine::Log::Warning("[Sound] no sound effect " + std::to_string(sfxIndex));
      return;
    }
    SoundSFX::Play(static_cast<SFXIndex>(sfxIndex));
  }
};

class GameFlow final : public IGameFlow {
 public:
  bool IsLobbyScene() override { return SceneIs(SceneType::Lobby); }
  bool IsGameScene() override { return SceneIs(SceneType::Game); }
  bool ExistNextEventEpisode() override { return BuildUpManager::ExistNextEventEpisode(); }
  void OpenCommonInfo(const std::string& title, const std::string& text, std::function<void()> onOk) override {
    OpenCommon(PopupType::PopupCommonInfo, title, text, std::move(onOk));
  }
  void OpenCommonYesNo(const std::string& title, const std::string& text, std::function<void()> onOk) override {
    OpenCommon(PopupType::PopupCommonYesNo, title, text, std::move(onOk));
  }
  void OpenSelectEpisodeFromNext() override {
    PopupManager* pm = PopupManager::Instance();
    // The check comes before Create, so no popup is made unless the build-up manager uses this
    // type with the template that PopupSelectEpisode names.
    if (!pm || !BuildUpManager::PopupUses(PopupType::PopupSelectEpisode, PopupSelectEpisode::kTemplate)) return;
    if (auto popup = pm->Create<PopupSelectEpisode>(PopupType::PopupSelectEpisode);
        PopupSelectEpisode* s = popup.Get()) {
      // Blocking and nextPanel are set before BaseOpen so that they are in place when the popup
      // opens.
      s->SetBlocking(false, true);
      s->nextPanel = true;
      s->BaseOpen();
    }
  }
  void OpenVipDailyReward() override {
    if (PopupManager* pm = PopupManager::Instance())
      if (Popup* p = pm->Create(PopupType::PopupUserVIPDailyReward).Get()) p->BaseOpen();
  }
  void OpenRewardItems(const std::vector<RewardItemData>& rewards) override {
    if (PopupManager* pm = PopupManager::Instance())
      if (auto popup = pm->Create<PopupRewardItems>(PopupType::PopupRewardItems); PopupRewardItems* r = popup.Get())
        r->Open(rewards);
  }
  void HideBigSaleButton() override {
    // Outside the lobby the object search is skipped altogether.
    if (!IsLobbyScene()) return;
    if (SceneLobby* lobby = engine::GameObject::FindFirstActive<SceneLobby>())
      if (engine::GameObject* button = lobby->ObjBigSalePackageButton.Get()) button->SetActive(false);
  }
  // No browser in this build: its stand-in records the address in the data folder.
  void OpenUrl(const std::string& url) override {
    if (url.empty()) {
      engine::Log::Warning("[Browser] no address to open");
      return;
    }
    DeviceCallLog::Record("browser", "OpenURL", {{"url", url}});
    // The log line is cut at the question mark to leave out the query; with no question mark, find
    // gives npos and substr keeps the whole address. The call log above receives the full address
    // either way.
    engine::Log::Info("[Browser] opened " + url.substr(0, url.find('?')));
  }

 private:
  static void OpenCommon(PopupType type, const std::string& title, const std::string& text,
                         std::function<void()> onOk) {
    PopupManager* pm = PopupManager::Instance();
    if (!pm) return;
    // An empty onOk leaves the popup's OK event untouched.
    if (PopupCommon* p = pm->OpenCommonPopup(type, title, text).Get(); p && onOk) p->SetOKEvent(std::move(onOk));
  }
};

}  // namespace

void InstallGameFlowHooks() {
  // Starting from the current set and replacing three fields keeps whatever else was installed
  // before.
  PlayerDataHooks hooks = PlayerDataHooks::Current();
  hooks.push = std::make_shared<PushTags>();
  hooks.sound = std::make_shared<SoundSettings>();
  hooks.flow = std::make_shared<GameFlow>();
  PlayerDataHooks::Install(std::move(hooks));
}

}  // namespace oak
