/*
 * Forwards static calls on the obscuring preference store to whichever PrefStore is current.
 * Store() is looked up again on each call, so calls made after Prefs::Open has swapped the stores
 * reach the new one. Reads, deletes and Save go straight through, while the setters first check
 * that the stores were opened.
 */
#include "engine/platform/obscured_prefs.h"

#include "engine/platform/prefs.h"

// The current store itself is managed beside the plain one (prefs.cpp): both are opened,
// flushed and reset together.
namespace engine {

int32_t ObscuredPrefs::GetInt(std::string_view k, int32_t d) { return Store().GetInt(k, d); }
int64_t ObscuredPrefs::GetInt64(std::string_view k, int64_t d) { return Store().GetInt64(k, d); }
float ObscuredPrefs::GetFloat(std::string_view k, float d) { return Store().GetFloat(k, d); }
bool ObscuredPrefs::GetBool(std::string_view k, bool d) { return Store().GetBool(k, d); }
std::string ObscuredPrefs::GetString(std::string_view k, std::string_view d) { return Store().GetString(k, d); }
// The check only logs, at most once per run and shared with the plain store; the value is still
// set in memory.
void ObscuredPrefs::SetInt(std::string_view k, int32_t v) { detail::WarnIfPrefsUnopened(); Store().SetInt(k, v); }
void ObscuredPrefs::SetInt64(std::string_view k, int64_t v) { detail::WarnIfPrefsUnopened(); Store().SetInt64(k, v); }
void ObscuredPrefs::SetFloat(std::string_view k, float v) { detail::WarnIfPrefsUnopened(); Store().SetFloat(k, v); }
void ObscuredPrefs::SetBool(std::string_view k, bool v) { detail::WarnIfPrefsUnopened(); Store().SetBool(k, v); }
void ObscuredPrefs::SetString(std::string_view k, std::string_view v) {
  detail::WarnIfPrefsUnopened();
  Store().SetString(k, v);
}
bool ObscuredPrefs::HasKey(std::string_view k) { return Store().HasKey(k); }
void ObscuredPrefs::DeleteKey(std::string_view k) { Store().DeleteKey(k); }
void ObscuredPrefs::DeleteAll() { Store().DeleteAll(); }
bool ObscuredPrefs::Save() { return Store().Save(); }

}  // namespace engine
