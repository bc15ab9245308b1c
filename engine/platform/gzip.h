#pragma once
// gzip streams through zlib. Replies are outside input: inflating stops at a size cap, so a small
// hostile body cannot grow into gigabytes in memory.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Gzip {
 public:
  // The data of one complete gzip member. None (with the reason in `error` when given) when the
  // stream is damaged, cut short, followed by other bytes, or would inflate past maxBytes.
  static std::optional<std::string> Inflate(std::string_view data, size_t maxBytes, std::string* error = nullptr);
  // A gzip member holding `data` (the local test servers send these).
  static std::string Compress(std::string_view data);
};

}  // namespace engine
