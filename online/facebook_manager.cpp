/*
 * Runs the social-network login and keeps the shared access token in step with it. Awake begins
 * logged out and initialises the SDK. CallFBLogin starts a login whose result arrives in
 * LoginCallback, and a successful one goes on to OnInitComplete, where the token is stored;
 * CallFBLogout clears it. Every path through LoginCallback hides the loading indicator.
 */
#include "online/facebook_manager.h"

#include <nlohmann/json.hpp>

#include "analytics/app_event_manager.h"
#include "data/player_data_hooks.h"
#include "engine/core/engine.h"
#include "engine/platform/clock.h"
#include "engine/sdk/social_network.h"

namespace oak {

namespace {
// The token and the hook are static and outlive any manager object, so an engine reset has to
// clear them separately.
const bool kResetHook = [] {
  engine::Engine::AddResetHook([] {
    FacebookManager::fbAccessToken.reset();
    FacebookManager::hideLoading = nullptr;
  });
  return true;
}();
}  // namespace

void FacebookManager::Awake() {
  (void)kResetHook;
  MonoSingleton<FacebookManager>::Awake();
  IsLogin = false;
  Permission_User_Friends = false;
  Permission_Publish_Actions = false;
  fbAccessToken.reset();
  initTrying_ = true;
  engine::Ref<FacebookManager> self(this);
  engine::SocialNetwork::Current().Init([self] {
    // The manager may be gone when initialisation finishes, so only its own flag depends on the
    // Ref; the app is activated either way.
    if (FacebookManager* me = self.Get()) me->initTrying_ = false;
    engine::SocialNetwork::Current().ActivateApp();
  });
}

void FacebookManager::OnApplicationPause(bool paused) {
  if (paused) return;
  auto& sdk = engine::SocialNetwork::Current();
  // On resume an SDK that is not yet initialised is initialised first, and activation waits for
  // its callback.
  if (sdk.IsInitialized()) {
    sdk.ActivateApp();
  } else {
    sdk.Init([] { engine::SocialNetwork::Current().ActivateApp(); });
  }
}

void FacebookManager::HideLoading() {
  if (hideLoading) hideLoading();
}

void FacebookManager::CallFBLogin(FacebookLoginFromWhere where) {
  userStarted_ = true;
  auto& box = AppEventManager::m_TempBox;
  box.facebookLoginFromWhere = static_cast<int>(where);
  box.facebookFriendPermission = Permission_User_Friends;
  box.facebookPermissionReached = 0;  // the accept dialog
  engine::Ref<FacebookManager> self(this);
  engine::SocialNetwork::Current().LogInWithReadPermissions({}, [self](const engine::SocialLoginResult& r) {
    if (FacebookManager* me = self.Get()) me->LoginCallback(r);
  });
}

void FacebookManager::LoginCallback(const engine::SocialLoginResult& result) {
  if (!result.error.empty()) {
    HideLoading();
    return;
  }
  // With exceptions turned off, text that is not valid JSON gives a value that is not an object.
  // The key checks are then skipped and the result's cancelled flag and the SDK's login state
  // decide.
  auto doc = nlohmann::json::parse(result.rawJson, nullptr, false);
  bool object = doc.is_object();
  if (object && (doc.contains("error_code") || doc.contains("error"))) {
    PlayerDataHooks::Current().flow->OpenCommonInfo("Error", "Facebook login failed", {});
    HideLoading();
    return;
  }
  if ((object && doc.contains("cancelled")) || result.cancelled) {
    HideLoading();
    return;
  }
  // The SDK is asked for the state; a reply without an error or a cancel is not taken as a login.
  IsLogin = engine::SocialNetwork::Current().IsLoggedIn();
  if (IsLogin) {
    AppEventManager::m_TempBox.startTimeAfterLogin = engine::Clock::Current().UtcNowSeconds();
    OnInitComplete();
  }
  HideLoading();
}

void FacebookManager::OnInitComplete() {
  auto& sdk = engine::SocialNetwork::Current();
  IsLogin = sdk.IsLoggedIn();
  AppEventManager::m_TempBox.gameLoadTime = engine::Clock::Current().LocalNow();
  // LoginCallback comes here only after seeing a login, so this branch is for a state that has
  // changed since. It starts another login and stores no token.
  if (!IsLogin) {
    CallFBLogin(FacebookLoginFromWhere::ETC);
    return;
  }
  AppEventManager::m_TempBox.startTimeAfterLogin = engine::Clock::Current().UtcNowSeconds();
  fbAccessToken = sdk.AccessToken();
}

void FacebookManager::CallFBLogout() {
  userStarted_ = false;
  engine::SocialNetwork::Current().LogOut();
  IsLogin = false;
  Permission_User_Friends = false;
  Permission_Publish_Actions = false;
  initTrying_ = false;
  fbAccessToken.reset();
}

}  // namespace oak
