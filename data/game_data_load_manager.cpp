/*
 * Brings the local game tables up to the server's versions through a chain of callbacks: version
 * check, download, storing, A/B group, and then Finish. A step that cannot go on leads to Finish
 * early or passes over the download. checkRunning_ turns away a second chain while one is under
 * way, and IsDone is the signal that waiting code polls. RefreshCheckData runs the same chain
 * inside a task and adds a time limit.
 */
#include "data/game_data_load_manager.h"

#include <algorithm>
#include <sstream>

#include "data/local_data_manager.h"
#include "data/player_data_hooks.h"
#include "data/player_data_manager.h"
#include "data/server_data_table.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "engine/platform/reachability.h"
#include "online/net_request_ab_test.h"
#include "online/net_request_load_game_table.h"
#include "shell/build_info.h"
#include "shell/utils.h"

namespace oak {

namespace {

// IsDone is static and outlives any one manager, so the hook registered here sets it back to false
// on an engine reset.
const bool kResetHook = [] {
  engine::Engine::AddResetHook([] { GameDataLoadManager::IsDone = false; });
  return true;
}();

// Empty pieces are dropped: "a,,b" gives two names and an empty string gives none.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string piece;
  while (std::getline(in, piece, sep)) {
    if (!piece.empty()) out.push_back(piece);
  }
  return out;
}

}  // namespace

int GameDataLoadManager::AppVersionNumber() {
  auto parts = Split(BuildVersion(), '.');
  // Missing parts count as 0 and parts after the third are ignored: "2.13.4" gives 200000 + 1300 +
  // 4 = 201304. Versions compare in the right order only while minor stays below 1000 and patch
  // below 100.
  int v[3] = {0, 0, 0};
  for (size_t i = 0; i < parts.size() && i < 3; ++i) v[i] = std::atoi(parts[i].c_str());
  return v[0] * 100000 + v[1] * 100 + v[2];
}

void GameDataLoadManager::StartLoadData() {
  (void)kResetHook;
  if (!engine::Reachability::IsOnline()) {
    engine::Log::Info("[Server table] network offline");
    IsDone = true;
    return;
  }
  NetworkCheckTableVersion();
}

void GameDataLoadManager::NetworkCheckTableVersion() {
  if (checkRunning_) {
    // One check at a time: a second start waits for the one under way.
    engine::Log::Info("[Server table] a table check is already running");
    return;
  }
  checkRunning_ = true;
  engine::Ref<GameDataLoadManager> self(this);
  bool sent = NetRequestLoadGameTable::RequestCheckTableVersion([self](std::optional<ResPacketCheckTableVersion> res) {
    if (auto* m = self.Get()) m->OnVersionReply(std::move(res));
  });
  if (!sent) {
    // Dropped offline: nothing will answer, so the check ends here.
    checkRunning_ = false;
    IsDone = true;
  }
}

std::string GameDataLoadManager::WantedTables(const ResPacketCheckTableVersion& server,
                                              const std::optional<ResPacketCheckTableVersion>& local) const {
  std::string wanted;
  if (!server.data || !server.data->spec_data_version) return wanted;
  const std::vector<PacketDataTableVersion>* localList =
      local && local->data && local->data->spec_data_version ? &*local->data->spec_data_version : nullptr;
  for (const auto& entry : *server.data->spec_data_version) {
    // With allTableReload set, or without a local list, nothing is skipped and every table the
    // server names is requested.
    if (!allTableReload && localList) {
      auto it = std::find_if(localList->begin(), localList->end(),
                             [&](const PacketDataTableVersion& l) { return l.table_name == entry.table_name; });
      // A table is skipped only if its local version is at least the server's and its file exists.
      // With both at version 7 it is skipped, but if the file is gone it is requested again.
      if (it != localList->end() && it->table_version >= entry.table_version &&
          LocalDataManager::ExistLocalTableFile(entry.table_name)) {
        continue;
      }
    }
    if (!wanted.empty()) wanted += ",";
    wanted += entry.table_name;
  }
  return wanted;
}

void GameDataLoadManager::OnVersionReply(std::optional<ResPacketCheckTableVersion> res) {
  // An error status is no version list, whatever defaults its body gave.
  if (res && res->HttpFailed()) res.reset();
  if (!res) {
    engine::Log::Warning("[Server table] no answer to the version check; using the local tables");
    Finish();
    return;
  }
  auto local = LocalDataManager::GetTableVersion();
  // An empty value stands in for a missing local list, so that ToJsonText below has something to
  // work on.
  if (!local) local = ResPacketCheckTableVersion();
  engine::Prefs::SetInt("LastVer", AppVersionNumber());
  Utils::SetCustomKeyForCrashReport("table version", local->ToJsonText());
  if (!res->data || !res->data->spec_data_version) {
    CheckABTestUser();
    return;
  }
  if (auto* p = PlayerDataManager::Existing()) p->vipSystem.ServerValueVIP = res->data->is_vip == 1;
  std::string wanted = WantedTables(*res, local);
  if (wanted.empty()) {
    CheckABTestUser();
    return;
  }
  // Kept for WaitNetworkLoadSpecCommonTable, which merges these versions once the tables are in.
  // WantedTables had to read the reply before this move.
  tableVersionData = std::move(res);
  engine::Ref<GameDataLoadManager> self(this);
  auto names = Split(wanted, ',');
  bool sent = NetRequestLoadGameTable::Request(
      [self, names](std::optional<ResPacketLoadGameTable> tables) {
        if (auto* m = self.Get()) m->WaitNetworkLoadSpecCommonTable(std::move(tables), names);
      },
      wanted);
  if (!sent) Finish();
}

void GameDataLoadManager::WaitNetworkLoadSpecCommonTable(std::optional<ResPacketLoadGameTable> res,
                                                         std::vector<std::string> wanted) {
  if (res && res->HttpFailed()) res.reset();
  if (!tableVersionData) {
    Finish();
    return;
  }
  Utils::SetCustomKeyForCrashReport("table version", tableVersionData->ToJsonText());
  // The server's versions become the local ones only for the tables that actually arrived; a
  // wanted table missing from the reply (or a failed download) keeps its old local version, so
  // the next check asks for it again.
  auto arrived = [&](const std::string& name) {
    if (!res || !res->data) return false;
    const auto& d = *res->data;
    // An empty array counts as not arrived, so such a table keeps its old version and is asked for
    // again.
    auto has = [](const std::optional<nlohmann::json>& t) { return t && t->is_array() && !t->empty(); };
    if (name == "option") return has(d.option);
    if (name == "game") return has(d.game);
    if (name == "game_map") return has(d.game_map);
    if (name == "episode") return has(d.episode);
    if (name == "event_episode") return has(d.event_episode);
    if (name == "dialog") return has(d.dialog);
    if (name == "dynamic_suc") return has(d.dynamic_suc);
    if (name == "dynamic_try") return has(d.dynamic_try);
    return false;
  };
  auto local = LocalDataManager::GetTableVersion();
  ResPacketCheckTableVersion merged = *tableVersionData;
  std::vector<PacketDataTableVersion> list;
  // Both optionals are read without a test here; this rests on OnVersionReply storing
  // tableVersionData only after it has found them filled.
  for (const auto& entry : *tableVersionData->data->spec_data_version) {
    bool wasWanted = std::find(wanted.begin(), wanted.end(), entry.table_name) != wanted.end();
    // Suppose the server lists game 5 and dialog 3, the local list has 4 and 2, both are wanted
    // and only game arrives: the saved list is game 5, dialog 2. A table that did not arrive and
    // has no local entry is left out, which also makes the next check request it.
    if (!wasWanted || arrived(entry.table_name)) {
      list.push_back(entry);
    } else if (local && local->data && local->data->spec_data_version) {
      for (const auto& l : *local->data->spec_data_version) {
        if (l.table_name == entry.table_name) {
          list.push_back(l);
          break;
        }
      }
    }
  }
  if (!res) engine::Log::Warning("[Server table] the table download failed; the tables stay as they were");
  merged.data->spec_data_version = std::move(list);
  LocalDataManager::SaveTableVersion(merged);
  auto* table = ServerDataTable::Instance();
  if (res && table) table->SetTable(*res);
  auto* p = PlayerDataManager::Existing();
  // A player who had cleared everything stands on the last level. When the limit is now higher,
  // for example level 500 with a limit of 520, they move on to 501 and the flag is dropped.
  if (p && p->AllLevelCleared && p->CurrentLevelNo < ServerDataTable::MAX_LEVEL) {
    p->AllLevelCleared = false;
    p->CurrentLevelNo += 1;
    p->SaveCurrentLevel();
  }
  CheckABTestUser();
}

void GameDataLoadManager::CheckABTestUser() {
  int g = engine::ObscuredPrefs::GetInt(NetRequestABTest::kGroupKey, 0);
  auto* table = ServerDataTable::Instance();
  // The server is asked only while the stored group is still 0. The reply's content is not read
  // here; its arrival, good or bad, just ends the check.
  if (table && table->IsEnableABTest && table->ABTestName == "UI_US" && g == 0) {
    engine::Ref<GameDataLoadManager> self(this);
    bool sent = NetRequestABTest::Request([self](std::optional<ResPacketCheckABTestUser>) {
      if (auto* m = self.Get()) m->Finish();
    });
    // Dropped offline: no answer will come, so the check must not wait for one.
    if (!sent) Finish();
    return;
  }
  // The stored group counts from 1 and ABTestGroup from 0: 2 becomes 1, and every other value
  // becomes 0.
  if (table) table->ABTestGroup = g == 2 ? 1 : 0;
  Finish();
}

// Clearing checkRunning_ lets a new check start, and setting IsDone ends the wait in
// RefreshCheckData.
void GameDataLoadManager::Finish() {
  checkRunning_ = false;
  IsDone = true;
}

engine::Task<> GameDataLoadManager::RefreshCheckData() {
  // The task may outlive the manager (it need not be its owner): read it again after each wait.
  const engine::Ref<GameDataLoadManager> self(this);
  // Must come before the check starts: if the request is not sent, IsDone is set during the call,
  // and clearing it afterwards would leave the loop waiting for the full timeout.
  IsDone = false;
  NetworkCheckTableVersion();
  const double start = engine::Time::realtimeSinceStartup();
  for (GameDataLoadManager* m = self.Get(); m && !m->IsDone; m = self.Get()) {
    if (engine::Time::realtimeSinceStartup() - start > m->refreshTimeoutSeconds) {
      engine::Log::Warning("[Server table] load timeout");
      // Without this, a reply that never comes would make every later check stop at "already
      // running".
      m->checkRunning_ = false;
      m->IsDone = true;
      break;
    }
    co_await engine::NextFrame();
  }
  // The loop also ends when the manager is gone, and then nothing is announced.
  if (!self) co_return;
  auto* p = PlayerDataManager::Existing();
  auto& flow = *PlayerDataHooks::Current().flow;
  // Announced only in the lobby, and only to a player who had cleared all episodes and now has a
  // higher limit ahead. Clearing the flag keeps the next refresh from announcing it again.
  if (p && flow.IsLobbyScene() && p->AllClearedEpisode && p->CurrentEpisodeNo < ServerDataTable::MAX_EPISODE) {
    // The flag tested here is the one cleared: new episodes reopen the episode road.
    p->AllClearedEpisode = false;
    p->SaveCurrentEpisodeNo();
    flow.OpenCommonInfo("News", "New episodes have been updated.",
                        [] { PlayerDataHooks::Current().flow->OpenSelectEpisodeFromNext(); });
  }
}

}  // namespace oak
