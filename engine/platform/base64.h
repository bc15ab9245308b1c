#pragma once
// Standard Base64 (RFC 4648 alphabet with '+' and '/', '=' padding, no line breaks).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Base64 {
 public:
  static std::string Encode(std::span<const uint8_t> bytes);
  static std::string Encode(std::string_view bytes);
  // Strict: the length must be a multiple of 4, only alphabet characters, '=' only as one or
  // two final pad characters, and the unused bits of the last group zero. None otherwise.
  static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

}  // namespace engine
