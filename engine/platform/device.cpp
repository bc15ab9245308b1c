/*
 * Keeps the reported platform, the device facts and the player's id in one process-wide State, and
 * the public functions read and change it. The facts are gathered from the machine on the first
 * Info() call and kept from then on. The id follows its own path: UniqueId() takes it from the
 * data folder's file, or makes a random one from Entropy and tries to store it. An id set by hand
 * overrides both the cache and the file until Reset(). Nothing here takes a lock.
 */
#include "engine/platform/device.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/entropy.h"
#include "engine/platform/files.h"

#ifndef OAK_VERSION
#define OAK_VERSION "0.0.0"
#endif

namespace engine {
namespace {

// Indexed by the numeric value of SystemLanguage, so the order must match the enum: English is 10
// and sits at index 10.
constexpr std::string_view kLanguageNames[] = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Unknown"};
// This catches a missing or extra name, but not two names that changed places.
static_assert(std::size(kLanguageNames) == 43);

struct LocaleCode {
  std::string_view code;
  SystemLanguage language;
};
// Codes must be lower-case, because the lookup lowers the locale first. Chinese has no row, since
// its region decides the value. Some languages have several codes, such as "he" and "iw" for
// Hebrew.
constexpr LocaleCode kLocaleCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},        {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian},    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
};

// A file that cannot be opened and a blank first line both give an empty string, so the caller
// needs just one check for its fallback.
std::string FirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

// "key : value" lines of /proc files.
std::string ProcValue(const char* path, std::string_view key) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // Only the start of the line is compared, because /proc/cpuinfo pads the key with tabs before
    // the colon. The first matching line wins, which for cpuinfo is the first processor listed.
    if (line.compare(0, key.size(), key) != 0) continue;
    auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string v = line.substr(colon + 1);
    size_t s = v.find_first_not_of(" \t");
    return s == std::string::npos ? std::string() : v.substr(s);
  }
  return {};
}

DeviceInfo MachineInfo() {
  DeviceInfo info;
  info.model = FirstLine("/sys/devices/virtual/dmi/id/product_name");
  if (info.model.empty()) info.model = "Linux PC";
  // The host name is not sent anywhere: a fixed stand-in like the mobile platforms give.
  info.deviceName = "<unknown>";
  utsname u{};
  if (uname(&u) == 0)
    info.operatingSystem = std::string(u.sysname) + " " + u.release + " " + u.machine;
  else
    info.operatingSystem = "Linux";
  // The usual POSIX order of precedence. A variable that is set but empty counts as unset, so the
  // next one is tried.
  const char* lang = nullptr;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && v[0]) {
      lang = v;
      break;
    }
  }
  info.language = SystemLanguageFromLocale(lang ? lang : "");
  info.productName = "Oakenfield";
  info.appVersion = OAK_VERSION;
  info.processorType = ProcValue("/proc/cpuinfo", "model name");
  // The zero-initialised utsname makes this test valid even when uname failed: machine is then an
  // empty string.
  if (info.processorType.empty()) info.processorType = u.machine[0] ? u.machine : "unknown";
  // hardware_concurrency() may return 0 when the count is not known, hence the minimum of 1.
  info.processorCount = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::string mhz = ProcValue("/proc/cpuinfo", "cpu MHz");
  // atoi stops at the decimal point, so "2400.000" gives 2400.
  info.processorFrequencyMHz = mhz.empty() ? 0 : std::atoi(mhz.c_str());
  std::string mem = ProcValue("/proc/meminfo", "MemTotal");  // "16318644 kB"
  // atoll stops at the blank before the unit; 16318644 / 1024 gives 15936 MB, rounded down.
  info.systemMemoryMB = mem.empty() ? 0 : static_cast<int>(std::atoll(mem.c_str()) / 1024);
  info.graphicsDeviceName = "Software renderer";
  info.graphicsMemoryMB = 256;
  info.graphicsDeviceVersion = "SDL2 software";
  info.maxTextureSize = 4096;
  return info;
}

struct State {
  DevicePlatform platform = DevicePlatform::Android;
  std::optional<DeviceInfo> info;
  std::string id;
  std::string idFolder;  // data folder the id was read from
  bool idOverride = false;
};

// Built on first use, so code that runs during static initialisation can already call Device.
State& S() {
  static State s;
  return s;
}

// Accepts 1 to 128 bytes of printable ASCII without blanks. Everything else, including UTF-8
// letters, makes UniqueId() treat the stored text as damaged.
bool IsValidId(std::string_view id) {
  if (id.empty() || id.size() > 128) return false;
  for (unsigned char c : id) {
    if (c <= 0x20 || c >= 0x7f) return false;
  }
  return true;
}

// The form this build makes: 32 lower-case hexadecimal digits.
bool IsThisBuildsForm(std::string_view id) {
  if (id.size() != 32) return false;
  for (char c : id) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Each byte gives two digits, high half first (0xa7 becomes "a7"), so 16 bytes make the 32 digits
// that IsThisBuildsForm() expects.
std::string NewId() {
  uint8_t bytes[16];
  Entropy::Fill(bytes, sizeof bytes);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (uint8_t b : bytes) {
    id += kHex[b >> 4];
    id += kHex[b & 15];
  }
  return id;
}

}  // namespace

std::string_view SystemLanguageName(SystemLanguage language) {
  int i = static_cast<int>(language);
  if (i < 0 || i >= static_cast<int>(std::size(kLanguageNames))) return "Unknown";
  return kLanguageNames[i];
}

SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
  // "ll_CC.codeset@modifier"
  std::string_view base = locale.substr(0, locale.find_first_of(".@"));
  // The codeset is already cut off here, so "C.UTF-8" counts as "C" too.
  if (base.empty() || base == "C" || base == "POSIX") return SystemLanguage::English;
  std::string lower;
  // Lowers ASCII letters without consulting the C locale, and turns '-' into '_' so that "zh-Hant"
  // and "zh_Hant" split alike.
  for (char c : base) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : (c == '-' ? '_' : c);
  std::string_view ll = std::string_view(lower).substr(0, lower.find('_'));
  // For "zh_TW.UTF-8" the language is "zh" and the region "tw". Both views point into the local
  // string, so they must not outlive this call.
  std::string_view region = ll.size() < lower.size() ? std::string_view(lower).substr(ll.size() + 1) : "";
  if (ll == "zh") {
    if (region == "tw" || region == "hk" || region == "mo" || region == "hant")
      return SystemLanguage::ChineseTraditional;
    if (region == "cn" || region == "sg" || region == "hans") return SystemLanguage::ChineseSimplified;
    return SystemLanguage::Chinese;
  }
  for (const auto& lc : kLocaleCodes) {
    if (lc.code == ll) return lc.language;
  }
  return SystemLanguage::Unknown;
}

DevicePlatform Device::Platform() { return S().platform; }
void Device::SetPlatform(DevicePlatform platform) { S().platform = platform; }

// The reference points into the shared State: later SetInfo() and SetLanguage() calls show through
// it, and Reset() ends its life.
const DeviceInfo& Device::Info() {
  State& s = S();
  if (!s.info) s.info = MachineInfo();
  return *s.info;
}

void Device::SetInfo(const DeviceInfo& info) { S().info = info; }

void Device::SetLanguage(SystemLanguage language) {
  // Called for its effect: it fills the optional, which the next line dereferences.
  Info();
  S().info->language = language;
}

const std::string& Device::UniqueId() {
  State& s = S();
  if (s.idOverride) return s.id;
  const std::string& folder = DataFolder::Path();
  // The cached id holds for one folder only. After a change of data folder the file there is
  // consulted afresh.
  if (!s.id.empty() && s.idFolder == folder) return s.id;
  // Set before the file is read, so that every return below leaves a usable cache. An id that
  // could not be stored therefore stays the same for the rest of the run.
  s.idFolder = folder;
  std::string path = Files::Join(folder, kDeviceIdFile);
  // The player's identity is kept unless it is really unreadable, and every replacement is
  // logged: a file that is there but cannot be read is left alone (its id may be intact), a
  // damaged one is moved aside, never overwritten.
  Files::ReadError why = Files::ReadError::None;
  auto text = Files::ReadText(path, &why);
  std::string replaced;  // why a new id replaces a stored one
  if (text) {
    std::string_view t = *text;
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ')) t.remove_suffix(1);
    if (IsValidId(t)) {
      s.id = std::string(t);
      if (!IsThisBuildsForm(t)) {
        Log::Warning("[Device] the stored device id in \"" + path +
                     "\" is not of this build's form (32 hexadecimal digits); kept as the player's id");
      }
      return s.id;
    }
    // An empty file also ends here, since trimming leaves nothing for IsValidId() to accept.
    replaced = "is unreadable";
  } else if (why == Files::ReadError::Unreadable) {
    s.id = NewId();
    Log::Warning("[Device] the device id file \"" + path +
                 "\" could not be read; it is kept, and this run uses an id of its own without storing it");
    return s.id;
  } else if (why != Files::ReadError::Missing) {
    // Covers a folder, a broken link or an oversized file. Missing is left out, so a first run
    // goes on with no reason set and nothing to move.
    replaced = "is not a readable file";
  }
  s.id = NewId();
  std::string aside;
  if (!replaced.empty()) {
    auto moved = Files::MoveAside(path);
    if (!moved) {
      Log::Warning("[Device] the stored device id in \"" + path + "\" " + replaced +
                   " and could not be moved aside; this run uses an id of its own without storing it");
      // Returning before the write leaves the file that could not be moved as it was.
      return s.id;
    }
    aside = *moved;
  }
  // The folder must exist before the file can be written; if Ensure() fails, no write is tried.
  bool stored = DataFolder::Ensure() && Files::WriteText(path, s.id + "\n");
  if (!replaced.empty()) {
    Log::Warning("[Device] the stored device id in \"" + path + "\" " + replaced + "; moved aside to \"" + aside +
                 "\"; made a new id" + (stored ? "" : " for this run only (it could not be stored)"));
  } else if (!stored) {
    Log::Warning("[Device] could not store the device id; it holds for this run only");
  }
  return s.id;
}

// The text is taken without the IsValidId() check, and the data folder's file is not touched.
void Device::SetUniqueId(std::string_view id) {
  State& s = S();
  s.id = std::string(id);
  s.idOverride = true;
}

// Clears memory only. The id file stays, so the next UniqueId() call in the same folder finds the
// stored id again.
void Device::Reset() {
  State& s = S();
  s.platform = DevicePlatform::Android;
  s.info.reset();
  s.id.clear();
  s.idFolder.clear();
  s.idOverride = false;
}

}  // namespace engine
