/*
 * Keeps each call in memory and appends it to a file.
 */
#include "analytics/sdk_call_log.h"

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

namespace oak {

namespace {

constexpr size_t kMaxLinesInMemory = 4096;

}  // namespace

void SdkCallLog::Write(nlohmann::ordered_json line) {
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // At 4096 kept lines the oldest 2048 are dropped together, so memory stays bounded and the
  // costly front erase recurs only every 2048 calls.
  if (lines_.size() >= kMaxLinesInMemory) lines_.erase(lines_.begin(), lines_.begin() + kMaxLinesInMemory / 2);
  lines_.push_back(std::move(line));
  bool written = engine::DataFolder::Ensure() && engine::Files::AppendLine(engine::DataFolder::PathOf(fileName_), text);
  if (!written && !warned_) {
    warned_ = true;
    engine::Log::Warning("[Analytics] the call log " + fileName_ + " cannot be written; calls are kept in memory");
  }
}

}  // namespace oak
