#include "app/app_composition.h"

#include <cstdio>
#include <memory>

#include "analytics/analytics_services.h"
#include "data/level_file.h"
#include "data/level_overrides.h"
#include "editor/scene_map_tool.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/device.h"
#include "engine/platform/files.h"
#include "engine/platform/reachability.h"
#include "engine/presentation.h"
#include "engine/ui/event_system.h"
#include "level/level_scene.h"
#include "online/market_version_checker.h"
#include "online/online_services.h"
#include "online/server_settings.h"
#include "shell/app_service_settings.h"
#include "shell/banner_manager.h"
#include "shell/device_call_log.h"
#include "shell/popup_demo.h"
#include "shell/popup_setting.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_first_load.h"
#include "shell/scene_title.h"
#include "shell/sound_recipes.h"
#include "shop/ad_service.h"
#include "shop/ad_settings.h"
#include "shop/iap_manager.h"
#include "shop/offer_lobby.h"
#include "shop/rewarded_ad_service.h"
#include "shop/shop_ads.h"
#include "shop/store_catalogue.h"
#include "shop/store_dialog.h"

namespace oak::app {

void InstallBeforeEngine(const CommandLine& cl) {
  // The services' settings (support portal, geolocation, push id) and the player's language.
  AppServiceSettings::LoadAndInstall();
  PopupSetting::ApplyStoredLanguage();
  if (!cl.language.empty()) {
    using L = engine::SystemLanguage;
    engine::Device::SetLanguage(cl.language == "fr"   ? L::French
                                : cl.language == "de" ? L::German
                                : cl.language == "es" ? L::Spanish
                                                      : L::English);
  }
  // The clips the code plays, made from their recipes at the first run (a dropped file wins).
  SoundRecipes::InstallForApp();
}

bool InstallServices(engine::Engine&, const CommandLine& cl, const Options& options) {
  engine::Presentation::Install();
  engine::Input::Install();
  engine::EventSystem::EnsureExists();
  // No notification SDK in this build: its stand-in records the calls in the data folder.
  LocalNotificationService::Install(std::make_shared<RecordingLocalNotificationService>());
  SceneFirstLoad::RegisterScenes();
  // The store: the stand-in purchase service keeps its pending purchases in the data folder,
  // so one paid in a run that ended early is granted in this one.
  if (IAPManager* iap = IAPManager::Instance()) {
    iap->UseStore(MakeStandInStore(engine::DataFolder::Path()));
    // In the window the player answers the store's own dialog; headless buys are confirmed.
    if (!options.headless) InstallStoreDialog(*iap->Store());
    iap->Initialize();
  }
  // Ads: the account's ids from the data folder's settings file, the facade as the shell's
  // advert service (the UI manager starts it).
  AdSettings::LoadAndInstall();
  AdService::Install();
  RewardedAdService::Install();
  // The shops' rewarded adverts: the coin shop's advert row and the heart shop's button.
  ShopAds::InstallAdFacade();
  // Server addresses: the data folder's settings file, --server over it. With no game server
  // the game stays offline on its built-in tables.
  ServerSettings::LoadAndInstall(cl.server);
  if (!ServerSettings::Current().game_server.empty())
    engine::Reachability::SetStatus(engine::ReachabilityStatus::Verified);
  OnlineServices::Install();
  MarketVersionChecker::openUpdateBanner = [] {
    if (BannerManager* banners = BannerManager::Existing()) banners->Open(BannerType::BannerUpdate);
  };
  MarketVersionChecker::currentScene = [] {
    SceneControlManager* flow = SceneControlManager::Existing();
    return flow ? flow->CurrentSceneType : SceneType::None;
  };
  // Analytics: the facades' SDK stand-ins, the maker analytics library, the crash reporter.
  AnalyticsServices::Install();
  // Boards named on the command line replace their levels' whenever the tables arrive.
  for (const auto& [gid, path] : cl.levelFiles) {
    const std::optional<std::string> text = engine::Files::ReadText(path);
    const std::optional<LevelFile> file = text ? ReadLevelFile(*text, path) : std::nullopt;
    if (!file) {
      std::fprintf(stderr, "oakenfield: --level-file %d: '%s' is not a readable level file\n", gid, path.c_str());
      return false;
    }
    LevelOverrides()[gid] = {file->level, file->boards};
    engine::Log::Info("[Level] level " + std::to_string(gid) + " plays " + path + " this run");
  }
  if (cl.level) {
    // Debug start: the boot scene goes straight to the level scene with a built-in level.
    if (!LevelScene::LoadBuiltInLevelAsMain(*cl.level)) {
      std::fprintf(stderr, "oakenfield: there is no built-in level %d\n", *cl.level);
      return false;
    }
    SceneFirstLoad::Flags().startInLevel = true;
  }
  SceneTitle::AutoStart() = options.headless;
  OfferLobby::debugOffer = cl.offer;
  if (options.editor)
    SceneMapTool::Register();
  else if (!cl.popup.empty())
    popup_demo::Register(cl.popup);
  return true;
}

void LoadFirstScene(engine::Engine& eng, const CommandLine& cl, const Options& options) {
  if (options.editor) {
    engine::Screen::SetSize(SceneMapTool::kWidth, SceneMapTool::kHeight);
    eng.scenes().LoadSceneAsync(SceneMapTool::kSceneName);
  } else if (!cl.popup.empty()) {
    // The popup viewer: its own scene instead of the boot.
    eng.scenes().LoadSceneAsync(popup_demo::kSceneName);
  } else {
    eng.scenes().LoadSceneAsync(SceneFirstLoad::kSceneName);
  }
}

}  // namespace oak::app
