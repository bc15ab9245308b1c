#pragma once
// The older set of format helpers; the game's own code uses Utils.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/platform/date_time.h"
#include "shell/utils.h"

namespace oak::fernwick {

class ConvertFormat {
 public:
  static engine::DateTime Epoch() { return engine::DateTime::FromUnixMs(0, engine::DateTimeKind::Utc); }

  template <class N>
  static std::string ConvertNumberToCurrency(N n) {
    return Utils::GetCurrencyNumberString(n);
  }

  // "MM:SS" with minutes not limited (3600 s gives "60:00"). Negative seconds read as 0.
  static std::string ConvertTimToMS(int64_t seconds);
  // "HH:MM:SS" with hours not limited. Negative seconds read as 0.
  static std::string ConvertTimeToHMS(int64_t seconds);

  // Whole seconds from the epoch to the reading, kind ignored, truncated toward zero.
  static int64_t ConvertToTimestamp(engine::DateTime dateTime);
  // The epoch plus the seconds, converted to local time.
  static engine::DateTime UnixTimeStampToDateTime(double seconds);

  // End minus now. Both texts must be readable dates (DateTime::Parse); otherwise a zero span,
  // logged. The wall clock is the caller's: pass the current UTC time.
  static engine::TimeSpan GetRemainTime(std::string_view eventStartTime, std::string_view eventEndTime,
                                        engine::DateTime utcNow);

  // 0..255 components (clamped) as a colour.
  static engine::Color ConvertColor(int r, int g, int b);
  static engine::Color ConvertColor(int r, int g, int b, int a);
};

}  // namespace oak::fernwick
