// The store-version check: the comparison, and the fetch of fixture store pages from a local
// server.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/platform/files.h"
#include "online/market_version_checker.h"
#include "tests/online/online_fixture.h"

namespace {

using oak::MarketVersionChecker;
using State = MarketVersionChecker::VersionState;

// A fixture that cannot be read becomes an empty page, so a wrong name shows up as a missing
// version in the test that uses it.
std::string Fixture(const std::string& name) {
  auto path = std::filesystem::path(OAK_TESTS_DIR) / "online" / "fixtures" / name;
  return engine::Files::ReadText(path.string()).value_or("");
}

TEST(StoreVersion, ComparesNumbersPartByPart) {
  struct Case {
    const char* installed;
    const char* store;
    State want;
  };
  const Case cases[] = {
      {"1.2.3", "1.10.0", State::OldVersion},  // numbers, not texts
      {"1.2.3", "1.2.3.4", State::EqualMarketVersion},
      {"1.3.0", "1.2.9", State::None},
      {"1.2.3", "1.2.3", State::EqualMarketVersion},
      {"1.2.3", "2.0.0", State::OldVersion},
      {"2.0.0", "1.9.9", State::None},
      {"1.2.3", "1.2", State::None},
      {"1.2", "1.2.3", State::None},
      {"1.2.3", "1.2.x", State::None},  // a part that is no number counts as 0
      {"1.2.0", "1.2.x", State::EqualMarketVersion},
      {"1.2.3", "", State::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MarketVersionChecker::Compare(c.installed, c.store), c.want) << c.installed << " vs " << c.store;
  }
}

class StoreVersionFetch : public oaktest::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // Both hooks are static and capture this fixture, so TearDown must clear them or they would
    // point at a destroyed object.
    MarketVersionChecker::openUpdateBanner = [this] { ++banners; };
    MarketVersionChecker::currentScene = [this] { return scene; };
  }
  void TearDown() override {
    MarketVersionChecker::openUpdateBanner = nullptr;
    MarketVersionChecker::currentScene = nullptr;
    OnlineTest::TearDown();
  }
  // Runs one whole check against the scripted page. Set scene before calling, since the hook reads
  // it during the check. The result can be null, so callers assert it before use.
  MarketVersionChecker* Check(const std::string& page) {
    Script("/store/apps/details", Scripted{200, page, "text/html"});
    auto* go = engine::GameObject::Create("VersionChecker");
    auto* c = go->Add<MarketVersionChecker>();
    c->AndroidUrl = server->Url("/store/apps/details?id=");
    c->Initialize();
    engine::Ref<MarketVersionChecker> ref(c);
    // In the level editor no request is expected, so the wait runs to its limit, which is kept at
    // 0.3 seconds instead of 2.
    WaitFor([&] { return !server->RequestsTo("/store/apps/details").empty(); },
            scene == oak::SceneType::MapTool ? 0.3 : 2.0);
    // The condition is never true, so this runs the full 0.1 seconds. The server sees the request
    // before the page has been handled, and the component needs that time to read it.
    RunUntilReal([] { return false; }, 0.1);
    return ref.Get();
  }
  int banners = 0;
  oak::SceneType scene = oak::SceneType::Lobby;
};

TEST_F(StoreVersionFetch, ANewerStoreVersionOpensTheBanner) {
  auto* c = Check(Fixture("store_page_newer.html"));
  ASSERT_TRUE(c);
  EXPECT_EQ(server->RequestsTo("/store/apps/details")[0].Param("id"), MarketVersionChecker::kBundleId);
  EXPECT_EQ(c->GetStoreVersion(), "9.10.2") << "blanks removed";
  EXPECT_EQ(c->CurrentVersionState, State::OldVersion);
  EXPECT_EQ(banners, 1);
}

TEST_F(StoreVersionFetch, APageWithoutTheVersionChangesNothing) {
  auto* c = Check(Fixture("store_page_without_version.html"));
  ASSERT_TRUE(c);
  // A page without the marker leaves the version unset, not empty.
  EXPECT_FALSE(c->GetStoreVersion());
  EXPECT_EQ(c->CurrentVersionState, State::None);
  EXPECT_EQ(banners, 0);
}

TEST_F(StoreVersionFetch, AHugePageIsSearchedNearItsMarkerOnly) {
  // The filler is 3 MiB (3,145,728 characters), so the version lies far into the page and must
  // still be found.
  std::string page = std::string(3u << 20, 'x') + Fixture("store_page_newer.html");
  auto* c = Check(page);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetStoreVersion(), "9.10.2");
}

TEST_F(StoreVersionFetch, NothingIsFetchedInTheLevelEditor) {
  scene = oak::SceneType::MapTool;
  auto* c = Check(Fixture("store_page_newer.html"));
  ASSERT_TRUE(c);
  // The page was scripted and ready to serve, so zero requests means that the checker did not ask.
  EXPECT_EQ(server->RequestsTo("/store/apps/details").size(), 0u);
  EXPECT_EQ(banners, 0);
}

}  // namespace
