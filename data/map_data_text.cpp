// The level record's texts: collect goals and mode parameters, and the level-record writer.
#include <algorithm>
#include <string>

#include "data/level_text_util.h"
#include "data/map_data.h"
#include "engine/core/log.h"

namespace oak {
namespace lt = leveltext;
namespace {

// The writer and the reader of the parameter text both ask here which targets use KeepShow and
// Prob, so the two stay in step.
bool CarriesBringDown(GoalTarget g) { return g == GoalTarget::BringDown || g == GoalTarget::CollectCracker; }

template <size_t N>
std::string JoinSlash(const std::array<int, N>& values) {
  std::string out;
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) out += '/';
    out += std::to_string(values[i]);
  }
  return out;
}

// Overwrites only as many values as the text has pieces: {33, 33, 34} read with "50/20" becomes
// {50, 20, 34}. Pieces beyond N are ignored and an unreadable piece gives 0.
template <size_t N>
void ReadSlashList(std::string_view text, std::array<int, N>& values) {
  auto items = lt::Split(text, '/');
  size_t n = std::min(items.size(), N);
  for (size_t i = 0; i < n; ++i) values[i] = lt::ParseIntOr(items[i], 0);
}

}  // namespace

std::string MapData::GetCollectJsonFormat() const {
  std::string out;
  for (const auto& c : collectBlocks) {
    // A count of 0 is dropped, but a negative one is still written. Skipped slots leave no gap in
    // the text, so later goals move to lower slots when it is read back.
    if (c.blockType.empty() || c.count == 0) continue;
    // A token "a:b" with count 3 would be written as "a:b:3", which the reader splits into three
    // pieces and refuses; a comma would break the goal into two items.
    if (c.blockType.find_first_of(",:") != std::string::npos) {
      engine::Log::Warning("[Level] goal token " + lt::Quote(c.blockType) + " holds a separator and is not saved");
      continue;
    }
    if (!out.empty()) out += ',';
    out += c.GetJsonFormat();
  }
  return out;
}

void MapData::ReadCollectData(std::string_view text) {
  auto items = lt::Split(text, ',');
  for (size_t i = 0; i < items.size(); ++i) {
    if (i >= static_cast<size_t>(MaxCollect)) {
      engine::Log::Warning("[Level] level " + std::to_string(gid) + ": collect_data " + lt::Quote(text) +
                           " has more than four goals; the rest are ignored");
      break;
    }
    auto pieces = lt::Split(items[i], ':');
    if (pieces.size() != 2) {
      if (!items[i].empty()) {
        engine::Log::Warning("[Level] level " + std::to_string(gid) + ": goal " + lt::Quote(items[i]) +
                             " is not token:count, ignored");
      }
      // Slot i keeps what it held and later items keep their positions: when the second of three
      // items is bad, the third still lands in slot 2.
      continue;
    }
    int count = lt::ParseIntOr(pieces[1], 0);
    if (count > kMaxGoalCount || count < -kMaxGoalCount) {
      engine::Log::Warning("[Level] level " + std::to_string(gid) + ": goal " + lt::Quote(items[i]) +
                           " asks for more than " + std::to_string(kMaxGoalCount) + "; capped");
      count = std::clamp(count, -kMaxGoalCount, kMaxGoalCount);
    }
    collectBlocks[i] = MapDataCollectBlock(std::string(pieces[0]), count);
  }
}

std::string MapData::GetParamJsonFormat() const {
  std::string out;
  // The comma is written even when nothing follows, as for a Score level: "ReducingMoveCount:5,".
  // The reader finds no key in the empty rest.
  if (reducingMoveCount > 0) out += "ReducingMoveCount:" + std::to_string(reducingMoveCount) + ",";
  if (CarriesBringDown(target)) {
    out += "KeepShow:" + std::to_string(keepShowBringDownObjectCount) + ",Prob:" + JoinSlash(dropBringDownProb);
  } else if (target == GoalTarget::RescueVS) {
    out += "ThrowProb:" + JoinSlash(bossThrowObsProbs);
  } else if (target == GoalTarget::Digging) {
    out += "Direction:" + std::to_string(diggingScrollDirection);
  }
  return out;
}

// `target` must already be set, since it decides which keys are accepted; a key of another target
// is skipped without a warning. Parameters the text does not name keep their values.
void MapData::ReadMapMode(std::string_view text) {
  if (text.empty()) return;
  for (std::string_view item : lt::Split(text, ',')) {
    if (lt::StartsWith(item, "ReducingMoveCount")) {
      // 18 is the 17 letters of the key plus its colon; the offsets 9, 5 and 10 below are counted
      // the same way.
      reducingMoveCount = lt::ParseIntOr(lt::After(item, 18), 0);
    } else if (CarriesBringDown(target) && lt::StartsWith(item, "KeepShow")) {
      keepShowBringDownObjectCount = lt::ParseIntOr(lt::After(item, 9), 0);
    } else if (CarriesBringDown(target) && lt::StartsWith(item, "Prob")) {
      ReadSlashList(lt::After(item, 5), dropBringDownProb);
    } else if (target == GoalTarget::RescueVS && lt::StartsWith(item, "ThrowProb")) {
      ReadSlashList(lt::After(item, 10), bossThrowObsProbs);
    } else if (target == GoalTarget::Digging && lt::StartsWith(item, "Direction")) {
      std::string_view number = lt::After(item, 10);
      if (!lt::ParseInt(number, diggingScrollDirection)) {
        diggingScrollDirection = 0;
        engine::Log::Warning("[Level] level " + std::to_string(gid) + ": digging direction " + lt::Quote(item) +
                             " is unreadable; 0");
      } else if (diggingScrollDirection < 1 || diggingScrollDirection > 4) {
        // Kept as written (an editor save gives it back); the board scrolls only for 1 to 4.
        engine::Log::Warning("[Level] level " + std::to_string(gid) + ": digging direction " +
                             std::to_string(diggingScrollDirection) + " is not 1 to 4; the board does not scroll");
      }
    }
  }
}

// Both the mode number and the parameter text come from the same `target`, so `map_mode` holds
// just the keys that a reader with this `game_mode` accepts.
PacketGameLevelData::PacketGameLevelData(const MapData& m)
    : ab_test("a"),
      collect_data(m.GetCollectJsonFormat()),
      game_mode(static_cast<int>(m.target)),
      gid(m.gid),
      map_count(m.SubMapCount()),
      map_mode(m.GetParamJsonFormat()),
      move_count(m.moveCount),
      res_level(m.bonusOpenConditionLevel),
      res_star(m.bonusOpenConditionStarCount),
      star_point_1(m.scorePoint[0]),
      star_point_2(m.scorePoint[1]),
      star_point_3(m.scorePoint[2]) {}

}  // namespace oak
