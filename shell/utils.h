#pragma once
// Small shared operations of the game: board side geometry, Unix-time conversions, amount and
// remaining-time texts, Bezier points, built-in text resources and JSON, crash-report keys,
// rescue target sizes, shuffling. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/game_enums.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/platform/date_time.h"
#include "engine/task/task.h"
#include "shell/string_extensions.h"

namespace oak {

class Utils {
 public:
  // Ends once `condition` has held on consecutive frames for more than `delay` seconds of
  // unscaled time; a frame where it fails starts the count again.
  static engine::Task<> WaitFor(std::function<bool()> condition, float delay);
  // Turns a flying object to face its motion for `throwFlyingTime` seconds of game time.
  static engine::Task<> LookAtTarget(engine::Ref<engine::GameObject> objThrowItem, float throwFlyingTime);

 public:
  // Iteration orders over the neighbours. TopLeft comes before TopRight in allSides: board
  // searches that stop at the first hit depend on it.
  static constexpr std::array<Side, 8> allSides = {Side::Top,     Side::Bottom,   Side::Right,       Side::Left,
                                                   Side::TopLeft, Side::TopRight, Side::BottomRight, Side::BottomLeft};
  static constexpr std::array<Side, 4> straightSides = {Side::Top, Side::Bottom, Side::Right, Side::Left};
  static constexpr std::array<Side, 4> slantedSides = {Side::TopLeft, Side::TopRight, Side::BottomRight,
                                                       Side::BottomLeft};

  // The amount format: no decimals, groups of three digits.
  static constexpr std::string_view strCurrencyHeader = "{0:#,0}";

  // 1970-01-01 00:00:00 UTC.
  static engine::DateTime Epoch() { return engine::DateTime::FromUnixMs(0, engine::DateTimeKind::Utc); }

  // --- board sides; any value outside Top..BottomLeft gives Null or 0 ---
  static constexpr Side MirrorSide(Side s) { return Row(s).mirror; }
  static constexpr int SideOffsetX(Side s) { return Row(s).dx; }
  static constexpr int SideOffsetY(Side s) { return Row(s).dy; }
  static constexpr Side SideHorizontal(Side s) { return Row(s).horizontal; }
  static constexpr Side SideVertical(Side s) { return Row(s).vertical; }
  static constexpr bool IsDiagonalSide(Side s) { return Row(s).diagonal; }

  // --- time ---
  // Whole seconds from the epoch to the reading (kind ignored, so a local time gives
  // local-clock seconds), truncated toward zero. 64-bit: 32 bits run out in 2038.
  static int64_t ConvertToTimestamp(engine::DateTime dateTime);
  // The same difference unrounded, to the millisecond.
  static double ConvertToTimestampDouble(engine::DateTime dateTime);
  // The epoch plus the seconds, as a UTC date-time (rounded to the millisecond; NaN gives the
  // epoch, values past the calendar clamp, both logged).
  static engine::DateTime UnixTimeStampToDateTime(double seconds);
  // Days from midnight at the start of startDate's calendar day to curDate, truncated toward 0.
  static int GetDurationDay(engine::DateTime startDate, engine::DateTime curDate);

  // --- texts ---
  // "{0:#,0}" with "," between groups whatever the process locale; doubles round half away
  // from zero; NaN and infinities give "0" (logged).
  // The digit-group separator of the device language: "," in English, "." in German and
  // Spanish, a no-break space in French.
  static std::string_view GroupSeparator();
  static std::string GetCurrencyNumberString(int32_t number);
  static std::string GetCurrencyNumberString(uint32_t number);
  static std::string GetCurrencyNumberString(int64_t number);
  static std::string GetCurrencyNumberString(uint64_t number);
  static std::string GetCurrencyNumberString(double number);

  // 0 or less: "00:00" (simple) or "00:00:00"; under an hour with simple: "MM:SS"; under a day:
  // "HH:MM:SS"; from a day on: "{days}d:HH:MM:SS".
  static std::string ConvertToTimeFormatString(int64_t seconds, bool enableSimple);
  // 0 or less: "00:00:00"; from a day on "{days}D {hours}H"; else "HH:MM:SS".
  static std::string ConvertToTimeFormatString2(int64_t seconds);

  // A copy with the character (code point) at index replaced; an index outside the text gives
  // the text unchanged.
  static std::string StringReplaceAt(std::string_view text, int index, char32_t character);

  // Quadratic Bezier point at t clamped to [0, 1] (NaN reads as 0).
  static engine::Vector3 Bezier(float t, engine::Vector3 startPos, engine::Vector3 pointPos, engine::Vector3 TargetPos);

  // --- data ---
  // Text of the built-in resource at a relative path, or "" when there is none. Paths that are
  // absolute or climb with ".." are refused with a log line.
  static std::string GetResourcesStringFile(std::string_view fileName);
  // Where built-in texts come from; the engine's resource layer installs its reader.
  using ResourceTextReader = std::function<std::optional<std::string>(std::string_view path)>;
  static void SetResourceTextReader(ResourceTextReader reader);

  // A JSON object read with its members in document order (nested objects and arrays kept as
  // they are). Malformed text or a non-object gives none with a log line. Include
  // <nlohmann/json.hpp> to use the result.
  static std::optional<nlohmann::ordered_json> JsonToDict(std::string_view json);

  // Form fields in member order: one per top-level member that is not null, the value as text
  // (numbers in the invariant form, true/false as "True"/"False", nested values as compact
  // JSON). An empty form gets ("this post is null", "0").
  using FormFields = std::vector<std::pair<std::string, std::string>>;
  static FormFields JsonToWWWForm(std::string_view json);

  // Crash reporter keys and log. The crash reporter installs its hooks; without them the lines
  // go to the game log.
  template <class T>
  static void SetCustomKeyForCrashReport(std::string_view key, const T& value) {
    SetCustomKeyTextForCrashReport(key, StringExtensions::ToInvariantString(value));
  }
  static void SetCustomKeyTextForCrashReport(std::string_view key, const std::string& value);
  static void CrashReportLog(std::string_view text);
  struct CrashReporterHooks {
    std::function<void(const std::string& key, const std::string& value)> setCustomKey;
    std::function<void(const std::string& line)> log;
  };
  static void SetCrashReporterHooks(CrashReporterHooks hooks);

  // --- rescue target sizes ---
  // The size whose name is "Size{w}x{h}", else Null.
  static RescueGingerManSize GetRescueGingerManSize(int w, int h);
  static int GetRescueGingerManSizeWidth(RescueGingerManSize size);
  static int GetRescueGingerManSizeHeight(RescueGingerManSize size);

  // --- shuffling ---
  // Fisher-Yates from the end, drawing from the engine's random source (seeded once per run,
  // so a test's seed repeats the order).
  template <class T>
  static void Shuffle(std::vector<T>& list) {
    engine::Random::Global().Shuffle(list);
  }

  // --- device ---
  // True when the device OS version (prefixes "iPhone OS " and "iOS " removed) is equal to or
  // higher than version, comparing up to three dot-separated numbers (missing parts read 0);
  // false when the device text is empty.
  static bool IsEqualOrHighlIOSVersion(std::string_view version, std::string_view deviceOsVersion);

 private:
  struct SideRow {
    Side mirror;
    int dx, dy;
    Side horizontal, vertical;
    bool diagonal;
  };
  static constexpr std::array<SideRow, 9> kSideTable = {{
      {Side::Null, 0, 0, Side::Null, Side::Null, false},         // Null
      {Side::Bottom, 0, 1, Side::Null, Side::Top, false},        // Top
      {Side::Top, 0, -1, Side::Null, Side::Bottom, false},       // Bottom
      {Side::Left, 1, 0, Side::Right, Side::Null, false},        // Right
      {Side::Right, -1, 0, Side::Left, Side::Null, false},       // Left
      {Side::BottomLeft, 1, 1, Side::Right, Side::Top, true},    // TopRight
      {Side::BottomRight, -1, 1, Side::Left, Side::Top, true},   // TopLeft
      {Side::TopLeft, 1, -1, Side::Right, Side::Bottom, true},   // BottomRight
      {Side::TopRight, -1, -1, Side::Left, Side::Bottom, true},  // BottomLeft
  }};
  static constexpr const SideRow& Row(Side s) {
    int i = static_cast<int>(s);
    return kSideTable[(i >= 1 && i <= 8) ? i : 0];
  }
};

}  // namespace oak
