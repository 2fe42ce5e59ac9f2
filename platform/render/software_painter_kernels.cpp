/*
 * Draws runs of pixels along a row in 16-bit fixed point. For a bilinear draw, TapAt splits a
 * coordinate into a texel and two weights, ColumnOf ties that tap to a place in a texel buffer,
 * PremultipliedRow fills the buffer with one vertically blended row, and a span function blends
 * across it, tints and writes. ColumnOf and PremultipliedRow must be given the same `lo`, and the
 * buffer must be filled before the span reads it. Loops go from the widest vectors down to single
 * pixels, each resuming where the last stopped. The scalar steps mirror the SSE2 ones, truncation
 * and saturation included, so where a span starts does not alter its colours.
 */
#include "platform/render/software_painter_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine::PaintKernels {

namespace {

// Matches one lane of _mm_mulhi_epu16. Both factors must fit 16 bits, or the 32-bit product wraps.
inline uint32_t MulHi(uint32_t a, uint32_t b) { return (a * b) >> 16; }
inline uint16_t Round16(double v, double hi) { return static_cast<uint16_t>(std::clamp(v, 0.0, hi) + 0.5); }

// One pixel of a blend from an 8.8 premultiplied source: the same steps as the vector loops.
inline void BlendPixel(uint8_t* d, const uint32_t src88[4]) {
  uint32_t a = src88[3];
  // Alpha here tops out at 65280 (255 in 8.8), so adding its high byte stretches it to 65535: an
  // opaque source gives weight 0 and a clear one 65535. The subtraction would wrap for a larger
  // alpha.
  uint32_t inv = 65535 - a - (a >> 8);
  for (int c = 0; c < 4; ++c) {
    uint32_t v = src88[c] + MulHi(static_cast<uint32_t>(d[c]) << 8, inv) + 128;
    // A colour above its alpha can push the sum past 255; the clamp does what the saturating adds
    // do in the vector loops.
    d[c] = static_cast<uint8_t>(std::min<uint32_t>(v >> 8, 255));
  }
}

bool HasWide() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}
bool g_wide = true;

// One textured pixel: horizontal blend of two premultiplied texels, tint, blend.
inline void TexturedPixel(uint8_t* d, const Column& col, const uint16_t* texels, const Tint& tint) {
  const uint16_t* l = texels + col.at;
  const uint16_t* r = l + 4;
  const uint32_t w0 = col.w[0], w1 = col.w[4];
  uint32_t pa = MulHi(l[3], w0) + MulHi(r[3], w1);
  // Colours are premultiplied, so zero alpha means zero colour too and the destination can stay
  // untouched.
  if (pa == 0) return;
  uint32_t src[4];
  for (int c = 0; c < 4; ++c) src[c] = MulHi(MulHi(l[c], w0) + MulHi(r[c], w1), tint.k[c]) << 1;
  BlendPixel(d, src);
}

// One opaque textured pixel: horizontal blend, tint, written over the destination.
inline void OpaqueTexturedPixel(uint8_t* d, const Column& col, const uint16_t* texels, const Tint& tint) {
  const uint16_t* l = texels + col.at;
  const uint16_t* r = l + 4;
  const uint32_t w0 = col.w[0], w1 = col.w[4];
  for (int c = 0; c < 4; ++c) {
    uint32_t src = MulHi(MulHi(l[c], w0) + MulHi(r[c], w1), tint.k[c]) << 1;
    d[c] = static_cast<uint8_t>(std::min<uint32_t>((src + 128) >> 8, 255));
  }
}

}  // namespace

Tap TapAt(double f, int size) {
  // Far outside the texture every sample reads the edge texel (and so does a coordinate that is
  // not a number).
  f = f > -1.0 ? std::min(f, static_cast<double>(size)) : -1.0;
  int i = static_cast<int>(f);
  // The cast truncates towards zero, so negatives need a step down to reach the floor: -0.25 gives
  // 0, then -1, with a right weight of 0.75 (49152).
  if (i > f) --i;
  int64_t w = static_cast<int64_t>((f - i) * 65536.0 + 0.5);
  // A fraction just under one can round up to a full 65536, which 16 bits cannot hold; it becomes
  // the next texel with no right weight.
  if (w >= 65536) {
    ++i;
    w = 0;
  }
  Tap t;
  if (i < -1) i = -1;
  // Past the last texel centre there is nothing to blend towards, so the edge texel takes all the
  // weight. Texel j + 1 is still loaded by the spans, so the buffer must have room for it.
  if (i > size - 1) i = size - 1, w = 0;
  t.j = i;
  t.w1 = static_cast<uint16_t>(w);
  // A full weight of 65536 does not fit, so it is stored as 65535; the later rounding absorbs the
  // loss.
  t.w0 = static_cast<uint16_t>(std::min<int64_t>(65535, 65536 - w));
  return t;
}

void UseWide(bool on) { g_wide = on; }
// Turning the setting on is only a request: the processor must have AVX2 as well.
bool WideInUse() { return g_wide && HasWide(); }

Column ColumnOf(const Tap& t, int lo) {
  Column c;
  // Four channels per texel: j = 5 with lo = 3 gives 8, and the right texel starts at 12. `lo`
  // must not exceed j.
  c.at = (t.j - lo) * 4;
  for (int k = 0; k < 4; ++k) {
    c.w[k] = t.w0;
    c.w[4 + k] = t.w1;
  }
  return c;
}

FlatSource FlatOf(float r, float g, float b, float a) {
  FlatSource s;
  // Half-transparent full red gives 32640 with a destination weight of 32768. Over a red of 100
  // the blend is (32640 + 12800 + 128) >> 8 = 178.
  const double k = 255.0 * 256.0 * a;
  s.src88[0] = Round16(k * r, 65280);
  s.src88[1] = Round16(k * g, 65280);
  s.src88[2] = Round16(k * b, 65280);
  s.src88[3] = Round16(k, 65280);
  s.inv16 = Round16((1.0 - a) * 65536.0, 65535);
  return s;
}

Tint TintOf(float r, float g, float b, float a) {
  Tint t;
  // The factor is halved because 256/255 in 1/65536 would overflow 16 bits; users shift the
  // product left by one to make up for it. Full tint is 32897, and 65025 x 32897 >> 16 = 32640,
  // doubled to 65280, which is 255 in 8.8.
  const double k = a * (128.0 / 255.0) * 65536.0;
  t.k[0] = Round16(k * r, 32897);
  t.k[1] = Round16(k * g, 32897);
  t.k[2] = Round16(k * b, 32897);
  t.k[3] = Round16(k, 32897);
  t.opaque = a == 1.0f;
  return t;
}

FlatSource TexelSource(const uint8_t* top, const uint8_t* bottom, uint16_t w0, uint16_t w1, const Tint& tint) {
  FlatSource f;
  for (int k = 0; k < 4; ++k) {
    // Alpha is multiplied by 255 so that it shares the 0..65025 scale of colour times alpha.
    uint32_t pt = k < 3 ? top[k] * top[3] : top[3] * 255u;
    uint32_t pb = k < 3 ? bottom[k] * bottom[3] : bottom[3] * 255u;
    uint32_t p = MulHi(pt, w0) + MulHi(pb, w1);
    f.src88[k] = static_cast<uint16_t>(MulHi(p, tint.k[k]) << 1);
  }
  const uint32_t a = f.src88[3];
  f.inv16 = static_cast<uint16_t>(65535 - a - (a >> 8));
  return f;
}

uint32_t Opaque(const FlatSource& s) {
  uint8_t px[4];
  for (int k = 0; k < 4; ++k) px[k] = static_cast<uint8_t>(std::min<uint32_t>((s.src88[k] + 128u) >> 8, 255));
  uint32_t v;
  // Copying the bytes keeps the channel order in memory whatever the machine's byte order.
  std::memcpy(&v, px, 4);
  return v;
}

void FillSpan(uint8_t* row, int x0, int x1, uint32_t px) {
  uint32_t* p = reinterpret_cast<uint32_t*>(row) + x0;
  std::fill(p, p + (x1 - x0), px);
}

void BlendSpan(uint8_t* row, int x0, int x1, const FlatSource& s) {
  uint8_t* d = row + static_cast<size_t>(x0) * 4;
  int n = x1 - x0;
  int i = 0;
#if defined(__SSE2__)
  const __m128i src = _mm_set_epi16(s.src88[3], s.src88[2], s.src88[1], s.src88[0], s.src88[3], s.src88[2],
                                    s.src88[1], s.src88[0]);
  const __m128i inv = _mm_set1_epi16(static_cast<short>(s.inv16));
  const __m128i half = _mm_set1_epi16(128);
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i * 4));
    // Unpacking with zero as the low byte puts each channel in the high byte, the same as the
    // scalar shift by 8.
    __m128i lo = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, px), inv);
    __m128i hi = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, px), inv);
    lo = _mm_srli_epi16(_mm_adds_epu16(_mm_adds_epu16(lo, src), half), 8);
    hi = _mm_srli_epi16(_mm_adds_epu16(_mm_adds_epu16(hi, src), half), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * 4), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) {
    uint8_t* p = d + i * 4;
    for (int c = 0; c < 4; ++c) {
      uint32_t v = s.src88[c] + MulHi(static_cast<uint32_t>(p[c]) << 8, s.inv16) + 128;
      p[c] = static_cast<uint8_t>(std::min<uint32_t>(v >> 8, 255));
    }
  }
}

void PremultipliedRow(const uint8_t* top, const uint8_t* bottom, int width, uint16_t w0, uint16_t w1, int lo, int hi,
                      uint16_t* out) {
  // Columns past the edges read the edge texels.
  auto one = [&](int ix) {
    const int c = std::clamp(ix, 0, width - 1);
    const uint8_t* t = top + c * 4;
    const uint8_t* b = bottom + c * 4;
    uint16_t* o = out + (ix - lo) * 4;
    for (int k = 0; k < 4; ++k) {
      uint32_t pt = k < 3 ? t[k] * t[3] : t[3] * 255u;
      uint32_t pb = k < 3 ? b[k] * b[3] : b[3] * 255u;
      o[k] = static_cast<uint16_t>(MulHi(pt, w0) + MulHi(pb, w1));
    }
  };
  int ix = lo;
  // Column -1 has no texel of its own and must go through the clamping path before the vector
  // loops read memory directly.
  for (; ix <= hi && ix < 0; ++ix) one(ix);
  // Vector loads stop at the last real texel; a column equal to `width` is left to the final loop.
  const int inner = std::min(hi, width - 1);
#if defined(__x86_64__) || defined(__i386__)
  if (ix <= inner && WideInUse()) {
    // Four texels at a time need four texels to read.
    ix += Wide::PremultipliedRow(top + ix * 4, bottom + ix * 4, w0, w1, inner - ix + 1, out + (ix - lo) * 4);
  }
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i rgb = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i a255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  const __m128i W0 = _mm_set1_epi16(static_cast<short>(w0)), W1 = _mm_set1_epi16(static_cast<short>(w1));
  auto premul = [&](__m128i t) {
    __m128i u = _mm_unpacklo_epi8(t, zero);
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(u, 0xFF), 0xFF);
    // Colour lanes are multiplied by alpha and the alpha lane by 255. The largest product, 65025,
    // fits the 16 bits that mullo keeps.
    return _mm_mullo_epi16(u, _mm_or_si128(_mm_and_si128(a, rgb), a255));
  };
  for (; ix + 1 <= inner; ix += 2) {
    __m128i p = _mm_mulhi_epu16(premul(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + ix * 4))), W0);
    // With no weight the bottom row would add zero, so reading it is skipped.
    if (w1) {
      __m128i q = premul(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + ix * 4)));
      p = _mm_add_epi16(p, _mm_mulhi_epu16(q, W1));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (ix - lo) * 4), p);
  }
#endif
  // Takes an odd texel left by the pairs and the column past the right edge, or the whole row
  // without SSE2.
  for (; ix <= hi; ++ix) one(ix);
}

namespace {

// A textured span, blended or (every texel read and the tint opaque) written over.
template <bool kOpaque>
void Span(uint8_t* row, int x0, int x1, const Column* cols, const uint16_t* texels, const Tint& tint) {
  uint8_t* d = row + static_cast<size_t>(x0) * 4;
  const int n = x1 - x0;
  int i = 0;
#if defined(__x86_64__) || defined(__i386__)
  if (WideInUse())
    i = kOpaque ? Wide::OpaqueTexturedSpan(d, n, cols, texels, tint) : Wide::TexturedSpan(d, n, cols, texels, tint);
#endif
#if defined(__SSE2__)
  const __m128i k = _mm_set_epi16(tint.k[3], tint.k[2], tint.k[1], tint.k[0], tint.k[3], tint.k[2], tint.k[1],
                                  tint.k[0]);
  const __m128i zero = _mm_setzero_si128();
  const __m128i ones = _mm_set1_epi16(-1);
  const __m128i half = _mm_set1_epi16(128);
  // Texels j and j + 1 of a column, weighted: the left texel's channels in the low half.
  auto taps = [&](const Column& c) {
    __m128i pair = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + c.at));
    // The aligned load relies on Column being 16-byte aligned with its weights first.
    return _mm_mulhi_epu16(pair, _mm_load_si128(reinterpret_cast<const __m128i*>(c.w)));
  };
  for (; i + 2 <= n; i += 2) {
    __m128i a = taps(cols[i]), b = taps(cols[i + 1]);
    // Regroups the two pixels so that left texels are added to right ones, leaving one finished
    // pixel in each half.
    __m128i p = _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
    __m128i out;
    if constexpr (kOpaque) {
      out = _mm_srli_epi16(_mm_adds_epu16(_mm_slli_epi16(_mm_mulhi_epu16(p, k), 1), half), 8);
    } else {
      // Both texels clear: the destination stays as it is.
      if ((_mm_movemask_epi8(_mm_cmpeq_epi16(p, zero)) & 0xC0C0) == 0xC0C0) continue;
      __m128i src = _mm_slli_epi16(_mm_mulhi_epu16(p, k), 1);
      __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
      __m128i inv = _mm_sub_epi16(_mm_sub_epi16(ones, alpha), _mm_srli_epi16(alpha, 8));
      __m128i dst = _mm_unpacklo_epi8(zero, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + i * 4)));
      dst = _mm_mulhi_epu16(dst, inv);
      out = _mm_srli_epi16(_mm_adds_epu16(_mm_adds_epu16(src, dst), half), 8);
    }
    // Stores 8 bytes, exactly two pixels, so nothing beyond the span is touched.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i * 4), _mm_packus_epi16(out, out));
  }
#endif
  for (; i < n; ++i) {
    if constexpr (kOpaque) OpaqueTexturedPixel(d + i * 4, cols[i], texels, tint);
    else TexturedPixel(d + i * 4, cols[i], texels, tint);
  }
}

}  // namespace

void TexturedSpan(uint8_t* row, int x0, int x1, const Column* cols, const uint16_t* texels, const Tint& tint) {
  Span<false>(row, x0, x1, cols, texels, tint);
}

// Nothing here checks that the texels and tint are opaque; the caller must know it, since
// translucent input would replace the destination instead of blending.
void OpaqueTexturedSpan(uint8_t* row, int x0, int x1, const Column* cols, const uint16_t* texels, const Tint& tint) {
  Span<true>(row, x0, x1, cols, texels, tint);
}

}  // namespace Engine::PaintKernels
