/*
 * Sets up the quit popup once as it starts: the winning-streak item and the season-coin note each
 * appear only when the player data shows something of that kind to lose.
 */
#include "level/popup_game_quit.h"

#include "data/localizing_string_manager.h"
#include "data/player_data_manager.h"
#include "data/season_event_data.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"

namespace oak {

void PopupGameQuit::Start() {
  PlayerDataManager* p = PlayerDataManager::Instance();
  const bool streak = p && p->IsEnableWinningStreakEvent() && p->winningStreakCount > 0;
  if (engine::GameObject* item = ObjWinningStreakItem.Get()) item->SetActive(streak);
  if (streak) {
    if (engine::Text* t = TextDesc.Get()) t->SetText(LocalizingStringManager::Lang("WINNING_STREAK_EVENT_QUIT_DESC"));
  }
  if (engine::Text* note = TextSeasonEventInfo.Get()) {
    // One coin is not enough: with 1 to get the note's frame is hidden, with 2 it is shown and the
    // text is set.
    const bool season =
        SeasonEventData::IsPlayingSeasonEvent() && SeasonEventData::GetNumberOfSeasonEventCoinUserCanGet() >= 2;
    if (engine::GameObject* frame = note->gameObject()->parent()) frame->SetActive(season);
    if (season) note->SetText(LocalizingStringManager::Lang("SEASONAL_EVENT_GAME_GIVE_UP_DESC"));
  }
}

}  // namespace oak
