#pragma once
// The game-table cache: one enciphered file per table in the data folder's "table" folder, and
// the built-in copies ("Table/" resources, enciphered the same way) used when a cache file is
// missing or bad. The level and board tables' built-in copy is the level files (assets/levels/),
// read at every load: a table downloaded from the server still wins over them.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "online/res_packet_check_table_version.h"

namespace oak {

class LocalDataManager {
 public:
  static constexpr const char* kTableFolder = "table";
  static constexpr const char* FILE_NAME_TABLE_VERSION = "TableVersion.txt";
  static constexpr const char* FILE_NAME_TABLE_OPTION = "Option.txt";
  static constexpr const char* FILE_NAME_TABLE_LEVEL_DATA = "LevelData.txt";
  static constexpr const char* FILE_NAME_TABLE_MAP_DATA = "MapData.txt";
  static constexpr const char* FILE_NAME_TABLE_EPISODE_DATA = "EpisodeData.txt";
  static constexpr const char* FILE_NAME_TABLE_EVENT_EPISODE_DATA = "EventEpisodeData.txt";
  static constexpr const char* FILE_NAME_TABLE_DIALOG_DATA = "DialogData.txt";
  static constexpr const char* FILE_NAME_TABLE_DYNAMIC_SUC_DATA_V2 = "DynamicSucDataV2.txt";
  static constexpr const char* FILE_NAME_TABLE_DYNAMIC_TRY_DATA_V2 = "DynamicTryDataV2.txt";

  // The stored version reply; the built-in copy when there is no cache file or it does not hold
  // a reply (set aside, logged); none when neither gives one.
  static std::optional<ResPacketCheckTableVersion> GetTableVersion();
  // Stores the reply with originalJson emptied, when it has a non-empty version list.
  static void SaveTableVersion(ResPacketCheckTableVersion res);

  // The deciphered text of a table file; "" when there is none. A cache file that cannot be
  // read or deciphered is set aside (renamed "<name>.corrupt") with a log line; then, unless
  // `onlyPersistentPath`, the built-in copy is used.
  static std::string GetFileContents(const std::string& fileName, bool onlyPersistentPath);
  // The table file read as a JSON array: the cache file, else (missing, undecipherable or not a
  // JSON array: set aside, logged) the built-in copy; none when neither gives an array.
  static std::optional<nlohmann::json> GetTableArray(const std::string& fileName);

  // Enciphers and writes a table file atomically into the "table" folder (made when missing);
  // nothing for empty data or name. A failure is logged; the table stays applied in memory.
  // `isResourcesFolder` is for the editor's built-in copies, which this build does not write.
  static bool SaveFile(bool isResourcesFolder, const std::string& fileName, const std::string& jsonData);

  // Whether the cache file of one of the eight tables exists; false for any other name.
  static bool ExistLocalTableFile(std::string_view tableName);
  // The cache file name of a table ("option" -> "Option.txt"), or "" for another name.
  static std::string FileNameOfTable(std::string_view tableName);
  // The name without its last four characters; "" for a name shorter than 5.
  static std::string RemoveFileNameExtension(std::string_view fileName);

  // Full path of a cache file.
  static std::string CachePath(std::string_view fileName);

 private:
  static void SetAside(const std::string& path, std::string_view why);
  static std::optional<std::string> DecipheredBuiltIn(const std::string& fileName);
};

}  // namespace oak
