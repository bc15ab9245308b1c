#include "data/local_data_manager.h"

#include <array>
#include <utility>

#include "data/built_in_resources.h"
#include "data/data_encryption.h"
#include "data/json_fields.h"
#include "data/level_file.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

namespace oak {

namespace {

constexpr std::array<std::pair<const char*, const char*>, 8> kTableFiles = {{
    {"option", LocalDataManager::FILE_NAME_TABLE_OPTION},
    {"game", LocalDataManager::FILE_NAME_TABLE_LEVEL_DATA},
    {"game_map", LocalDataManager::FILE_NAME_TABLE_MAP_DATA},
    {"episode", LocalDataManager::FILE_NAME_TABLE_EPISODE_DATA},
    {"event_episode", LocalDataManager::FILE_NAME_TABLE_EVENT_EPISODE_DATA},
    {"dialog", LocalDataManager::FILE_NAME_TABLE_DIALOG_DATA},
    {"dynamic_suc", LocalDataManager::FILE_NAME_TABLE_DYNAMIC_SUC_DATA_V2},
    {"dynamic_try", LocalDataManager::FILE_NAME_TABLE_DYNAMIC_TRY_DATA_V2},
}};

std::string TableFolder() { return engine::DataFolder::PathOf(LocalDataManager::kTableFolder); }

// Base64 holds no blanks: a line end left by an editor or a copy tool is not part of the text.
std::string_view WithoutTrailingBlanks(std::string_view t) {
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ')) t.remove_suffix(1);
  return t;
}

bool IsLevelTable(std::string_view fileName) {
  return fileName == LocalDataManager::FILE_NAME_TABLE_LEVEL_DATA ||
         fileName == LocalDataManager::FILE_NAME_TABLE_MAP_DATA;
}

// The level and board tables have no enciphered copy: the level files are their built-in copy,
// read at every load, so the level the editor saved is the one played at the next start.
std::optional<nlohmann::json> LevelFilesAsTable(std::string_view fileName) {
  const bool levels = fileName == LocalDataManager::FILE_NAME_TABLE_LEVEL_DATA;
  nlohmann::json table = nlohmann::json::array();
  for (const LevelFile& f : LoadAllBuiltInLevels()) {
    if (levels) {
      table.push_back(ToJson(f.level));
    } else {
      for (const auto& b : f.boards) table.push_back(ToJson(b));
    }
  }
  if (table.empty()) {
    engine::Log::Warning("[Table] no built-in level files in " + BuiltInLevelDir().string());
    return std::nullopt;
  }
  return table;
}

}  // namespace

std::string LocalDataManager::CachePath(std::string_view fileName) {
  return engine::Files::Join(TableFolder(), fileName);
}

std::string LocalDataManager::RemoveFileNameExtension(std::string_view fileName) {
  if (fileName.size() < 5) return {};
  return std::string(fileName.substr(0, fileName.size() - 4));
}

std::string LocalDataManager::FileNameOfTable(std::string_view tableName) {
  for (const auto& [name, file] : kTableFiles) {
    if (tableName == name) return file;
  }
  return {};
}

bool LocalDataManager::ExistLocalTableFile(std::string_view tableName) {
  std::string file = FileNameOfTable(tableName);
  if (file.empty() || !engine::Files::IsFile(CachePath(file))) return false;
  // A file that gives no table (empty, unreadable, not deciphered) is set aside by the read and
  // counts as missing, so the table is fetched again instead of trusted for good.
  return !GetFileContents(file, true).empty();
}

void LocalDataManager::SetAside(const std::string& path, std::string_view why) {
  engine::Log::Warning("[Table] cache file " + path + " " + std::string(why) + "; set aside, using the built-in copy");
  if (!engine::Files::Rename(path, path + ".corrupt")) engine::Files::Delete(path);
}

std::optional<std::string> LocalDataManager::DecipheredBuiltIn(const std::string& fileName) {
  if (IsLevelTable(fileName)) {
    auto table = LevelFilesAsTable(fileName);
    if (!table) return std::nullopt;
    return table->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  std::string resource = "Table/" + RemoveFileNameExtension(fileName);
  auto text = BuiltInResources::Text(resource);
  if (!text) {
    engine::Log::Warning("[Table] no built-in copy " + resource);
    return std::nullopt;
  }
  auto plain = DataEncryption::DecryptString(WithoutTrailingBlanks(*text));
  if (!plain) {
    // Most often a build whose key differs from the one the copies were made with.
    engine::Log::Error("[Table] built-in copy " + resource + " could not be deciphered with this build's key");
    return std::nullopt;
  }
  return plain;
}

std::string LocalDataManager::GetFileContents(const std::string& fileName, bool onlyPersistentPath) {
  const std::string path = CachePath(fileName);
  if (engine::Files::IsFile(path)) {
    auto text = engine::Files::ReadText(path);
    if (!text) {
      SetAside(path, "could not be read");
    } else {
      auto plain = DataEncryption::DecryptString(WithoutTrailingBlanks(*text));
      if (!plain) {
        SetAside(path, "could not be deciphered");
      } else if (plain->empty()) {
        // No table is ever saved empty: a torn copy or a full disk left this.
        SetAside(path, "is empty");
      } else {
        return std::move(*plain);
      }
    }
  }
  if (onlyPersistentPath) return {};
  return DecipheredBuiltIn(fileName).value_or(std::string());
}

std::optional<nlohmann::json> LocalDataManager::GetTableArray(const std::string& fileName) {
  const std::string path = CachePath(fileName);
  std::string text = GetFileContents(fileName, true);
  if (!text.empty()) {
    auto doc = jsonfields::Parse(text);
    if (!doc.is_discarded() && doc.is_array()) return doc;
    SetAside(path, "does not hold a table");
  }
  if (IsLevelTable(fileName)) return LevelFilesAsTable(fileName);
  auto builtIn = DecipheredBuiltIn(fileName);
  if (!builtIn || builtIn->empty()) return std::nullopt;
  auto doc = jsonfields::Parse(*builtIn);
  if (doc.is_discarded() || !doc.is_array()) {
    engine::Log::Error("[Table] built-in copy of " + fileName + " does not hold a table");
    return std::nullopt;
  }
  return doc;
}

bool LocalDataManager::SaveFile(bool isResourcesFolder, const std::string& fileName, const std::string& jsonData) {
  if (jsonData.empty() || fileName.empty()) return false;
  if (isResourcesFolder) {
    engine::Log::Warning("[Table] built-in copies are made by scripts/build-tables; writing the cache instead");
  }
  if (!engine::Files::CreateDir(TableFolder())) {
    engine::Log::Warning("[Table] cache folder could not be made; " + fileName + " not saved");
    return false;
  }
  // An atomic replace: a crash mid-write leaves the old table, never a torn or missing file.
  if (!engine::Files::WriteText(CachePath(fileName), DataEncryption::EncryptString(jsonData))) {
    engine::Log::Warning("[Table] " + fileName + " could not be saved; the table stays applied for this run");
    return false;
  }
  return true;
}

std::optional<ResPacketCheckTableVersion> LocalDataManager::GetTableVersion() {
  // As for the tables, the JSON is the real check of a cache file: garbage that passed the
  // padding check is set aside and the built-in versions are used.
  std::string text = GetFileContents(FILE_NAME_TABLE_VERSION, true);
  if (!text.empty()) {
    if (auto res = ResPacketCheckTableVersion::FromText(text)) return res;
    SetAside(CachePath(FILE_NAME_TABLE_VERSION), "does not hold table versions");
  }
  auto builtIn = DecipheredBuiltIn(FILE_NAME_TABLE_VERSION);
  if (!builtIn || builtIn->empty()) return std::nullopt;
  auto res = ResPacketCheckTableVersion::FromText(*builtIn);
  if (!res) engine::Log::Error("[Table] built-in copy of the table versions could not be read");
  return res;
}

void LocalDataManager::SaveTableVersion(ResPacketCheckTableVersion res) {
  if (!res.data || !res.data->spec_data_version || res.data->spec_data_version->empty()) return;
  res.originalJson.clear();
  SaveFile(false, FILE_NAME_TABLE_VERSION, res.ToJsonText());
}

}  // namespace oak
