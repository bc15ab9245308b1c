/*
 * Reads the JSON sound list into two lookup tables, clip to group and connection to clips. Load
 * handles the file and passes its text to Parse, which fills the tables. Both clear the tables
 * first, so no entry of an earlier list survives, whatever the result.
 */
#include "engine/audio/sound_list.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace engine {

bool SoundList::Parse(const std::string& text, const std::string& what) {
  groupOf.clear();
  connections.clear();
  // The false argument turns exceptions off; bad text comes back as a discarded value, tested
  // next.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("[Sound] " + what + " is not a JSON object; no sound groups or connections");
    return false;
  }
  int skipped = 0;
  if (auto g = doc.find("groups"); g != doc.end()) {
    if (!g->is_object()) {
      ++skipped;
    } else {
      for (auto& [group, clips] : g->items()) {
        if (!clips.is_array()) {
          ++skipped;
          continue;
        }
        for (auto& c : clips) {
          if (!c.is_string() || c.get_ref<const std::string&>().empty()) {
            ++skipped;
            continue;
          }
          const std::string& clip = c.get_ref<const std::string&>();
          // emplace leaves an existing entry alone. nlohmann::json walks object keys in sorted
          // order, so a clip listed under both "b" and "a" stays in "a", wherever they stand in
          // the file.
          if (!groupOf.emplace(clip, group).second) {
            Log::Warning("[Sound] clip '" + clip + "' is in two groups; kept in '" + groupOf[clip] + "'");
          }
        }
      }
    }
  }
  if (auto cn = doc.find("connections"); cn != doc.end()) {
    if (!cn->is_object()) {
      ++skipped;
    } else {
      for (auto& [name, value] : cn->items()) {
        std::vector<std::string> clips;
        if (value.is_string()) {
          clips.push_back(value.get<std::string>());
        } else if (value.is_array()) {
          for (auto& c : value) {
            if (c.is_string())
              clips.push_back(c.get<std::string>());
            else
              ++skipped;
          }
        } else {
          ++skipped;
          continue;
        }
        // An empty array still makes an entry with no clips, which differs from a name that is not
        // listed at all.
        connections[name] = std::move(clips);
      }
    }
  }
  if (skipped) Log::Warning("[Sound] " + what + ": " + std::to_string(skipped) + " malformed entries skipped");
  return true;
}

bool SoundList::Load(const std::string& path) {
  groupOf.clear();
  connections.clear();
  std::error_code ec;
  // The error_code form does not throw; a path that cannot be examined is treated like a missing
  // file.
  if (!std::filesystem::is_regular_file(path, ec)) return true;
  auto text = Files::ReadText(path);
  if (!text) {
    Log::Error("[Sound] cannot read " + path);
    return false;
  }
  return Parse(*text, path);
}

}  // namespace engine
