#pragma once
// What the game may ask about the device it runs on. On this build the reported platform is
// Android (so the back key, review prompt and store page rules are live); tests switch it.
// Every value is a stand-in that tests can set; Reset() brings back the defaults.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class DevicePlatform { Android = 0, IOS = 1, Desktop = 2 };

// The engine's system-language values, in its order (the language table indexes by them).
enum class SystemLanguage {
  Afrikaans = 0,
  Arabic = 1,
  Basque = 2,
  Belarusian = 3,
  Bulgarian = 4,
  Catalan = 5,
  Chinese = 6,
  Czech = 7,
  Danish = 8,
  Dutch = 9,
  English = 10,
  Estonian = 11,
  Faroese = 12,
  Finnish = 13,
  French = 14,
  German = 15,
  Greek = 16,
  Hebrew = 17,
  Hungarian = 18,
  Icelandic = 19,
  Indonesian = 20,
  Italian = 21,
  Japanese = 22,
  Korean = 23,
  Latvian = 24,
  Lithuanian = 25,
  Norwegian = 26,
  Polish = 27,
  Portuguese = 28,
  Romanian = 29,
  Russian = 30,
  SerboCroatian = 31,
  Slovak = 32,
  Slovenian = 33,
  Spanish = 34,
  Swedish = 35,
  Thai = 36,
  Turkish = 37,
  Ukrainian = 38,
  Vietnamese = 39,
  ChineseSimplified = 40,
  ChineseTraditional = 41,
  Unknown = 42,
};
// The enum name ("English", "ChineseSimplified"); "Unknown" for a value outside the table.
std::string_view SystemLanguageName(SystemLanguage language);
// From a POSIX locale name ("de_DE.UTF-8", "zh_TW", "pt"); "C", "POSIX" and empty give English,
// an unlisted language gives Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);

struct DeviceInfo {
  std::string model;  // e.g. the machine's product name
  std::string deviceName;
  std::string operatingSystem;  // e.g. "Linux 6.1.0 x86_64"
  SystemLanguage language = SystemLanguage::English;
  std::string productName;
  std::string appVersion;
  bool isTablet = false;
  std::string processorType;
  int processorCount = 1;
  int processorFrequencyMHz = 0;
  int systemMemoryMB = 0;
  std::string graphicsDeviceName;
  int graphicsMemoryMB = 0;
  std::string graphicsDeviceVersion;
  int maxTextureSize = 4096;
  // Mobile network operator code: none on this platform.
  std::string networkOperator;
};

class Device {
 public:
  static constexpr const char* kDeviceIdFile = "device_id";
  // The app store the build sells through (1: the Android store).
  static constexpr int kStoreMarket = 1;

  static DevicePlatform Platform();
  static void SetPlatform(DevicePlatform platform);
  static bool IsAndroid() { return Platform() == DevicePlatform::Android; }
  static bool IsIOS() { return Platform() == DevicePlatform::IOS; }
  static bool IsMobile() { return Platform() != DevicePlatform::Desktop; }
  static bool IsTouch() { return IsMobile(); }
  static bool IsApple() { return IsIOS(); }
  static int StoreMarket() { return kStoreMarket; }

  // Filled from the machine on first use (uname, /proc, LANG), then settable.
  static const DeviceInfo& Info();
  static void SetInfo(const DeviceInfo& info);
  static const std::string& Model() { return Info().model; }
  static const std::string& OperatingSystem() { return Info().operatingSystem; }
  static SystemLanguage Language() { return Info().language; }
  static void SetLanguage(SystemLanguage language);

  // A random id generated once per data folder and kept in its "device_id" file: 32 lower-case
  // hexadecimal digits. Read again when the data folder changes. Never empty. A stored id of
  // another form is kept (logged); an unreadable one (blanks, control characters, not a file) is
  // moved aside to "device_id.corrupt-<n>" and replaced (logged); a file that is there but cannot
  // be read is left as it is and the run uses an id of its own (logged); when the file cannot be
  // written the id lives for this run only (logged).
  static const std::string& UniqueId();
  // Tests: use this id (kept in memory only, until Reset).
  static void SetUniqueId(std::string_view id);

  // Back to the defaults: Android, machine info, id read from the data folder again.
  static void Reset();
};

}  // namespace engine
