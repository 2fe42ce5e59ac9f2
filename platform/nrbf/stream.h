#pragma once
// The byte level of MS-NRBF: little-endian numbers, length-prefixed strings and UTF-8 chars, read
// from a span with every length checked against what remains, and written to a growing buffer.
// Both sides throw StreamError; the readers and writers above catch it at their entry points.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nrbf/graph.h"

namespace Engine::Nrbf {

struct StreamError {
  std::string reason;
};

[[noreturn]] inline void Fail(std::string reason) { throw StreamError{std::move(reason)}; }

// The stream is little-endian; a big-endian host turns each number round.
template <typename T>
T ByteSwap(T v) {
  T out = 0;
  for (size_t i = 0; i < sizeof(T); ++i) out = static_cast<T>((out << 8) | ((v >> (8 * i)) & 0xFF));
  return out;
}

class Input {
 public:
  explicit Input(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t Remaining() const { return bytes_.size() - pos_; }
  void Need(uint64_t n) const {
    if (Remaining() < n) Fail("the stream ends early");
  }

  uint8_t U8() {
    Need(1);
    return bytes_[pos_++];
  }
  uint16_t U16() { return Little<uint16_t>(); }
  uint32_t U32() { return Little<uint32_t>(); }
  uint64_t U64() { return Little<uint64_t>(); }
  int32_t I32() { return static_cast<int32_t>(U32()); }

  // [MS-NRBF] 2.1.1.6 LengthPrefixedString, as a view into the stream.
  std::string_view String() {
    uint32_t length = 0;
    for (int i = 0;; ++i) {
      uint8_t b = U8();
      if (i == 4) {
        if (b & 0xF8) Fail("string length out of range");
        length |= static_cast<uint32_t>(b) << 28;
        break;
      }
      length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) break;
    }
    Need(length);
    std::string_view s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    pos_ += length;
    return s;
  }

  // One UTF-8 encoded character, as the Char primitive carries it.
  char32_t Utf8() {
    uint8_t lead = U8();
    if (lead < 0x80) return lead;
    int extra;
    char32_t c;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
      Fail("bad UTF-8 in a char");
    }
    for (int i = 0; i < extra; ++i) {
      uint8_t b = U8();
      if ((b & 0xC0) != 0x80) Fail("bad UTF-8 in a char");
      c = (c << 6) | (b & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) Fail("bad UTF-8 in a char");
    return c;
  }

 private:
  template <typename T>
  T Little() {
    Need(sizeof(T));
    T v;
    std::memcpy(&v, bytes_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    if constexpr (std::endian::native == std::endian::big) v = ByteSwap(v);
    return v;
  }

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

class Output {
 public:
  void Reserve(size_t n) {
    if (buffer_.size() < n) buffer_.resize(n);
  }
  // The bytes written, leaving the output empty.
  std::vector<uint8_t> Take() {
    buffer_.resize(size_);
    size_ = 0;
    return std::move(buffer_);
  }
  void U8(uint8_t v) { *Grow(1) = v; }
  void U16(uint16_t v) { Little(v); }
  void U32(uint32_t v) { Little(v); }
  void U64(uint64_t v) { Little(v); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Record(RecordType type) { U8(static_cast<uint8_t>(type)); }
  // [MS-NRBF] 2.1.1.6 LengthPrefixedString: 7-bit groups, low first, high bit "more follows".
  void String(std::string_view s) {
    if (s.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) Fail("string too long");
    uint32_t length = static_cast<uint32_t>(s.size());
    do {
      uint8_t b = length & 0x7F;
      length >>= 7;
      if (length) b |= 0x80;
      U8(b);
    } while (length);
    if (!s.empty()) std::memcpy(Grow(s.size()), s.data(), s.size());
  }
  void Utf8(char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) Fail("char is not a Unicode scalar value");
    if (c < 0x80) {
      U8(static_cast<uint8_t>(c));
    } else if (c < 0x800) {
      U8(static_cast<uint8_t>(0xC0 | (c >> 6)));
      U8(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      U8(static_cast<uint8_t>(0xE0 | (c >> 12)));
      U8(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
      U8(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    } else {
      U8(static_cast<uint8_t>(0xF0 | (c >> 18)));
      U8(static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F)));
      U8(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
      U8(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    }
  }

 private:
  // Room for n more bytes at the end: the buffer grows by doubling and is trimmed by Take, so a
  // value costs a bounds check and a store.
  uint8_t* Grow(size_t n) {
    if (buffer_.size() - size_ < n) Enlarge(n);
    uint8_t* at = buffer_.data() + size_;
    size_ += n;
    return at;
  }
  [[gnu::noinline]] void Enlarge(size_t n) { buffer_.resize(std::max(buffer_.size() * 2, size_ + n)); }
  template <typename T>
  void Little(T v) {
    if constexpr (std::endian::native == std::endian::big) v = ByteSwap(v);
    std::memcpy(Grow(sizeof(T)), &v, sizeof(T));
  }

  std::vector<uint8_t> buffer_;
  size_t size_ = 0;
};

}  // namespace Engine::Nrbf
