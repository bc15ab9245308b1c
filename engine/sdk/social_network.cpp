/*
 * Imitates a social-network SDK locally: calls are appended to a log file and results are made up
 * on the spot. Init and login record the call at once, but their state change and the caller's
 * callback wait in a queue for the engine's platform-events phase. The installed network and that
 * queue are shared by the whole process, and engine reset hooks put both back to a fresh state.
 */
#include "engine/sdk/social_network.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/entropy.h"
#include "engine/platform/files.h"

namespace engine {

namespace {

std::shared_ptr<SocialNetwork>& Slot() {
  static std::shared_ptr<SocialNetwork> s = [] {
    Engine::AddResetHook([] { Slot() = std::make_shared<LocalSocialNetwork>(); });
    return std::make_shared<LocalSocialNetwork>();
  }();
  return s;
}

// Callbacks waiting for the next frame, delivered by one platform-events hook per engine.
struct Deferred {
  std::vector<std::function<void()>> queue;
  Engine* engine = nullptr;
  int token = -1;
};

Deferred& D() {
  static Deferred d = [] {
    Engine::AddResetHook([] {
      // A new engine may sit at the old one's address: register the hook again.
      D() = Deferred{};
    });
    return Deferred{};
  }();
  return d;
}

}  // namespace

SocialNetwork& SocialNetwork::Current() { return *Slot(); }
void SocialNetwork::Install(std::shared_ptr<SocialNetwork> sdk) {
  Slot() = sdk ? std::move(sdk) : std::make_shared<LocalSocialNetwork>();
}

void LocalSocialNetwork::Record(const std::string& call, const std::string& detail) {
  nlohmann::ordered_json line;
  line["utc_ms"] = Clock::Current().UtcNowMs();
  line["call"] = call;
  if (!detail.empty()) line["detail"] = detail;
  if (!DataFolder::Ensure()) return;
  const std::string path = DataFolder::PathOf(kCallLogFile);
  std::string text = Files::ReadText(path).value_or("");
  // A record, not an archive: past its size the older half goes.
  constexpr size_t kMaxLogBytes = 256 * 1024;
  if (text.size() > kMaxLogBytes) {
    // Cutting just after a newline keeps the remaining lines whole: with 300,000 bytes the search
    // starts at 150,000 and the text up to the next line end goes. Without a newline there,
    // everything goes.
    size_t cut = text.find('\n', text.size() / 2);
    text.erase(0, cut == std::string::npos ? text.size() : cut + 1);
  }
  text += line.dump() + "\n";
  if (!Files::WriteText(path, text)) Log::Warning("[Social] the call log could not be written");
}

void LocalSocialNetwork::Later(std::function<void()> fn) {
  Engine* e = Engine::Current();
  // Without an engine there is no frame to wait for, so the callback runs before this returns.
  if (!e) {
    fn();
    return;
  }
  Deferred& d = D();
  if (d.engine != e || d.token < 0) {
    d.engine = e;
    d.token = e->AddPhaseHook(EnginePhase::PlatformEvents, [] {
      std::vector<std::function<void()>> batch;
      // Swapping first lets a callback call Later again: its entry lands in the emptied queue for
      // the next run, not in the vector being looped over.
      batch.swap(D().queue);
      for (auto& f : batch) SafeCall("Social", f);
    });
  }
  d.queue.push_back(std::move(fn));
}

void LocalSocialNetwork::Init(std::function<void()> onDone) {
  Record("Init");
  // The queued work must not keep a replaced network alive. If the object is gone by then, onDone
  // is not called. The object has to be owned by a shared_ptr, or lock() yields null.
  std::weak_ptr<LocalSocialNetwork> weak = weak_from_this();
  Later([weak, onDone = std::move(onDone)] {
    auto self = weak.lock();
    if (!self) return;
    self->initialized_ = true;
    if (onDone) onDone();
  });
}

void LocalSocialNetwork::ActivateApp() { Record("ActivateApp"); }

void LocalSocialNetwork::LogInWithReadPermissions(std::vector<std::string> permissions, LoginCallback onDone) {
  std::string perms;
  for (const auto& p : permissions) perms += (perms.empty() ? "" : ",") + p;
  Record("LogInWithReadPermissions", perms);
  Outcome o;
  // A scripted outcome is taken at the call, not at delivery, so several logins in one frame use
  // the outcomes in call order.
  if (!scripted_.empty()) {
    o = std::move(scripted_.front());
    scripted_.pop_front();
  }
  std::weak_ptr<LocalSocialNetwork> weak = weak_from_this();
  Later([weak, o, onDone = std::move(onDone)] {
    auto self = weak.lock();
    if (!self) return;
    bool& loggedIn = self->loggedIn_;
    std::string& token = self->token_;
    SocialLoginResult r;
    r.error = o.error;
    r.cancelled = o.cancelled;
    r.rawJson = o.rawJson;
    // A failed or cancelled login skips this block and leaves an earlier login and its token in
    // place.
    if (o.error.empty() && !o.cancelled && o.loggedIn) {
      loggedIn = true;
      // Not from the game's seeded random source: a login must not change play.
      char hex[17];
      std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Entropy::Next64()));
      token = std::string("local-") + hex;
      if (r.rawJson.empty()) r.rawJson = nlohmann::json{{"access_token", token}}.dump();
    }
    if (o.cancelled && r.rawJson.empty()) r.rawJson = R"({"cancelled":true})";
    self->Record("LoginResult", o.error.empty() ? (loggedIn ? "logged in" : "not logged in") : o.error);
    if (onDone) onDone(r);
  });
}

void LocalSocialNetwork::LogOut() {
  Record("LogOut");
  loggedIn_ = false;
  token_.clear();
}

}  // namespace engine
