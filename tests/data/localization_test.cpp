// Localisation: the two sheets by device language, and every key the code asks for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "data/built_in_resources.h"
#include "data/localizing_string_manager.h"
#include "data/season_event_data.h"
#include "data/string_data_table.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/device.h"
#include "engine/platform/obscured_prefs.h"
#include "tests/data/game_data_fixture.h"

namespace {

using engine::SystemLanguage;
using oak::LocalizingStringManager;
namespace fs = std::filesystem;

class LocalizationTest : public oaktest::GameDataTest {
 protected:
  LocalizingStringManager& Make(SystemLanguage language, bool fixture = true) {
    engine::Device::SetLanguage(language);
    if (fixture) {
      oak::BuiltInResources::SetReader([](std::string_view path) -> std::optional<std::string> {
        if (path == "Table/LangCommon") {
          return std::string(R"({"SheetName":"LangCommon","dataArray":[
            {"key":"BOTH","en":"common","pt":"comum"},
            {"key":"ONLY_COMMON","en":"Hello","pt":""},
            {"key":"SEASON","en":"Win {EVENTCOINCOUNT} {EVENTCOIN}!"},
            {"key":"","en":"no key"}]})");
        }
        if (path == "Table/LangOakenfield") {
          return std::string(R"({"dataArray":[{"key":"BOTH","en":"edition","pt":"edicao"}]})");
        }
        return std::nullopt;
      });
    }
    return *LocalizingStringManager::Instance();
  }
};

TEST_F(LocalizationTest, LanguageColumnsAndTheEditionSheetOverride) {
  struct Case {
    SystemLanguage language;
    const char* both;
    const char* onlyCommon;
  };
  const Case cases[] = {
      {SystemLanguage::Portuguese, "edicao", ""},  // an empty cell is empty, not English
      {SystemLanguage::English, "edition", "Hello"},
      {SystemLanguage::Swedish, "edition", "Hello"},  // no column: English
      {SystemLanguage::Chinese, "edition", "Hello"},  // generic Chinese: English
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    eng().Reset();
    auto& m = Make(c.language);
    EXPECT_EQ(m.GetLangValue("BOTH"), c.both);
    EXPECT_EQ(m.GetLangValue("ONLY_COMMON"), c.onlyCommon);
    EXPECT_EQ(m.GetLangValue("both"), "") << "keys are compared exactly";
    EXPECT_EQ(m.GetLangValue("MISSING"), "");
  }
  EXPECT_EQ(LocalizingStringManager::ColumnOf(SystemLanguage::ChineseTraditional), 12);
  EXPECT_EQ(LocalizingStringManager::ColumnOf(SystemLanguage::Japanese), 2);
}

TEST_F(LocalizationTest, SeasonConversionWithoutAnEvent) {
  auto& m = Make(SystemLanguage::English);
  engine::ObscuredPrefs::SetInt("GetNumberOfSeasonEventCoinUserCanGet", 2);
  EXPECT_EQ(m.GetLangValue("SEASON", oak::LocalizingConvertType::SeasonEvent), "Win 2 !");
  EXPECT_EQ(m.GetLangValue("MISSING", oak::LocalizingConvertType::SeasonEvent), "");
  for (int i = 0; i < 5; ++i) oak::SeasonEventData::DecreaseSeasonEventCoin();
  EXPECT_EQ(oak::SeasonEventData::GetNumberOfSeasonEventCoinUserCanGet(), 1);
  oak::SeasonEventData::ResetSeasonEventCoin();
  EXPECT_EQ(oak::SeasonEventData::GetNumberOfSeasonEventCoinUserCanGet(), 3);
  EXPECT_EQ(oak::SeasonEventData::GetRemainTime(), "00:00:00");
  EXPECT_EQ(oak::SeasonEventData::GetSpawnedMainCharName(2), "MainChar_2");
  EXPECT_EQ(oak::SeasonEventData::GetSeasonEventTitleSceneName(), "Title");
}

TEST_F(LocalizationTest, AMissingOrBrokenSheetIsLoggedAndGivesEmptyTexts) {
  oak::BuiltInResources::SetReader([](std::string_view path) -> std::optional<std::string> {
    if (path == "Table/LangCommon") return std::string("{broken");
    return std::nullopt;
  });
  auto& m = *LocalizingStringManager::Instance();
  EXPECT_EQ(m.size(), 0u);
  EXPECT_TRUE(LogContains("sheet Table/LangCommon could not be read"));
  EXPECT_TRUE(LogContains("Table/LangOakenfield is missing"));
}

// Every key the game's code asks for by literal, in both the shipped sheets.
TEST_F(LocalizationTest, EveryKeyUsedInTheCodeResolves) {
  const fs::path root = fs::path(engine::DataFolder::AssetsPath()).parent_path();
  const std::regex use(R"((?:Lang|GetLangValue|SetLangValue)\(\s*(?:[A-Za-z_]+\s*,\s*)?\"([A-Za-z0-9_]+)\")");
  std::set<std::string> keys;
  for (const char* dir :
       {"shell", "data", "board", "level", "pieces", "shop", "online", "buildup", "analytics", "editor", "app"}) {
    std::error_code ec;
    if (!fs::exists(root / dir, ec)) continue;
    for (fs::recursive_directory_iterator it(root / dir, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::directory_entry& e = *it;
      if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
      std::ifstream in(e.path());
      std::stringstream s;
      s << in.rdbuf();
      std::string text = s.str();
      for (std::sregex_iterator m(text.begin(), text.end(), use), none; m != none; ++m) keys.insert((*m)[1]);
    }
  }
  // Keys built from data in the code: the first character names used in episode and dialog texts.
  for (const char* k : {"MAIN_CHAR_COUPLE_NAME", "MAIN_CHAR_NAME_1", "MAIN_CHAR_NAME_2", "LOCAL_PUSH_HEART_FULL_TITLE",
                        "LOCAL_PUSH_HEART_FULL_DESC"}) {
    EXPECT_TRUE(keys.count(k)) << k << " is no longer found in the code; the scan may be broken";
  }
  for (auto language : {SystemLanguage::English, SystemLanguage::Korean, SystemLanguage::German}) {
    eng().Reset();
    auto& m = Make(language, false);
    for (const auto& k : keys) {
      EXPECT_TRUE(m.HasKey(k)) << k;
      EXPECT_FALSE(m.GetLangValue(k).empty()) << k << " has no text for language " << static_cast<int>(language);
    }
  }
  // The two shipped sheets are well formed and every row has an English text.
  for (const char* sheet : {"Table/LangCommon", "Table/LangOakenfield"}) {
    auto text = oak::BuiltInResources::Text(sheet);
    ASSERT_TRUE(text) << sheet;
    auto parsed = LocalizingStringManager::ParseSheet(*text, sheet);
    ASSERT_TRUE(parsed) << sheet;
    EXPECT_FALSE(parsed->dataArray.empty());
    for (const auto& row : parsed->dataArray) EXPECT_FALSE(row.texts[0].empty()) << sheet << " " << row.key;
  }
}

}  // namespace

namespace {

TEST(StringDataTable, ReadsOneLanguageAndStopsAtADuplicateIndex) {
  oak::StringDataTable t;
  EXPECT_FALSE(t.LoadXML("", oak::StringDataTable::LanguageCode::en));
  EXPECT_TRUE(t.m_Table.empty());
  const char* xml =
      "<table><StrIndex><Index>OK</Index><en>OK</en><de>Gut</de></StrIndex>"
      "<StrIndex><Index>NO</Index><en>No</en></StrIndex>"
      "<StrIndex><Index>OK</Index><en>again</en></StrIndex>"
      "<StrIndex><Index>LATE</Index><en>never read</en></StrIndex></table>";
  EXPECT_FALSE(t.LoadXML(xml, oak::StringDataTable::LanguageCode::de));
  oak::StringData d;
  ASSERT_TRUE(t.LookupData("OK", d));
  EXPECT_EQ(d.m_strData, "Gut");
  ASSERT_TRUE(t.LookupData("NO", d));
  EXPECT_EQ(d.m_strData, "") << "a missing language child leaves the text empty";
  EXPECT_FALSE(t.LookupData("LATE", d)) << "rows after the duplicate are not read";
}

}  // namespace
