// The online services as main() wires them, against one local server standing in for the game
// server, the store's app page and the cross-promotion service: a newer store version opens the
// update banner, a running promotion shows its lobby button, its popup, and the popup again when
// the heart shop closes unbought; with no addresses set the start says so.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "data/game_data_load_manager.h"
#include "data/level_file.h"
#include "data/map_data.h"
#include "data/server_data_table.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/obscured_prefs.h"
#include "level/game_main.h"
#include "online/server_settings.h"
#include "online/tb_cross_promotion.h"
#include "shell/banner_manager.h"
#include "shell/frame_loop.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_lobby.h"
#include "shell/scene_title.h"
#include "shop/popup_shop_heart.h"
#include "tests/support/app_fixture.h"
#include "tests/support/local_http_server.h"
#include "tests/support/screenshot.h"

namespace {

std::string ReadFile(const std::string& path) { return engine::Files::ReadText(path).value_or(""); }

class OnlineWiringTest : public oaktest::AppTest {
 protected:
  static bool InLobby() {
    auto* scm = oak::SceneControlManager::Existing();
    return scm && scm->CurrentSceneType == oak::SceneType::Lobby && !scm->IsLoadingScene;
  }
  void Serve() {
    // The server's option table: the shipped one, telling builds below 9.0.0 of an update.
    nlohmann::json options =
        nlohmann::json::parse(ReadFile((oak::AssetsDir() / "Table" / "source" / "option.json").string()));
    for (auto& o : options)
      if (o["option_id"] == "UPDATE_ALARM_MIN_VERSION") o["option_value"] = "9.0.0";
    const std::string versions =
        R"({"network_result":1,"data":{"spec_data_version":[{"seq":1,"table_name":"option","table_version":99}]}})";
    const std::string tables = nlohmann::json({{"network_result", 1}, {"data", {{"option", options}}}}).dump();
    const std::string page = ReadFile(std::string(OAK_TESTS_DIR) + "/online/fixtures/store_page_newer.html");
    const std::string png = oaktest::MakePng(8, 8, 40, 160, 220);
    auto& s = http.server();
    s.Post("/oaken_field/spec/get_spec_data_version",
           [versions](const httplib::Request&, httplib::Response& r) { r.set_content(versions, "application/json"); });
    s.Post("/oaken_field/spec/get_spec_data",
           [tables](const httplib::Request&, httplib::Response& r) { r.set_content(tables, "application/json"); });
    s.Post(R"(/oaken_field/.*)",
           [](const httplib::Request&, httplib::Response& r) { r.set_content("{}", "application/json"); });
    s.Get("/store/apps/details",
          [page](const httplib::Request&, httplib::Response& r) { r.set_content(page, "text/html"); });
    const std::string xpm = nlohmann::json({{"show_on", 1},
                                            {"xpm_url", "https://promo.example/track?app=1"},
                                            {"xpm_image_info",
                                             {{"app_id", 7},
                                              {"url", http.Url("/pics/")},
                                              {"icon_name", "icon.png"},
                                              {"front_popup_name", "popup.png"},
                                              {"banner_name", "banner.png"}}}})
                                .dump();
    s.Post("/xpm/get_xpm_info",
           [xpm](const httplib::Request&, httplib::Response& r) { r.set_content(xpm, "application/json"); });
    s.Get(R"(/pics/.*)", [png](const httplib::Request&, httplib::Response& r) { r.set_content(png, "image/png"); });
    http.Start();
    nlohmann::json settings = {{"game_server", http.Url("/oaken_field/")},
                               {"store_page", http.Url("/store/apps/details?id=")},
                               {"cross_promotion", http.Url("")}};
    ASSERT_TRUE(engine::Files::WriteText(engine::DataFolder::PathOf(oak::ServerSettings::kFileName), settings.dump()));
    // The player's country, known from an earlier run.
    engine::ObscuredPrefs::SetString("CountryCode", "US");
  }
  // The stand-in table server's replies (the ones scripts/play-online serves): options that
  // open levels up to 15.
  void ServeTables() {
    const std::string dir = std::string(OAK_TESTS_DIR) + "/online/fixtures/tables/";
    const std::string versions = ReadFile(dir + "version_reply.json");
    const std::string tables = ReadFile(dir + "tables_reply.json");
    ASSERT_FALSE(versions.empty() || tables.empty());
    auto& s = http.server();
    s.Post("/oaken_field/spec/get_spec_data_version",
           [versions](const httplib::Request&, httplib::Response& r) { r.set_content(versions, "application/json"); });
    s.Post("/oaken_field/spec/get_spec_data",
           [tables](const httplib::Request&, httplib::Response& r) { r.set_content(tables, "application/json"); });
    s.Post(R"(/oaken_field/.*)",
           [](const httplib::Request&, httplib::Response& r) { r.set_content("{}", "application/json"); });
    http.Start();
    nlohmann::json settings = {{"game_server", http.Url("/oaken_field/")}};
    ASSERT_TRUE(engine::Files::WriteText(engine::DataFolder::PathOf(oak::ServerSettings::kFileName), settings.dump()));
  }
  oaktest::LocalHttpServer http;
  // Pictures of the lobby (OAK_SHOT_DIR=dir keeps them).
  std::unique_ptr<engine::RenderSystem> render = std::make_unique<engine::RenderSystem>();
};

TEST_F(OnlineWiringTest, TheUpdateBannerAndTheCrossPromotionShowFromTheServersAnswers) {
  Serve();
  StartApp();
  ASSERT_TRUE(RunUntilReal([] { return InLobby(); }, 30));
  oak::TbCrossPromotion* promotion = oak::TbCrossPromotion::Existing();
  ASSERT_TRUE(RunUntilReal(
      [&] {
        oak::BannerManager* b = oak::BannerManager::Existing();
        return b && b->OpenedBannerCount > 0 && promotion && promotion->IsCompleted;
      },
      15));
  EXPECT_EQ(http.RequestsTo("/store/apps/details").size(), 1u);
  EXPECT_EQ(http.RequestsTo("/oaken_field/game/resume").size(), 1u) << "the boot's resume, once";
  EXPECT_EQ(http.RequestsTo("/oaken_field/spec/get_spec_data").size(), 1u) << "the title's table check";
  EXPECT_TRUE(promotion->IsEnable);
  oak::SceneLobby* lobby = engine::GameObject::FindFirstActive<oak::SceneLobby>();
  ASSERT_TRUE(lobby);
  ASSERT_TRUE(
      RunUntil([&] { return lobby->ObjCrossPromotionButton && lobby->ObjCrossPromotionButton->activeSelf(); }, 2))
      << "the promotion's lobby button shows with its icon";

  oak::PopupManager* pm = oak::PopupManager::Existing();
  pm->CloseAllPopup(false);
  RunFrames(30);
  oaktest::ShootScreen(dataDir().str(), "online_lobby_update_banner.png");
  lobby->OnPressCrossPromotion();
  RunFrames(30);
  EXPECT_EQ(pm->CurrentPopupType, oak::PopupType::PopupCrossPromotion);
  oaktest::ShootScreen(dataDir().str(), "online_cross_promotion_popup.png");
  pm->CloseAllPopup(false);
  RunFrames(30);

  // The heart shop closed without a purchase leads to the promotion.
  auto heart = pm->Create<oak::PopupShopHeart>(oak::PopupType::PopupShopHeart);
  ASSERT_TRUE(heart);
  heart->BaseOpen();
  RunFrames(30);
  heart->OnEventClose();
  RunFrames(30);
  EXPECT_EQ(pm->CurrentPopupType, oak::PopupType::PopupCrossPromotion);
}

// The debug start straight into a level skips the title; it runs the title's table check itself,
// so the level plays on the server's tables.
TEST_F(OnlineWiringTest, ADebugLevelStartWithAGameServerPlaysOnTheServersTables) {
  ServeTables();
  ASSERT_NE(oak::ServerDataTable::MAX_LEVEL, 15);
  StartApp({"--headless", "--level", "3"});
  ASSERT_TRUE(RunUntilReal([] { return oak::GameMain::main && oak::GameMain::main->life.isPlaying; }, 30));
  EXPECT_EQ(http.RequestsTo("/oaken_field/game/resume").size(), 1u);
  EXPECT_EQ(http.RequestsTo("/oaken_field/spec/get_spec_data_version").size(), 1u);
  EXPECT_EQ(http.RequestsTo("/oaken_field/spec/get_spec_data").size(), 1u);
  EXPECT_EQ(oak::ServerDataTable::MAX_LEVEL, 15) << "the server's option table is in use";
  EXPECT_EQ(oak::MapData::main->gid, 3);
}

TEST_F(OnlineWiringTest, WithoutAddressesTheStartSaysTheUpdateCheckAndThePromotionAreOff) {
  StartApp();
  ASSERT_TRUE(RunUntil([] { return InLobby(); }, 30));
  EXPECT_TRUE(LogContains("no store page address is set"));
  EXPECT_TRUE(LogContains("no cross-promotion address is set"));
}

// The machine's clock running ten times fast, so the title's 15 s table wait lasts 1.5 s.
struct FastClock final : oak::LoopClock {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  double Now() override { return 10 * std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
  void SleepFor(double seconds) override { std::this_thread::sleep_for(std::chrono::duration<double>(seconds / 10)); }
};

// A game server that sends its version list a byte every 100 ms (a reply of 10 s, 100 s by the
// title's clock): the title says it waits after 1 s, gives up after 15 s on the local tables and
// the game reaches the lobby and goes on drawing frames while the reply still drips.
TEST_F(OnlineWiringTest, ASlowDripServerIsWaitedForAtMostFifteenSecondsThenTheGameGoesOn) {
  const std::string versions =
      R"({"network_result":1,"data":{"spec_data_version":[{"seq":1,"table_name":"option","table_version":99}]}})";
  // Shared with the server's thread, which may still be dripping when the test ends.
  struct Drip {
    std::atomic<bool> stop{false};
    std::atomic<size_t> sent{0};
  };
  auto drip = std::make_shared<Drip>();
  std::atomic<bool>& stop = drip->stop;
  std::atomic<size_t>& sent = drip->sent;
  auto& s = http.server();
  s.Post("/oaken_field/spec/get_spec_data_version", [drip, versions](const httplib::Request&, httplib::Response& r) {
    r.set_chunked_content_provider("application/json", [drip, versions](size_t offset, httplib::DataSink& sink) {
      if (offset >= versions.size()) {
        sink.done();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (drip->stop) return false;
      drip->sent += 1;
      return sink.write(versions.data() + offset, 1);
    });
  });
  s.Post(R"(/oaken_field/.*)",
         [](const httplib::Request&, httplib::Response& r) { r.set_content("{}", "application/json"); });
  http.Start();
  ASSERT_TRUE(engine::Files::WriteText(engine::DataFolder::PathOf(oak::ServerSettings::kFileName),
                                       nlohmann::json({{"game_server", http.Url("/oaken_field/")}}).dump()));
  FastClock clock;
  oak::SceneTitle::tableWaitClock = &clock;
  struct Restore {
    ~Restore() { oak::SceneTitle::tableWaitClock = nullptr; }
  } restore;

  StartApp();
  const bool said = RunUntilReal([&] { return LogContains("has not finished the table check in 1 s"); }, 10);
  EXPECT_TRUE(said) << "the wait is said after 1 s";
  ASSERT_TRUE(RunUntilReal([&] { return LogContains("the wait for the table check ended after"); }, 10));
  const size_t sentWhenDone = sent;
  EXPECT_GT(sentWhenDone, 0u) << "the server was dripping, not silent";
  EXPECT_LT(sentWhenDone, versions.size()) << "the reply was still coming when the wait ended";
  EXPECT_TRUE(LogContains("the wait for the table check ended after 15.")) << "15 s by the title's clock";
  EXPECT_TRUE(LogContains("no answer, the local tables are used"));
  EXPECT_FALSE(oak::GameDataLoadManager::IsDone);

  ASSERT_TRUE(RunUntilReal([] { return InLobby(); }, 30)) << "the game goes on to the lobby";
  RunFrames(60);
  EXPECT_LT(sent.load(), versions.size()) << "the lobby's frames ran while the reply still dripped";
  stop = true;
}

}  // namespace
