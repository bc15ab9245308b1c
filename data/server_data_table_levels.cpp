// The level and board tables: read into records and handed to the level model.
#include "data/local_data_manager.h"
#include "data/map_data.h"
#include "data/server_data_table.h"
#include "engine/core/log.h"

namespace oak {

namespace {

template <class R>
std::vector<R> ReadLevelRecords(const nlohmann::json& array, const char* what) {
  std::vector<R> out;
  out.reserve(array.size());
  for (const auto& e : array) {
    R r;
    if (FromJson(e, r)) {
      out.push_back(std::move(r));
    } else {
      engine::Log::Warning(std::string("[Server table] ") + what + ": a record that is not an object was skipped");
    }
  }
  return out;
}

template <class R>
std::string WriteLevelRecords(const std::vector<R>& records) {
  nlohmann::json a = nlohmann::json::array();
  for (const auto& r : records) a.push_back(ToJson(r));
  return a.dump();
}

}  // namespace

void ServerDataTable::LoadTableSpecGameLevelData(const nlohmann::json& array, bool fileSave) {
  if (!array.is_array() || array.empty()) return;
  auto records = ReadLevelRecords<PacketGameLevelData>(array, "game");
  if (records.empty()) return;
  MapData::ReceiveServerGameData(records);
  if (fileSave) LocalDataManager::SaveFile(false, LocalDataManager::FILE_NAME_TABLE_LEVEL_DATA, WriteLevelRecords(records));
}

void ServerDataTable::LoadTableSpecGameMapData(const nlohmann::json& array, bool fileSave) {
  if (!array.is_array() || array.empty()) return;
  auto records = ReadLevelRecords<PacketGameMapData>(array, "game_map");
  if (records.empty()) return;
  MapData::ReceiveServerMapData(records);
  if (fileSave) LocalDataManager::SaveFile(false, LocalDataManager::FILE_NAME_TABLE_MAP_DATA, WriteLevelRecords(records));
}

void ServerDataTable::LoadGameLevelDataFromLocalFile() {
  auto a = LocalDataManager::GetTableArray(LocalDataManager::FILE_NAME_TABLE_LEVEL_DATA);
  if (a) LoadTableSpecGameLevelData(*a, false);
}

void ServerDataTable::LoadGameMapDataFromLocalFile() {
  auto a = LocalDataManager::GetTableArray(LocalDataManager::FILE_NAME_TABLE_MAP_DATA);
  if (a) LoadTableSpecGameMapData(*a, false);
}

}  // namespace oak
