#pragma once
// One city or event episode: its English texts and names, and title, city and description per
// language.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace oak {

struct PacketDataSpecEpisode {
  int episode = 0;
  std::string title, city, description, client_name, client_1, client_2;
  int sound_id = 0;
  int episode_bundle_id = 0;
  std::string title_ko, title_ja, title_de, title_es, title_it, title_pt, title_fr;
  std::string city_ko, city_ja, city_de, city_es, city_it, city_pt, city_fr;
  std::string desc_ko, desc_ja, desc_de, desc_es, desc_it, desc_pt, desc_fr;

  // In the device language (English for any language without a column).
  std::string GetLocalizedTitle() const;
  std::string GetLocalizedCity() const;
  // With the character and client placeholders and "{CITY}" filled in.
  std::string GetLocalizedDesc() const;

  // The character-name and client placeholders of episode and dialog texts.
  std::string ReplaceNamePlaceholders(std::string text) const;

  bool operator==(const PacketDataSpecEpisode&) const = default;
};

bool FromJson(const nlohmann::json& j, PacketDataSpecEpisode& out);
nlohmann::ordered_json ToJson(const PacketDataSpecEpisode& r);

// Every occurrence of `from` replaced by `to`, left to right, never rescanning inserted text.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);

}  // namespace oak
