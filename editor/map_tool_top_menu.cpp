/*
 * Moves levels between the level caches, the open level in MapData::main and the place they are
 * saved, which is an editor server or the built-in files. Choosing an episode or a level ends in
 * ChangeLevel, which replaces MapData::main and runs onChanged. A server save is a chain: the
 * header, a clear of the boards if needed, the boards one by one, then a read back into the
 * caches. While chainRunning is set, no second save or new episode starts. MapData::main can be
 * replaced between two replies, so the steps fetch it again instead of keeping a pointer.
 */
#include "editor/map_tool_top_menu.h"

#include "data/map_data.h"
#include "editor/editor_level_files.h"
#include "editor/map_tool_main_menu_mode.h"
#include "editor/map_tool_manager.h"
#include "editor/map_tool_typed_input.h"
#include "engine/core/log.h"
#include "online/net_request_editor.h"
#include "online/network_manager.h"
#include "shell/popup_common.h"
#include "shell/popup_manager.h"
#include "shell/popup_type.h"
#include "shell/scene_control_manager.h"
#include "shell/ui_manager.h"

namespace oak {
namespace {

// Null when there is no manager, so callers test the result and do the rest of their work without
// it.
MapToolManager* Tool() { return MapToolManager::Existing(); }

void Message(const std::string& text) {
  if (MapToolManager* m = Tool())
    m->SetMessageLog(text);
  else
    engine::Log::Info("[Editor] " + text);
}

// A yes/no question; `yes` runs on confirmation. Without a popup layer (tests of the chains)
// the answer is yes.
void Ask(const std::string& title, const std::string& text, std::function<void()> yes) {
  PopupManager* pm = PopupManager::Existing();
  if (!pm) {
    yes();
    return;
  }
  auto p = pm->Create<PopupCommonYesNo>(PopupType::PopupCommonYesNo);
  if (!p) {
    yes();
    return;
  }
  p->Open(title, text, "", "");
  p->SetOKEvent(std::move(yes));
}

}  // namespace

bool MapToolTopMenu::UseServer() { return !NetworkManager::MapToolURL().empty(); }

void MapToolTopMenu::Loading(bool on) {
  if (UIManager* ui = UIManager::Existing()) on ? ui->ShowLoading() : ui->HideLoading();
}

void MapToolTopMenu::ShowError(const std::string& title, const std::string& text) {
  Message(title + ": " + text);
  if (PopupManager* pm = PopupManager::Existing()) pm->OpenCommonPopup(PopupType::PopupCommonInfo, title, text);
}

// --- the start-up load ---

void MapToolTopMenu::WaitLoadData() {
  // Captures nothing, so both ways of loading can use it and the reply callbacks can hold a copy.
  // The menu comes as a Ref because it may be gone when the last reply arrives.
  auto finish = [](engine::Ref<MapToolTopMenu> self) {
    MapToolTopMenu* t = self.Get();
    if (!t) return;
    MapToolManager* m = Tool();
    int ep = m ? m->CurrentSelectEpisodeIndex : 0;
    int lv = m ? m->CurrentSelectLevelIndex : 0;
    t->ResetEpisodeList(MapData::MaxEpisode);
    // Indexes are 0-based: with 5 episodes, 4 is the last usable one and 5 falls back to the first
    // level of the first episode.
    if (ep >= MapData::MaxEpisode) {
      t->Loading(false);
      t->ShowError("Error", "해당 에피소드가 없어 1 에피소드로 이동합니다.");
      ep = lv = 0;
      if (m) m->CurrentSelectEpisodeIndex = m->CurrentSelectLevelIndex = 0;
    }
    // Selecting an episode opens its first level, so the wanted level has to be selected second.
    t->OnSelectDropDownEpisode(ep);
    t->OnSelectDropDownLevel(lv);
    t->Loading(false);
  };
  Loading(true);
  engine::Ref<MapToolTopMenu> self(this);
  if (!UseServer()) {
    editor_files::LoadAll();
    finish(self);
    return;
  }
  NetRequestLoadGameData::Request(
      [self, finish](std::optional<ResPacketLoadGameData> game) {
        // A reply without data leaves the cache as it was and the chain goes on, so finish still
        // runs and takes the loading sign down.
        if (game && game->game) MapData::ReceiveServerGameData(*game->game);
        NetRequestLoadMapData::Request(
            [self, finish](std::optional<ResPacketLoadMapData> map) {
              if (map && map->map) MapData::ReceiveServerMapData(*map->map);
              finish(self);
            },
            self);
      },
      self);
}

void MapToolTopMenu::ResetEpisodeList(int count) {
  episodeEntries.clear();
  for (int e = 1; e <= count; ++e)
    episodeEntries.push_back(std::to_string(e) + " (" + std::to_string(45 * (e - 1) + 1) + "~" +
                             std::to_string(45 * e) + ")");
  ResetLevelList(0);
}

void MapToolTopMenu::ResetLevelList(int episode) {
  levelEntries.clear();
  // Same numbering as LevelId: episode index 2 starts at id 91, while the number shown in the
  // entry restarts at 1.
  int first = kLevelsPerEpisode * episode + 1;
  for (int i = 0; i < kLevelsPerEpisode; ++i) {
    std::string entry = "LEVEL " + std::to_string(i + 1);
    auto it = MapData::dicServerGameData.find(first + i);
    if (it != MapData::dicServerGameData.end() && it->second.game_mode == -1) entry += " X";
    levelEntries.push_back(entry);
  }
  // With id 0 the open level no longer matches savingGid_, which SendNextBoard checks, until
  // ChangeLevel opens a level with its own id.
  if (MapData::main) MapData::main->gid = 0;
  if (onChanged) onChanged();
}

// --- level choice ---

void MapToolTopMenu::OnSelectDropDownEpisode(int index) {
  if (index < 0) index = 0;
  episodeIndex = index;
  ResetLevelList(index);
  OnSelectDropDownLevel(0);
}

void MapToolTopMenu::OnSelectDropDownLevel(int index) {
  if (index < 0 || index >= kLevelsPerEpisode) return;
  levelIndex = index;
  // Episode index 2 and level index 4 give 45 * 2 + 4 + 1 = 95.
  ChangeLevel(LevelId(episodeIndex, index));
}

void MapToolTopMenu::OnPressButtonPrevLevel() {
  if (levelIndex > 0) OnSelectDropDownLevel(levelIndex - 1);
}

void MapToolTopMenu::OnPressButtonNextLevel() {
  // At index 44 the test is 45 < 45, so the button stops at the episode's last level.
  if (levelIndex + 1 < kLevelsPerEpisode) OnSelectDropDownLevel(levelIndex + 1);
}

void MapToolTopMenu::ChangeLevel(int gid) {
  if (MapData::dicServerGameData.count(gid)) {
    MapData::main = std::make_shared<MapData>(gid);
  } else {
    // A level the store does not hold yet starts as an empty editor level under its id.
    auto level = std::make_shared<MapData>();
    level->MapToolReset();
    level->gid = gid;
    // These flags steer the first server save: isNewLevel sends the header as "IN" instead of
    // "UP", and isNewMap sends a board with map id 0.
    level->isNewLevel = true;
    level->target = GoalTarget::NotAssign;
    for (auto& b : level->listBoardData) b.isNewMap = true;
    MapData::main = level;
  }
  if (MapData::main) MapData::main->gid = gid;
  // The manager and the listener are told last, when MapData::main already is the new level with
  // its id.
  if (MapToolManager* m = Tool()) m->ChangeLevel();
  if (onChanged) onChanged();
}

// --- settings ---

void MapToolTopMenu::OnSelectDropDownGameMode(int index) {
  // Entry 0 is the value -1, NotAssign, so valid indexes run to one past kGoalTargetMax.
  if (!MapData::main || index < 0 || index > kGoalTargetMax + 1) return;
  MapData::main->target = static_cast<GoalTarget>(index - 1);
  if (onChanged) onChanged();
}

void MapToolTopMenu::OnSelectDropDownMoveCount(int index) {
  if (!MapData::main || index < 0 || index >= 50) return;
  MapData::main->moveCount = MapData::main->orgMoveCount = index + 1;
  if (onChanged) onChanged();
}

bool MapToolTopMenu::OnValueChangedInputScore(int index, const std::string& text) {
  if (!MapData::main || index < 0 || index >= 3 || text.empty()) return false;
  std::string why;
  // For index 0, "1500" goes into scorePoint[0], while "abc" leaves it alone and gives a reason
  // that begins with "star score 1".
  auto v = ReadTypedWhole(text, kCountRange, "star score " + std::to_string(index + 1), &why);
  if (v) MapData::main->scorePoint[index] = *v;
  if (!v) Message(why);
  // The inputs show the level's scores again (the refused text goes).
  if (onChanged) onChanged();
  return v.has_value();
}

void MapToolTopMenu::ToggleScoreDetailPanel(bool on) {
  scorePanelShown = on;
  if (onChanged) onChanged();
}

bool MapToolTopMenu::SaveAndPlayUsable() const {
  return MapData::main && MapData::main->target != GoalTarget::NotAssign;
}

// --- saving ---

void MapToolTopMenu::OnPressButtonSaveMobile() {
  if (!SaveAndPlayUsable() || chainRunning) return;
  engine::Ref<MapToolTopMenu> self(this);
  // The level is not captured: the save takes whatever MapData::main holds when the question is
  // answered, and OnPressButtonSave tests its conditions again.
  Ask("Save", "[Mobile] Save ?", [self] {
    if (MapToolTopMenu* t = self.Get()) t->OnPressButtonSave();
  });
}

void MapToolTopMenu::OnPressButtonSave() {
  MapData* level = MapData::main.get();
  if (!level || !SaveAndPlayUsable() || chainRunning) return;
  // Only Marigrove and digging levels keep more than one board.
  if (level->SubMapCount() >= 2 && level->target != GoalTarget::Marigrove && level->target != GoalTarget::Digging)
    level->SetCurrentOneMap();
  // Has to come before the check and the save, so that both see the level in the form that is
  // stored.
  MapToolMainMenuMode::DropParamsTheTargetDoesNotKeep(*level);
  if (auto why = editor_files::CheckRoundTrip(*level)) {
    ShowError("Not saved", *why);
    return;
  }
  if (!UseServer()) {
    if (auto err = editor_files::Save(*level)) {
      ShowError("Error", *err);
      return;
    }
    // Reached only after the file was written, so a failed save leaves the level marked as new.
    level->isNewLevel = false;
    for (auto& b : level->listBoardData) b.isNewMap = false;
    level->receivedServerMapCount = level->SubMapCount();
    // Cuts the two characters of the mark for a missing goal target: "LEVEL 7 X" becomes "LEVEL
    // 7".
    if (levelIndex < static_cast<int>(levelEntries.size()) && levelEntries[levelIndex].ends_with(" X"))
      levelEntries[levelIndex].resize(levelEntries[levelIndex].size() - 2);
    Message("MapData Saved");
    if (onChanged) onChanged();
    return;
  }
  // Boards are sent by number, so a level cut from 3 boards to 2 would leave the third on the
  // server. Only such a smaller count needs the clear.
  clearAllMap = level->SubMapCount() < level->receivedServerMapCount;
  if (!clearAllMap) {
    SaveToServer();
    return;
  }
  // Deleting every board of the level on the server is asked for on its own.
  engine::Ref<MapToolTopMenu> self(this);
  Ask("Delete boards",
      "The server holds " + std::to_string(level->receivedServerMapCount) + " boards of level " +
          std::to_string(level->gid) + ". Delete them all and save " + std::to_string(level->SubMapCount()) + "?",
      [self] {
        if (MapToolTopMenu* t = self.Get()) t->SaveToServer();
      });
}

void MapToolTopMenu::SaveToServer() {
  MapData* level = MapData::main.get();
  // Tested again because the question about deleting may have been open while another chain
  // started.
  if (!level || chainRunning) return;
  // After the clear the server holds none of these boards, so all of them have to be sent as new.
  if (clearAllMap)
    for (auto& b : level->listBoardData) b.isNewMap = true;
  chainRunning = true;
  // Lets the later steps tell whether another level has been opened since the save began.
  savingGid_ = level->gid;
  Loading(true);
  SendSaveGame();
}

void MapToolTopMenu::SendSaveGame() {
  MapData* level = MapData::main.get();
  if (!level) return FinishSave(false, "no level");
  ReqPacketSaveGameData req(*level);
  req.type = level->isNewLevel ? "IN" : "UP";
  reqSaveMapIndex = 0;
  engine::Ref<MapToolTopMenu> self(this);
  bool sent = NetRequestSaveGameData::Request(
      req,
      [self](const std::optional<ResPacketSaveGameData>&) {
        if (MapToolTopMenu* t = self.Get()) t->AfterSaveGame();
      },
      self);
  // When nothing was sent no reply will come, so the chain is ended here; otherwise chainRunning
  // would stay set and block later saves.
  if (!sent) FinishSave(false, "the save could not be sent (offline)");
}

void MapToolTopMenu::AfterSaveGame() {
  if (!clearAllMap) return SendNextBoard();
  engine::Ref<MapToolTopMenu> self(this);
  // Only the boards of the level being saved are ever cleared.
  bool sent = NetRequestSaveMapData::RequestClearAllMap(
      ReqPacketClearAllMapData(savingGid_),
      [self](const std::optional<ResPacketSaveMapData>&) {
        if (MapToolTopMenu* t = self.Get()) t->SendNextBoard();
      },
      self);
  if (!sent) FinishSave(false, "the clear could not be sent (offline)");
}

void MapToolTopMenu::SendNextBoard() {
  MapData* level = MapData::main.get();
  // Stops before a board of another level could be sent as part of this save.
  if (!level || level->gid != savingGid_) return FinishSave(false, "the level changed during the save");
  // With 2 boards, indexes 0 and 1 are sent and index 2 moves on to the read back.
  if (reqSaveMapIndex >= level->SubMapCount()) return ReloadSavedLevel();
  MapBoardData& board = level->listBoardData[reqSaveMapIndex];
  // Map ids count from 1, which leaves 0 for a new board: the existing board at index 1 is sent as
  // 2.
  int mid = board.isNewMap ? 0 : reqSaveMapIndex + 1;
  ReqPacketSaveMapData req(level->gid, mid, level->target, board);
  board.isNewMap = false;
  engine::Ref<MapToolTopMenu> self(this);
  bool sent = NetRequestSaveMapData::Request(
      req,
      [self](const std::optional<ResPacketSaveMapData>&) {
        MapToolTopMenu* t = self.Get();
        if (!t) return;
        // The index moves only in the reply, so one board is under way at a time.
        ++t->reqSaveMapIndex;
        t->SendNextBoard();
      },
      self);
  if (!sent) FinishSave(false, "a board could not be sent (offline)");
}

void MapToolTopMenu::ReloadSavedLevel() {
  engine::Ref<MapToolTopMenu> self(this);
  if (MapData::main) MapData::main->isNewLevel = false;
  int gid = savingGid_;
  // Reads back the header first and the boards from its reply, so the caches take over what the
  // server stored. A missing or empty reply ends the save with an error although the boards were
  // sent.
  NetRequestLoadGameData::Request(
      gid,
      [self, gid](std::optional<ResPacketLoadGameData> game) {
        MapToolTopMenu* t = self.Get();
        if (!t) return;
        if (!game || !game->game || game->game->empty())
          return t->FinishSave(false, "Reload game data error (Network)");
        MapData::UpdateServerGameData(gid, *game->game);
        // Another level may be open by now, and its count must not be overwritten. For the same
        // level, the next save compares against this count to decide on a clear.
        if (MapData::main && MapData::main->gid == gid)
          MapData::main->receivedServerMapCount = game->game->front().map_count;
        NetRequestLoadMapData::Request(
            gid,
            [self, gid](std::optional<ResPacketLoadMapData> map) {
              MapToolTopMenu* t2 = self.Get();
              if (!t2) return;
              if (!map || !map->map || map->map->empty())
                return t2->FinishSave(false, "Reload map data error (Network)");
              MapData::UpdateServerMapData(gid, *map->map);
              t2->FinishSave(true, "");
            },
            self);
      },
      self);
}

void MapToolTopMenu::FinishSave(bool ok, const std::string& error) {
  // Cleared before the result is shown, so a failed save can be tried again.
  chainRunning = false;
  Loading(false);
  if (!ok) {
    ShowError("Error", error);
    return;
  }
  if (levelIndex < static_cast<int>(levelEntries.size()) && levelEntries[levelIndex].ends_with(" X"))
    levelEntries[levelIndex].resize(levelEntries[levelIndex].size() - 2);
  Message("MapData Saved");
  if (onChanged) onChanged();
}

void MapToolTopMenu::OnPressButtonNewEpisode() {
  if (chainRunning) return;
  engine::Ref<MapToolTopMenu> self(this);
  Ask("Really?", "Makes 45Level. Proces ?", [self] {
    if (MapToolTopMenu* t = self.Get()) t->OnPressNewEpisodeYes();
  });
}

void MapToolTopMenu::OnPressNewEpisodeYes() {
  if (chainRunning) return;
  if (MapData::MaxEpisode >= editor_files::kMaxEpisode) {
    ShowError("Error", "no more episodes can be made");
    return;
  }
  Loading(true);
  newEpisodeSubLevelIndex = newEpisodeSubMapIndex = 0;
  // With 3 existing episodes the base is 135 and the new levels get ids 136 to 180.
  newEpisodeBase_ = MapData::MaxEpisode * kLevelsPerEpisode;
  if (MapToolManager* m = Tool())
    m->MapDataReset();
  else {
    MapData::main = std::make_shared<MapData>();
    MapData::main->MapToolReset();
  }
  // A separate object, since MapData::main may be replaced while the chain runs; its first board
  // is sent for each new level.
  newEpisodeBoard_ = std::make_shared<MapData>(*MapData::main);
  if (!UseServer()) {
    auto err = editor_files::MakeEpisode(newEpisodeBase_ + 1, *newEpisodeBoard_);
    Loading(false);
    if (err) return ShowError("Error", *err);
    if (MapToolManager* m = Tool()) {
      // WaitLoadData reads these two fields to choose what it opens, so they are set before it
      // runs.
      m->CurrentSelectEpisodeIndex = MapData::MaxEpisode;
      m->CurrentSelectLevelIndex = 0;
    }
    WaitLoadData();
    return;
  }
  chainRunning = true;
  SendNewEpisodeLevel();
}

void MapToolTopMenu::SendNewEpisodeLevel() {
  engine::Ref<MapToolTopMenu> self(this);
  // All 45 headers go first, each from the reply to the one before; then the boards go the same
  // way.
  if (newEpisodeSubLevelIndex >= kLevelsPerEpisode) return SendNewEpisodeBoard();
  MapData fresh;
  fresh.target = GoalTarget::NotAssign;
  fresh.gid = newEpisodeBase_ + newEpisodeSubLevelIndex + 1;
  ReqPacketSaveGameData req(fresh);
  req.type = "IN";
  bool sent = NetRequestSaveGameData::Request(
      req,
      [self](const std::optional<ResPacketSaveGameData>&) {
        MapToolTopMenu* t = self.Get();
        if (!t) return;
        ++t->newEpisodeSubLevelIndex;
        t->SendNewEpisodeLevel();
      },
      self);
  if (!sent) {
    // This chain does not end in FinishSave, so it clears the flag and the loading sign itself.
    chainRunning = false;
    Loading(false);
    ShowError("Error", "the new episode could not be sent (offline)");
  }
}

void MapToolTopMenu::SendNewEpisodeBoard() {
  engine::Ref<MapToolTopMenu> self(this);
  if (newEpisodeSubMapIndex >= kLevelsPerEpisode) {
    // The chain is closed before the reload, which puts up its own loading sign and rebuilds the
    // lists.
    chainRunning = false;
    Loading(false);
    WaitLoadData();
    return;
  }
  ReqPacketSaveMapData req(newEpisodeBase_ + newEpisodeSubMapIndex + 1, 0, GoalTarget::NotAssign,
                           newEpisodeBoard_->listBoardData.front());
  bool sent = NetRequestSaveMapData::Request(
      req,
      [self](const std::optional<ResPacketSaveMapData>&) {
        MapToolTopMenu* t = self.Get();
        if (!t) return;
        ++t->newEpisodeSubMapIndex;
        t->SendNewEpisodeBoard();
      },
      self);
  if (!sent) {
    chainRunning = false;
    Loading(false);
    ShowError("Error", "the new episode could not be sent (offline)");
  }
}

// --- option panel ---

void MapToolTopMenu::OnPressLevelCopy() {
  if (!MapData::main) return;
  // Only the id is kept, so a paste takes what is stored under it at that moment, not a snapshot
  // from the time of copying.
  clipBoardCopyLevel = MapData::main->gid;
  Message(std::to_string(clipBoardCopyLevel) + " 레벨을 클립보드에 복사하였습니다.");
}

void MapToolTopMenu::OnPressLevelPaste() {
  // Level ids start at 1, so 0 means nothing has been copied yet.
  if (!MapData::main || clipBoardCopyLevel <= 0) return;
  if (!MapData::dicServerGameData.count(clipBoardCopyLevel)) {
    ShowError("Error", "level " + std::to_string(clipBoardCopyLevel) + " is not saved; nothing to paste");
    return;
  }
  int to = MapData::main->gid;
  MapData::CopyAndPasteGameData(to, clipBoardCopyLevel);
  if (MapToolManager* m = Tool()) m->ChangeLevel();
  Message(std::to_string(clipBoardCopyLevel) + " 레벨의 맵을 현재 맵에 복사하였습니다.");
  if (onChanged) onChanged();
}

// --- test play ---

bool MapToolTopMenu::CheckTestPlay() {
  if (!MapData::main) return false;
  // Only Marigrove has a condition: each board needs at least one cell with rockCandyTile above 0.
  // One board without any fails the test, even if the others have some.
  if (MapData::main->target != GoalTarget::Marigrove) return true;
  for (const MapBoardData& b : MapData::main->listBoardData) {
    bool any = false;
    for (int x = 0; x < 9 && !any; ++x)
      for (int y = 0; y < 9 && !any; ++y) any = b.rockCandyTile[x][y] > 0;
    if (!any) {
      ShowError("Error", "0 BackTile");
      return false;
    }
  }
  return true;
}

}  // namespace oak
