/*
 * Holds the fixed table of steps and records which of them a player has taken. The constructor
 * builds the table, and the record stores only step numbers counted from 1, never the rewards.
 * OnPurchasedItem adds a number after checking it, and IsAllPurchased compares the distinct valid
 * numbers with the table's size. The two time methods both look for a Monday midnight one to three
 * days ahead, so they find one only from Friday to Sunday.
 */
#include "data/save_series_pack.h"

#include <algorithm>
#include <set>

#include "engine/core/log.h"

namespace oak {

namespace {

using I = ServerItemIndex;
using P = IAPManager::StoreProductType;
using Items = std::vector<RewardItemData>;

// No store product, no box: the items are given directly.
SeriesPackData Free(Items items) { return SeriesPackData(1, 0, std::move(items), {}, P::None); }
// The items go in the box list and the direct list stays empty, the reverse of Free.
SeriesPackData Box(int box, Items inBox) { return SeriesPackData(1, box, {}, std::move(inBox), P::None); }
// The box is optional: most paid steps leave it at 0, while those with SeriesPack5 and SeriesPack8
// carry boxes 5 and 8 as well.
SeriesPackData Paid(Items items, P product, int box = 0, Items inBox = {}) {
  return SeriesPackData(0, box, std::move(items), std::move(inBox), product);
}

}  // namespace

SaveSeriesPack::SaveSeriesPack() {
  // Adding an entry reopens the series for players who had finished it: 29 taken steps no longer
  // equal a table of 30. Box numbers run from 1 to 9 in table order, each used once.
  listSeriesPackData = {
      Free({{I::SoftCoin, 500}}),
      Free({{I::UnlimitHeartMinute, 30}, {I::PreBoosterHBomb, 1}, {I::PreBoosterSimpleBomb, 1}}),
      Paid({{I::Coin, 50}, {I::BoosterHammer, 2}, {I::PreBoosterSimpleBomb, 2}}, P::SeriesPack1),
      Box(1, {{I::BoosterHammer, 1}, {I::BoosterHBomb, 1}, {I::BoosterVBomb, 1}, {I::UnlimitHeartMinute, 30}}),
      Free({{I::PreBoosterHBomb, 1}, {I::PreBoosterRainbow, 1}, {I::SoftCoin, 700}}),
      Paid({{I::Coin, 120}, {I::BoosterHBomb, 2}, {I::BoosterCandyPack, 2}}, P::SeriesPack2),
      Free({{I::BoosterHammer, 1}, {I::UnlimitHeartHour, 1}, {I::PreBoosterSimpleBomb, 1}}),
      Box(2, {{I::BoosterHammer, 2}, {I::PreBoosterSimpleBomb, 2}, {I::PreBoosterHBomb, 2}, {I::PreBoosterRainbow, 2}}),
      Paid({{I::Coin, 250}, {I::BoosterHammer, 3}, {I::BoosterVBomb, 3}}, P::SeriesPack3),
      Free({{I::BoosterCandyPack, 1}, {I::UnlimitHeartHour, 1}, {I::SoftCoin, 1000}}),
      Box(3, {{I::BoosterHammer, 3}, {I::PreBoosterSimpleBomb, 3}, {I::PreBoosterHBomb, 3}, {I::PreBoosterRainbow, 3}}),
      Paid({{I::Coin, 350}, {I::BoosterShuffle, 3}, {I::SoftCoin, 2000}}, P::SeriesPack4),
      Box(4, {{I::BoosterHammer, 1}, {I::BoosterHBomb, 1}, {I::BoosterVBomb, 1}, {I::BoosterCandyPack, 1}}),
      Free({{I::UnlimitHeartHour, 2}, {I::PreBoosterHBomb, 2}, {I::PreBoosterSimpleBomb, 2}}),
      Paid({{I::Coin, 500}, {I::BoosterHammer, 2}}, P::SeriesPack5, 5,
           {{I::BoosterShuffle, 2}, {I::PreBoosterSimpleBomb, 2}, {I::PreBoosterHBomb, 2}, {I::PreBoosterRainbow, 2}}),
      Free({{I::BoosterHBomb, 2}, {I::BoosterCandyPack, 2}, {I::SoftCoin, 1000}}),
      Free({{I::BoosterShuffle, 3}, {I::PreBoosterSimpleBomb, 3}, {I::PreBoosterRainbow, 3}}),
      Paid({{I::Coin, 700}, {I::BoosterVBomb, 3}, {I::UnlimitHeartHour, 3}}, P::SeriesPack6),
      Box(6, {{I::BoosterHammer, 2}, {I::BoosterHBomb, 2}, {I::BoosterShuffle, 2}, {I::SoftCoin, 500}}),
      Free({{I::BoosterVBomb, 3}, {I::BoosterCandyPack, 3}, {I::UnlimitHeartHour, 2}}),
      Paid({{I::Coin, 1000}, {I::PreBoosterHBomb, 5}, {I::PreBoosterSimpleBomb, 5}}, P::SeriesPack7),
      Box(7, {{I::BoosterHammer, 3}, {I::BoosterHBomb, 3}, {I::BoosterVBomb, 3}, {I::BoosterCandyPack, 3}}),
      Free({{I::BoosterShuffle, 5}, {I::PreBoosterHBomb, 5}, {I::PreBoosterRainbow, 5}}),
      Paid({{I::Coin, 2500}, {I::UnlimitHeartHour, 5}}, P::SeriesPack8, 8,
           {{I::BoosterHBomb, 1}, {I::BoosterCandyPack, 1}, {I::PreBoosterSimpleBomb, 1}, {I::PreBoosterRainbow, 1}}),
      Free({{I::BoosterHammer, 2}, {I::BoosterVBomb, 2}, {I::SoftCoin, 3000}}),
      Free({{I::BoosterVBomb, 3}, {I::BoosterShuffle, 3}, {I::PreBoosterHBomb, 3}}),
      Paid({{I::Coin, 5000}, {I::UnlimitHeartHour, 12}, {I::SoftCoin, 5000}}, P::SeriesPack9),
      Free({{I::BoosterHammer, 3}, {I::BoosterHBomb, 3}, {I::BoosterVBomb, 3}}),
      Box(9, {{I::BoosterCandyPack, 5}, {I::BoosterShuffle, 5}, {I::PreBoosterHBomb, 5}, {I::PreBoosterRainbow, 5}}),
  };
}

void SaveSeriesPack::onLoad() {
  // The flag is among the saved fields, yet every load clears it and writes that back, so it
  // carries nothing from one load to the next.
  prevEventRunning = false;
  Save();
}

int64_t SaveSeriesPack::GetRemainEventTime() const {
  engine::DateTime now = Now();
  for (int d = 1; d <= 3; ++d) {
    engine::DateTime day = now.AddDays(d);
    // On Saturday at 18:00 the second pass lands on Monday 18:00; Date() cuts it to midnight,
    // leaving 30 hours, or 108000 seconds. On a Monday the search begins with Tuesday and ends in
    // -1.
    if (day.DayOfWeek() == engine::DayOfWeek::Monday) return (day.Date() - now).TotalMilliseconds() / 1000;
  }
  return -1;
}

void SaveSeriesPack::SetEventEndTime() {
  engine::DateTime now = Now();
  for (int d = 1; d <= 3; ++d) {
    engine::DateTime day = now.AddDays(d);
    if (day.DayOfWeek() == engine::DayOfWeek::Monday) {
      // Three days in a row hold at most one Monday, so this saves once at most. From Monday to
      // Thursday the earlier stamp stays as it was.
      eventEndTimeStamp = static_cast<int>(day.Date().UnixSeconds());
      Save();
    }
  }
}

bool SaveSeriesPack::AlreadyPurchased(int step) const {
  return std::find(listPurchasedProductIndex.begin(), listPurchasedProductIndex.end(), step) !=
         listPurchasedProductIndex.end();
}

// Checks range and repeats only. Step 5 is accepted while 1 to 4 are open, so keeping the order is
// the caller's part.
void SaveSeriesPack::OnPurchasedItem(int step) {
  // A step counted twice would make IsAllPurchased true with steps still open.
  if (step < 1 || step > static_cast<int>(listSeriesPackData.size()) || AlreadyPurchased(step)) {
    engine::Log::Warning("[Save] series pack step " + std::to_string(step) + " refused");
    return;
  }
  listPurchasedProductIndex.push_back(step);
  Save();
}

bool SaveSeriesPack::IsAllPurchased() const {
  // A loaded list is not filtered, so repeats and numbers out of range are dropped here: 29
  // entries with step 3 twice give 28 distinct steps, which is not complete.
  std::set<int> distinct;
  for (int s : listPurchasedProductIndex) {
    if (s >= 1 && s <= static_cast<int>(listSeriesPackData.size())) distinct.insert(s);
  }
  return distinct.size() == listSeriesPackData.size();
}

}  // namespace oak
