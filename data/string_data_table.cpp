/*
 * Turns an XML string table into a map from index to text, keeping one language per read. Load
 * fetches a built-in text and hands it to LoadXML, which walks the rows and fills m_Table;
 * LookupData copies single records out. Neither read clears m_Table, so a second one adds to the
 * first and stops at an index that is already present.
 */
#include "data/string_data_table.h"

#include "data/built_in_resources.h"
#include "engine/core/log.h"
#include "shell/xml_parser.h"

namespace oak {

namespace {
const char* CodeName(StringDataTable::LanguageCode lang) {
  switch (lang) {
    case StringDataTable::LanguageCode::kr: return "kr";
    case StringDataTable::LanguageCode::jp: return "jp";
    case StringDataTable::LanguageCode::ch: return "ch";
    case StringDataTable::LanguageCode::de: return "de";
    case StringDataTable::LanguageCode::fr: return "fr";
    case StringDataTable::LanguageCode::ru: return "ru";
    default: return "en";
  }
}
}  // namespace

bool StringDataTable::Load(std::string_view strFileName, LanguageCode lang) {
  return LoadXML(BuiltInResources::Text(strFileName).value_or(std::string()), lang);
}

bool StringDataTable::LoadXML(std::string_view text, LanguageCode lang) {
  if (text.empty()) return false;
  auto root = XMLParser::Parse(text);
  auto rows = root ? root->GetNodeList("table>0>StrIndex") : nullptr;
  // Text that does not parse or has no StrIndex rows still returns true, with nothing added.
  if (!rows) return true;
  const std::string langPath = std::string(CodeName(lang)) + ">0>_text";
  for (size_t i = 0; i < rows->Count(); ++i) {
    auto row = rows->At(i);
    if (!row) continue;
    StringData d;
    d.m_strIndex = row->GetValue("Index>0>_text").value_or("");
    d.m_strData = row->GetValue(langPath).value_or("");
    // emplace leaves an existing entry alone, so the first text wins.
    if (!m_Table.emplace(d.m_strIndex, d).second) {
      engine::Log::Error("[Localization] string table lists \"" + d.m_strIndex + "\" twice; reading stopped there");
      return false;
    }
  }
  return true;
}

bool StringDataTable::LookupData(const std::string& strIndex, StringData& rData) const {
  auto it = m_Table.find(strIndex);
  if (it == m_Table.end()) return false;
  rData = it->second;
  return true;
}

}  // namespace oak
