#pragma once
// An XML string table: <table><StrIndex><Index>KEY</Index><en>text</en>...</StrIndex></table>,
// read for one language. Kept for older content; the game's texts come from the sheets.
#include <map>
#include <string>
#include <string_view>

namespace oak {

struct StringData {
  std::string m_strData;
  std::string m_strIndex;
};

class StringDataTable {
 public:
  enum class LanguageCode : int { en = 0, kr = 1, jp = 2, ch = 3, de = 4, fr = 5, ru = 6 };

  std::map<std::string, StringData> m_Table;

  // Reads the built-in text resource at the path.
  bool Load(std::string_view strFileName, LanguageCode lang);
  // False for an empty text, and (logged) at an index listed twice; the records read before it
  // stay.
  bool LoadXML(std::string_view text, LanguageCode lang);
  bool LookupData(const std::string& strIndex, StringData& rData) const;
};

}  // namespace oak
