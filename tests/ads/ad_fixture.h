#pragma once
// The ad stack over the scripted stand-in SDK: online, the built-in thresholds set by each test,
// the loading indicator and the analytics reports recorded. Loads take 0.5 s, an ad plays 2 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/recording_analytics_sink.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/core/time.h"
#include "engine/platform/reachability.h"
#include "engine/sdk/ad_mediation.h"
#include "shop/ad_network_manager.h"
#include "shop/ad_network_mediation.h"
#include "shop/ad_shell_hooks.h"
#include "tests/support/engine_fixture.h"

namespace oaktest {

class AdTest : public EngineTest {
 protected:
  using Sdk = engine::LocalAdMediation;
  using Kind = engine::AdKind;
  using Load = engine::AdLoadOutcome;
  using Show = engine::AdShowOutcome;

  void SetUp() override {
    EngineTest::SetUp();
    Prepare();
  }

  // A fresh engine and ad stack, for one case of a table.
  void Fresh() {
    eng().Reset();
    Prepare();
  }

  void Prepare() {
    engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
    analytics = std::make_shared<oak::RecordingAnalyticsSink>();
    oak::AnalyticsSink::Install(analytics);
    sdk = std::make_shared<Sdk>();
    sdk->loadSeconds = 0.5f;
    sdk->adSeconds = 2.0f;
    sdk->closeEarlyAfter = 0.5f;
    engine::AdMediation::Install(sdk);
    shows = hides = 0;
    loadingUp = false;
    oak::AdShellHooks& h = oak::AdShellHooks::Current();
    h.showLoading = [this] {
      ++shows;
      loadingUp = true;
    };
    h.hideLoading = [this] {
      ++hides;
      loadingUp = false;
    };
    player();  // its first load reads the built-in tables, so the values below go after it
    oak::ServerDataTable* t = oak::ServerDataTable::Instance();
    t->RewardedAdGameLevel = 8;
    t->LowTierCountryRewardedAdGameLevel = 6;
    t->InterstitialAdTimeIntervalSec = 60;
    t->InterstitialAdGameLevelStep1 = 12;
    player()->CurrentLevelNo = 20;
    player()->PayCount = 0;
    player()->adsTimer = 0;
  }

  oak::AdNetworkManager* ads() { return oak::AdNetworkManager::Instance(); }
  oak::PlayerDataManager* player() { return oak::PlayerDataManager::Instance(); }
  std::shared_ptr<oak::AdNetworkMediation> adapter() {
    return std::dynamic_pointer_cast<oak::AdNetworkMediation>(ads()->adNetwork);
  }

  // Starts the facade and waits for one ad of each kind (false when that takes over 3 s).
  bool StartAndLoad() {
    ads()->AdNetworkInit();
    return RunUntil([this] { return Ready(Kind::Interstitial) && Ready(Kind::Rewarded); }, 3.0);
  }
  bool Ready(Kind k) { return k == Kind::Rewarded ? sdk->IsRewardedReady("") : sdk->IsInterstitialReady(""); }
  // Past the end of a 2 s ad and the facade's next poll.
  void PlayOut() { RunFrames(180); }
  // One frame of `seconds` (real time jumps by that much).
  void Wait(double seconds) { eng().Step(seconds); }
  // The app leaves for the background and comes back (another app, not an ad).
  void LeaveAndReturn() {
    eng().SendApplicationPause(true);
    RunFrames(2);
    eng().SendApplicationPause(false);
  }
  int Reports(const std::string& name) const { return analytics->Count(name); }

  std::shared_ptr<Sdk> sdk;
  std::shared_ptr<oak::RecordingAnalyticsSink> analytics;
  int shows = 0, hides = 0;
  bool loadingUp = false;
};

// A close handler that counts its calls.
struct Answers {
  int yes = 0, no = 0;
  int calls() const { return yes + no; }
  std::function<void(bool)> Handler() {
    return [this](bool rewarded) { ++(rewarded ? yes : no); };
  }
};

}  // namespace oaktest
