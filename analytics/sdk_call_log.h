#pragma once
// The outside analytics SDKs of this build are stand-ins: each appends one JSON line per call
// to its own file in the data folder, so a run can be read afterwards, and keeps the calls in
// memory for tests.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace oak {

class SdkCallLog {
 public:
  explicit SdkCallLog(std::string fileName) : fileName_(std::move(fileName)) {}
  // Appends the line to the file (a failure is logged once; the call stays in memory).
  void Write(nlohmann::ordered_json line);
  const std::vector<nlohmann::ordered_json>& lines() const { return lines_; }
  void Clear() { lines_.clear(); }
  const std::string& fileName() const { return fileName_; }

 private:
  std::string fileName_;
  std::vector<nlohmann::ordered_json> lines_;
  bool warned_ = false;
};

}  // namespace oak
