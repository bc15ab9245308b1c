/*
 * Moves records between their fields and JSON text in the obscured store. Each record's
 * VisitFields serves both ways: Reader fills the fields from a parsed document, Writer collects
 * them into a new one. Load merges the stored text and then calls onLoad, even when there was no
 * text or it was unreadable, so derived values are set in every case. Save calls onSave first,
 * then writes.
 */
#include "data/save_service.h"

#include <nlohmann/json.hpp>

#include "data/json_fields.h"
#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/obscured_prefs.h"

namespace oak {

namespace {

// Keeps a reference to the document, which must outlive the reader.
class Reader : public SaveFieldVisitor {
 public:
  Reader(const nlohmann::json& j, std::string what) : j_(j), what_(std::move(what)) {}
  void Bool(const char* name, bool& field) override { jsonfields::ReadBool(j_, name, field, what_); }
  void Int(const char* name, int& field) override { jsonfields::ReadInt(j_, name, field, what_); }
  void Text(const char* name, std::string& field) override { jsonfields::ReadString(j_, name, field, what_); }
  void IntList(const char* name, std::vector<int>& field) override { jsonfields::ReadIntArray(j_, name, field, what_); }
  void BoolArray(const char* name, std::vector<bool>& field, size_t length) override {
    jsonfields::ReadBoolArray(j_, name, field, what_);
    // Callers index the array without a size check, as the anniversary rewards do with 0 to 2, so
    // a short stored array must be filled up here.
    field.resize(length, false);
  }

 private:
  const nlohmann::json& j_;
  std::string what_;
};

class Writer : public SaveFieldVisitor {
 public:
  // The ordered type keeps members in visiting order; plain nlohmann::json would sort them by
  // name.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  void Bool(const char* name, bool& field) override { j[name] = field; }
  void Int(const char* name, int& field) override { j[name] = field; }
  void Text(const char* name, std::string& field) override { j[name] = field; }
  void IntList(const char* name, std::vector<int>& field) override { j[name] = field; }
  void BoolArray(const char* name, std::vector<bool>& field, size_t length) override {
    field.resize(length, false);
    j[name] = field;
  }
};

}  // namespace

engine::DateTime SaveService::Now() { return engine::Clock::Current().LocalNow(); }
// Carries no year, so records that must tell one year from the next store the year beside it.
int SaveService::Today() { return engine::Clock::Current().LocalDayOfYear(); }

bool SaveService::MergeJsonText(std::string_view text) {
  auto doc = jsonfields::Parse(text);
  // Valid JSON such as [1] is refused too, before any field is touched.
  if (doc.is_discarded() || !doc.is_object()) return false;
  Reader r(doc, "save " + saveKey());
  VisitFields(r);
  return true;
}

std::string SaveService::ToJsonText() {
  Writer w;
  VisitFields(w);
  return w.j.dump();
}

void SaveService::Load() {
  const std::string key = saveKey();
  jsonData = engine::ObscuredPrefs::GetString(key, "");
  if (!jsonData.empty() && !MergeJsonText(jsonData)) {
    engine::Log::Warning("[Save] record \"" + key + "\" could not be read; set aside, starting from the defaults");
    // Copied before the key is deleted, because an onLoad that saves soon writes defaults under
    // that key.
    engine::ObscuredPrefs::SetString(key + ".corrupt", jsonData);
    engine::ObscuredPrefs::DeleteKey(key);
  }
  onLoad();
}

void SaveService::Save() {
  // Must come first: records refresh their date texts here, and ToJsonText reads those texts.
  onSave();
  engine::ObscuredPrefs::SetString(saveKey(), ToJsonText());
}

std::string SaveService::DateTimeToJson(engine::DateTime date) {
  return nlohmann::json(date.Format(kDatePattern)).dump();
}

engine::DateTime SaveService::JsonToDateTime(std::string_view text) {
  if (text.empty()) return Now();
  auto doc = jsonfields::Parse(text);
  if (!doc.is_discarded() && doc.is_string()) {
    if (auto d = engine::DateTime::ParseExact(doc.get<std::string>(), kDatePattern, engine::DateTimeKind::Local))
      return *d;
  }
  engine::Log::Warning("[Save] date text could not be read: " + std::string(text.substr(0, 64)) + "; using now");
  return Now();
}

}  // namespace oak
