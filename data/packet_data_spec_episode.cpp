/*
 * Converts episode records between JSON and PacketDataSpecEpisode and gives their title, city and
 * description in the device language. Fields drives both JSON directions. The localized getters
 * share LanguageColumn, whose number indexes an array of column pointers, so each array must keep
 * the same language order. Descriptions, and dialog lines from the dialog record, pass through
 * ReplaceNamePlaceholders, which is built on ReplaceAll.
 */
#include "data/packet_data_spec_episode.h"

#include "data/json_fields.h"
#include "data/localizing_string_manager.h"
#include "engine/platform/device.h"

namespace oak {

namespace {

using engine::SystemLanguage;

// The seven translated columns, in the order the record lists them; -1 is English.
int LanguageColumn() {
  // The language is asked for on every call and not kept, so a changed device language shows at
  // the next lookup.
  switch (engine::Device::Language()) {
    case SystemLanguage::Korean: return 0;
    case SystemLanguage::Japanese: return 1;
    case SystemLanguage::German: return 2;
    case SystemLanguage::Spanish: return 3;
    case SystemLanguage::Italian: return 4;
    case SystemLanguage::Portuguese: return 5;
    case SystemLanguage::French: return 6;
    default: return -1;
  }
}

// Calls f with each key and member. FromJson and ToJson both depend on this list, so a member left
// out here is neither read nor written.
template <class R>
void Fields(R& r, auto&& f) {
  f("episode", r.episode);
  f("title", r.title);
  f("city", r.city);
  f("description", r.description);
  f("client_name", r.client_name);
  f("client_1", r.client_1);
  f("client_2", r.client_2);
  f("sound_id", r.sound_id);
  f("episode_bundle_id", r.episode_bundle_id);
  f("title_ko", r.title_ko);
  f("title_ja", r.title_ja);
  f("title_de", r.title_de);
  f("title_es", r.title_es);
  f("title_it", r.title_it);
  f("title_pt", r.title_pt);
  f("title_fr", r.title_fr);
  f("city_ko", r.city_ko);
  f("city_ja", r.city_ja);
  f("city_de", r.city_de);
  f("city_es", r.city_es);
  f("city_it", r.city_it);
  f("city_pt", r.city_pt);
  f("city_fr", r.city_fr);
  f("desc_ko", r.desc_ko);
  f("desc_ja", r.desc_ja);
  f("desc_de", r.desc_de);
  f("desc_es", r.desc_es);
  f("desc_it", r.desc_it);
  f("desc_pt", r.desc_pt);
  f("desc_fr", r.desc_fr);
}

}  // namespace

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // An empty search text matches at every position, so the loop below would never end.
  if (from.empty()) return text;
  size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    // Stepping over the inserted text keeps it from being searched again: replacing "a" by "ab" in
    // "aa" gives "abab" and stops.
    pos += to.size();
  }
  return text;
}

bool FromJson(const nlohmann::json& j, PacketDataSpecEpisode& out) {
  if (!j.is_object()) return false;
  Fields(out, [&](const char* key, auto& field) {
    // Only int members take the integer reader; a member of another type would be handed to
    // ReadString.
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int>) {
      jsonfields::ReadInt(j, key, field, "episode");
    } else {
      jsonfields::ReadString(j, key, field, "episode");
    }
  });
  return true;
}

nlohmann::ordered_json ToJson(const PacketDataSpecEpisode& r) {
  nlohmann::ordered_json j;
  Fields(r, [&](const char* key, const auto& field) { j[key] = field; });
  return j;
}

std::string PacketDataSpecEpisode::GetLocalizedTitle() const {
  // The order must match LanguageColumn: German gives 2, which is title_de here. English gives -1
  // and must be caught before the array is indexed.
  const std::string* cols[] = {&title_ko, &title_ja, &title_de, &title_es, &title_it, &title_pt, &title_fr};
  int c = LanguageColumn();
  return c < 0 ? title : *cols[c];
}

std::string PacketDataSpecEpisode::GetLocalizedCity() const {
  const std::string* cols[] = {&city_ko, &city_ja, &city_de, &city_es, &city_it, &city_pt, &city_fr};
  int c = LanguageColumn();
  return c < 0 ? city : *cols[c];
}

// Works in passes over the whole text, so a later pass also sees what earlier ones inserted. The
// closing brace is part of each search text, so "{CLIENT}" does not match inside "{CLIENT_1}".
std::string PacketDataSpecEpisode::ReplaceNamePlaceholders(std::string text) const {
  // "{MAIN}" first: its replacement never contains the longer placeholders' text.
  text = ReplaceAll(std::move(text), "{MAIN}", LocalizingStringManager::Lang("MAIN_CHAR_COUPLE_NAME"));
  text = ReplaceAll(std::move(text), "{MAIN_1}", LocalizingStringManager::Lang("MAIN_CHAR_NAME_1"));
  text = ReplaceAll(std::move(text), "{MAIN_2}", LocalizingStringManager::Lang("MAIN_CHAR_NAME_2"));
  // The client names have no language columns, so the same names go into the text of every
  // language.
  text = ReplaceAll(std::move(text), "{CLIENT}", client_name);
  text = ReplaceAll(std::move(text), "{CLIENT_1}", client_1);
  text = ReplaceAll(std::move(text), "{CLIENT_2}", client_2);
  return text;
}

std::string PacketDataSpecEpisode::GetLocalizedDesc() const {
  const std::string* cols[] = {&desc_ko, &desc_ja, &desc_de, &desc_es, &desc_it, &desc_pt, &desc_fr};
  int c = LanguageColumn();
  // "{CITY}" is filled last, so a placeholder inside the city name itself would stay as written.
  std::string text = ReplaceNamePlaceholders(c < 0 ? description : *cols[c]);
  return ReplaceAll(std::move(text), "{CITY}", GetLocalizedCity());
}

}  // namespace oak
