// Cross promotion against a local promotion service: the request, the picture cache with its
// limit of 10 files per kind, server file names kept inside the data folder, the views and the
// tracking address.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/recording_player_data_hooks.h"
#include "data/server_data_table.h"
#include "engine/core/game_object.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "engine/ui/raw_image.h"
#include "online/server_settings.h"
#include "online/tb_cross_promotion.h"
#include "tests/online/online_fixture.h"

namespace {

namespace fs = std::filesystem;
using oak::TbCrossPromotion;
using oak::TbXPMSource;
using oaktest::OnlineTest;

class CrossPromotionTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    hooks = oak::RecordingPlayerDataHooks::Install();
    oak::ServerSettings s = oak::ServerSettings::Current();
    s.cross_promotion = server->Url("/promo");
    oak::ServerSettings::Install(s);
    png = oaktest::MakePng(4, 4, 10, 200, 30);
    Script("/pics/icon_a.png", Scripted{200, png, "image/png"});
    Script("/pics/popup_a.png", Scripted{200, png, "image/png"});
    Script("/pics/banner_a.png", Scripted{200, png, "image/png"});
  }
  std::string Reply(int showOn, const std::string& icon = "icon_a.png", const std::string& popup = "popup_a.png") {
    nlohmann::json j = {{"show_on", showOn},
                        {"data_version", {{"table_version", 3}}},
                        {"xpm_url", "https://track.example.com/c?app=oak"},
                        {"xpm_image_info",
                         {{"app_id", 5},
                          {"url", server->Url("/pics/")},
                          {"icon_name", icon},
                          {"front_popup_name", popup},
                          {"banner_name", "banner_a.png"}}}};
    return j.dump();
  }
  // A fresh manager (a new run) that asks the service and loads its pictures.
  TbCrossPromotion& Run(const std::string& reply, const std::string& country = "KR") {
    Script("/promo/xpm/get_xpm_info", reply);
    if (auto* old = TbCrossPromotion::Existing()) engine::GameObject::Destroy(old->gameObject());
    RunFrames(1);
    TbCrossPromotion* m = TbCrossPromotion::Instance();
    m->LoadDataForCountry(country);
    engine::Ref<TbCrossPromotion> ref(m);
    WaitFor([&] { return ref && ref->IsCompleted; });
    return *ref.Get();
  }
  size_t PictureRequests() {
    size_t n = 0;
    for (const auto& r : server->Requests()) n += r.path.starts_with("/pics/") ? 1 : 0;
    return n;
  }
  std::shared_ptr<oak::RecordingPlayerDataHooks> hooks;
  std::string png;
};

TEST_F(CrossPromotionTest, ARunningPromotionCachesItsPicturesOnce) {
  engine::ObscuredPrefs::SetString("CountryCode", "KR");
  auto& m = Run(Reply(1));
  auto asked = server->RequestsTo("/promo/xpm/get_xpm_info");
  ASSERT_EQ(asked.size(), 1u);
  const std::vector<std::pair<std::string, std::string>> form = {
      {"app_key", "KZV"}, {"device", "aos"}, {"country_code", "KR"}};
  EXPECT_EQ(asked[0].formInOrder, form);
  EXPECT_TRUE(m.IsEnable);
  EXPECT_TRUE(m.GetTexture(0));
  EXPECT_TRUE(m.GetTexture(2));
  EXPECT_FALSE(m.GetTexture(1)) << "the banner is not a kind this game uses";
  EXPECT_FALSE(m.GetTexture(7));
  EXPECT_EQ(m.GetTexture(0).filterMode(), engine::FilterMode::Point);
  EXPECT_TRUE(fs::exists(engine::DataFolder::PathOf("icon_a.png")));
  EXPECT_TRUE(fs::exists(engine::DataFolder::PathOf("popup_a.png")));
  EXPECT_FALSE(fs::exists(engine::DataFolder::PathOf("banner_a.png")));
  EXPECT_EQ(engine::Prefs::GetString("LocalImageFiles"),
            R"({"listIcon":["icon_a.png"],"listPopup":["popup_a.png"],"listBanner":[]})");
  EXPECT_EQ(PictureRequests(), 2u);

  auto& again = Run(Reply(1));
  EXPECT_TRUE(again.GetTexture(0));
  EXPECT_EQ(PictureRequests(), 2u) << "pictures already in the data folder are not downloaded again";
}

TEST_F(CrossPromotionTest, EachKindKeepsAtMostTenFiles) {
  for (int i = 1; i <= 11; ++i) {
    std::string name = "icon_" + std::to_string(i) + ".png";
    Script("/pics/" + name, Scripted{200, png, "image/png"});
    Run(Reply(1, name));
  }
  auto files = TbCrossPromotion::LocalImageFiles::Load();
  ASSERT_EQ(files.listIcon.size(), 10u);
  EXPECT_EQ(files.listIcon.front(), "icon_2.png");
  EXPECT_EQ(files.listIcon.back(), "icon_11.png");
  EXPECT_FALSE(fs::exists(engine::DataFolder::PathOf("icon_1.png"))) << "the oldest file is deleted";
  EXPECT_TRUE(fs::exists(engine::DataFolder::PathOf("icon_2.png")));
  EXPECT_EQ(files.listPopup.size(), 1u) << "the same popup picture was cached once";

  std::vector<std::string> list(10, "");
  TbCrossPromotion::AddToList(list, "new.png");
  EXPECT_EQ(list.size(), 10u) << "an empty oldest name is dropped without deleting anything";
  EXPECT_EQ(list.back(), "new.png");
}

TEST_F(CrossPromotionTest, ServerFileNamesStayInsideTheDataFolder) {
  const fs::path outside = fs::path(dataDir().str()).parent_path() / "evil.png";
  fs::remove(outside);
  for (const char* name : {"../evil.png", "..%2Fevil.png", "sub/evil.png", "..", "%2e%2e"}) {
    SCOPED_TRACE(name);
    Script(std::string("/pics/") + name, Scripted{200, png, "image/png"});
    auto& m = Run(Reply(1, name, ""));
    EXPECT_TRUE(m.IsCompleted);
    EXPECT_FALSE(m.GetTexture(0));
  }
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_EQ(PictureRequests(), 0u) << "a refused name is not even fetched";
  for (const auto& e : fs::recursive_directory_iterator(dataDir().path())) {
    EXPECT_EQ(e.path().filename().string().find("evil"), std::string::npos) << e.path();
  }
}

TEST_F(CrossPromotionTest, NoPromotionMeansHiddenViews) {
  struct Case {
    const char* name;
    Scripted reply;
    std::string country;
  };
  const Case cases[] = {
      {"show_on 0", {200, Reply(0)}, "KR"},
      {"error status", {500, Reply(1)}, "KR"},
      {"not JSON", {200, "<html>", "text/html"}, "KR"},
      {"wrong types", {200, R"({"show_on":"yes"})"}, "KR"},
      {"an excluded country", {200, Reply(1)}, "JP"},
  };
  oak::ServerDataTable::Instance()->TbCrossPromotionExceptionCountryList = "CN, JP";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    size_t asked = server->RequestsTo("/promo/xpm/get_xpm_info").size();
    Script("/promo/xpm/get_xpm_info", c.reply);
    if (auto* old = TbCrossPromotion::Existing()) engine::GameObject::Destroy(old->gameObject());
    RunFrames(1);
    TbCrossPromotion::Instance()->LoadDataForCountry(c.country);
    ASSERT_TRUE(WaitFor([] { return TbCrossPromotion::Existing()->IsCompleted; }));
    EXPECT_FALSE(TbCrossPromotion::Existing()->IsEnable);
    if (c.country == "JP") {
      EXPECT_EQ(server->RequestsTo("/promo/xpm/get_xpm_info").size(), asked) << "no request at all";
    }
    auto* shown = engine::GameObject::Create("Shown");
    auto* view = engine::GameObject::Create("View")->Add<oak::TbCrossPromotionImage>();
    view->ShowHideObject = shown;
    RunFrames(2);
    EXPECT_FALSE(shown->activeSelf());
  }
  EXPECT_EQ(PictureRequests(), 0u);
}

TEST_F(CrossPromotionTest, ViewsAreServedOnceAndLateViewsTheFrameAfter) {
  auto* shown = engine::GameObject::Create("Shown");
  auto* viewGo = engine::GameObject::Create("View");
  auto* image = viewGo->Add<engine::RawImage>();
  auto* view = viewGo->Add<oak::TbCrossPromotionImage>();
  view->Source = TbXPMSource::Popup;
  view->ShowHideObject = shown;
  view->TargetImage = image;
  auto& m = Run(Reply(1));
  RunFrames(1);
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_EQ(image->texture(), m.GetTexture(2).id());
  EXPECT_NE(image->texture(), 0u);

  auto* lateGo = engine::GameObject::Create("Late");
  auto* lateImage = lateGo->Add<engine::RawImage>();
  auto* late = lateGo->Add<oak::TbCrossPromotionImage>();
  late->TargetImage = lateImage;
  RunFrames(1);  // its Start registers it
  RunFrames(1);  // the manager serves it
  EXPECT_EQ(lateImage->texture(), m.GetTexture(0).id());
}

TEST_F(CrossPromotionTest, PressingAViewOpensTheTrackingAddress) {
  auto& m = Run(Reply(1));
  oak::ServerDataTable::Instance()->TbCrossPromotionTrackingType = 1;
  m.OnPressBanner(0);
  EXPECT_TRUE(hooks->Has("open url https://track.example.com/c?app=oak&adgroup=KZV&creative=icon"));
  oak::ServerDataTable::Instance()->TbCrossPromotionTrackingType = 0;
  m.OnPressBanner(2);
  EXPECT_TRUE(
      hooks->Has("open url https://track.example.com/c?app=oak&adgroup=KZV&creative=front_popup"
                 "&psid=KZV&psn=KZV&pssid=front_popup&pssn=front_popup&kw=front_popup"));
  m.OnPressBanner(9);
  EXPECT_TRUE(
      hooks->Has("open url https://track.example.com/c?app=oak&adgroup=KZV&creative="
                 "&psid=KZV&psn=KZV&pssid=&pssn=&kw="));
  m.data.xpm_url.clear();
  size_t calls = hooks->calls.size();
  m.OnPressBanner(0);
  EXPECT_EQ(hooks->calls.size(), calls) << "no address, nothing opened";
}

}  // namespace
