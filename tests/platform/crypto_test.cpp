/*
 * Checks AES in CBC mode, SHA-1 and Base64 against published vectors and by round trips, and
 * checks that bad input gives an empty result and a logged error. The three AES key lengths share
 * one parameterised suite; padding, wrong keys, damaged text and bad arguments have tests of their
 * own. The last test chains all three, from a digest cut to a key through encryption and encoding,
 * and back in reverse order. Log checks count from a position taken before the call, so older
 * messages cannot satisfy them.
 */
#include "platform/crypto/crypto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"

using namespace Engine::Crypto;
using Engine::LogCapture;
using Engine::LogLevel;

namespace {

// Reads two digits per byte. The i + 1 bound leaves out an odd last digit and also keeps an empty
// string from entering the loop.
Bytes Hex(std::string_view hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// NIST SP 800-38A, F.2: the four plain-text blocks shared by the CBC examples.
const char kNistPlain[] =
    "6bc1bee22e409f96e93d7e117393172a"
    "ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef"
    "f69f2445df4f9b17ad2b417be66c3710";
const char kNistIv[] = "000102030405060708090a0b0c0d0e0f";

// Plain text and IV are the same for the three key lengths, so a vector holds only what differs.
struct CbcVector {
  // Becomes part of the test's name, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  const char* key;
  const char* cipher;
};

const CbcVector kCbcVectors[] = {
    {"F21_CBC_AES128", "2b7e151628aed2a6abf7158809cf4f3c",
     "7649abac8119b246cee98e9b12e9197d"
     "5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e22229516"
     "3ff1caa1681fac09120eca307586e1a7"},
    {"F23_CBC_AES192", "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     "4f021db243bc633d7178183a9fa071e8"
     "b4d9ada9ad7dedf4e5e738763f69145a"
     "571b242012fb7ae07fa9baac3df102e0"
     "08b0e27988598881d920a9e64f5615cd"},
    {"F25_CBC_AES256", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd6"
     "9cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461"
     "b2eb05e2c39be9fcda6c19078c6a9d1b"},
};

class AesCbcNist : public ::testing::TestWithParam<CbcVector> {};
INSTANTIATE_TEST_SUITE_P(Sp80038a, AesCbcNist, ::testing::ValuesIn(kCbcVectors),
                         [](const auto& info) { return info.param.name; });

TEST_P(AesCbcNist, EncryptsToThePublishedBlocksAndBack) {
  const Bytes key = Hex(GetParam().key), iv = Hex(kNistIv), plain = Hex(kNistPlain);
  const Bytes expected = Hex(GetParam().cipher);

  auto cipher = AesCbcEncrypt(plain, key, iv);
  ASSERT_TRUE(cipher);
  // Whole-block input gains one full block of padding after the published four.
  ASSERT_EQ(cipher->size(), 80u);
  // Only the first 64 of the 80 bytes have a published counterpart; the last 16 are the encrypted
  // padding block. In CBC a block does not depend on later ones, so the padding leaves the first
  // four unchanged.
  EXPECT_EQ(ToHex(std::span(*cipher).first(64)), ToHex(expected));

  auto back = AesCbcDecrypt(*cipher, key, iv);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, plain);
}

TEST_P(AesCbcNist, TheUnpaddedPublishedTextFailsThePaddingCheck) {
  // The last plain-text block ends in 0x10 but is not sixteen 0x10 bytes, so it is bad padding.
  size_t cursor = LogCapture::Get().Count();
  EXPECT_FALSE(AesCbcDecrypt(Hex(GetParam().cipher), Hex(GetParam().key), Hex(kNistIv)));
  EXPECT_TRUE(LogCapture::Get().ContainsAt(LogLevel::Error, "bad padding", cursor));
}

TEST(AesCbc, PaddingFillsToTheNextBlock) {
  const Bytes key(32, 0x11), iv(16, 0x22);
  // The lengths sit on and beside block borders, where a padding mistake would show.
  for (size_t len : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u}) {
    Bytes plain(len);
    for (size_t i = 0; i < len; ++i) plain[i] = static_cast<uint8_t>(i * 31 + 7);
    auto cipher = AesCbcEncrypt(plain, key, iv);
    ASSERT_TRUE(cipher) << len;
    // At least one byte of padding is added, so 0 bytes give 16, 15 give 16, and 16 give 32.
    EXPECT_EQ(cipher->size(), (len / 16 + 1) * 16) << len;
    auto back = AesCbcDecrypt(*cipher, key, iv);
    ASSERT_TRUE(back) << len;
    EXPECT_EQ(*back, plain) << len;
  }
}

TEST(AesCbc, TheIvChangesTheCipherText) {
  const Bytes key(16, 0x01), plain = ToBytes("same text in, different text out");
  Bytes iv1(16, 0x00), iv2(16, 0x00);
  // The two IVs differ in a single bit.
  iv2[15] = 1;
  auto a = AesCbcEncrypt(plain, key, iv1), b = AesCbcEncrypt(plain, key, iv2);
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  // A wrong IV spoils only the first block, so the padding at the end can still pass. The
  // comparison therefore accepts either an empty result or a different text.
  EXPECT_FALSE(AesCbcDecrypt(*a, key, iv2) == std::optional<Bytes>(plain));
}

TEST(AesCbc, BadKeysIvsAndLengthsFailWithAnError) {
  const Bytes plain = ToBytes("text"), iv(16, 0);
  // A valid cipher text for the decryption cases, so that the argument named in each case is the
  // one that gets refused.
  auto cipher = AesCbcEncrypt(plain, Bytes(16, 5), iv);
  ASSERT_TRUE(cipher);
  struct Case {
    const char* name;
    // Picks the direction; the key and IV checks are exercised in both.
    bool encrypt;
    Bytes data, key, iv;
    const char* log;
  };
  const Case cases[] = {
      {"empty key", true, plain, Bytes{}, iv, "must be 16, 24 or 32"},
      {"10-byte key", true, plain, Bytes(10, 1), iv, "must be 16, 24 or 32"},
      {"33-byte key", false, *cipher, Bytes(33, 1), iv, "must be 16, 24 or 32"},
      {"short IV", true, plain, Bytes(16, 5), Bytes(8, 0), "IV is 8 bytes"},
      {"long IV", false, *cipher, Bytes(16, 5), Bytes(17, 0), "IV is 17 bytes"},
      {"empty cipher text", false, Bytes{}, Bytes(16, 5), iv, "whole number of 16-byte blocks"},
      {"cut cipher text", false, Bytes(cipher->begin(), cipher->end() - 1), Bytes(16, 5), iv,
       "whole number of 16-byte blocks"},
  };
  for (const Case& c : cases) {
    size_t cursor = LogCapture::Get().Count();
    auto out = c.encrypt ? AesCbcEncrypt(c.data, c.key, c.iv) : AesCbcDecrypt(c.data, c.key, c.iv);
    EXPECT_FALSE(out) << c.name;
    EXPECT_TRUE(LogCapture::Get().ContainsAt(LogLevel::Error, c.log, cursor)) << c.name;
  }
}

TEST(AesCbc, AWrongKeyNeverGivesThePlainTextBack) {
  const Bytes key(32, 0x42), iv(16, 0x24), plain = ToBytes("{\"gold\":1500,\"level\":12}");
  auto cipher = AesCbcEncrypt(plain, key, iv);
  ASSERT_TRUE(cipher);
  int failed = 0;
  for (int i = 0; i < 64; ++i) {
    Bytes wrong = key;
    // Changes one byte of the key per round: the first 32 rounds flip bit 0 of each byte in turn,
    // the next 32 flip bit 1. The mask is not zero, so the key is wrong in every round.
    wrong[static_cast<size_t>(i) % 32] ^= static_cast<uint8_t>(1 + i / 32);
    auto out = AesCbcDecrypt(*cipher, wrong, iv);
    // An empty result is the usual outcome, but a wrong key may also pass the padding check, and
    // then the text must differ.
    if (!out) ++failed;
    else EXPECT_NE(*out, plain);
  }
  // A wrong key hits valid padding by chance about once in 256 tries.
  EXPECT_GE(failed, 60);
}

TEST(AesCbc, DamagedCipherTextFailsOrDiffers) {
  // The text is 33 bytes, so it fills three blocks, and the third holds one letter and 15 bytes of
  // padding.
  const Bytes key(16, 3), iv(16, 4), plain = ToBytes("a line of text that spans blocks!");
  auto cipher = AesCbcEncrypt(plain, key, iv);
  ASSERT_TRUE(cipher);
  Bytes damaged = *cipher;
  damaged.back() ^= 0x01;  // the last block decrypts to noise: bad padding
  size_t cursor = LogCapture::Get().Count();
  EXPECT_FALSE(AesCbcDecrypt(damaged, key, iv));
  EXPECT_TRUE(LogCapture::Get().ContainsAt(LogLevel::Error, "bad padding", cursor));
}

// The input is a std::string because one vector, a million letters, is built at run time.
struct Sha1Vector {
  std::string input;
  const char* digest;
};

TEST(Sha1, PublishedVectors) {
  // FIPS 180 examples, and the empty message.
  const Sha1Vector vectors[] = {
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const auto& v : vectors) {
    auto digest = Sha1(v.input);
    ASSERT_TRUE(digest) << v.digest;
    EXPECT_EQ(ToHex(*digest), v.digest);
    // The text and byte overloads must agree. The temporary bytes live until the end of the
    // statement, so the span stays valid during the call.
    auto fromBytes = Sha1(std::span<const uint8_t>(ToBytes(v.input)));
    ASSERT_TRUE(fromBytes);
    EXPECT_EQ(*fromBytes, *digest);
  }
}

TEST(Base64, Rfc4648Vectors) {
  // Covers the three possible remainders: one byte left over ends in "==", two end in "=", and
  // none needs no padding.
  const std::pair<const char*, const char*> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(Base64Encode(std::string_view(plain)), encoded);
    auto decoded = Base64Decode(encoded);
    ASSERT_TRUE(decoded) << encoded;
    EXPECT_EQ(ToString(*decoded), plain);
  }
}

TEST(Base64, EveryByteValueAndLongInputRoundTrip) {
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  std::string text = Base64Encode(all);
  // Bytes 0, 1, 2 encode as "AAEC" and 3, 4, 5 as "AwQF".
  EXPECT_EQ(text.substr(0, 8), "AAECAwQF");
  // With '+' and '/' present, the text uses the standard alphabet and not the one for URLs.
  EXPECT_NE(text.find('+'), std::string::npos);
  EXPECT_NE(text.find('/'), std::string::npos);
  EXPECT_EQ(Base64Decode(text), std::optional<Bytes>(all));

  // Longer than one internal slice, with a length that needs padding.
  Bytes big((7u << 20) + 1);
  // Varied bytes make a lost, repeated or swapped slice visible in the comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  std::string bigText = Base64Encode(big);
  // 7340033 bytes make 2446678 groups of four, or 9786712 characters. The last group holds two
  // bytes, so one '=' closes the text.
  EXPECT_EQ(bigText.size(), (big.size() + 2) / 3 * 4);
  EXPECT_EQ(bigText.find('\n'), std::string::npos);
  auto back = Base64Decode(bigText);
  ASSERT_TRUE(back);
  EXPECT_TRUE(*back == big);
}

TEST(Base64, LineBreaksAndSpacesAreSkipped) {
  EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy\n"), std::optional<Bytes>(ToBytes("foobar")));
  EXPECT_EQ(Base64Decode(" Zm9v YmE= "), std::optional<Bytes>(ToBytes("fooba")));
}

TEST(Base64, MalformedTextFailsWithAnError) {
  // Covers missing, short and surplus padding, '=' at the front or before more data, the '-' and
  // '_' of the URL alphabet, and characters outside the alphabet.
  const char* bad[] = {"Zg",   "Zg=",  "Z===",     "Zm9",     "Zm9v!",    "Zm-v",   "Zm_v",
                       "=Zm9", "Zg=a", "Zg==Zm9v", "Zm9vYg===", "Zm9\x80", "Zg==="};
  for (const char* text : bad) {
    size_t cursor = LogCapture::Get().Count();
    EXPECT_FALSE(Base64Decode(text)) << text;
    EXPECT_TRUE(LogCapture::Get().ContainsAt(LogLevel::Error, "Base64 decode", cursor)) << text;
  }
}

// The publisher kit stores text as Base64 of the AES cipher text; the whole chain must hold.
TEST(CryptoChain, TextThroughAesAndBase64ComesBack) {
  auto key = Sha1("pass phrase");
  ASSERT_TRUE(key);
  // SHA-1 gives 20 bytes, while this AES key takes 16, so the last four are left out.
  Bytes aesKey(key->begin(), key->begin() + 16);
  Bytes iv = ToBytes("0123456789abcdef");
  // The empty text still becomes one block of padding, so there is something to store. The
  // accented text has more bytes than characters, so a length counted in characters would cut it
  // short.
  for (std::string text : {std::string(""), std::string("plain"), std::string("Ảnh đã có rồi!!")}) {
    auto cipher = AesCbcEncrypt(ToBytes(text), aesKey, iv);
    ASSERT_TRUE(cipher);
    std::string stored = Base64Encode(*cipher);
    auto decoded = Base64Decode(stored);
    ASSERT_TRUE(decoded);
    auto plain = AesCbcDecrypt(*decoded, aesKey, iv);
    ASSERT_TRUE(plain);
    EXPECT_EQ(ToString(*plain), text);
  }
}

}  // namespace
