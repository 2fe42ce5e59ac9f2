#pragma once
// AES-CBC with PKCS#7 padding, SHA-1 and Base64, on OpenSSL's EVP interface.
// Nothing here throws: a failure returns an empty optional and logs an error saying why.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Crypto {

using Bytes = std::vector<uint8_t>;
using Sha1Digest = std::array<uint8_t, 20>;

constexpr size_t kAesBlockSize = 16;

// The key is 16, 24 or 32 bytes (AES-128, -192, -256), the IV one block. The output is the plain
// text padded to whole blocks (always at least one byte of padding) and encrypted.
std::optional<Bytes> AesCbcEncrypt(std::span<const uint8_t> plain, std::span<const uint8_t> key,
                                   std::span<const uint8_t> iv);
// Fails on a bad key or IV, on a length that is not whole blocks, and on bad padding (which is
// what a wrong key or damaged data usually gives).
std::optional<Bytes> AesCbcDecrypt(std::span<const uint8_t> cipher, std::span<const uint8_t> key,
                                   std::span<const uint8_t> iv);

std::optional<Sha1Digest> Sha1(std::span<const uint8_t> data);
std::optional<Sha1Digest> Sha1(std::string_view text);

// Standard alphabet with padding, no line breaks.
std::string Base64Encode(std::span<const uint8_t> data);
std::string Base64Encode(std::string_view text);
// Takes the standard alphabet with padding; spaces, tabs and line breaks are skipped. Anything
// else (other characters, missing or misplaced padding) fails.
std::optional<Bytes> Base64Decode(std::string_view text);

// Small conversions for callers that hold text.
Bytes ToBytes(std::string_view text);
std::string ToString(std::span<const uint8_t> bytes);
std::string ToHex(std::span<const uint8_t> bytes);

}  // namespace Engine::Crypto
