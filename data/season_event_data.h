#pragma once
// Which season event runs now and its names, dates and assets. The table is empty in this build,
// so the running event is always None and every answer is the no-event one; events are added
// as rows of the table.
#include <map>
#include <optional>
#include <string>

#include "engine/platform/date_time.h"

namespace oak {

enum class SeasonEventType : int { NotChecked = -1, None = 0, Halloween = 1, BlackFriday = 2, Christmas = 3, Max = 4 };

struct SeasonEventInfoData {
  int startMonth = 1, startDay = 1, endMonth = 1, endDay = 1;
  std::string eventNameLocalizingKey;
  std::string symbolNameLocalizingKey;
  std::string titleSceneName;
  std::string charName1, charName2;

  SeasonEventInfoData() = default;
  SeasonEventInfoData(int sm, int sd, int em, int ed, std::string eventKey, std::string symbolKey,
                      std::string titleScene, std::string c1, std::string c2)
      : startMonth(sm),
        startDay(sd),
        endMonth(em),
        endDay(ed),
        eventNameLocalizingKey(std::move(eventKey)),
        symbolNameLocalizingKey(std::move(symbolKey)),
        titleSceneName(std::move(titleScene)),
        charName1(std::move(c1)),
        charName2(std::move(c2)) {}

  // Midnight starting the first day / ending the last day (exclusive), in the current local
  // year. A day past the month's end is clamped to its last day.
  engine::DateTime GetStartDateTime() const;
  engine::DateTime GetEndDateTime() const;
};

class SeasonEventData {
 public:
  static std::map<SeasonEventType, SeasonEventInfoData>& dicSeasonEventInfoData();

  static SeasonEventType CurrentSeasonEvent();
  static void SetCurrentSeasonEvent(SeasonEventType t);
  static void RefreshCurrentSeasonEventType();
  static bool IsPlayingSeasonEvent() { return false; }
  static bool IsSeasonEvent(engine::DateTime currentDate, SeasonEventType p);
  static engine::DateTime GetPeriodStartDateTime(SeasonEventType p);
  static engine::DateTime GetPeriodEndDateTime(SeasonEventType p);
  static bool NeedToResetSeasonEventCoin() { return CurrentSeasonEvent() == SeasonEventType::None; }
  static std::string GetRemainTime();
  static std::optional<std::string> GetSeasonEventName();
  static std::optional<std::string> GetSeasonEventSymbolName();
  static std::string GetConvertedLocalizingString(const std::string& key);
  static int GetNumberOfSeasonEventCoinUserCanGet();
  static void DecreaseSeasonEventCoin();
  static void ResetSeasonEventCoin();
  static std::optional<std::string> GetSeasonEventTitleSceneName();
  static std::optional<std::string> GetSpawnedMainCharName(int charNo);
};

}  // namespace oak
