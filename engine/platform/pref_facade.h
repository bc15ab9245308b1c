#pragma once
// The static calls game code makes on a preference store (Prefs::GetInt("key", 0)), written once
// for both stores: `Derived` supplies its current store through Derived::Store().
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/pref_store.h"

namespace engine {

namespace detail {
// Logs once when a value is written before the stores were opened on the data folder.
void WarnIfPrefsUnopened();
}  // namespace detail

template <class Derived>
class PrefFacade {
 public:
  static int32_t GetInt(std::string_view k, int32_t d = 0) { return Derived::Store().GetInt(k, d); }
  static int64_t GetInt64(std::string_view k, int64_t d = 0) { return Derived::Store().GetInt64(k, d); }
  static float GetFloat(std::string_view k, float d = 0.0f) { return Derived::Store().GetFloat(k, d); }
  static bool GetBool(std::string_view k, bool d = false) { return Derived::Store().GetBool(k, d); }
  static std::string GetString(std::string_view k, std::string_view d = {}) { return Derived::Store().GetString(k, d); }
  static void SetInt(std::string_view k, int32_t v) { Writable().SetInt(k, v); }
  static void SetInt64(std::string_view k, int64_t v) { Writable().SetInt64(k, v); }
  static void SetFloat(std::string_view k, float v) { Writable().SetFloat(k, v); }
  static void SetBool(std::string_view k, bool v) { Writable().SetBool(k, v); }
  static void SetString(std::string_view k, std::string_view v) { Writable().SetString(k, v); }
  static bool HasKey(std::string_view k) { return Derived::Store().HasKey(k); }
  static void DeleteKey(std::string_view k) { Derived::Store().DeleteKey(k); }
  static void DeleteAll() { Derived::Store().DeleteAll(); }
  // Writes this store now.
  static bool Save() { return Derived::Store().Save(); }

 private:
  static PrefStore& Writable() {
    detail::WarnIfPrefsUnopened();
    return Derived::Store();
  }
};

}  // namespace engine
