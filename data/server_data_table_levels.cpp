// The level and board tables: read into records and handed to the level model.
#include "data/json_fields.h"
#include "data/local_data_manager.h"
#include "data/map_data.h"
#include "data/server_data_table.h"
#include "engine/core/log.h"

namespace oak {

// Server arrays and the local copy both come through here. The records go to MapData first, and
// fileSave decides whether they are written to disk as well.
void ServerDataTable::LoadTableSpecGameLevelData(const nlohmann::json& array, bool fileSave) {
  if (!array.is_array() || array.empty()) return;
  auto records = jsonfields::ReadRecords<PacketGameLevelData>(array, "game");
  // Tested again after reading, so that an empty list neither reaches the level model nor replaces
  // the saved table.
  if (records.empty()) return;
  MapData::ReceiveServerGameData(records);
  if (fileSave)
    LocalDataManager::SaveFile(false, LocalDataManager::FILE_NAME_TABLE_LEVEL_DATA, jsonfields::WriteRecords(records));
}

void ServerDataTable::LoadTableSpecGameMapData(const nlohmann::json& array, bool fileSave) {
  if (!array.is_array() || array.empty()) return;
  auto records = jsonfields::ReadRecords<PacketGameMapData>(array, "game_map");
  if (records.empty()) return;
  MapData::ReceiveServerMapData(records);
  if (fileSave)
    LocalDataManager::SaveFile(false, LocalDataManager::FILE_NAME_TABLE_MAP_DATA, jsonfields::WriteRecords(records));
}

// Passes false for fileSave because the array has just come from that same table; saving it would
// write the data back to its own source. Without a stored table nothing is loaded.
void ServerDataTable::LoadGameLevelDataFromLocalFile() {
  auto a = LocalDataManager::GetTableArray(LocalDataManager::FILE_NAME_TABLE_LEVEL_DATA);
  if (a) LoadTableSpecGameLevelData(*a, false);
}

void ServerDataTable::LoadGameMapDataFromLocalFile() {
  auto a = LocalDataManager::GetTableArray(LocalDataManager::FILE_NAME_TABLE_MAP_DATA);
  if (a) LoadTableSpecGameMapData(*a, false);
}

}  // namespace oak
