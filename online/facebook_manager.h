#pragma once
// The social-network login. Its one product for the rest of the game is the access token that
// every game-server request carries (empty while nobody is logged in). Nothing is stored: after
// a restart nobody is logged in until the player logs in again, whatever the SDK remembers.
#include <functional>
#include <optional>
#include <string>

#include "analytics/app_event_enums.h"  // FacebookLoginFromWhere
#include "engine/core/hook.h"
#include "shell/mono_singleton.h"

namespace engine {
struct SocialLoginResult;
}

namespace oak {

class FacebookManager : public MonoSingleton<FacebookManager> {
 public:
  // The current access token; none while not logged in.
  static inline std::optional<std::string> fbAccessToken;
  // The UI's loading indicator, hidden when every login ends (set by the UI manager).
  static inline engine::Hook<void()> hideLoading{"FacebookManager::hideLoading"};

  bool IsLogin = false;
  bool Permission_User_Friends = false;
  bool Permission_Publish_Actions = false;

  void CallFBLogin(FacebookLoginFromWhere where);
  void CallFBLogout();
  void LoginCallback(const engine::SocialLoginResult& result);

  void Awake() override;
  void OnApplicationPause(bool paused) override;

 private:
  void OnInitComplete();
  void HideLoading();
  bool userStarted_ = false;
  bool initTrying_ = false;
};

}  // namespace oak
