// The table cipher: AES-256-ECB with PKCS#7 and Base64, the stored format of the table cache.
#include <gtest/gtest.h>

#include "data/data_encryption.h"
#include "engine/platform/aes.h"
#include "engine/platform/base64.h"

namespace {

using oak::DataEncryption;

// Checks the table cipher from the block cipher up to whole texts, using fixed vectors, round
// trips and inputs that must be refused. DataEncryption enciphers and then encodes as Base64, and
// deciphering reverses both steps. Its key is shared by all tests in the process, so a test that
// changes it holds a KeyGuard.
struct KeyGuard {
  // Runs on early returns too, so a failed ASSERT does not leave another key for the tests that
  // follow.
  ~KeyGuard() { DataEncryption::ResetKey(); }
};

TEST(Cipher, Aes256EcbMatchesTheStandardVector) {
  // FIPS-197 appendix C.3: a full block, so PKCS#7 adds one more block of 16 x 0x10.
  engine::Aes256Ecb::Key key{};
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> plain = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  auto cipher = engine::Aes256Ecb::Encrypt(key, plain);
  ASSERT_EQ(cipher.size(), 32u);
  const uint8_t expected[16] = {0x8e, 0xa2, 0xb7, 0xca, 0x51, 0x67, 0x45, 0xbf,
                                0xea, 0xfc, 0x49, 0x90, 0x4b, 0x49, 0x60, 0x89};
  // Just the first block is compared with the vector; the other 16 bytes are the enciphered
  // padding.
  EXPECT_TRUE(std::equal(expected, expected + 16, cipher.begin()));
  auto back = engine::Aes256Ecb::Decrypt(key, cipher);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, plain);
}

TEST(Cipher, KnownTextVectorsForTheConfiguredAndAnotherKey) {
  KeyGuard guard;
  // Made with: printf Oakenfield | openssl enc -aes-256-ecb -K <hex of key> -nosalt -base64
  EXPECT_EQ(DataEncryption::EncryptString("Oakenfield"), "/86p+b+l2s7RRXxg0+m8WQ==");
  ASSERT_TRUE(DataEncryption::SetKey("0123456789abcdef0123456789abcdef"));
  EXPECT_EQ(DataEncryption::EncryptString("Oakenfield"), "NhoAgFentdqmr5dApi4EzA==");
  EXPECT_EQ(DataEncryption::DecryptString("NhoAgFentdqmr5dApi4EzA=="), "Oakenfield");
  EXPECT_FALSE(DataEncryption::SetKey("too short")) << "a key must be 32 bytes";
}

TEST(Cipher, RoundTripsTextOfEveryPaddingLengthAndUnicode) {
  // Lengths 0 to 40 need every padding size from 1 to 16, including the full extra block at 0, 16
  // and 32.
  for (size_t n = 0; n <= 40; ++n) {
    std::string text(n, 'a');
    // Gives printable characters from ! to z without a repeat within 40, so misplaced bytes would
    // show.
    for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>('!' + (i * 7) % 90);
    auto back = DataEncryption::DecryptString(DataEncryption::EncryptString(text));
    ASSERT_TRUE(back) << n;
    EXPECT_EQ(*back, text) << n;
  }
  std::string unicode = "[{\"title_ko\":\"\xea\xb0\x80\xeb\x82\x98\",\"ja\":\"\xe3\x81\x82\"}]";
  EXPECT_EQ(DataEncryption::DecryptString(DataEncryption::EncryptString(unicode)), unicode);
}

TEST(Cipher, DecryptRefusesBadInputWithoutThrowing) {
  KeyGuard guard;
  // An empty text succeeds with an empty string, which differs from the missing value that marks a
  // failure.
  EXPECT_EQ(DataEncryption::DecryptString(""), std::string()) << "empty gives empty";
  struct Case {
    const char* name;
    std::string text;
  };
  std::string good = DataEncryption::EncryptString("some table text");
  std::string flipped = good;
  // The 15 bytes and one pad byte fill one block, encoded as 22 characters and ==, so size() - 3
  // is the last character before the pads.
  flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
  const Case cases[] = {
      {"five characters", "abcde"},
      {"not Base64", "!!!!"},
      {"pad in the middle", "AA==AAAA"},
      {"one block short of a block", "AAAA"},
      {"last block altered (padding broken)", flipped},
  };
  for (const auto& c : cases) EXPECT_FALSE(DataEncryption::DecryptString(c.text)) << c.name;
  // The text was enciphered before this change of key; made afterwards, it would decipher
  // normally.
  ASSERT_TRUE(DataEncryption::SetKey("0123456789abcdef0123456789abcdef"));
  EXPECT_FALSE(DataEncryption::DecryptString(good)) << "a text made with another key must not decipher";
}

TEST(Cipher, Base64IsStrict) {
  EXPECT_EQ(engine::Base64::Encode(std::string_view("Man")), "TWFu");
  EXPECT_EQ(engine::Base64::Encode(std::string_view("Ma")), "TWE=");
  EXPECT_EQ(engine::Base64::Encode(std::string_view("M")), "TQ==");
  auto d = engine::Base64::Decode("TWE=");
  ASSERT_TRUE(d);
  EXPECT_EQ(std::string(d->begin(), d->end()), "Ma");
  // Two bytes use 16 of the 18 bits in three characters. E is 000100 with its last two bits zero,
  // while F is 000101 and sets one of them.
  EXPECT_FALSE(engine::Base64::Decode("TWF=")) << "non-zero unused bits";
  // One character carries six bits, too few for a byte.
  EXPECT_FALSE(engine::Base64::Decode("T==="));
  EXPECT_FALSE(engine::Base64::Decode("TW E"));
}

}  // namespace
