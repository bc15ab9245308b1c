#pragma once
// The social-network SDK as the game uses it: initialise, report activation, log in with read
// permissions, log out, the login state and the access token. Results arrive on the main
// thread in a later frame.
//
// LocalSocialNetwork is the stand-in this build ships: it logs in at once with a made-up token
// (unless a test scripts another outcome) and appends every call as a JSON line to
// "social_network_calls.jsonl" in the data folder.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct SocialLoginResult {
  std::string error;    // non-empty when the SDK failed
  std::string rawJson;  // the SDK's raw result text
  bool cancelled = false;
};

class SocialNetwork {
 public:
  using LoginCallback = std::function<void(const SocialLoginResult&)>;
  virtual ~SocialNetwork() = default;
  virtual void Init(std::function<void()> onDone) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void ActivateApp() = 0;
  virtual void LogInWithReadPermissions(std::vector<std::string> permissions, LoginCallback onDone) = 0;
  virtual void LogOut() = 0;
  virtual bool IsLoggedIn() const = 0;
  virtual std::string AccessToken() const = 0;

  // The SDK in use: the local stand-in unless another is installed.
  static SocialNetwork& Current();
  static void Install(std::shared_ptr<SocialNetwork> sdk);
};

class LocalSocialNetwork : public SocialNetwork, public std::enable_shared_from_this<LocalSocialNetwork> {
 public:
  static constexpr const char* kCallLogFile = "social_network_calls.jsonl";

  // The next login's outcome (then back to success).
  struct Outcome {
    std::string error;
    std::string rawJson;
    bool cancelled = false;
    bool loggedIn = true;
  };
  void ScriptNextLogin(Outcome outcome) { scripted_.push_back(std::move(outcome)); }

  void Init(std::function<void()> onDone) override;
  bool IsInitialized() const override { return initialized_; }
  void ActivateApp() override;
  void LogInWithReadPermissions(std::vector<std::string> permissions, LoginCallback onDone) override;
  void LogOut() override;
  bool IsLoggedIn() const override { return loggedIn_; }
  std::string AccessToken() const override { return loggedIn_ ? token_ : std::string(); }

 private:
  void Record(const std::string& call, const std::string& detail = {});
  // Runs `fn` in the next frame's platform-events phase.
  void Later(std::function<void()> fn);

  bool initialized_ = false;
  bool loggedIn_ = false;
  std::string token_;
  std::deque<Outcome> scripted_;
};

}  // namespace engine
