/*
 * Builds one dictionary of texts by key for the device language and answers lookups from it. Awake
 * restores the stored test language and calls Reload, which empties the dictionary, adds the
 * common sheet and then the edition sheet, and finally tells the listeners. Lookups read only this
 * merged result, except for season event texts, which SeasonEventData supplies.
 */
#include "data/localizing_string_manager.h"

#include "data/built_in_resources.h"
#include "data/json_fields.h"
#include "data/season_event_data.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/obscured_prefs.h"

namespace oak {

// The numbers are positions in LangCommonData::kColumns, so the two must change together: Finnish
// gives 14, and kColumns[14] is "fi".
int LocalizingStringManager::ColumnOf(engine::SystemLanguage language) {
  using L = engine::SystemLanguage;
  switch (language) {
    case L::Arabic: return 10;
    case L::Dutch: return 15;
    case L::Finnish: return 14;
    case L::French: return 3;
    case L::German: return 5;
    case L::Indonesian: return 8;
    case L::Italian: return 4;
    case L::Japanese: return 2;
    case L::Korean: return 1;
    case L::Polish: return 19;
    case L::Portuguese: return 9;
    case L::Russian: return 7;
    case L::Spanish: return 6;
    case L::Thai: return 13;
    case L::Turkish: return 16;
    case L::Ukrainian: return 18;
    case L::Vietnamese: return 17;
    case L::ChineseSimplified: return 11;
    case L::ChineseTraditional: return 12;
    default: return 0;
  }
}

std::optional<LangSheet> LocalizingStringManager::ParseSheet(std::string_view text, std::string_view origin) {
  auto doc = jsonfields::Parse(text);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("[Localization] sheet " + std::string(origin) + " could not be read");
    return std::nullopt;
  }
  LangSheet sheet;
  std::string what = "sheet " + std::string(origin);
  jsonfields::ReadString(doc, "SheetName", sheet.SheetName, what);
  jsonfields::ReadString(doc, "WorksheetName", sheet.WorksheetName, what);
  auto rows = doc.find("dataArray");
  if (rows == doc.end() || !rows->is_array()) return sheet;  // an absent array is an empty one
  for (const auto& r : *rows) {
    if (!r.is_object()) continue;
    LangCommonData row;
    jsonfields::ReadString(r, "key", row.key, what);
    if (row.key.empty()) continue;
    for (size_t c = 0; c < LangCommonData::kColumns.size(); ++c) {
      jsonfields::ReadString(r, LangCommonData::kColumns[c], row.texts[c], what);
    }
    sheet.dataArray.push_back(std::move(row));
  }
  return sheet;
}

// A missing or unreadable sheet is logged and adds nothing; the rows of the other sheet stay
// usable.
void LocalizingStringManager::AddSheet(const char* resource, int column) {
  auto text = BuiltInResources::Text(resource);
  if (!text) {
    engine::Log::Error(std::string("[Localization] built-in sheet ") + resource + " is missing");
    return;
  }
  auto sheet = ParseSheet(*text, resource);
  if (!sheet) return;
  std::string gaps;
  size_t gapCount = 0;
  for (auto& row : sheet->dataArray) {
    std::string& cell = row.texts[static_cast<size_t>(column)];
    // Column 0 is English itself and has nothing to fall back on. When the English cell is empty
    // too, the empty text is stored, so the key still counts as present.
    if (cell.empty() && column != 0 && !row.texts[0].empty()) {
      englishFallbacks.push_back(row.key);
      // Every gap is counted, but only the first eight keys are named: with 10 gaps the log shows
      // eight keys and then "...".
      if (gapCount++ < 8) gaps += (gaps.empty() ? "" : ", ") + row.key;
      cell = row.texts[0];
    }
    // Assignment replaces a text from an earlier sheet, so the order of the AddSheet calls decides
    // which one wins.
    dicStringByKey[row.key] = std::move(cell);
  }
  if (gapCount > 0) {
    engine::Log::Warning(std::string("[Localization] ") + resource + ": " + std::to_string(gapCount) +
                         " rows have no '" + LangCommonData::kColumns[static_cast<size_t>(column)] +
                         "' text and show English (" + gaps + (gapCount > 8 ? ", ..." : "") + ")");
  }
}

void LocalizingStringManager::Awake() {
  MonoSingleton<LocalizingStringManager>::Awake();
  int stored = engine::ObscuredPrefs::GetInt("TestLanguage", static_cast<int>(engine::SystemLanguage::Unknown));
  // Writes the value back so that the entry exists from the first start on, holding Unknown until
  // a language is set.
  engine::ObscuredPrefs::SetInt("TestLanguage", stored);
  testLanguage = stored == static_cast<int>(engine::SystemLanguage::Unknown)
                     ? engine::SystemLanguage::Korean
                     : static_cast<engine::SystemLanguage>(stored);
  Reload();
}

// The initialiser runs once, so the reset hook is registered a single time however often OnReload
// is called.
engine::Event<>& LocalizingStringManager::OnReload() {
  static engine::Event<> e = [] {
    engine::Engine::AddResetHook([] { OnReload().Clear(); });
    return engine::Event<>();
  }();
  return e;
}

void LocalizingStringManager::Reload() {
  dicStringByKey.clear();
  englishFallbacks.clear();
  // Forgetting the reported keys lets a key that is still missing be logged again after each
  // reload.
  reportedMissing.clear();
  int column = ColumnOf(engine::Device::Language());
  AddSheet(kCommonSheet, column);
  AddSheet(kEditionSheet, column);
  // Must come after both sheets, since listeners look up their texts during this call.
  OnReload().Invoke();
}

std::string LocalizingStringManager::GetLangValue(const std::string& key, LocalizingConvertType convertType) const {
  if (convertType == LocalizingConvertType::SeasonEvent) return SeasonEventData::GetConvertedLocalizingString(key);
  auto it = dicStringByKey.find(key);
  if (it != dicStringByKey.end()) return it->second;
  // Rows without a key are never stored, so an empty key always arrives here and gives an empty
  // text without a log line.
  if (key.empty()) return std::string();
  // insert reports true only for a key not yet in the set, which limits the log to one line per
  // key between reloads.
  if (reportedMissing.insert(key).second)
    engine::Log::Error("[Localization] no text for the key '" + key + "' in either sheet; the key is shown");
  return key;
}

std::string LocalizingStringManager::Lang(const std::string& key) {
  auto* m = Instance();
  return m ? m->GetLangValue(key) : std::string();
}

void LocalizingStringManager::SetFont(engine::Text& text) const {
  using L = engine::SystemLanguage;
  const std::string* font = nullptr;
  switch (engine::Device::Language()) {
    case L::Japanese:
    case L::Chinese:
    case L::ChineseSimplified:
    case L::ChineseTraditional: font = &FontJapanese; break;
    case L::Korean: font = &FontKorean; break;
    default: break;
  }
  if (font && !font->empty()) text.SetFont(*font);
}

void LocalizingStringManager::SetLangValue(engine::Text& text, const std::string& key,
                                           LocalizingConvertType convertType) const {
  SetFont(text);
  text.SetText(GetLangValue(key, convertType));
}

// Does not call Reload, so the texts already loaded stay as they are.
void LocalizingStringManager::SetTestLanguage(engine::SystemLanguage language) {
  testLanguage = language;
  engine::ObscuredPrefs::SetInt("TestLanguage", static_cast<int>(language));
}

}  // namespace oak
