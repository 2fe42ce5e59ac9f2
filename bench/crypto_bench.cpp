// Throughput of the crypto facility: AES-CBC, SHA-1, Base64 and JPEG encoding.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/crypto/crypto.h"
#include "platform/crypto/jpeg.h"

using namespace Engine::Crypto;

namespace {

// Each benchmark builds its input before the timed loop, so the rates cover the crypto call alone,
// and DoNotOptimize keeps the unused results from being dropped. Data fills that input from a
// fixed seed, the same bytes on every run: the state wraps at 32 bits and its top byte is taken,
// so the first is 1025555898 >> 24 = 61.
Bytes Data(size_t n) {
  Bytes out(n);
  uint32_t seed = 7;
  for (auto& b : out) b = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  return out;
}

void AesEncrypt(benchmark::State& state) {
  Bytes data = Data(static_cast<size_t>(state.range(0))), key(32, 1), iv(16, 2);
  for (auto _ : state) benchmark::DoNotOptimize(AesCbcEncrypt(data, key, iv));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AesEncrypt)->Arg(64)->Arg(4096)->Arg(1 << 20);

void AesDecrypt(benchmark::State& state) {
  Bytes key(32, 1), iv(16, 2);
  // Encrypted once, outside the timing; the rate counts plaintext bytes.
  Bytes cipher = *AesCbcEncrypt(Data(static_cast<size_t>(state.range(0))), key, iv);
  for (auto _ : state) benchmark::DoNotOptimize(AesCbcDecrypt(cipher, key, iv));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AesDecrypt)->Arg(64)->Arg(4096)->Arg(1 << 20);

void Sha1Hash(benchmark::State& state) {
  Bytes data = Data(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Sha1(data));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
// With SHA-1's padding, 20 bytes fill one 64-byte block and 4096 fill 65.
BENCHMARK(Sha1Hash)->Arg(20)->Arg(4096)->Arg(1 << 20);

void Base64EncodeBench(benchmark::State& state) {
  Bytes data = Data(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(Base64Encode(data));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Base64EncodeBench)->Arg(64)->Arg(1 << 20);

void Base64DecodeBench(benchmark::State& state) {
  std::string text = Base64Encode(Data(static_cast<size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(Base64Decode(text));
  // Counts decoded bytes, not characters read: 64 bytes are 88 characters of padded Base64.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Base64DecodeBench)->Arg(64)->Arg(1 << 20);

// Args: width, height.
void JpegEncode(benchmark::State& state) {
  int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  // i / 4 is the pixel, so all four channels hold column plus row, modulo 256: at width 256, pixel
  // 257 is column 1, row 1, value 2.
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i / 4 % w + i / 4 / w) & 0xff);
  for (auto _ : state) benchmark::DoNotOptimize(EncodeJpeg(px, w, h));
  // Items are pixels, so the rate compares across the two sizes.
  state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(JpegEncode)->Args({256, 256})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

}  // namespace
