/*
 * Records player data hook calls as lines of text instead of carrying them out. One object stands
 * in for all the hook interfaces, so calls to push, notifications, analytics, sound and popups
 * land in a single list in the order they were made. Install puts it in place and returns it, and
 * With picks out the lines that start with a given text. The wording and spacing of the lines are
 * what With matches against, so changing them changes what a prefix finds. Popup callbacks are
 * kept in lastOk and not run.
 */
#include "data/recording_player_data_hooks.h"

#include <string>

namespace oak {

namespace {
std::string N(int v) { return std::to_string(v); }
// Writes the words true and false, where std::to_string would give 1 and 0.
std::string B(bool v) { return v ? "true" : "false"; }
}  // namespace

// The hook set and the caller share ownership of the same object, so the caller can read the calls
// made after this returns. Each Install starts with a new recorder.
std::shared_ptr<RecordingPlayerDataHooks> RecordingPlayerDataHooks::Install() {
  auto r = std::make_shared<RecordingPlayerDataHooks>();
  // The same pointer fills all seven slots, which keeps order across the interfaces.
  // StartEventEpisode, for instance, leaves its three push lines before "notify cancel new event
  // episode".
  PlayerDataHooks::Install(PlayerDataHooks{r, r, r, r, r, r, r});
  return r;
}

// Returns copies in call order. An empty prefix matches every line.
std::vector<std::string> RecordingPlayerDataHooks::With(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& c : calls) {
    // rfind with position 0 tests only the start of the line, so "coin earned" does not find
    // "event coin earned ...".
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  }
  return out;
}

void RecordingPlayerDataHooks::OnBalanceChanged(ServerItemIndex c, int balance) {
  // Enum values are written as their numbers, here and in the other lines, so reordering the enum
  // changes the recorded text.
  calls.push_back("balance " + N(static_cast<int>(c)) + "=" + N(balance));
}
void RecordingPlayerDataHooks::SetHoldOnUpdate(ServerItemIndex c, bool hold) {
  calls.push_back("hold " + N(static_cast<int>(c)) + "=" + B(hold));
}
void RecordingPlayerDataHooks::UpdateTextBoosterCount() { calls.push_back("hud boosters"); }
void RecordingPlayerDataHooks::SendTag(const std::string& key, const std::string& value) {
  calls.push_back("push " + key + "=" + value);
}
void RecordingPlayerDataHooks::Initialize(const std::string& id, const std::string& name, const std::string& desc) {
  // Remembers that setup took place, as the recorder's Initialize cannot fail.
  notificationsInitialized = true;
  calls.push_back("notify init " + id + " | " + name + " | " + desc);
}
void RecordingPlayerDataHooks::DismissAll() { calls.push_back("notify dismiss all"); }
void RecordingPlayerDataHooks::Schedule(int id, const std::string& title, const std::string& body,
                                        engine::DateTime at) {
  // The time is written down to whole seconds, so two times within the same second look alike.
  // Nothing is scheduled.
  calls.push_back("notify schedule " + N(id) + " at " + at.Format("yyyy-MM-dd HH:mm:ss") + " | " + title + " | " +
                  body);
}
void RecordingPlayerDataHooks::Cancel(int id) { calls.push_back("notify cancel " + N(id)); }
void RecordingPlayerDataHooks::SetRetentionLocalNotification() { calls.push_back("notify retention"); }
void RecordingPlayerDataHooks::CancelNewEventEpisodeLocalNotification() {
  // Shares its start with the numbered Cancel lines, so With("notify cancel") returns both kinds.
  calls.push_back("notify cancel new event episode");
}
void RecordingPlayerDataHooks::SetNewEventEpisodeLocalNotification() { calls.push_back("notify new event episode"); }
void RecordingPlayerDataHooks::SetEventEpisodeExpiredAlarmLocalNotification() {
  calls.push_back("notify event episode expiry");
}
void RecordingPlayerDataHooks::CancelEventEpisodeExpiredAlarmLocalNotification() {
  calls.push_back("notify cancel event episode expiry");
}
void RecordingPlayerDataHooks::CoinEarned(int gid, int before, int count, int after, int by) {
  // The sum is printed from the arguments and not worked out: 100, 50 and 150 give "100+50=150",
  // and a wrong total from the caller would show up as it was passed.
  calls.push_back("event coin earned gid=" + N(gid) + " " + N(before) + "+" + N(count) + "=" + N(after) +
                  " by=" + N(by));
}
void RecordingPlayerDataHooks::SoftCoinEarned(int gid, int before, int count, int after, int by) {
  // Starts with "event soft coin", so a search for "event coin earned" leaves these lines out.
  calls.push_back("event soft coin earned gid=" + N(gid) + " " + N(before) + "+" + N(count) + "=" + N(after) +
                  " by=" + N(by));
}
void RecordingPlayerDataHooks::HardCurrencyEarned(int count, const std::string& at, const std::string& d) {
  calls.push_back("event hard currency " + N(count) + " " + at + "/" + d);
}
void RecordingPlayerDataHooks::SoftCurrencyEarned(int count) { calls.push_back("event soft currency " + N(count)); }
void RecordingPlayerDataHooks::InGameItemEarned(BoosterType t, int by, int count, int price, int before) {
  calls.push_back("event item earned " + N(static_cast<int>(t)) + " by=" + N(by) + " count=" + N(count) +
                  " price=" + N(price) + " before=" + N(before));
}
void RecordingPlayerDataHooks::BoosterEarn(BoosterType t, int count, const std::string& at, const std::string& d) {
  // The type and the count are two bare numbers in that order: type 2 with count 3 reads "event
  // booster earn 2 3".
  calls.push_back("event booster earn " + N(static_cast<int>(t)) + " " + N(count) + " " + at + "/" + d);
}
void RecordingPlayerDataHooks::HeartEarned(int count, int by) {
  calls.push_back("event heart earned " + N(count) + " by=" + N(by));
}
void RecordingPlayerDataHooks::LifeEarned(int count, const std::string& at, const std::string& d) {
  calls.push_back("event life earned " + N(count) + " " + at + "/" + d);
}
void RecordingPlayerDataHooks::HeartConsumed(int action, int gid) {
  calls.push_back("event heart consumed action=" + N(action) + " gid=" + N(gid));
}
void RecordingPlayerDataHooks::LifeConsumed(int count, const std::string& at, const std::string& d) {
  calls.push_back("event life consumed " + N(count) + " " + at + "/" + d);
}
void RecordingPlayerDataHooks::HeartNoMoreHearts(int level) { calls.push_back("event no more hearts " + N(level)); }
void RecordingPlayerDataHooks::UnlimitedHeartEarn(int seconds, const std::string& at, const std::string& d) {
  calls.push_back("event unlimited heart " + N(seconds) + " " + at + "/" + d);
}
// The step arrives already shifted by UpdateLevelScore, so the first listed progress level is
// recorded as "event progress 2".
void RecordingPlayerDataHooks::ReportProgress(int step) { calls.push_back("event progress " + N(step)); }
void RecordingPlayerDataHooks::SessionEvent() { calls.push_back("event session"); }
void RecordingPlayerDataHooks::InstallTime(engine::DateTime t, bool fromStore) {
  // The last word tells the cases in LoadFirstPlay apart: "new" for a real first play, "stored"
  // when the date came from a store.
  calls.push_back("event install time " + t.Format("yyyy-MM-dd HH:mm:ss") + (fromStore ? " stored" : " new"));
}
void RecordingPlayerDataHooks::CheckSingularD1() { calls.push_back("event check d1"); }
// The cast keeps only the whole part. SaveOptionSound passes 1.0 or 0.0, which are recorded as 1
// and 0.
void RecordingPlayerDataHooks::SetMusicVolume(float v) { calls.push_back("sound music " + N(static_cast<int>(v))); }
void RecordingPlayerDataHooks::SetEffectsOff(bool off) { calls.push_back("sound effects off=" + B(off)); }
void RecordingPlayerDataHooks::StopAllEffects() { calls.push_back("sound stop effects"); }
void RecordingPlayerDataHooks::PlayEffect(int sfx) { calls.push_back("sound play " + N(sfx)); }
void RecordingPlayerDataHooks::OpenCommonInfo(const std::string& title, const std::string& text,
                                              std::function<void()> onOk) {
  // Takes over the callback without calling it. Both popup kinds share this slot, so only the
  // latest one is held.
  lastOk = std::move(onOk);
  calls.push_back("popup info " + title + " | " + text);
}
void RecordingPlayerDataHooks::OpenCommonYesNo(const std::string& title, const std::string& text,
                                               std::function<void()> onOk) {
  lastOk = std::move(onOk);
  calls.push_back("popup yesno " + title + " | " + text);
}
void RecordingPlayerDataHooks::OpenSelectEpisodeFromNext() { calls.push_back("popup select episode next"); }
void RecordingPlayerDataHooks::OpenVipDailyReward() { calls.push_back("popup vip daily reward"); }
// Puts the whole list on one line as item number, x, amount: item 1 with 50 and item 3 with 2 give
// "popup rewards 1x50 3x2". An empty list still records "popup rewards".
void RecordingPlayerDataHooks::OpenRewardItems(const std::vector<RewardItemData>& rewards) {
  std::string line = "popup rewards";
  for (const auto& r : rewards) line += " " + N(static_cast<int>(r.item_index)) + "x" + N(r.value);
  calls.push_back(line);
}
void RecordingPlayerDataHooks::HideBigSaleButton() { calls.push_back("lobby hide big sale"); }
// The address is only written down; no browser is opened.
void RecordingPlayerDataHooks::OpenUrl(const std::string& url) { calls.push_back("open url " + url); }

}  // namespace oak
