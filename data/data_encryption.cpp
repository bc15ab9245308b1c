/*
 * Enciphers and deciphers with one key shared by the whole process. The string functions wrap the
 * byte functions in Base64, and those read the key at each call. A SetKey or ResetKey therefore
 * affects all later calls, and a text must be read back under the key it was written with.
 */
#include "data/data_encryption.h"

#include <algorithm>

#include "config/table_cipher_key.h"
#include "engine/core/engine.h"
#include "engine/platform/aes.h"
#include "engine/platform/base64.h"

namespace oak {

namespace {

engine::Aes256Ecb::Key ConfiguredKey() {
  engine::Aes256Ecb::Key k{};
  std::copy(std::begin(config::kTableCipherKey), std::end(config::kTableCipherKey), k.begin());
  return k;
}

engine::Aes256Ecb::Key& CurrentKey() {
  // First use loads the configured key and registers a hook that restores it on an engine reset.
  static engine::Aes256Ecb::Key key = [] {
    engine::Engine::AddResetHook([] { DataEncryption::ResetKey(); });
    return ConfiguredKey();
  }();
  return key;
}

}  // namespace

std::vector<uint8_t> DataEncryption::EncryptBytes(std::span<const uint8_t> bytes) {
  return engine::Aes256Ecb::Encrypt(CurrentKey(), bytes);
}

std::optional<std::vector<uint8_t>> DataEncryption::DecryptBytes(std::span<const uint8_t> bytes) {
  return engine::Aes256Ecb::Decrypt(CurrentKey(), bytes);
}

std::string DataEncryption::EncryptString(std::string_view text) {
  auto cipher = EncryptBytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  return engine::Base64::Encode(cipher);
}

std::optional<std::string> DataEncryption::DecryptString(std::string_view text) {
  // Needs its own case: padding makes even an empty text a full 16-byte block, 24 characters in
  // Base64, so empty input is not a ciphertext.
  if (text.empty()) return std::string();
  if (text.size() % 4 != 0) return std::nullopt;
  auto cipher = engine::Base64::Decode(text);
  if (!cipher) return std::nullopt;
  auto plain = DecryptBytes(*cipher);
  if (!plain) return std::nullopt;
  return std::string(plain->begin(), plain->end());
}

bool DataEncryption::SetKey(std::string_view key) {
  if (key.size() != engine::Aes256Ecb::kKeySize) return false;
  std::copy(key.begin(), key.end(), CurrentKey().begin());
  return true;
}

void DataEncryption::ResetKey() { CurrentKey() = ConfiguredKey(); }

}  // namespace oak
