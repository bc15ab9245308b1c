#pragma once
// The obscuring preference store as game code sees it: the same static calls as Prefs on the
// current obscuring store, whose values are masked in memory and on disk. Opened, flushed and
// reset together with Prefs (Prefs::Open, FlushDirtyPrefs, Prefs::Reset).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/pref_facade.h"
#include "engine/platform/pref_store.h"

namespace engine {

class ObscuredPrefs : public PrefFacade<ObscuredPrefs> {
 public:
  static constexpr const char* kFileName = "obscured_prefs.dat";

  // The current obscuring store; good until the next Prefs::Open, OpenInMemory or Reset.
  static PrefStore& Store();
};

}  // namespace engine
