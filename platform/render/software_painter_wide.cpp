// The painter's 256-bit loops: the same steps as the 128-bit ones in software_painter_kernels.cpp,
// four pixels or texels at a time. Built for AVX2 and called only where the processor has it.
#include <cstdint>
#include <vector>

#include "platform/render/software_painter_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
// After the standard headers, so none of their inline functions is built for AVX2 here.
#pragma GCC push_options
#pragma GCC target("avx2")
#include <immintrin.h>

namespace Engine::PaintKernels::Wide {

namespace {

// Texels j and j + 1 of two columns, weighted: one column per 128-bit lane.
inline __m256i Taps(const Column& a, const Column& b, const uint16_t* texels) {
  __m256i pair = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(texels + b.at),
                                     reinterpret_cast<const __m128i*>(texels + a.at));
  __m256i w = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(b.w), reinterpret_cast<const __m128i*>(a.w));
  return _mm256_mulhi_epu16(pair, w);
}

inline __m256i Premultiplied(__m128i four) {
  const __m256i rgb = _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
  const __m256i a255 = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
  __m256i u = _mm256_cvtepu8_epi16(four);
  __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(u, 0xFF), 0xFF);
  return _mm256_mullo_epi16(u, _mm256_or_si256(_mm256_and_si256(a, rgb), a255));
}

template <bool kOpaque>
int Span(uint8_t* d, int n, const Column* cols, const uint16_t* texels, const Tint& tint) {
  const __m256i k = _mm256_set_epi16(tint.k[3], tint.k[2], tint.k[1], tint.k[0], tint.k[3], tint.k[2], tint.k[1],
                                     tint.k[0], tint.k[3], tint.k[2], tint.k[1], tint.k[0], tint.k[3], tint.k[2],
                                     tint.k[1], tint.k[0]);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i ones = _mm256_set1_epi16(-1);
  const __m256i half = _mm256_set1_epi16(128);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    // Lanes hold columns (0, 1) and (2, 3); the sums come out as pixels 0, 2, 1, 3.
    __m256i a = Taps(cols[i], cols[i + 1], texels), b = Taps(cols[i + 2], cols[i + 3], texels);
    __m256i p = _mm256_add_epi16(_mm256_unpacklo_epi64(a, b), _mm256_unpackhi_epi64(a, b));
    p = _mm256_permute4x64_epi64(p, 0xD8);
    __m256i src = _mm256_slli_epi16(_mm256_mulhi_epu16(p, k), 1);
    __m256i out;
    if constexpr (kOpaque) {
      out = _mm256_srli_epi16(_mm256_adds_epu16(src, half), 8);
    } else {
      // Four clear pixels leave the destination as it is.
      if ((static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(p, zero))) & 0xC0C0C0C0u) == 0xC0C0C0C0u)
        continue;
      __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(src, 0xFF), 0xFF);
      __m256i inv = _mm256_sub_epi16(_mm256_sub_epi16(ones, alpha), _mm256_srli_epi16(alpha, 8));
      __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i * 4));
      __m256i dst = _mm256_mulhi_epu16(_mm256_slli_epi16(_mm256_cvtepu8_epi16(px), 8), inv);
      out = _mm256_srli_epi16(_mm256_adds_epu16(_mm256_adds_epu16(src, dst), half), 8);
    }
    // Pixels 0, 1 in the low lane and 2, 3 in the high one: pack them side by side.
    __m128i packed = _mm_packus_epi16(_mm256_castsi256_si128(out), _mm256_extracti128_si256(out, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * 4), packed);
  }
  return i;
}

}  // namespace

int TexturedSpan(uint8_t* d, int n, const Column* cols, const uint16_t* texels, const Tint& tint) {
  return Span<false>(d, n, cols, texels, tint);
}

int OpaqueTexturedSpan(uint8_t* d, int n, const Column* cols, const uint16_t* texels, const Tint& tint) {
  return Span<true>(d, n, cols, texels, tint);
}

int PremultipliedRow(const uint8_t* top, const uint8_t* bottom, uint16_t w0, uint16_t w1, int n, uint16_t* out) {
  const __m256i W0 = _mm256_set1_epi16(static_cast<short>(w0)), W1 = _mm256_set1_epi16(static_cast<short>(w1));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m256i p = _mm256_mulhi_epu16(Premultiplied(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i * 4))), W0);
    if (w1) {
      __m256i q = Premultiplied(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i * 4)));
      p = _mm256_add_epi16(p, _mm256_mulhi_epu16(q, W1));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i * 4), p);
  }
  return i;
}

}  // namespace Engine::PaintKernels::Wide

#pragma GCC pop_options
#endif
