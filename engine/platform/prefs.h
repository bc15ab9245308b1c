#pragma once
// The plain preference store as game code sees it: static calls on the process-wide current
// store (Prefs::GetInt("key", 0)). ObscuredPrefs is its obscuring twin with the same calls.
//
// Wiring (the app and the test harness):
//   Prefs::Open(DataFolder::Path())  after the command line is read; points both stores at
//                                    their files in that folder;
//   FlushDirtyPrefs()                once at the end of every frame: writes a store that changed;
//   Prefs::SaveAll()                 on quit;
//   Prefs::Reset()                   tests: both stores empty, in memory, unsaved changes dropped.
// Until Open is called the stores live in memory only (the first write says so in the log).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/pref_store.h"

namespace engine {

class Prefs {
 public:
  static constexpr const char* kFileName = "prefs.dat";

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
  // Writes this store now.
  static bool Save();

  // The current plain store; the reference is good until the next Open, OpenInMemory or Reset.
  static PrefStore& Store();

  // Re-points both current stores (plain and obscuring) at their files in `dataDir`, creating
  // the folder when missing. Unsaved changes of the replaced stores are written first. False
  // (logged) when the folder cannot be made; the stores are then in memory only.
  static bool Open(std::string_view dataDir);
  // Both current stores in memory only. Unsaved changes of the replaced stores are written first.
  static void OpenInMemory();
  // Both current stores in memory and empty; unsaved changes are dropped (test reset).
  static void Reset();
  // Writes both stores when they have unsaved changes (quit).
  static void SaveAll();
};

// Called by the engine loop once at the end of every frame: writes each current store that
// changed during the frame. Does nothing, without I/O or allocation, when neither changed.
void FlushDirtyPrefs();

namespace detail {
void WarnIfPrefsUnopened();
}  // namespace detail

}  // namespace engine
