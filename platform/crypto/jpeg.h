#pragma once
// JPEG encoding of an RGBA pixel buffer, for saving pictures to files.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Engine::Crypto {

constexpr int kDefaultJpegQuality = 75;

// `rgba` holds width * height pixels of four bytes (red, green, blue, alpha), the top row first.
// JPEG has no alpha, so it is dropped. Quality is clamped to 1..100. Returns the file's bytes.
std::optional<std::vector<uint8_t>> EncodeJpeg(std::span<const uint8_t> rgba, int width, int height,
                                               int quality = kDefaultJpegQuality);

}  // namespace Engine::Crypto
