/*
 * Records each earning call as a small JSON entry and later turns such entries back into calls on
 * another analytics object. Every entry holds the method name under "m", its integers under "i"
 * and its strings under "s", in argument order. That order and the counts are the contract between
 * the recording methods and ReplayPlayerAnalytics, so a changed signature has to change on both
 * sides. Load and Store move the array of queued entries between the obscuring store and memory.
 */
#include "shop/purchase_report_queue.h"

#include "engine/core/log.h"
#include "engine/platform/obscured_prefs.h"

namespace oak {

void QueuedPlayerAnalytics::Add(const char* name, std::initializer_list<int> ints,
                                std::initializer_list<std::string> texts) {
  // All three keys are written even when a list is empty, because the replay refuses an entry that
  // lacks one. SoftCurrencyEarned(7) becomes {"i":[7],"m":"SoftCurrencyEarned","s":[]}.
  calls.push_back({{"m", name}, {"i", ints}, {"s", texts}});
}

void QueuedPlayerAnalytics::CoinEarned(int gid, int before, int count, int after, int earnedBy) {
  Add("CoinEarned", {gid, before, count, after, earnedBy});
}
void QueuedPlayerAnalytics::SoftCoinEarned(int gid, int before, int count, int after, int earnedBy) {
  Add("SoftCoinEarned", {gid, before, count, after, earnedBy});
}
void QueuedPlayerAnalytics::HardCurrencyEarned(int count, const std::string& at, const std::string& atDetail) {
  Add("HardCurrencyEarned", {count}, {at, atDetail});
}
void QueuedPlayerAnalytics::SoftCurrencyEarned(int count) { Add("SoftCurrencyEarned", {count}); }
// The booster type is stored as its number and cast back on replay, so renumbering BoosterType
// would change what already queued entries mean.
void QueuedPlayerAnalytics::InGameItemEarned(BoosterType type, int earnedBy, int count, int price, int stockBefore) {
  Add("InGameItemEarned", {static_cast<int>(type), earnedBy, count, price, stockBefore});
}
void QueuedPlayerAnalytics::BoosterEarn(BoosterType type, int count, const std::string& at,
                                        const std::string& atDetail) {
  Add("BoosterEarn", {static_cast<int>(type), count}, {at, atDetail});
}
void QueuedPlayerAnalytics::HeartEarned(int count, int earnedBy) { Add("HeartEarned", {count, earnedBy}); }
void QueuedPlayerAnalytics::LifeEarned(int count, const std::string& at, const std::string& atDetail) {
  Add("LifeEarned", {count}, {at, atDetail});
}
void QueuedPlayerAnalytics::HeartConsumed(int playerAction, int gid) { Add("HeartConsumed", {playerAction, gid}); }
void QueuedPlayerAnalytics::LifeConsumed(int count, const std::string& at, const std::string& atDetail) {
  Add("LifeConsumed", {count}, {at, atDetail});
}
void QueuedPlayerAnalytics::HeartNoMoreHearts(int lastPlayedLevel) { Add("HeartNoMoreHearts", {lastPlayedLevel}); }
void QueuedPlayerAnalytics::UnlimitedHeartEarn(int seconds, const std::string& at, const std::string& atDetail) {
  Add("UnlimitedHeartEarn", {seconds}, {at, atDetail});
}

// Entries are sent in the order they were caught. A value that is no array sends nothing, and one
// bad entry does not stop those after it.
void ReplayPlayerAnalytics(const nlohmann::json& calls, IPlayerAnalytics& to) {
  if (!calls.is_array()) return;
  for (const auto& c : calls) {
    // The contains() check must come first: operator[] on a const JSON object has no defined
    // result for a missing key.
    const auto* m = c.is_object() && c.contains("m") ? &c["m"] : nullptr;
    const auto* ip = c.is_object() && c.contains("i") ? &c["i"] : nullptr;
    const auto* sp = c.is_object() && c.contains("s") ? &c["s"] : nullptr;
    if (!m || !m->is_string() || !ip || !ip->is_array() || !sp || !sp->is_array()) {
      engine::Log::Warning("[IAP] a queued report is unreadable; skipped");
      continue;
    }
    std::vector<int> i;
    std::vector<std::string> s;
    // One element of the wrong type spoils the whole entry: ok stays false, every need() below
    // fails and the entry ends in the last else.
    bool ok = true;
    for (const auto& v : *ip) {
      if (v.is_number_integer())
        i.push_back(v.get<int>());
      else
        ok = false;
    }
    for (const auto& v : *sp) {
      if (v.is_string())
        s.push_back(v.get<std::string>());
      else
        ok = false;
    }
    const std::string name = m->get<std::string>();
    // The counts must match exactly, which keeps the i[n] and s[n] below in range. LifeEarned with
    // one integer and two strings is sent; with only one string it matches no branch and is
    // logged.
    auto need = [&](size_t ni, size_t ns) { return ok && i.size() == ni && s.size() == ns; };
    auto bt = [](int v) { return static_cast<BoosterType>(v); };
    if (name == "CoinEarned" && need(5, 0))
      to.CoinEarned(i[0], i[1], i[2], i[3], i[4]);
    else if (name == "SoftCoinEarned" && need(5, 0))
      to.SoftCoinEarned(i[0], i[1], i[2], i[3], i[4]);
    else if (name == "HardCurrencyEarned" && need(1, 2))
      to.HardCurrencyEarned(i[0], s[0], s[1]);
    else if (name == "SoftCurrencyEarned" && need(1, 0))
      to.SoftCurrencyEarned(i[0]);
    else if (name == "InGameItemEarned" && need(5, 0))
      to.InGameItemEarned(bt(i[0]), i[1], i[2], i[3], i[4]);
    else if (name == "BoosterEarn" && need(2, 2))
      to.BoosterEarn(bt(i[0]), i[1], s[0], s[1]);
    else if (name == "HeartEarned" && need(2, 0))
      to.HeartEarned(i[0], i[1]);
    else if (name == "LifeEarned" && need(1, 2))
      to.LifeEarned(i[0], s[0], s[1]);
    else if (name == "HeartConsumed" && need(2, 0))
      to.HeartConsumed(i[0], i[1]);
    else if (name == "LifeConsumed" && need(1, 2))
      to.LifeConsumed(i[0], s[0], s[1]);
    else if (name == "HeartNoMoreHearts" && need(1, 0))
      to.HeartNoMoreHearts(i[0]);
    else if (name == "UnlimitedHeartEarn" && need(1, 2))
      to.UnlimitedHeartEarn(i[0], s[0], s[1]);
    else
      engine::Log::Warning("[IAP] a queued report \"" + name + "\" is unreadable; skipped");
  }
}

namespace purchase_reports {

// A missing key reads as empty text, which is the normal state and gives an empty array without an
// error.
nlohmann::json Load() {
  const std::string text = engine::ObscuredPrefs::GetString(kQueueKey);
  if (text.empty()) return nlohmann::json::array();
  // With exceptions off, broken text parses to a discarded value. That is no array either, so the
  // one check below covers both bad syntax and JSON of another type.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_array()) {
    engine::Log::Error("[IAP] the queue of purchase reports is unreadable; its reports are dropped");
    return nlohmann::json::array();
  }
  return j;
}

// An empty queue removes the key instead of writing "[]", so the next Load takes its quiet path
// for no text.
void Store(const nlohmann::json& queue) {
  if (queue.empty())
    engine::ObscuredPrefs::DeleteKey(kQueueKey);
  else
    engine::ObscuredPrefs::SetString(kQueueKey, queue.dump());
}

}  // namespace purchase_reports

}  // namespace oak
