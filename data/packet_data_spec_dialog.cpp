/*
 * Converts dialog lines between JSON and PacketDataSpecDialog and picks the text to show. Fields
 * is the one list of keys and members; FromJson and ToJson both walk it with their own callback,
 * so reading and writing stay in step. GetLocalizedText chooses a language column, then has the
 * episode record fill the name placeholders.
 */
#include "data/packet_data_spec_dialog.h"

#include "data/json_fields.h"
#include "data/packet_data_spec_episode.h"
#include "data/server_data_table.h"
#include "engine/platform/device.h"

namespace oak {

namespace {

// R is deduced as const for writing and as mutable for reading, so one list serves both. A new
// member needs one line here, and its place sets its place in the written JSON.
template <class R>
void Fields(R& r, auto&& f) {
  f("id", r.id);
  f("episode", r.episode);
  f("object_idx", r.object_idx);
  f("sequence", r.sequence);
  f("talker", r.talker);
  f("expression", r.expression);
  f("position", r.position);
  f("sound", r.sound);
  f("ko", r.ko);
  f("en", r.en);
  f("ja", r.ja);
  f("de", r.de);
  f("es", r.es);
  f("it", r.it);
  f("pt", r.pt);
  f("fr", r.fr);
}

}  // namespace

bool FromJson(const nlohmann::json& j, PacketDataSpecDialog& out) {
  if (!j.is_object()) return false;
  Fields(out, [&](const char* key, auto& field) {
    // The member's type picks the reader at compile time: whatever is not an int goes to
    // ReadString.
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int>) {
      jsonfields::ReadInt(j, key, field, "dialog");
    } else {
      jsonfields::ReadString(j, key, field, "dialog");
    }
  });
  return true;
}

nlohmann::ordered_json ToJson(const PacketDataSpecDialog& r) {
  nlohmann::ordered_json j;
  // ordered_json keeps insertion order, so the keys come out as Fields lists them, starting with
  // id.
  Fields(r, [&](const char* key, const auto& field) { j[key] = field; });
  return j;
}

std::string PacketDataSpecDialog::GetLocalizedText(int episodeNo) const {
  using engine::SystemLanguage;
  // English is the start value and stays for a language without a case below. An empty translation
  // is used as it is.
  const std::string* text = &en;
  switch (engine::Device::Language()) {
    case SystemLanguage::French: text = &fr; break;
    case SystemLanguage::German: text = &de; break;
    case SystemLanguage::Italian: text = &it; break;
    case SystemLanguage::Japanese: text = &ja; break;
    case SystemLanguage::Korean: text = &ko; break;
    case SystemLanguage::Portuguese: text = &pt; break;
    case SystemLanguage::Spanish: text = &es; break;
    default: break;
  }
  // A dialog of an episode missing from the table still gets the character names; the client
  // placeholders then become empty.
  const PacketDataSpecEpisode* ep =
      ServerDataTable::Instance() ? ServerDataTable::Instance()->GetEpisode(episodeNo) : nullptr;
  PacketDataSpecEpisode none;
  return (ep ? *ep : none).ReplaceNamePlaceholders(*text);
}

}  // namespace oak
