// Localisation: the two sheets by device language, and every key the code asks for.
#include <gtest/gtest.h>

#include <cctype>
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
      {SystemLanguage::Portuguese, "edicao", "Hello"},  // an empty cell shows English, never a blank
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
    EXPECT_EQ(m.GetLangValue("both"), "both") << "keys are compared exactly; a missing one shows itself";
    EXPECT_EQ(m.GetLangValue("MISSING"), "MISSING");
  }
  EXPECT_EQ(LocalizingStringManager::ColumnOf(SystemLanguage::ChineseTraditional), 12);
  EXPECT_EQ(LocalizingStringManager::ColumnOf(SystemLanguage::Japanese), 2);
}

// A gap in the tables is named in the log once and the player still reads a text.
TEST_F(LocalizationTest, GapsAreLoggedOnceAndShowEnglishOrTheKey) {
  auto& m = Make(SystemLanguage::Portuguese);
  // ONLY_COMMON's cell is empty, SEASON has none at all; the edition sheet has no gap.
  EXPECT_TRUE(LogContains("Table/LangCommon: 2 rows have no 'pt' text and show English (ONLY_COMMON, SEASON)"));
  EXPECT_FALSE(LogContains("Table/LangOakenfield: "));
  EXPECT_EQ(m.EnglishFallbacks(), (std::vector<std::string>{"ONLY_COMMON", "SEASON"}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m.GetLangValue("NOT_A_KEY"), "NOT_A_KEY");
  size_t lines = 0;
  for (const auto& l : LogLines(engine::LogType::Error)) lines += l.find("'NOT_A_KEY'") != std::string::npos;
  EXPECT_EQ(lines, 1u) << "a missing key is reported once, not on every look-up";
  EXPECT_EQ(m.GetLangValue(""), "");
}

TEST_F(LocalizationTest, SeasonConversionWithoutAnEvent) {
  auto& m = Make(SystemLanguage::English);
  engine::ObscuredPrefs::SetInt("GetNumberOfSeasonEventCoinUserCanGet", 2);
  EXPECT_EQ(m.GetLangValue("SEASON", oak::LocalizingConvertType::SeasonEvent), "Win 2 !");
  EXPECT_EQ(m.GetLangValue("MISSING", oak::LocalizingConvertType::SeasonEvent), "MISSING");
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

// Words a language shares with English: names, brand words and loanwords the language uses
// itself. Any other row whose French, German or Spanish text equals the English one is an
// untranslated row.
struct SameAsEnglish {
  const char* key;
  const char* language;  // column
};
constexpr SameAsEnglish kSameAsEnglish[] = {
    {"MAIN_CHAR_NAME_1", "fr"},
    {"MAIN_CHAR_NAME_1", "de"},
    {"MAIN_CHAR_NAME_1", "es"},  // Lily
    {"MAIN_CHAR_NAME_2", "fr"},
    {"MAIN_CHAR_NAME_2", "de"},
    {"MAIN_CHAR_NAME_2", "es"},  // Oliver
    {"BUTTON_OK", "fr"},
    {"BUTTON_OK", "de"},  // OK
    {"POPUP_GAME_START_LEVEL", "de"},
    {"LOBBY_LEVEL", "de"},                       // Level
    {"POPUP_BOOSTER_STORE_HAMMER_TITLE", "de"},  // Hammer
    {"POPUP_GAME_CLEAR_SCORE", "fr"},
    {"HUD_SCORE", "fr"},     // Score
    {"SETTING_PUSH", "fr"},  // Notifications
    {"EVENT_EPISODE_BUTTON_1", "de"},
    {"SELECT_EPISODE_TAB_EVENTS", "de"},  // Event(s)
    {"BUTTON_START", "de"},               // Start
    {"SEASON_EVENT_PACKS", "fr"},
    {"SEASON_EVENT_PACKS", "es"},  // Packs
    {"BUTTON_NO", "es"},           // No
};

bool MaySameAsEnglish(const std::string& key, std::string_view column) {
  for (const auto& e : kSameAsEnglish)
    if (key == e.key && column == e.language) return true;
  return false;
}

// Every key the product code asks for: the literal arguments of the look-ups, and every literal
// shaped like a text key (the tables of keys the screens keep, such as the booster store's).
std::set<std::string> KeysInTheCode(const std::set<std::string>& sheetKeys) {
  const fs::path root = fs::path(engine::DataFolder::AssetsPath()).parent_path();
  const std::regex use(R"((?:Lang|GetLangValue|SetLangValue)\(\s*(?:[A-Za-z_]+\s*,\s*)?\"([A-Za-z0-9_]+)\")");
  const std::regex shaped(R"(\"([A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+_?)\")");
  // Key-shaped literals that are not text keys: server option names, analytics and story
  // placeholders, store names.
  static const std::set<std::string> kNotKeys = {
      "CLIENT_1", "CLIENT_2",        "MAIN_1",   "MAIN_2",           "OAK_ASSETS_DIR",       "OCC_ID",
      "UI_US",    "WAYLAND_DISPLAY", "SOFT_CCC", "SEASON_EVENT_CCC", "KEY_PREV_SEASON_EVENT"};
  std::set<std::string> keys;
  for (const char* dir : {"shell", "data", "board", "level", "pieces", "shop", "online", "buildup", "app"}) {
    std::error_code ec;
    if (!fs::exists(root / dir, ec)) continue;
    for (fs::recursive_directory_iterator it(root / dir, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::directory_entry& e = *it;
      if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
      if (e.path().stem() == "server_data_table") continue;  // the server's option names
      std::ifstream in(e.path());
      std::stringstream s;
      s << in.rdbuf();
      std::string text = s.str();
      for (std::sregex_iterator m(text.begin(), text.end(), use), none; m != none; ++m) keys.insert((*m)[1]);
      for (std::sregex_iterator m(text.begin(), text.end(), shaped), none; m != none; ++m) {
        std::string k = (*m)[1];
        if (kNotKeys.count(k)) continue;
        if (k.back() != '_') {
          keys.insert(k);
          continue;
        }
        // A key built from a prefix and a number: every row of that prefix, and at least one.
        size_t found = 0;
        for (const auto& sk : sheetKeys)
          if (sk.rfind(k, 0) == 0 && sk.size() > k.size() && std::isdigit(static_cast<unsigned char>(sk[k.size()]))) {
            keys.insert(sk);
            ++found;
          }
        EXPECT_GT(found, 0u) << "no row for the keys " << k << "<n> of " << e.path().filename();
      }
    }
  }
  return keys;
}

// Every key the code asks for has a text of its own in each of the four languages, and every
// row of the shipped sheets is translated.
TEST_F(LocalizationTest, EveryKeyUsedInTheCodeResolvesInEveryLanguage) {
  std::set<std::string> sheetKeys;
  std::vector<oak::LangCommonData> rows;
  for (const char* sheet : {"Table/LangCommon", "Table/LangOakenfield"}) {
    auto text = oak::BuiltInResources::Text(sheet);
    ASSERT_TRUE(text) << sheet;
    auto parsed = LocalizingStringManager::ParseSheet(*text, sheet);
    ASSERT_TRUE(parsed) << sheet;
    EXPECT_FALSE(parsed->dataArray.empty());
    for (auto& row : parsed->dataArray) {
      EXPECT_FALSE(row.texts[0].empty()) << sheet << " " << row.key;
      sheetKeys.insert(row.key);
      rows.push_back(row);
    }
  }
  const std::set<std::string> keys = KeysInTheCode(sheetKeys);
  // Keys built from data in the code: the first character names used in episode and dialog texts.
  for (const char* k : {"MAIN_CHAR_COUPLE_NAME", "MAIN_CHAR_NAME_1", "MAIN_CHAR_NAME_2", "LOCAL_PUSH_HEART_FULL_TITLE",
                        "LOCAL_PUSH_HEART_FULL_DESC", "POPUP_BOOSTER_STORE_BOMBS_DESC", "TUTORIAL_DESC_7"}) {
    EXPECT_TRUE(keys.count(k)) << k << " is no longer found in the code; the scan may be broken";
  }
  for (auto language : {SystemLanguage::English, SystemLanguage::French, SystemLanguage::German,
                        SystemLanguage::Spanish, SystemLanguage::Korean}) {
    SCOPED_TRACE(engine::SystemLanguageName(language));
    eng().Reset();
    auto& m = Make(language, false);
    const std::string_view column =
        oak::LangCommonData::kColumns[static_cast<size_t>(LocalizingStringManager::ColumnOf(language))];
    for (const auto& k : keys) {
      EXPECT_TRUE(m.HasKey(k)) << k;
      EXPECT_FALSE(m.GetLangValue(k).empty()) << k;
    }
    if (language != SystemLanguage::Korean) {
      EXPECT_EQ(m.EnglishFallbacks(), std::vector<std::string>{}) << "rows without their own text";
    }
    if (column != "fr" && column != "de" && column != "es") continue;
    // The sheets' rows in this language: none left in English where the language has its word.
    for (const auto& row : rows) {
      const std::string& text = row.texts[static_cast<size_t>(LocalizingStringManager::ColumnOf(language))];
      if (!MaySameAsEnglish(row.key, column)) { EXPECT_NE(text, row.texts[0]) << row.key << " is not translated"; }
    }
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
