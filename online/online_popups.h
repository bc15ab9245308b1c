#pragma once
// The three popups that send the player out of the game: hot news (a server-set picture and
// link, a coin reward once per news version), the fan page (a soft-coin reward the first time)
// and the store rating. Rewards are granted and saved before the reward popup shows them.
#include <functional>
#include <string>

#include "engine/core/hook.h"
#include "engine/render/texture_2d.h"
#include "engine/task/task.h"
#include "shell/popup.h"

namespace engine {
class GameObject;
class RawImage;
class Text;
}  // namespace engine

namespace oak {

class PopupHotNews : public Popup {
 public:
  engine::Ref<engine::Text> TextRewardValue;  // its parent object is the reward label
  engine::Ref<engine::RawImage> ThumbnailImage;
  bool enableReward = false;

  // Whether the coin reward of the server's current news version was given.
  static bool IsRewarded();
  static std::string RewardedKey(int version);

  void Start() override;
  void OnDestroy() override;
  void OnEventPressLink();

  engine::Texture2D shownTexture() const { return texture_; }

 private:
  engine::Task<> WaitForPicture();
  void Show(engine::Texture2D texture);
  engine::Texture2D texture_;
};

class PopupLikfeFanpage : public Popup {
 public:
  static constexpr const char* kClickedKey = "ClickFanPage";
  static constexpr int kRewardSoftCoins = 200;
  static constexpr float kButtonTextXWithoutReward = 30;

  engine::Ref<engine::GameObject> ObjReward;
  engine::Ref<engine::Text> TextButton;
  bool enableReward = false;

  // The lobby hides its fan-page reward marker through this (set by the lobby).
  static inline engine::Hook<void()> hideLobbyRewardMarker{"PopupLikfeFanpage::hideLobbyRewardMarker"};

  void Start() override;
  void OnEventPressLink();
};

class PopupRating : public Popup {
 public:
  engine::Ref<engine::GameObject> PosChar;

  // The store's in-app review flow (the UI manager sets both).
  static inline engine::Hook<bool()> isEnableAndroidInAppReview{"PopupRating::isEnableAndroidInAppReview"};
  static inline engine::Hook<void()> launchAndroidInAppReview{"PopupRating::launchAndroidInAppReview"};

  // The app's store page.
  static std::string StoreURL();
  void OnPressRating();
};

// Registers the three templates and their popup-list entries (types 47, 24 and 19).
void RegisterOnlinePopupTemplates();

}  // namespace oak
