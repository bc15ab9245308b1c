#include "engine/platform/prefs.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/platform/obscured_prefs.h"

namespace engine {
namespace {

struct Current {
  std::unique_ptr<PrefStore> plain = std::make_unique<PrefStore>(PrefStore::Kind::Plain);
  std::unique_ptr<PrefStore> obscured = std::make_unique<PrefStore>(PrefStore::Kind::Obscured);
  bool opened = false;  // false until Open/OpenInMemory/Reset: writes then only reach memory
  bool warned = false;
};

Current& Stores() {
  static Current c;
  return c;
}

void Replace(std::unique_ptr<PrefStore> plain, std::unique_ptr<PrefStore> obscured, bool save) {
  Current& c = Stores();
  if (save) {
    c.plain->SaveIfDirty();
    c.obscured->SaveIfDirty();
  }
  c.plain = std::move(plain);
  c.obscured = std::move(obscured);
  c.opened = true;
}

}  // namespace

namespace detail {
// Game code writing before the app opened the stores would silently lose its values on quit.
void WarnIfPrefsUnopened() {
  Current& c = Stores();
  if (c.opened || c.warned) return;
  c.warned = true;
  Log::Warning("[Prefs] written before Prefs::Open: values are kept in memory only");
}
}  // namespace detail

PrefStore& Prefs::Store() { return *Stores().plain; }
PrefStore& ObscuredPrefs::Store() { return *Stores().obscured; }

bool Prefs::Open(std::string_view dataDir) {
  std::string dir(dataDir);
  if (!Files::CreateDir(dir)) {
    Log::Error("[Prefs] cannot use the data folder \"" + dir + "\"; preferences are kept in memory only");
    OpenInMemory();
    return false;
  }
  // Save the stores being replaced before the new ones load, in case both name the same files.
  Current& c = Stores();
  c.plain->SaveIfDirty();
  c.obscured->SaveIfDirty();
  Replace(std::make_unique<PrefStore>(PrefStore::Kind::Plain, Files::Join(dir, Prefs::kFileName)),
          std::make_unique<PrefStore>(PrefStore::Kind::Obscured, Files::Join(dir, ObscuredPrefs::kFileName)), false);
  return true;
}

void Prefs::OpenInMemory() {
  Replace(std::make_unique<PrefStore>(PrefStore::Kind::Plain), std::make_unique<PrefStore>(PrefStore::Kind::Obscured),
          true);
}

void Prefs::Reset() {
  Replace(std::make_unique<PrefStore>(PrefStore::Kind::Plain), std::make_unique<PrefStore>(PrefStore::Kind::Obscured),
          false);
}

void Prefs::SaveAll() {
  Stores().plain->SaveIfDirty();
  Stores().obscured->SaveIfDirty();
}

void FlushDirtyPrefs() {
  Current& c = Stores();
  c.plain->SaveIfDirty();
  c.obscured->SaveIfDirty();
}

}  // namespace engine
