#pragma once
// Base of the save records: small objects stored whole as one JSON text under their own key of
// the obscuring store. Each record lists its saved fields (VisitFields) in declaration order;
// Load merges a stored text into the fields (absent members keep their values, unknown ones are
// ignored), Save writes them all. Dates are kept as text fields holding the date's JSON text,
// "\"yyyy-MM-dd HH:mm:ss\"" (local wall-clock time).
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/date_time.h"

namespace oak {

class SaveFieldVisitor {
 public:
  virtual ~SaveFieldVisitor() = default;
  virtual void Bool(const char* name, bool& field) = 0;
  virtual void Int(const char* name, int& field) = 0;
  virtual void Text(const char* name, std::string& field) = 0;
  virtual void IntList(const char* name, std::vector<int>& field) = 0;
  // A fixed-length array: a stored array of another length is fitted (cut or padded with false).
  virtual void BoolArray(const char* name, std::vector<bool>& field, size_t length) = 0;
};

class SaveService {
 public:
  static constexpr std::string_view kDatePattern = "yyyy-MM-dd HH:mm:ss";

  virtual ~SaveService() = default;

  virtual std::string saveKey() const = 0;
  virtual void onLoad() {}
  virtual void onSave() {}
  virtual void VisitFields(SaveFieldVisitor& v) = 0;

  // Reads the record. A stored text that is not a JSON object is set aside under
  // "<key>.corrupt" with a log line, and the record keeps its constructor values.
  void Load();
  // Writes the record (no flush).
  void Save();

  // The record's JSON text now.
  std::string ToJsonText();
  // Merges a JSON text into the fields; false (fields unchanged) when it is not an object.
  bool MergeJsonText(std::string_view text);

  // "\"2021-08-12 00:00:00\"": the date's JSON text, quotes included.
  static std::string DateTimeToJson(engine::DateTime date);
  // The current local time for an empty text (or one that is not a date, logged), else the
  // date read from the JSON text.
  static engine::DateTime JsonToDateTime(std::string_view text);

  // The JSON text last read by Load.
  std::string jsonData;

 protected:
  static engine::DateTime Now();
  static int Today();  // local day of year
};

}  // namespace oak
