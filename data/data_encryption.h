#pragma once
// The game-table cipher: AES-256-ECB with PKCS#7 padding, the ciphertext written as standard
// Base64. The key is the configured 32-character build setting (config/table_cipher.key); the
// built-in table copies are enciphered with the same key. Nothing here throws or logs the key.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace oak {

class DataEncryption {
 public:
  // UTF-8 bytes of the text, enciphered, as Base64.
  static std::string EncryptString(std::string_view text);
  // "" gives ""; a length that is not a multiple of 4, bad Base64 or bad padding gives none.
  // The padding is the only check of the key: a wrong key passes it for about one text in 256
  // (a last byte of 0x01 by chance) and then gives garbage, not none. Readers therefore check
  // what they get: the table cache parses the JSON and falls back to the built-in copy.
  static std::optional<std::string> DecryptString(std::string_view text);
  static std::vector<uint8_t> EncryptBytes(std::span<const uint8_t> bytes);
  static std::optional<std::vector<uint8_t>> DecryptBytes(std::span<const uint8_t> bytes);

  // Tests and tools: use another 32-byte key (false, key unchanged, for any other length);
  // ResetKey goes back to the configured one.
  static bool SetKey(std::string_view key);
  static void ResetKey();
};

}  // namespace oak
