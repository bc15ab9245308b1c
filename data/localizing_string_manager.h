#pragma once
// Texts by key in the device language, from the two built-in sheets "Table/LangCommon" and
// "Table/LangOakenfield" (the second overrides the first). Keys are compared exactly. A row with
// no text in the device language shows its English text, and a key in neither sheet shows the key
// itself: a player never sees a blank, and the log names each gap once.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/event.h"
#include "engine/platform/device.h"
#include "engine/ui/text.h"
#include "shell/mono_singleton.h"

namespace oak {

enum class LocalizingConvertType : int { None = 0, SeasonEvent = 1 };

// One row of a sheet: the key and a text per language, in this order.
struct LangCommonData {
  static constexpr std::array<const char*, 20> kColumns = {"en", "kr", "jp", "fr", "it", "de", "es", "ru", "id", "pt",
                                                           "ar", "cn", "tw", "th", "fi", "nl", "tr", "vi", "uk", "pl"};
  std::string key;
  std::array<std::string, 20> texts;
};
using LangOakenfieldData = LangCommonData;

struct LangSheet {
  std::string SheetName;
  std::string WorksheetName;
  std::vector<LangCommonData> dataArray;
};

class LocalizingStringManager : public MonoSingleton<LocalizingStringManager> {
 public:
  static constexpr const char* kCommonSheet = "Table/LangCommon";
  static constexpr const char* kEditionSheet = "Table/LangOakenfield";

  // The column index (into LangCommonData::kColumns) of a device language; 0 (en) for any
  // language without one.
  static int ColumnOf(engine::SystemLanguage language);
  // Reads a sheet's JSON text; none (logged) when it is not a sheet. Rows without a key are
  // skipped.
  static std::optional<LangSheet> ParseSheet(std::string_view text, std::string_view origin);

  void Awake() override;
  // Reads the sheets again in the device language (after the player changed it), then tells
  // OnReload's listeners (the keyed texts).
  void Reload();
  static engine::Event<>& OnReload();

  std::string GetLangValue(const std::string& key,
                           LocalizingConvertType convertType = LocalizingConvertType::None) const;
  // The manager's text for a key, "" when there is no running engine.
  static std::string Lang(const std::string& key);
  // The device language's font on a text: Japanese and the Chinese languages take FontJapanese,
  // Korean FontKorean, when that font is assigned; other languages keep the text's font.
  void SetFont(engine::Text& text) const;
  // SetFont, then the text of the key (also when it is empty).
  void SetLangValue(engine::Text& text, const std::string& key,
                    LocalizingConvertType convertType = LocalizingConvertType::None) const;

  // Font names the renderer knows; empty: not assigned.
  std::string FontDefault;
  std::string FontJapanese;
  std::string FontKorean;

  engine::SystemLanguage TestLanguage() const { return testLanguage; }
  void SetTestLanguage(engine::SystemLanguage language);

  bool HasKey(const std::string& key) const { return dicStringByKey.count(key) != 0; }
  // Keys whose device-language cell was empty and that show English instead.
  const std::vector<std::string>& EnglishFallbacks() const { return englishFallbacks; }
  size_t size() const { return dicStringByKey.size(); }

 private:
  void AddSheet(const char* resource, int column);
  std::unordered_map<std::string, std::string> dicStringByKey;
  std::vector<std::string> englishFallbacks;
  mutable std::unordered_set<std::string> reportedMissing;
  engine::SystemLanguage testLanguage = engine::SystemLanguage::Korean;
};

}  // namespace oak
