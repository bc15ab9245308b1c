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

#include "engine/platform/pref_facade.h"
#include "engine/platform/pref_store.h"

namespace engine {

class Prefs : public PrefFacade<Prefs> {
 public:
  static constexpr const char* kFileName = "prefs.dat";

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

}  // namespace engine
