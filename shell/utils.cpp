/*
 * Turns amounts, durations, JSON and version texts into the forms that callers show, send or
 * compare, and adds a curve helper and two coroutines that work frame by frame. The amount
 * overloads all meet in GroupedDigits, so the separator is chosen in one place. Resource reading
 * and crash reporting go through callbacks kept in this file's static state; they have to be
 * installed first, otherwise reads give an empty text and crash messages go to the ordinary log.
 */
#include "shell/utils.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/device.h"

namespace oak {

namespace {

// A function-local static is built on first use, so a reader can be installed even while other
// static objects are still being constructed.
Utils::ResourceTextReader& ResourceReader() {
  static Utils::ResourceTextReader reader;
  return reader;
}

Utils::CrashReporterHooks& CrashHooks() {
  static Utils::CrashReporterHooks hooks;
  return hooks;
}

// Expects bare digits without a sign. The first group takes the remainder: 12580 has 5 digits, so
// lead is 2 and the separator goes in before index 2, giving 12,580. With 6 digits the remainder
// is 0 and lead becomes 3, which keeps a separator from coming first.
std::string GroupedDigits(const std::string& digits, bool negative) {
  const std::string_view separator = Utils::GroupSeparator();
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 * separator.size() + 1);
  if (negative) out += '-';
  size_t lead = digits.size() % 3;
  if (lead == 0) lead = 3;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i >= lead && (i - lead) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

// Digits of the magnitude grouped by three from the right with the language's separator.
std::string Grouped(uint64_t magnitude, bool negative) {
  // The largest 64-bit value has 20 digits, so 32 bytes are enough.
  char buf[32];
  char* end = buf + sizeof buf;
  char* p = end;
  // The body runs once even for 0, which gives "0" and not an empty text.
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  return GroupedDigits(std::string(p, end), negative);
}

// "{0:00}": at least two digits.
void Append2(std::string& out, int64_t v) {
  // Values must not be negative, as -5 would come out as 0-5; the callers here pass parts of a
  // positive duration.
  if (v < 10) out += '0';
  out += std::to_string(v);
}

std::string ClockText(int64_t h, int64_t m, int64_t s) {
  std::string out;
  Append2(out, h);
  out += ':';
  Append2(out, m);
  out += ':';
  Append2(out, s);
  return out;
}

// Accepts relative paths with forward slashes only. Whole segments are compared, so a/../b is
// refused while a..b passes.
bool RefusedResourcePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos)
    return true;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// Strings are returned without the quotes that dump would add. Arrays and objects fall to the
// default and become JSON text.
std::string FormValueText(const nlohmann::ordered_json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::string: return v.get<std::string>();
    case nlohmann::json::value_t::boolean: return v.get<bool>() ? "True" : "False";
    case nlohmann::json::value_t::number_integer: return StringExtensions::IntegerText(v.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned: return StringExtensions::IntegerText(v.get<uint64_t>());
    case nlohmann::json::value_t::number_float: return StringExtensions::DoubleText(v.get<double>());
    default: return v.dump();
  }
}

// Leading decimal digits of one version part; anything else reads as 0.
int VersionNumber(std::string_view part) {
  int v = 0;
  size_t i = 0;
  while (i < part.size() && part[i] == ' ') ++i;
  for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
    // At the limit, 100,000,000 takes one more digit and reaches at most 1,000,000,009, which
    // still fits an int.
    if (v > 100000000) break;  // keeps absurd texts from overflowing
    v = v * 10 + (part[i] - '0');
  }
  return v;
}

// Missing parts stay 0 and parts after the third are ignored: 17.4 gives 17, 4, 0 with count 2.
// Only an empty text leaves count at 0, which is how a caller tells it from version 0.
std::array<int, 3> VersionParts(std::string_view text, int& count) {
  std::array<int, 3> parts{0, 0, 0};
  count = 0;
  if (text.empty()) return parts;
  size_t start = 0;
  while (count < 3) {
    size_t dot = text.find('.', start);
    parts[count++] = VersionNumber(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

}  // namespace

// --- time ---

int64_t Utils::ConvertToTimestamp(engine::DateTime dateTime) { return dateTime.UnixSeconds(); }

double Utils::ConvertToTimestampDouble(engine::DateTime dateTime) {
  return static_cast<double>(dateTime.UnixMs()) / 1000.0;
}

engine::DateTime Utils::UnixTimeStampToDateTime(double seconds) {
  return engine::DateTime::FromUnixSeconds(seconds, engine::DateTimeKind::Utc);
}

int Utils::GetDurationDay(engine::DateTime startDate, engine::DateTime curDate) {
  // Only the start is cut back to midnight, so calendar days are counted: from 23:00 to 01:00 the
  // next day is 25 hours after that midnight, hence 1.
  return static_cast<int>((curDate - startDate.Date()).Days());
}

// --- texts ---

std::string_view Utils::GroupSeparator() {
  using L = engine::SystemLanguage;
  switch (engine::Device::Language()) {
    case L::German:
    case L::Spanish:
    case L::Italian:
    case L::Portuguese:
    case L::Dutch:
    case L::Indonesian:
    case L::Turkish: return ".";
    case L::French:
    case L::Russian:
    case L::Ukrainian:
    case L::Polish:
    case L::Finnish: return "\u00a0";  // a space the line never breaks at
    default: return ",";
  }
}

std::string Utils::GetCurrencyNumberString(int32_t number) {
  return GetCurrencyNumberString(static_cast<int64_t>(number));
}

std::string Utils::GetCurrencyNumberString(uint32_t number) { return Grouped(number, false); }

std::string Utils::GetCurrencyNumberString(int64_t number) {
  // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude does not
  // fit the signed type.
  uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
  return Grouped(magnitude, number < 0);
}

std::string Utils::GetCurrencyNumberString(uint64_t number) { return Grouped(number, false); }

std::string Utils::GetCurrencyNumberString(double number) {
  if (!std::isfinite(number)) {
    engine::Log::Warning("[Utils] amount is not a finite number, shown as 0");
    return "0";
  }
  double r = std::round(number);  // half away from zero
  if (r == 0) return "0";         // no "-0" for small negatives
  double magnitude = std::fabs(r);
  // The bound is 2^64; converting a double that large or larger to uint64_t would be undefined.
  if (magnitude < 18446744073709551616.0) return Grouped(static_cast<uint64_t>(magnitude), r < 0);
  // The largest finite double has 309 digits before the point, so the buffer holds it.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", magnitude);
  return GroupedDigits(buf, r < 0);
}

// The simple form drops the hours only below one hour: 3599 gives 59:59, 3600 gives 01:00:00. From
// 86400 on a day count leads, so 90061 gives 1d:01:01:01.
std::string Utils::ConvertToTimeFormatString(int64_t seconds, bool enableSimple) {
  if (seconds <= 0) return enableSimple ? "00:00" : "00:00:00";
  if (seconds < 3600 && enableSimple) {
    std::string out;
    Append2(out, seconds / 60);
    out += ':';
    Append2(out, seconds % 60);
    return out;
  }
  if (seconds <= 86399) return ClockText(seconds / 3600, seconds / 60 % 60, seconds % 60);
  std::string out = std::to_string(seconds / 86400);
  out += "d:";
  out += ClockText(seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
  return out;
}

std::string Utils::ConvertToTimeFormatString2(int64_t seconds) {
  if (seconds <= 0) return "00:00:00";
  // From one day on, minutes and seconds are dropped: 90061 gives 1D 01H.
  if (seconds > 86399) {
    std::string out = std::to_string(seconds / 86400);
    out += "D ";
    Append2(out, seconds / 3600 % 24);
    out += 'H';
    return out;
  }
  return ClockText(seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// The index counts UTF-8 code points, not bytes, and the new character may take a different number
// of bytes. A negative index or one past the end returns the text unchanged.
std::string Utils::StringReplaceAt(std::string_view text, int index, char32_t character) {
  if (index < 0) return std::string(text);
  // Byte range of the index-th code point (a code point starts at any non-continuation byte).
  size_t begin = std::string_view::npos;
  // Starts at -1 so that the first code point gets index 0.
  int seen = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++seen == index) {
      begin = i;
      break;
    }
  }
  if (begin == std::string_view::npos) return std::string(text);
  size_t end = begin + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  std::string out(text.substr(0, begin));
  out += StringExtensions::CodePointText(character);
  out += text.substr(end);
  return out;
}

engine::Vector3 Utils::Bezier(float t, engine::Vector3 startPos, engine::Vector3 pointPos, engine::Vector3 TargetPos) {
  // Has to come before the clamp, which would let NaN through.
  if (std::isnan(t)) t = 0;
  t = std::clamp(t, 0.0f, 1.0f);
  engine::Vector3 a = engine::Vector3::LerpUnclamped(startPos, pointPos, t);
  engine::Vector3 b = engine::Vector3::LerpUnclamped(pointPos, TargetPos, t);
  // Blending the two blends gives a quadratic curve: at t = 0.5 the start, the control point and
  // the target weigh 1/4, 1/2 and 1/4.
  return engine::Vector3::LerpUnclamped(a, b, t);
}

// --- data ---

std::string Utils::GetResourcesStringFile(std::string_view fileName) {
  if (RefusedResourcePath(fileName)) {
    engine::Log::Warning("[Utils] resource path refused: " + std::string(fileName));
    return {};
  }
  auto& reader = ResourceReader();
  if (!reader) {
    engine::Log::Warning("[Utils] no resource reader, no text for " + std::string(fileName));
    return {};
  }
  auto text = reader(fileName);
  return text ? std::move(*text) : std::string();
}

void Utils::SetResourceTextReader(ResourceTextReader reader) { ResourceReader() = std::move(reader); }

std::optional<nlohmann::ordered_json> Utils::JsonToDict(std::string_view json) {
  // The last argument turns exceptions off, so bad input comes back as a discarded value.
  auto doc = nlohmann::ordered_json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded()) {
    engine::Log::Warning("[Utils] JSON text could not be read");
    return std::nullopt;
  }
  if (!doc.is_object()) {
    engine::Log::Warning("[Utils] JSON text is not an object");
    return std::nullopt;
  }
  return doc;
}

Utils::FormFields Utils::JsonToWWWForm(std::string_view json) {
  FormFields form;
  if (auto dict = JsonToDict(json)) {
    for (auto& [key, value] : dict->items()) {
      if (value.is_null()) continue;
      form.emplace_back(key, FormValueText(value));
    }
  }
  // Unreadable JSON, an empty object and one with only null values all end here, so the form has
  // at least one field.
  if (form.empty()) form.emplace_back("this post is null", "0");
  return form;
}

void Utils::SetCustomKeyTextForCrashReport(std::string_view key, const std::string& value) {
  auto& hooks = CrashHooks();
  if (hooks.setCustomKey) {
    hooks.setCustomKey(std::string(key), value);
  } else {
    engine::Log::Info("[Crash key] " + std::string(key) + " = " + value);
  }
}

void Utils::CrashReportLog(std::string_view text) {
  auto& hooks = CrashHooks();
  if (hooks.log) {
    hooks.log(std::string(text));
  } else {
    engine::Log::Info("[Crash log] " + std::string(text));
  }
}

void Utils::SetCrashReporterHooks(CrashReporterHooks hooks) { CrashHooks() = std::move(hooks); }

// --- rescue target sizes: one table, kept with the level data ---

RescueGingerManSize Utils::GetRescueGingerManSize(int w, int h) { return oak::GetRescueGingerManSize(w, h); }
int Utils::GetRescueGingerManSizeWidth(RescueGingerManSize size) { return oak::GetRescueGingerManSizeWidth(size); }
int Utils::GetRescueGingerManSizeHeight(RescueGingerManSize size) { return oak::GetRescueGingerManSizeHeight(size); }

// --- device ---

bool Utils::IsEqualOrHighlIOSVersion(std::string_view version, std::string_view deviceOsVersion) {
  for (std::string_view prefix : {std::string_view("iPhone OS "), std::string_view("iOS ")}) {
    if (deviceOsVersion.substr(0, prefix.size()) == prefix) deviceOsVersion.remove_prefix(prefix.size());
  }
  int deviceCount = 0, wantedCount = 0;
  auto device = VersionParts(deviceOsVersion, deviceCount);
  auto wanted = VersionParts(version, wantedCount);
  // An unknown device version, or a bare prefix with nothing after it, meets no requirement.
  if (deviceCount == 0) return false;
  for (int i = 0; i < 3; ++i) {
    // The first differing part decides, compared as numbers: 15.10 is higher than 15.9, and 15
    // equals 15.0.
    if (device[i] != wanted[i]) return device[i] > wanted[i];
  }
  return true;
}

// Finishes once the condition has held without a break for more than the delay; one false check
// starts the count again. Unscaled time keeps it counting while game time is stopped. An empty
// condition counts as false.
engine::Task<> Utils::WaitFor(std::function<bool()> condition, float delay) {
  double held = 0;
  for (;;) {
    if (held > delay) co_return;
    if (condition && condition())
      held += engine::Time::unscaledDeltaTime();
    else
      held = 0;
    co_await engine::NextFrame();
  }
}

engine::Task<> Utils::LookAtTarget(engine::Ref<engine::GameObject> objThrowItem, float throwFlyingTime) {
  engine::GameObject* obj = objThrowItem.Get();
  if (!obj) co_return;
  engine::Vector3 last = obj->transform()->position();
  float elapsed = 0;
  while (elapsed < throwFlyingTime) {
    co_await engine::NextFrame();
    // Fetched again after each wait, because the object may have been destroyed in the meantime.
    obj = objThrowItem.Get();
    if (!obj || obj->IsPendingDestroy()) co_return;
    float dt = engine::Time::deltaTime();
    elapsed += dt;
    // With no time passed the division below has no meaning; last stays, so the movement counts in
    // the next step.
    if (dt <= 0) continue;
    engine::Transform* t = obj->transform();
    engine::Vector3 now = t->position();
    engine::Vector3 velocity = (now - last) / dt;
    last = now;
    engine::Vector3 ahead = t->InverseTransformPoint(now + velocity);
    // No movement in the object's own plane gives no direction, so the angle is kept.
    if (ahead.x == 0 && ahead.y == 0) continue;
    // The angle is measured from the object's up axis and negated because positive z turns
    // counterclockwise: a point straight to the right gives -90. It is relative to the current
    // rotation, hence added to e.z below.
    float angle = -std::atan2(ahead.x, ahead.y) * engine::kRad2Deg;
    engine::Vector3 e = t->localEulerAngles();
    t->SetLocalEulerAngles({0, 0, e.z + angle});
  }
}

}  // namespace oak
