#pragma once
// The obscuring preference store as game code sees it: the same static calls as Prefs on the
// current obscuring store, whose values are masked in memory and on disk. Opened, flushed and
// reset together with Prefs (Prefs::Open, FlushDirtyPrefs, Prefs::Reset).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/pref_store.h"

namespace engine {

class ObscuredPrefs {
 public:
  static constexpr const char* kFileName = "obscured_prefs.dat";

  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static int64_t GetInt64(std::string_view key, int64_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static bool GetBool(std::string_view key, bool defaultValue = false);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetInt(std::string_view key, int32_t value);
  static void SetInt64(std::string_view key, int64_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetBool(std::string_view key, bool value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static bool Save();

  // The current obscuring store; good until the next Prefs::Open, OpenInMemory or Reset.
  static PrefStore& Store();
};

}  // namespace engine
