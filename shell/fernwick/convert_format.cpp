/*
 * Turns durations into clock text, moves between Unix seconds and engine dates, and builds colours
 * from byte-range components. The functions hold no state. The two clock formatters share one
 * padding helper and the two colour overloads share one scaler, so a change to either helper shows
 * in both of its callers.
 */
#include "shell/fernwick/convert_format.h"

#include <algorithm>

#include "engine/core/log.h"

namespace oak::fernwick {

namespace {

// "{0:D2}": at least two digits.
void AppendD2(std::string& out, int64_t v) {
  // Only values under ten get the extra zero: 7 gives "07" and 125 stays "125". The sign is not
  // handled here, so callers clamp to zero first.
  if (v < 10) out += '0';
  out += std::to_string(v);
}

// Clamping before the division keeps the result within 0..1: 300 gives 1.0 and -5 gives 0.
float Component(int v) { return static_cast<float>(std::clamp(v, 0, 255)) / 255.0f; }

}  // namespace

std::string ConvertFormat::ConvertTimToMS(int64_t seconds) {
  seconds = std::max<int64_t>(seconds, 0);
  std::string out;
  AppendD2(out, seconds / 60);
  out += ':';
  AppendD2(out, seconds % 60);
  return out;
}

std::string ConvertFormat::ConvertTimeToHMS(int64_t seconds) {
  seconds = std::max<int64_t>(seconds, 0);
  std::string out;
  AppendD2(out, seconds / 3600);
  out += ':';
  // Whole hours are dropped by the remainder: 3725 s is 62 minutes, 62 % 60 is 2, and the text
  // reads "01:02:05".
  AppendD2(out, seconds / 60 % 60);
  out += ':';
  AppendD2(out, seconds % 60);
  return out;
}

int64_t ConvertFormat::ConvertToTimestamp(engine::DateTime dateTime) { return dateTime.UnixSeconds(); }

engine::DateTime ConvertFormat::UnixTimeStampToDateTime(double seconds) {
  return engine::DateTime::FromUnixSeconds(seconds, engine::DateTimeKind::Utc).ToLocalTime();
}

engine::TimeSpan ConvertFormat::GetRemainTime(std::string_view eventStartTime, std::string_view eventEndTime,
                                              engine::DateTime utcNow) {
  auto start = engine::DateTime::Parse(eventStartTime);
  auto end = engine::DateTime::Parse(eventEndTime);
  if (!start || !end) {
    engine::Log::Warning("[ConvertFormat] event time not readable: \"" + std::string(eventStartTime) + "\" / \"" +
                         std::string(eventEndTime) + "\"");
    return {};
  }
  // The span is negative once the end has passed. The start only has to be readable; it plays no
  // part in the result.
  return *end - utcNow;
}

engine::Color ConvertFormat::ConvertColor(int r, int g, int b) {
  return {Component(r), Component(g), Component(b), 1.0f};
}

engine::Color ConvertFormat::ConvertColor(int r, int g, int b, int a) {
  return {Component(r), Component(g), Component(b), Component(a)};
}

}  // namespace oak::fernwick
