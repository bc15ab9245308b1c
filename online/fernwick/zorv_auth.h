#pragma once
// The maker's authentication library: the app token of the maker's services, the current user
// id, and the exchange of both with the authentication service for a signed token (a JWT), the
// app id and the service's option values. Events tell when the user id changes and when the
// auth data arrives or goes.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/task/task.h"

namespace oak::FernWick::Auth {

enum class EnumServer { DEV = 0, PRODUCTION = 1 };

// The settings of the library (the app token and the two service addresses). Taken from the
// server settings; there is no asset when none of them is set.
struct AuthAsset {
  std::string token;
  bool enableServerAuth = true;
  std::string urlDev;
  std::string urlProduction;

  const std::string& Token() const { return token; }
  bool EnableServerAuth() const { return enableServerAuth; }
  bool IsValid() const { return !token.empty() && !urlDev.empty() && !urlProduction.empty(); }
  const std::string& GetUrl(EnumServer server) const { return server == EnumServer::DEV ? urlDev : urlProduction; }
  static std::optional<AuthAsset> GetAsset();
};

class AuthData {
 public:
  AuthData(int appId, std::string jwt, std::map<std::string, std::string> specOptions);
  int AppId() const { return appId_; }
  const std::string& JWT() const { return jwt_; }
  const std::string& BearerJWT() const { return bearer_; }
  std::vector<std::string> GetAllSpecOptionId() const;
  // None for an empty or unknown id.
  std::optional<std::string> GetSpecOptionValue(const std::string& id) const;

 private:
  int appId_;
  std::string jwt_;
  std::string bearer_;
  std::map<std::string, std::string> specOptions_;
};

class AuthConvert {
 public:
  // {"token":"...","extra_param":{"uid":N}}, compact.
  static std::string CreateAuthParamJson(const std::string& token, int64_t uid);
  // The reply's data: an integer app_id, a string jwt and a spec_option array (elements with a
  // string option_id and a string option_value count; others are skipped). None otherwise.
  static std::optional<AuthData> CreateAuthData(const std::string& json);
  // Joins address parts with single "/" (see the definition for the exact rule).
  static std::string CombineUri(const std::vector<std::optional<std::string>>& parts);
};

class ZorvAuth {
 public:
  static constexpr int kMaxAttempts = 10;
  static constexpr double kRetrySeconds = 5.0;

  static EnumServer Server();
  static int64_t UID();
  static const std::optional<AuthData>& GetAuthData();

  // The app token (cached once read); none without the asset.
  static std::optional<std::string> Token();
  static std::optional<std::string> URL();
  static bool EnableServerAuth();
  static void SetServer(EnumServer server);

  // A new id raises OnUID; 0 then clears the auth data, any other id starts the exchange (when
  // the asset allows it). The current id again does nothing.
  static void SetUID(int64_t uid);
  // Raises OnAuthClear when there was auth data.
  static void ClearAuth();
  // Reads a reply; true when auth data was set (OnAuth raised). An unreadable reply clears the
  // auth data held before (raising OnAuthClear) instead of leaving a stale token in use.
  static bool SetAuthJson(const std::string& json);
  // Back to the start: no auth data, no cached token, UID 0, PRODUCTION.
  static void ReloadDomain();

  // A handler added while auth data is present is called with it at once.
  static uint64_t AddOnAuth(std::function<void(const AuthData&)> handler);
  static void RemoveOnAuth(uint64_t token);
  static engine::Event<>& OnAuthClear();
  static engine::Event<int64_t>& OnUID();

 private:
  static engine::Task<> Exchange(int64_t uid);
};

}  // namespace oak::FernWick::Auth
