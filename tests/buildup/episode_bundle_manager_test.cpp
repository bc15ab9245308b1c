// The episode bundle manager against a local content server: built-in bundles first, a download
// kept on disk by version, a download cut off and resumed with a Range, a damaged bundle set
// aside; and in the lobby, a later episode entered from its card and the next one fetched ahead.
#include "buildup/episode_bundle_manager.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

#include "buildup/popup_select_episode.h"
#include "data/built_in_resources.h"
#include "data/localizing_string_manager.h"
#include "data/server_data_table.h"
#include "engine/platform/files.h"
#include "shell/popup_manager.h"
#include "tests/buildup/buildup_fixture.h"
#include "tests/support/local_http_server.h"

namespace {

namespace fs = std::filesystem;
using oak::BuildUpManager;
using oak::EpisodeBundleManager;

// Gives the digest as lower-case hex, two characters a byte, so 64 for SHA-256. The manifest
// carries the bundle's hash in this form.
std::string Sha256(const std::string& s) {
  unsigned char d[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(s.data(), s.size(), d, &n, EVP_sha256(), nullptr);
  std::string out;
  // Two hex digits and the terminating zero that snprintf writes.
  char buf[3];
  for (unsigned int i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", d[i]);
    out += buf;
  }
  return out;
}

// A city of the later episode: episode 2's bundle under another name.
std::string LaterCity() {
  std::string text = oak::BuiltInResources::Text("cities/ep-002").value_or("");
  auto doc = nlohmann::json::parse(text);
  // The changed document is dumped anew, so its bytes differ from the built-in text. The tests
  // therefore compare a kept file with server.body(), not with the resource.
  doc["name"] = "ep-004";
  return doc.dump();
}

// A content server holding ep-004 at /b: the manifest names its version, size and hash; the
// bundle's first answer can be cut off after `cutAfter` bytes.
class BundleServer {
 public:
  // The handlers run on the server's side while the test runs frames, so they are registered
  // before Start(). The hash is taken at the end of the constructor, before a test can point a
  // manager at Url().
  explicit BundleServer(std::string body) : body_(std::move(body)) {
    server_.server().Get("/b/manifest.json", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      // Size and hash describe body_ even when `served` replaces the bytes sent. That is how a
      // test gets a bundle that contradicts its manifest.
      nlohmann::json e = {{"version", version}, {"size", body_.size()}};
      if (!hash.empty()) e["sha256"] = hash;
      if (!manifest) {
        res.status = 404;
        return;
      }
      // Each inner pair starts with a string, so nlohmann builds an object keyed by bundle name,
      // not an array. The "../x" entry is a name outside the bundle form; a manager must still
      // come up with it in the manifest.
      res.set_content(nlohmann::json{{"bundles", {{"ep-004", e}, {"../x", e}}}}.dump(), "application/json");
    });
    server_.server().Get("/b/ep-004", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      const std::string bytes = served.empty() ? body_ : served;
      // httplib answers a Range itself (206 with its Content-Range) from the whole body.
      size_t from = 0;
      const std::string range = req.get_header_value("Range");
      // For "bytes=300-" stoul reads 300 and stops at the dash. The clamp to the size keeps the
      // subtraction for bytesServed from wrapping below zero.
      if (range.rfind("bytes=", 0) == 0) from = std::min<size_t>(std::stoul(range.substr(6)), bytes.size());
      if (cutAfter > 0) {
        const size_t cut = cutAfter;
        // Cleared as it is used: one answer is cut and the request after it gets a whole one, so a
        // test that wants a second cut must set cutAfter again.
        cutAfter = 0;
        // The full length is announced but only the first `cut` bytes are written. The next call
        // comes with offset == cut and returns false, so the client sees a body shorter than
        // promised. This path returns before bytesServed is raised.
        res.set_content_provider(bytes.size(), "application/octet-stream",
                                 [bytes, cut](size_t offset, size_t, httplib::DataSink& sink) {
                                   if (offset >= cut) return false;  // drops the connection
                                   sink.write(bytes.data(), cut);
                                   return true;
                                 });
        return;
      }
      // Counts what the client still lacked: with a 900-byte body and a Range from 300 it adds
      // 600.
      bytesServed += bytes.size() - from;
      res.set_content(bytes, "application/octet-stream");
    });
    server_.Start();
    hash = Sha256(body_);
  }
  std::string Url() const { return server_.Url("/b"); }
  // Counts requests for the bundle alone; fetching the manifest does not change it.
  size_t Asked() const { return server_.RequestsTo("/b/ep-004").size(); }
  std::vector<oaktest::SeenRequest> Requests() const { return server_.RequestsTo("/b/ep-004"); }
  const std::string& body() const { return body_; }

  std::string version = "1";
  std::string hash;
  std::string served;  // when set, the bytes served in place of the bundle
  bool manifest = true;
  size_t cutAfter = 0;
  std::atomic<size_t> bytesServed{0};
  std::mutex mutex_;

 private:
  std::string body_;
  // Declared last, so it is destroyed first, while the fields its handlers read still exist.
  oaktest::LocalHttpServer server_;
};

class BundleManagerTest : public oaktest::EngineTest {
 protected:
  // A new manager stands for a new start of the game: what an earlier one held in memory is gone
  // and the files on disk remain. `done` says that initializing has ended, not that it worked;
  // callers check Initialized() for that.
  std::unique_ptr<EpisodeBundleManager> Manager() {
    auto m = std::make_unique<EpisodeBundleManager>();
    m->SetBaseAddress(server.Url());
    bool done = false;
    m->Initialize([&] { done = true; });
    EXPECT_TRUE(RunUntilReal([&] { return done; }, 5));
    return m;
  }
  // Returns once the request has ended either way, so callers look at `bundle` or `failed`. The
  // wait is in real time because the answer comes over a socket.
  std::shared_ptr<oak::BundleRequest> Get(EpisodeBundleManager& m, const std::string& name = "ep-004") {
    auto r = m.Request(name);
    EXPECT_TRUE(RunUntilReal([&] { return r->done; }, 10));
    return r;
  }
  // Dereferencing is fine for this name because it has the bundle form; CachePath gives nothing
  // for names that do not.
  static std::string Kept() { return *EpisodeBundleManager::CachePath("ep-004"); }
  // Counts the files beside the kept bundle whose names start with "ep-004.corrupt", whatever
  // follows. The folder must exist by then, as directory_iterator throws on a missing one.
  static int SetAside() {
    int n = 0;
    for (const auto& e : fs::directory_iterator(fs::path(Kept()).parent_path()))
      n += e.path().filename().string().rfind("ep-004.corrupt", 0) == 0 ? 1 : 0;
    return n;
  }
  BundleServer server{LaterCity()};
};

TEST_F(BundleManagerTest, ABundleIsDownloadedOnceKeptByVersionAndTheBuiltInOnesNeverAsked) {
  auto m = Manager();
  ASSERT_TRUE(m->Initialized());
  EXPECT_TRUE(m->IsVersionCached("ep-001")) << "built in";
  auto own = m->Request("ep-001");
  // No frame runs between the request and this check, so a built-in bundle has to be complete when
  // Request returns.
  EXPECT_TRUE(own->done && own->bundle) << "at once, from the game's own files";
  EXPECT_FALSE(m->IsVersionCached("ep-004"));

  auto r = Get(*m);
  ASSERT_TRUE(r->bundle) << r->error;
  EXPECT_EQ(r->bundle->name, "ep-004");
  EXPECT_EQ(r->progress(), 1.0f);
  EXPECT_EQ(engine::Files::ReadText(Kept()).value_or(""), server.body());
  EXPECT_EQ(server.Asked(), 1u);

  // The next start reads it from disk.
  m = Manager();
  EXPECT_TRUE(m->IsVersionCached("ep-004"));
  ASSERT_TRUE(Get(*m)->bundle);
  EXPECT_EQ(server.Asked(), 1u);
  // Unloaded, asked again: still from disk.
  m->Unload("ep-004");
  EXPECT_FALSE(m->IsLoaded("ep-004"));
  ASSERT_TRUE(Get(*m)->bundle);
  EXPECT_EQ(server.Asked(), 1u);

  // A new version is downloaded again.
  server.version = "2";
  // The new manager initializes against a manifest that now says version 2, so the version 1 file
  // still on disk no longer counts as cached.
  m = Manager();
  EXPECT_FALSE(m->IsVersionCached("ep-004"));
  ASSERT_TRUE(Get(*m)->bundle);
  EXPECT_EQ(server.Asked(), 2u);

  // Names outside the bundle form go nowhere, on the wire or on disk.
  for (const char* bad : {"../ep-004", "ep-004/../../x", "ep-", "ep-12ab", "x"}) {
    SCOPED_TRACE(bad);
    auto b = m->Request(bad);
    // Refused inside Request itself: the failure is there without a frame having run.
    EXPECT_TRUE(b->done && b->failed);
    EXPECT_FALSE(EpisodeBundleManager::CachePath(bad));
  }
  EXPECT_EQ(server.Asked(), 2u);
}

TEST_F(BundleManagerTest, ADownloadCutOffResumesWhereItStopped) {
  // A third leaves both a part worth keeping and a rest worth asking for. With 900 bytes the part
  // holds 300, the next request says "bytes=300-" and 600 bytes are counted.
  const size_t cut = server.body().size() / 3;
  server.cutAfter = cut;
  auto m = Manager();
  auto first = Get(*m);
  EXPECT_TRUE(first->failed);
  // An unfinished download must not stand under the final name, where it could pass for a whole
  // bundle; it waits in the ".part" file.
  EXPECT_FALSE(engine::Files::IsFile(Kept()));
  EXPECT_EQ(engine::Files::ReadText(Kept() + ".part").value_or("").size(), cut);

  auto second = Get(*m);
  ASSERT_TRUE(second->bundle) << second->error;
  const auto asked = server.Requests();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_FALSE(asked[0].HasHeader("Range"));
  EXPECT_EQ(asked[1].Header("Range"), "bytes=" + std::to_string(cut) + "-");
  EXPECT_EQ(server.bytesServed.load(), server.body().size() - cut) << "only the rest came again";
  // Equality with the whole body shows that the rest was joined to the part without a gap or an
  // overlap.
  EXPECT_EQ(engine::Files::ReadText(Kept()).value_or(""), server.body());
  EXPECT_FALSE(engine::Files::IsFile(Kept() + ".part"));

  // A part kept for another version starts over.
  server.cutAfter = cut;
  server.version = "2";
  m = Manager();
  EXPECT_TRUE(Get(*m)->failed);
  server.version = "3";
  m = Manager();
  ASSERT_TRUE(Get(*m)->bundle);
  EXPECT_FALSE(server.Requests().back().HasHeader("Range"));
}

TEST_F(BundleManagerTest, ADamagedBundleIsSetAsideAndTheNextRequestDownloadsItAfresh) {
  struct Case {
    const char* name;
    bool manifest;
    std::string served;
  };
  std::string altered = server.body();
  // Flipping one bit keeps the length equal to the manifest's size, so the hash alone can tell the
  // bundle is damaged.
  altered[altered.size() / 2] ^= 1;
  const Case cases[] = {
      {"bytes that do not match the manifest's hash", true, altered},
      {"no manifest and bytes that are not a city", false, "<html>not a bundle</html>"},
  };
  int aside = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.manifest = c.manifest;
    server.served = c.served;
    server.version = c.name;
    auto m = Manager();
    // Holds in the second case too: a server that answers 404 for the manifest does not stop the
    // manager, unlike one that cannot be reached.
    ASSERT_TRUE(m->Initialized());
    auto r = Get(*m);
    EXPECT_TRUE(r->failed);
    EXPECT_FALSE(r->bundle);
    EXPECT_FALSE(engine::Files::IsFile(Kept()));
    // Files set aside earlier stay, so the expected count is 1 after the first case and 2 after
    // the second.
    EXPECT_EQ(SetAside(), ++aside);

    server.served.clear();
    // The same manager is asked again, so a failure must not stick to the name until the next
    // start.
    auto again = Get(*m);
    ASSERT_TRUE(again->bundle) << again->error;
    EXPECT_EQ(engine::Files::ReadText(Kept()).value_or(""), server.body());
    // The next case expects no file here after its failed download, so the good one has to go.
    engine::Files::Delete(Kept());
  }
}

TEST_F(BundleManagerTest, AManagerThatCannotReachItsServerDoesNotComeUp) {
  auto m = std::make_unique<EpisodeBundleManager>();
  m->SetBaseAddress("http://127.0.0.1:" + std::to_string(oaktest::UnusedLocalPort()) + "/b");
  bool done = false;
  m->Initialize([&] { done = true; });
  // The callback comes after a failed start as well, so a caller waiting on it is not left
  // hanging.
  ASSERT_TRUE(RunUntilReal([&] { return done; }, 15));
  EXPECT_FALSE(m->Initialized());
  EXPECT_TRUE(m->InitFailed());
  EXPECT_TRUE(m->Request("ep-001")->bundle) << "the built-in bundles still come";
  EXPECT_TRUE(m->Request("ep-004")->failed);
}

// The lobby with a fourth episode on the server.
class LaterEpisodeTest : public oaktest::BuildUpTest {
 protected:
  void SetUp() override {
    BuildUpTest::SetUp();
    oak::ServerDataTable::MAX_EPISODE = 4;
  }
  // Call it once the lobby is up. Bundle id 4 leads to "ep-004", the name the server holds. An
  // ASSERT failing in here ends this helper alone, not the test that called it.
  void AddEpisodeFour() {
    oak::ServerDataTable* t = oak::ServerDataTable::Instance();
    oak::PacketDataSpecEpisode row = *t->GetEpisode(2);
    row.episode = 4;
    row.episode_bundle_id = 4;
    row.title = "The Fourth Town";
    t->m_dicTableEpisode[4] = row;
    t->EpisodeBundleFilePath = server.Url();
    oak::ServerDataTable::MAX_EPISODE = 4;
    // The manager made before now did not have this server's address; it is dropped and a new one
    // made after EpisodeBundleFilePath is set.
    BuildUpManager::Abm.reset();
    BuildUpManager::InitBundleManager();
    ASSERT_TRUE(RunUntilReal([] { return BuildUpManager::Abm->Initialized(); }, 5));
  }
  BundleServer server{LaterCity()};
};

TEST_F(LaterEpisodeTest, TheFourthEpisodesCardDownloadsThenEnters) {
  ToCity();
  AddEpisodeFour();
  Player().CurrentEpisodeNo = 4;
  oak::PopupManager* pm = oak::PopupManager::Instance();
  auto popup = pm->Create<oak::PopupSelectEpisode>(oak::PopupType::PopupSelectEpisode);
  ASSERT_TRUE(popup.Get());
  popup->BaseOpen();
  RunFrames(30);
  // Panels count from zero and cards are keyed by episode number, so panel 3 shows the card under
  // key 4.
  popup->ShowPanel(3);
  RunFrames(30);
  oak::ItemsSelectEpisode* card = popup->dicItems[4].Get();
  ASSERT_TRUE(card);
  ASSERT_TRUE(card->gameObject()->activeInHierarchy());
  EXPECT_EQ(card->ButtonText.Get()->text(), oak::LocalizingStringManager::Lang("BUTTON_DOWNLOAD"));

  // The first press downloads, with the progress on the button, and ends ready to enter.
  card->OnPressEnter();
  ASSERT_TRUE(
      RunUntilReal([&] { return oak::BuildUpManager::Abm && oak::BuildUpManager::Abm->IsLoaded("ep-004"); }, 10));
  RunFrames(2);
  EXPECT_EQ(card->ButtonText.Get()->text(), oak::LocalizingStringManager::Lang("SELECT_EPISODE_BUTTON_ENTER"));
  EXPECT_EQ(BuildUpManager::EpisodeNo, 1) << "not entered yet";
  EXPECT_EQ(server.Asked(), 1u);

  // The second press enters the fourth city; no connection-lost on the way.
  card->OnPressEnter();
  // Both conditions are needed: the number must have changed and the loading must be over before
  // the prefab is looked at.
  ASSERT_TRUE(RunUntil([] { return BuildUpManager::EpisodeNo == 4 && !City()->IsLoadingEpisode(); }, 3));
  ASSERT_TRUE(City()->episodePrefab.Get());
  EXPECT_EQ(City()->episodePrefab->gameObject()->name(), "ep-004");
  EXPECT_EQ(Player().PlayingEpisodeNo, 4);
  EXPECT_NE(pm->CurrentPopupType, oak::PopupType::PopupConnectionLost);
  EXPECT_EQ(server.Asked(), 1u);

  // Shown again from the lobby's next load: from the disk, no request.
  City()->ReloadEpisodeBundle(4);
  ASSERT_TRUE(RunUntil([] { return !City()->IsLoadingEpisode(); }, 3));
  EXPECT_EQ(server.Asked(), 1u);
}

TEST_F(LaterEpisodeTest, ThePlayerOnTheNewestEpisodeGetsTheNextOneFetchedAhead) {
  Player().CurrentEpisodeNo = 3;
  Player().PlayingEpisodeNo = 3;
  engine::ObscuredPrefs::SetBool("003-Started", false);
  BootToLobby();
  AddEpisodeFour();
  // A new lobby's manager fetches ahead 3 s after it is made.
  engine::GameObject* parent = City()->gameObject()->parent();
  engine::GameObject::Destroy(City()->gameObject());
  RunFrames(2);
  ASSERT_TRUE(BuildUpManager::AttachCity(parent));
  RunFrames(60);
  EXPECT_EQ(server.Asked(), 0u) << "not before 3 s";
  // The final name appears only for a finished download, so the file's presence is enough to wait
  // for.
  ASSERT_TRUE(RunUntilReal([&] { return engine::Files::IsFile(*EpisodeBundleManager::CachePath("ep-004")); }, 10));
  RunFrames(2);
  EXPECT_EQ(server.Asked(), 1u);
  EXPECT_FALSE(BuildUpManager::Abm->IsLoaded("ep-004")) << "only the download cache keeps it";
  EXPECT_TRUE(BuildUpManager::Abm->IsVersionCached("ep-004"));
  EXPECT_EQ(BuildUpManager::EpisodeNo, 3) << "the city shown stays";
}

}  // namespace
