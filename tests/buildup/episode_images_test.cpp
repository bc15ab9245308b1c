// Episode pictures of the later episodes against a local content server: fetched once, kept in
// the data folder's "images" and in memory, failures that leave the picture and the caches as they
// were, a target gone before its picture came, and the lost connection of a later episode's city.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "buildup/popup_select_episode.h"
#include "data/server_data_table.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/ui/image.h"
#include "shell/ui_manager.h"
#include "tests/buildup/buildup_fixture.h"
#include "tests/support/local_http_server.h"
#include "tests/support/png_image.h"
#include "tests/support/screenshot.h"

namespace {

namespace fs = std::filesystem;
using oak::BuildUpManager;
using oak::DownloadEpisodeImageType;

// Runs a lobby beside a picture server. A test lists with Serve() the names the server knows,
// points the game at it with UseServer(), asks for a picture, then checks the target's sprite, the
// request count, the disk copy and the manager's memory cache.
class EpisodeImages : public oaktest::BuildUpTest {
 protected:
  void SetUp() override {
    BuildUpTest::SetUp();
    png = oaktest::MakePng(6, 4, 200, 120, 40);
    // The captured part of the path is the file name, which is looked up in `served`. Known names
    // all get the same bytes from `png`; others get a 404.
    server.server().Get(R"(/img/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      int delay = 0;
      bool known = false;
      {
        // The lock covers just the copying of the two values. Held through the sleep below, it
        // would block Serve() and other requests for the whole delay.
        std::lock_guard<std::mutex> lock(mutex);
        known = served.count(req.matches[1]) > 0;
        delay = delayMs;
      }
      if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      if (!known) {
        res.status = 404;
        res.set_content("missing", "text/plain");
        return;
      }
      res.set_content(png, "image/png");
    });
    server.Start();
  }
  void Serve(const std::string& name, int delay = 0) {
    std::lock_guard<std::mutex> lock(mutex);
    served.insert(name);
    // One delay serves all names and the last call sets it: Serve("a", 300) followed by Serve("b")
    // leaves no delay for "a" either.
    delayMs = delay;
  }
  void UseServer() { oak::ServerDataTable::Instance()->EpisodeImageFilePath = server.Url("/img"); }
  // Counts requests that were answered with a 404 as well as those that got a picture.
  size_t Asked(const std::string& name) const { return server.RequestsTo("/img/" + name).size(); }
  static std::string Kept(const std::string& name) { return engine::DataFolder::PathOf("images") + "/" + name; }
  // The image hangs under the city's object, so it goes when the city is destroyed. The starting
  // sprite lets a test see that a failed fetch left it unchanged.
  engine::Ref<engine::Image> Target(const std::string& sprite = "") {
    engine::GameObject* go = engine::CreateUIObject("Target", City()->gameObject());
    auto* img = go->Add<engine::Image>();
    img->SetSprite(sprite);
    return engine::Ref<engine::Image>(img);
  }
  // The log keeps earlier lines, so a test compares this with a count taken before its own
  // request.
  size_t PictureFailures() const {
    size_t n = 0;
    for (const std::string& l : LogLines()) n += l.find("episode picture") != std::string::npos ? 1 : 0;
    return n;
  }
  // A new lobby's manager, with a memory cache of its own.
  void NewManager() {
    // Read before the city is destroyed, since the new one is attached to the same parent.
    engine::GameObject* parent = City()->gameObject()->parent();
    engine::GameObject::Destroy(City()->gameObject());
    RunFrames(2);
    ASSERT_EQ(City(), nullptr);
    ASSERT_TRUE(BuildUpManager::AttachCity(parent));
    // Waits for a loaded city, not just an attached one, as the manager exists before its episode
    // prefab does.
    ASSERT_TRUE(RunUntil([] { return City() && City()->episodePrefab.Get() && !City()->IsLoadingEpisode(); }, 5));
    SkipDialogs();
  }

  oaktest::LocalHttpServer server;
  std::string png;
  std::mutex mutex;
  std::set<std::string> served;
  int delayMs = 0;
};

TEST_F(EpisodeImages, FetchedOnceThenReadFromDiskThenFromMemory) {
  ToCity();
  UseServer();
  const std::string title = "ep_10003_title.png";
  Serve(title);

  // Built-in episodes show their own pictures at once and ask no server.
  auto own = Target("x");
  City()->LoadEpisodeImage(own, 1, DownloadEpisodeImageType::TitleImage);
  EXPECT_EQ(own.Get()->sprite(), "ep_001_title.png");
  City()->LoadEpisodeImage(own, 1, DownloadEpisodeImageType::CharImage1);
  EXPECT_EQ(own.Get()->sprite(), "ep_001_client_1.png") << "the extra clients have their own built-in pictures";

  // First load: one request, kept on disk byte for byte, shown with point filtering.
  const std::string sprite = BuildUpManager::EpisodeImageSpriteName(title);
  auto first = Target();
  City()->LoadEpisodeImage(first, 10003, DownloadEpisodeImageType::TitleImage);
  ASSERT_TRUE(RunUntilReal([&] { return first.Get()->sprite() == sprite; }, 5));
  EXPECT_EQ(Asked(title), 1u);
  EXPECT_EQ(engine::Files::ReadText(Kept(title)).value_or(""), png);
  ASSERT_TRUE(City()->TexturesLoadedEpisode.count(title));
  // A copy of the texture handle, not of the picture. It is kept to show below that holding a
  // handle does not keep the picture alive once the manager has gone.
  engine::Texture2D held = City()->TexturesLoadedEpisode[title];
  EXPECT_EQ(held.filterMode(), engine::FilterMode::Point);
  EXPECT_EQ(held.width(), 6);

  // Second load, in a new lobby: from the disk, no request; the old lobby's picture is gone.
  NewManager();
  EXPECT_FALSE(held.IsValid()) << "the pictures go with their manager";
  UseServer();
  auto second = Target();
  City()->LoadEpisodeImage(second, 10003, DownloadEpisodeImageType::TitleImage);
  // Frames may pass here because the new manager's memory cache is empty and the file must be
  // read. The third load allows none.
  ASSERT_TRUE(RunUntil([&] { return second.Get()->sprite() == sprite; }, 1));
  EXPECT_EQ(Asked(title), 1u);

  // Third: from memory, at once, even with the disk copy gone.
  fs::remove(Kept(title));
  auto third = Target();
  City()->LoadEpisodeImage(third, 10003, DownloadEpisodeImageType::TitleImage);
  EXPECT_EQ(third.Get()->sprite(), sprite);
  EXPECT_EQ(Asked(title), 1u);
}

TEST_F(EpisodeImages, AFailedFetchShowsNothingKeepsNothingAndTheNextAskTriesAgain) {
  ToCity();
  struct Case {
    // `base` has two special values: "" is the local server without the picture, and "-" is turned
    // into an empty address in the loop. `asksServer` says whether the request should reach the
    // local server.
    const char* what;
    std::string base;  // "" the local server
    bool asksServer;
  };
  const std::vector<Case> cases = {
      {"a picture the server does not have", "", true},
      {"an address nothing listens on", "http://127.0.0.1:" + std::to_string(oaktest::UnusedLocalPort()) + "/img",
       false},
      {"plain http to another machine is refused", "http://example.com/img", false},
      {"no content server configured", "-", false},
  };
  // Raised after each case, so the four cases use episodes 10002 to 10005. Each needs a fresh file
  // name because the previous case ends with its picture cached.
  int episode = 10002;  // event episodes that do not ship with the game
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    oak::ServerDataTable::Instance()->EpisodeImageFilePath = c.base.empty()  ? server.Url("/img")
                                                             : c.base == "-" ? std::string()
                                                                             : c.base;
    const std::string name = BuildUpManager::GetClientImageFileName(episode);
    const size_t logBefore = PictureFailures();
    auto target = Target("before");
    City()->LoadEpisodeImage(target, episode, DownloadEpisodeImageType::CharImage);
    // A failure changes nothing on the target, so the log line is the signal that the attempt has
    // ended.
    ASSERT_TRUE(RunUntilReal([&] { return PictureFailures() > logBefore; }, 15));
    // Gives a wrongly applied picture the chance to show before the sprite is checked.
    RunFrames(3);
    EXPECT_EQ(target.Get()->sprite(), "before");
    EXPECT_EQ(Asked(name), c.asksServer ? 1u : 0u);
    EXPECT_FALSE(fs::exists(Kept(name)));
    // An entry left here by a failure would be found by the next ask, which has to go to the
    // server again.
    EXPECT_FALSE(City()->TexturesLoadedEpisode.count(name));

    // Once the server has it, the same ask succeeds.
    Serve(name);
    UseServer();
    // The same target and episode as before, with no new manager, so the failure must not have
    // been remembered.
    City()->LoadEpisodeImage(target, episode, DownloadEpisodeImageType::CharImage);
    EXPECT_TRUE(
        RunUntilReal([&] { return target.Get()->sprite() == BuildUpManager::EpisodeImageSpriteName(name); }, 5));
    EXPECT_TRUE(fs::exists(Kept(name)));
    ++episode;
  }
}

TEST_F(EpisodeImages, ADamagedKeptPictureIsFetchedAgain) {
  ToCity();
  UseServer();
  const std::string name = "ep_10002_client_1.png";
  Serve(name);
  // No picture has been fetched yet in this test, so the folder is made here before the damaged
  // file is put in it.
  ASSERT_TRUE(engine::Files::CreateDir(engine::DataFolder::PathOf("images")));
  ASSERT_TRUE(engine::Files::WriteText(Kept(name), "not a picture"));
  auto target = Target();
  City()->LoadEpisodeImage(target, 10002, DownloadEpisodeImageType::CharImage1);
  ASSERT_TRUE(RunUntilReal([&] { return target.Get()->sprite() == BuildUpManager::EpisodeImageSpriteName(name); }, 5));
  // One request shows that the bad file was noticed and not shown; the next check shows that the
  // good bytes replaced it.
  EXPECT_EQ(Asked(name), 1u);
  EXPECT_EQ(engine::Files::ReadText(Kept(name)).value_or(""), png);
}

TEST_F(EpisodeImages, ATargetGoneMidFetchIsLeftAloneAndTwoAsksFetchOnce) {
  ToCity();
  UseServer();
  const std::string name = "ep_10004_title.png";
  // The 300 ms delay keeps the first fetch unfinished while the second ask is made and the first
  // target is destroyed.
  Serve(name, 300);
  auto gone = Target("gone");
  auto stays = Target();
  City()->LoadEpisodeImage(gone, 10004, DownloadEpisodeImageType::TitleImage);
  City()->LoadEpisodeImage(stays, 10004, DownloadEpisodeImageType::TitleImage);
  RunFrames(2);
  // The target that goes is the one whose ask began the fetch, so the fetch must not depend on it:
  // the other target still has to get the picture.
  engine::GameObject::Destroy(gone.Get()->gameObject());
  ASSERT_TRUE(RunUntilReal([&] { return stays.Get()->sprite() == BuildUpManager::EpisodeImageSpriteName(name); }, 5));
  EXPECT_FALSE(gone.Get());
  EXPECT_EQ(Asked(name), 1u) << "the second ask waits for the first fetch";
  EXPECT_TRUE(fs::exists(Kept(name)));
}

TEST_F(EpisodeImages, AClientPictureOfAnEpisodeLeftMeanwhileStaysOutOfTheDialog) {
  ToCity();
  UseServer();
  oak::ServerDataTable* table = oak::ServerDataTable::Instance();
  ASSERT_TRUE(table->GetEpisode(2));
  // The copied row keeps episode 2's bundle id, so the city for 10002 loads from a built-in bundle
  // and its client picture is what has to come from the server.
  oak::PacketDataSpecEpisode row = *table->GetEpisode(2);
  row.episode = 10002;
  table->m_dicTableEpisode[10002] = row;
  Serve("ep_10002_client.png", 400);
  City()->ReloadEpisodeBundle(10002);
  ASSERT_TRUE(RunUntil([] { return BuildUpManager::EpisodeNo == 10002 && !City()->IsLoadingEpisode(); }, 3));
  // The server holds the reply back: the player leaves while it is on its way.
  City()->ReloadEpisodeBundle(1);
  ASSERT_TRUE(RunUntil([] { return BuildUpManager::EpisodeNo == 1 && !City()->IsLoadingEpisode(); }, 3));
  EXPECT_EQ(City()->TexturesLoadedEpisode.count("ep_10002_client.png"), 0u) << "still on its way";
  // The late picture still enters the memory cache under its own name. Waiting for that makes the
  // sprite check below meaningful, because the reply has been handled by then.
  ASSERT_TRUE(RunUntilReal([&] { return City()->TexturesLoadedEpisode.count("ep_10002_client.png") > 0; }, 5));
  RunFrames(3);
  ASSERT_TRUE(City()->ImageClientChar.Get());
  EXPECT_EQ(City()->ImageClientChar->sprite(), "ep_001_client.png");
}

TEST_F(EpisodeImages, TheManagerGoneMidFetchKeepsNothing) {
  ToCity();
  UseServer();
  const std::string name = "ep_10005_title.png";
  Serve(name, 400);
  auto target = Target("before");
  City()->LoadEpisodeImage(target, 10005, DownloadEpisodeImageType::TitleImage);
  RunFrames(2);
  engine::GameObject::Destroy(City()->gameObject());
  RunUntilReal([&] { return Asked(name) == 1; }, 5);
  // Longer than the server's 400 ms delay, so the reply has had time to arrive; the frames after
  // it would run any handling still due.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  RunFrames(5);
  EXPECT_EQ(City(), nullptr);
  // A reply that outlives its manager must leave no file behind.
  EXPECT_FALSE(fs::exists(Kept(name)));
}

TEST_F(EpisodeImages, TheEventPopupShowsTheFetchedPictures) {
  ToCity();
  UseServer();
  // Replaces the small default picture before anything is asked for. The tests below find this
  // colour in the screen shot, so it must not occur in the lobby itself.
  png = oaktest::MakePng(240, 180, 20, 210, 230);
  Serve("ep_10003_title.png");
  Serve("ep_10003_client.png");
  // Counts pixels within 6 of the picture's colour in each channel, which allows for small changes
  // in drawing: a red of 26 counts, 27 does not.
  auto count = [](const oaktest::Png& shot) {
    int n = 0;
    for (int y = 0; y < shot.h(); ++y)
      for (int x = 0; x < shot.w(); ++x) {
        const oaktest::Rgba c = shot.At(x, y);
        n += std::abs(c.r - 20) <= 6 && std::abs(c.g - 210) <= 6 && std::abs(c.b - 230) <= 6 ? 1 : 0;
      }
    return n;
  };
  // Zero before the popup opens means that the matching pixels found later come from the fetched
  // pictures.
  EXPECT_EQ(count(*oaktest::ShootScreen(dir_.str(), "event_popup_before.png")), 0);
  engine::Ref<oak::PopupEventEpisodeInfo> popup =
      oak::PopupManager::Instance()->Create<oak::PopupEventEpisodeInfo>(oak::PopupType::PopupEventEpisodeInfoEnter);
  ASSERT_TRUE(popup.Get());
  popup->Open(10003);
  const std::string title = BuildUpManager::EpisodeImageSpriteName("ep_10003_title.png");
  const std::string client = BuildUpManager::EpisodeImageSpriteName("ep_10003_client.png");
  // Title and client are fetched separately and may arrive in either order, so both must be in
  // place before the shot.
  ASSERT_TRUE(RunUntilReal(
      [&] {
        return popup.Get() && popup->ImageEpisodeBG.Get() && popup->ImageEpisodeBG->sprite() == title &&
               popup->ImageEpisodeChar->sprite() == client;
      },
      5));
  RunFrames(40);
  // Far below the 43,200 pixels of one 240 by 180 picture, which leaves room for scaling and for
  // parts that are covered.
  EXPECT_GT(count(*oaktest::ShootScreen(dir_.str(), "event_popup_fetched_pictures.png")), 5000);
}

// Needs no lobby, as the functions are static. Numbers are padded to three digits and longer ones
// kept whole: 12 gives "012", 10003 stays "10003". Names with a path separator get no place on
// disk, which keeps files inside the "images" folder.
TEST(EpisodeImageNames, NamesAndTheirDiskPlace) {
  EXPECT_EQ(BuildUpManager::GetEpisodeImageFileName(12, DownloadEpisodeImageType::TitleImage), "ep_012_title.png");
  EXPECT_EQ(BuildUpManager::GetEpisodeImageFileName(10003, DownloadEpisodeImageType::TitleImage), "ep_10003_title.png");
  EXPECT_EQ(BuildUpManager::GetEpisodeImageFileName(5, DownloadEpisodeImageType::CharImage2), "ep_005_client_2.png");
  EXPECT_FALSE(BuildUpManager::EpisodeImageCachePath("../ep_001_title.png"));
  EXPECT_FALSE(BuildUpManager::EpisodeImageCachePath("a/b.png"));
  EXPECT_EQ(BuildUpManager::EpisodeImageCachePath("ep_001_title.png").value_or(""),
            engine::DataFolder::PathOf("images") + "/ep_001_title.png");
}

TEST_F(EpisodeImages, ALaterEpisodesCityComesFromItsBundleOrOpensConnectionLost) {
  ToCity();
  // Kept to compare identity: after the failed load the very same prefab must still be shown, not
  // a reloaded one.
  oak::EpisodePrefab* shown = City()->episodePrefab.Get();
  ASSERT_TRUE(shown);
  oak::PopupManager* pm = oak::PopupManager::Existing();
  ASSERT_TRUE(pm);

  // No bundle for it: the connection-lost popup, the city shown so far stays, no loading veil.
  City()->ReloadEpisodeBundle(oak::ServerDataTable::MAX_LOCAL_EPISODE + 1);
  RunFrames(5);
  EXPECT_EQ(pm->CurrentPopupType, oak::PopupType::PopupConnectionLost);
  EXPECT_EQ(City()->episodePrefab.Get(), shown);
  EXPECT_EQ(BuildUpManager::EpisodeNo, 1);
  EXPECT_FALSE(oak::UIManager::Existing() && oak::UIManager::Existing()->IsModalLoading);
  // Closed so that the last check of the test speaks about the second load and not about this
  // popup.
  pm->CloseAllPopup(false);
  RunFrames(5);

  // An event episode whose row names a bundle the store holds shows that city.
  const oak::PacketDataSpecEpisode* two = oak::ServerDataTable::Instance()->GetEpisode(2);
  ASSERT_TRUE(two);
  oak::PacketDataSpecEpisode row = *two;
  row.episode = 10001;
  // The bundle id picks the city, not the episode number, so the lobby ends up on episode 10001
  // with the bundle "ep-002".
  row.episode_bundle_id = 2;
  oak::ServerDataTable::Instance()->m_dicTableEpisode[10001] = row;
  City()->ReloadEpisodeBundle(10001);
  ASSERT_TRUE(RunUntil([] { return !City()->IsLoadingEpisode() && BuildUpManager::EpisodeNo == 10001; }, 3));
  EXPECT_NE(City()->episodePrefab.Get(), nullptr);
  EXPECT_EQ(BuildUpManager::cachedAssetbundle->name, "ep-002");
  EXPECT_NE(pm->CurrentPopupType, oak::PopupType::PopupConnectionLost);
}

}  // namespace
