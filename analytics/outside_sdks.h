#pragma once
// The outside SDKs the analytics subsystem talks to, each behind a small interface with the
// local stand-in this build ships (it records every call, see SdkCallLog):
//   MobileAnalyticsSdk  logs a named event with text parameters ("mobile_analytics_calls.jsonl")
//   AttributionSdk      tracks conversion events by token ("attribution_calls.jsonl")
//   TrackingConsent     the platform's tracking authorisation ("tracking_consent_calls.jsonl")
// Engine resets bring back fresh stand-ins.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analytics/sdk_call_log.h"

namespace oak {

class MobileAnalyticsSdk {
 public:
  using Params = std::vector<std::pair<std::string, std::string>>;
  MobileAnalyticsSdk() : log_("mobile_analytics_calls.jsonl") {}
  virtual ~MobileAnalyticsSdk() = default;
  virtual void LogEvent(const std::string& name, const Params& params);
  const SdkCallLog& calls() const { return log_; }
  // Events logged under that name, in order.
  std::vector<Params> Events(const std::string& name) const;

  static MobileAnalyticsSdk& Current();
  static void Install(std::shared_ptr<MobileAnalyticsSdk> sdk);

 protected:
  SdkCallLog log_;
};

class AttributionSdk {
 public:
  AttributionSdk() : log_("attribution_calls.jsonl") {}
  virtual ~AttributionSdk() = default;
  // The app token is recorded by its length only.
  virtual void Start(const std::string& appToken);
  virtual bool IsEnabled() const { return enabled_; }
  virtual void TrackEvent(const std::string& eventToken);
  // A revenue event: the amount in the store's currency and the purchase's receipt (recorded by
  // its length only).
  virtual void TrackRevenue(const std::string& eventToken, double revenue, const std::string& currency,
                            const std::string& receipt);
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  const SdkCallLog& calls() const { return log_; }
  std::vector<std::string> Tracked() const;

  static AttributionSdk& Current();
  static void Install(std::shared_ptr<AttributionSdk> sdk);

 protected:
  SdkCallLog log_;
  bool enabled_ = true;
};

class TrackingConsent {
 public:
  enum class Status { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
  TrackingConsent() : log_("tracking_consent_calls.jsonl") {}
  virtual ~TrackingConsent() = default;
  virtual Status AuthorizationStatus();
  virtual void RegisterAppForAdNetworkAttribution();
  virtual void UpdateConversionValue(int value);
  virtual void OpenUrl(const std::string& url);
  void SetStatus(Status s) { status_ = s; }
  const SdkCallLog& calls() const { return log_; }

  static TrackingConsent& Current();
  static void Install(std::shared_ptr<TrackingConsent> sdk);

 protected:
  SdkCallLog log_;
  Status status_ = Status::NotDetermined;
};

}  // namespace oak
