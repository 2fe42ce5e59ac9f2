/*
 * Wraps OpenSSL for AES-CBC, SHA-1 and Base64, and adds plain byte and hex conversions. Bad input
 * or an OpenSSL failure is logged and comes back as an empty optional, so callers must test the
 * result. Both AES directions share one function that checks sizes before it touches OpenSSL.
 * Base64 works in slices because OpenSSL takes int lengths, and decoding classifies the whole text
 * before it converts any of it.
 */
#include "platform/crypto/crypto.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <climits>
#include <memory>

#include "platform/engine/log.h"

namespace Engine::Crypto {

namespace {

// Lets unique_ptr free the cipher context on every return path of AesCbc.
struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// OpenSSL keeps errors in a per-thread queue; report the newest and leave the queue empty for
// whoever uses OpenSSL next.
std::string OpenSslError() {
  // Zero means the queue is empty, in which case the text stays "no detail".
  unsigned long code = ERR_peek_last_error();
  std::string text = "no detail";
  if (code != 0) {
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    text = buf;
  }
  ERR_clear_error();
  return text;
}

// The key length in bytes picks the AES variant; null tells the caller that the length is wrong.
const EVP_CIPHER* CbcFor(size_t keySize) {
  switch (keySize) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
  }
}

std::optional<Bytes> AesCbc(bool encrypt, std::span<const uint8_t> in, std::span<const uint8_t> key,
                            std::span<const uint8_t> iv) {
  const char* what = encrypt ? "AES encrypt" : "AES decrypt";
  const EVP_CIPHER* cipher = CbcFor(key.size());
  if (!cipher) {
    Debug::LogError(std::string("Crypto: ") + what + ": the key is " + std::to_string(key.size()) +
                    " bytes; it must be 16, 24 or 32");
    return std::nullopt;
  }
  if (iv.size() != kAesBlockSize) {
    Debug::LogError(std::string("Crypto: ") + what + ": the IV is " + std::to_string(iv.size()) +
                    " bytes; it must be 16");
    return std::nullopt;
  }
  // Padding always adds at least one byte, so valid cipher text is never empty and fills whole
  // blocks. Plain text may be empty: it encrypts to one block of padding.
  if (!encrypt && (in.empty() || in.size() % kAesBlockSize != 0)) {
    Debug::LogError("Crypto: AES decrypt: the cipher text is " + std::to_string(in.size()) +
                    " bytes, not a whole number of 16-byte blocks");
    return std::nullopt;
  }
  // OpenSSL counts in int. Leaving room for one more block keeps both the input length and the
  // padded output length within its range.
  if (in.size() > static_cast<size_t>(INT_MAX) - kAesBlockSize) {
    Debug::LogError(std::string("Crypto: ") + what + ": the input is too large");
    return std::nullopt;
  }

  CipherCtx ctx(EVP_CIPHER_CTX_new());
  // Encryption grows the data by up to one block: 16 bytes become 32, and 20 also become 32. The
  // surplus is cut off at the end.
  Bytes out(in.size() + kAesBlockSize);
  int n = 0, tail = 0;
  bool ok = ctx && EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(),
                                     encrypt ? 1 : 0) == 1;
  // PKCS#7 padding is EVP's default; set it anyway so the intent is plain.
  ok = ok && EVP_CIPHER_CTX_set_padding(ctx.get(), 1) == 1;
  ok = ok && EVP_CipherUpdate(ctx.get(), out.data(), &n, in.data(), static_cast<int>(in.size())) == 1;
  if (!ok) {
    Debug::LogError(std::string("Crypto: ") + what + " failed: " + OpenSslError());
    // Wipes what was written so far, which may be part of the plain text. OPENSSL_cleanse is used
    // because the compiler may drop an ordinary memset on memory about to be freed.
    OPENSSL_cleanse(out.data(), out.size());
    return std::nullopt;
  }
  // When encrypting, this writes the last padded block. When decrypting, it checks the padding and
  // releases the bytes that Update held back.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1) {
    std::string detail = OpenSslError();
    Debug::LogError(encrypt ? "Crypto: AES encrypt failed: " + detail
                            : "Crypto: AES decrypt: bad padding (wrong key or damaged data): " +
                                  detail);
    OPENSSL_cleanse(out.data(), out.size());
    return std::nullopt;
  }
  // For 20 bytes of plain text, decrypting the 32 bytes gives 16 from Update and 4 from Final, so
  // 20 remain.
  out.resize(static_cast<size_t>(n + tail));
  return out;
}

constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

enum CharClass : uint8_t { kInvalid, kAlphabet, kPad, kSpace };

// One lookup per character: branching on ranges mispredicts on real data.
constexpr std::array<uint8_t, 256> kClass = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '+' || c == '/';
    t[static_cast<size_t>(c)] = alpha ? kAlphabet : c == '=' ? kPad
                                : IsSpace(static_cast<char>(c)) ? kSpace : kInvalid;
  }
  return t;
}();

// Pins the standard alphabet: "-" from the URL-safe variant is refused.
static_assert(kClass['+'] == kAlphabet && kClass['-'] == kInvalid && kClass['='] == kPad);

}  // namespace

std::optional<Bytes> AesCbcEncrypt(std::span<const uint8_t> plain, std::span<const uint8_t> key,
                                   std::span<const uint8_t> iv) {
  return AesCbc(true, plain, key, iv);
}

std::optional<Bytes> AesCbcDecrypt(std::span<const uint8_t> cipher, std::span<const uint8_t> key,
                                   std::span<const uint8_t> iv) {
  return AesCbc(false, cipher, key, iv);
}

// The size check guards the fixed-size digest: a result of another length counts as a failure.
std::optional<Sha1Digest> Sha1(std::span<const uint8_t> data) {
  Sha1Digest digest{};
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha1(), nullptr) != 1 ||
      size != digest.size()) {
    Debug::LogError("Crypto: SHA-1 failed: " + OpenSslError());
    return std::nullopt;
  }
  return digest;
}

std::optional<Sha1Digest> Sha1(std::string_view text) {
  return Sha1(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string Base64Encode(std::span<const uint8_t> data) {
  if (data.empty()) return {};
  // EVP_EncodeBlock takes an int length; go in slices of whole 3-byte groups. It also writes a
  // terminating zero, hence the spare byte.
  constexpr size_t kSlice = 3u << 20;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters, plus the spare one.
  std::string out((data.size() + 2) / 3 * 4 + 1, '\0');
  size_t used = 0;
  for (size_t at = 0; at < data.size(); at += kSlice) {
    size_t len = std::min(kSlice, data.size() - at);
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + used), data.data() + at,
                            static_cast<int>(len));
    // Counts the characters without the terminating zero, so the next slice overwrites that zero
    // and the resize drops the last one.
    used += static_cast<size_t>(n);
  }
  out.resize(used);
  return out;
}

std::string Base64Encode(std::string_view text) {
  return Base64Encode(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Accepts white space anywhere, even after the padding, but no other character outside the
// alphabet. Offsets in the errors refer to the text as passed in, because the check runs before
// spaces are removed. Empty text decodes to empty bytes.
std::optional<Bytes> Base64Decode(std::string_view text) {
  // Check first, and copy only when there are line breaks or spaces to drop.
  size_t padding = 0, spaces = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    switch (kClass[static_cast<uint8_t>(text[i])]) {
      case kAlphabet:
        if (padding == 0) continue;
        Debug::LogError("Crypto: Base64 decode: data after the padding at offset " +
                        std::to_string(i));
        return std::nullopt;
      case kPad: ++padding; break;
      case kSpace: ++spaces; break;
      default:
        Debug::LogError("Crypto: Base64 decode: invalid character at offset " + std::to_string(i));
        return std::nullopt;
    }
  }
  std::string clean;
  if (spaces > 0) {
    clean.reserve(text.size() - spaces);
    for (char c : text)
      if (!IsSpace(c)) clean.push_back(c);
    // `text` now views `clean`, which therefore has to live until the decoding is done.
    text = clean;
  }
  if (text.size() % 4 != 0 || padding > 2) {
    Debug::LogError("Crypto: Base64 decode: the text is not whole 4-character groups with at most "
                    "two padding characters");
    return std::nullopt;
  }
  Bytes out(text.size() / 4 * 3);
  // A multiple of 4, so no group is split and at / 4 * 3 is the exact output position of the
  // slice.
  constexpr size_t kSlice = 4u << 20;
  for (size_t at = 0; at < text.size(); at += kSlice) {
    size_t len = std::min(kSlice, text.size() - at);
    int n = EVP_DecodeBlock(out.data() + at / 4 * 3,
                            reinterpret_cast<const unsigned char*>(text.data() + at),
                            static_cast<int>(len));
    if (n < 0) {
      Debug::LogError("Crypto: Base64 decode failed: " + OpenSslError());
      return std::nullopt;
    }
  }
  // EVP_DecodeBlock counts padding as zero bytes.
  out.resize(out.size() - padding);
  return out;
}

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string ToString(std::span<const uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string ToHex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    // High half first: 0xAF gives 10 and 15, written as "af".
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

}  // namespace Engine::Crypto
