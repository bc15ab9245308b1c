/*
 * Encrypts and decrypts whole buffers through OpenSSL's EVP interface, with both directions
 * sharing Run. Encrypt turns a failure into an empty vector, which is distinct from real output
 * because padding makes that at least one block. Decrypt checks the length first and passes a
 * failure on as nullopt.
 */
#include "engine/platform/aes.h"

#include <openssl/evp.h>

#include <memory>

namespace engine {

namespace {

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

std::optional<std::vector<uint8_t>> Run(bool encrypt, const Aes256Ecb::Key& key, std::span<const uint8_t> in) {
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1) {
    return std::nullopt;
  }
  EVP_CIPHER_CTX_set_padding(ctx.get(), 1);  // PKCS#7
  // EVP lengths are int, so the input plus one extra block has to fit in one.
  if (in.size() > static_cast<size_t>(INT32_MAX) - Aes256Ecb::kBlockSize) return std::nullopt;
  std::vector<uint8_t> out(in.size() + Aes256Ecb::kBlockSize);
  int written = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) != 1) {
    return std::nullopt;
  }
  int tail = 0;
  // Final appends the last block after the bytes already written; when decrypting, this is where
  // bad padding shows up. Encrypting 20 bytes gives 16 here after 16 from the update, 32 in total.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) return std::nullopt;
  out.resize(static_cast<size_t>(written) + static_cast<size_t>(tail));
  return out;
}

}  // namespace

std::vector<uint8_t> Aes256Ecb::Encrypt(const Key& key, std::span<const uint8_t> plain) {
  auto out = Run(true, key, plain);
  return out ? std::move(*out) : std::vector<uint8_t>{};
}

std::optional<std::vector<uint8_t>> Aes256Ecb::Decrypt(const Key& key, std::span<const uint8_t> cipher) {
  if (cipher.empty() || cipher.size() % kBlockSize != 0) return std::nullopt;
  return Run(false, key, cipher);
}

}  // namespace engine
