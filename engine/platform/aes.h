#pragma once
// AES-256 in ECB mode with PKCS#7 padding and no IV: the stored format of the game-table cache.
// ECB is weak (equal blocks give equal output); it is kept because stored files and the built-in
// copies use it. Nothing here throws or logs key material.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

class Aes256Ecb {
 public:
  static constexpr size_t kKeySize = 32;
  static constexpr size_t kBlockSize = 16;
  using Key = std::array<uint8_t, kKeySize>;

  // Always a whole number of blocks (a full pad block when the input is block-aligned).
  static std::vector<uint8_t> Encrypt(const Key& key, std::span<const uint8_t> plain);
  // None when the input is empty, not block-aligned, or the padding is wrong. There is no
  // other check: with a wrong key about one text in 256 still ends in valid padding and gives
  // garbage, so callers must check what they read.
  static std::optional<std::vector<uint8_t>> Decrypt(const Key& key, std::span<const uint8_t> cipher);
};

}  // namespace engine
