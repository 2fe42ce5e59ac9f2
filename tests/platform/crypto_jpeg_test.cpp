/*
 * Encodes generated RGBA pictures as JPEG, decodes them again with SDL_image and compares the
 * result with the input. JPEG loses detail, so pixels are compared through a mean error or a
 * tolerance, while size and end markers must match exactly. Other tests cover alpha, the effect
 * and limits of the quality setting, and sizes that must be refused with a logged error.
 */
#include "platform/crypto/jpeg.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/log.h"

using Engine::LogCapture;
using Engine::LogLevel;
using Engine::Crypto::EncodeJpeg;

namespace {

// Plain ints, so sums past 255 and negative differences can be worked out without wrapping.
struct Rgb {
  int r, g, b;
};

// Four flat quadrants (red, green, blue, white) over a soft gradient, so both flat colours and
// detail go through the encoder.
std::vector<uint8_t> TestPicture(int w, int h, uint8_t alpha = 255) {
  // Widening before the multiplication keeps the whole product in size_t.
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      // Odd sizes give the extra column and row to the right and bottom: width 33 splits at 16. A
      // 1x1 picture splits at 0, so its one pixel is white.
      bool right = x >= w / 2, bottom = y >= h / 2;
      Rgb c = !bottom ? (right ? Rgb{20, 200, 40} : Rgb{220, 30, 30})
                      : (right ? Rgb{250, 250, 250} : Rgb{30, 40, 210});
      // Runs from 0 to 15 along the diagonals, and divided by 4 it adds 0 to 3 to each channel.
      int shade = (x + y) % 16;
      p[0] = static_cast<uint8_t>(std::min(255, c.r + shade / 4));
      p[1] = static_cast<uint8_t>(std::min(255, c.g + shade / 4));
      p[2] = static_cast<uint8_t>(std::min(255, c.b + shade / 4));
      p[3] = alpha;
    }
  return px;
}

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr Decode(const std::vector<uint8_t>& jpeg) {
  // The final 1 makes SDL_image close the memory reader, whether or not the load succeeds.
  SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(jpeg.data(), static_cast<int>(jpeg.size())), 1);
  if (!loaded) return SurfacePtr(nullptr, &SDL_FreeSurface);
  // RGBA32 puts the bytes in the order r, g, b, a on any machine, which PixelAt relies on. The
  // converted surface is a separate copy, so the loaded one can be freed at once; a failed
  // conversion reaches the caller as null.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  return SurfacePtr(rgba, &SDL_FreeSurface);
}

Rgb PixelAt(SDL_Surface* s, int x, int y) {
  // Rows are stepped by pitch because a surface may pad them; the factor 4 fits only surfaces from
  // Decode.
  const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  return {p[0], p[1], p[2]};
}

// Mean absolute difference per channel over the whole picture.
double MeanError(SDL_Surface* s, const std::vector<uint8_t>& px) {
  double sum = 0;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      Rgb got = PixelAt(s, x, y);
      // The input has no row padding and is indexed with the decoded width, so both pictures must
      // have the same size.
      const uint8_t* want = &px[(static_cast<size_t>(y) * s->w + x) * 4];
      sum += std::abs(got.r - want[0]) + std::abs(got.g - want[1]) + std::abs(got.b - want[2]);
    }
  return sum / (3.0 * s->w * s->h);
}

TEST(Jpeg, EncodesAPictureThatDecodesBackCloseToTheInput) {
  struct Size {
    int w, h;
  };
  // 64x48 fills JPEG's 8-pixel blocks exactly, 33x17 leaves partly filled ones at the right and
  // bottom, and 1x1 is the smallest picture.
  for (Size size : {Size{64, 48}, Size{33, 17}, Size{1, 1}, Size{256, 512}}) {
    auto px = TestPicture(size.w, size.h);
    auto jpeg = EncodeJpeg(px, size.w, size.h, 90);
    ASSERT_TRUE(jpeg) << size.w << "x" << size.h;
    ASSERT_GE(jpeg->size(), 4u);
    EXPECT_EQ((*jpeg)[0], 0xFF);
    EXPECT_EQ((*jpeg)[1], 0xD8);  // start of image
    EXPECT_EQ((*jpeg)[jpeg->size() - 2], 0xFF);
    EXPECT_EQ((*jpeg)[jpeg->size() - 1], 0xD9);  // end of image

    auto back = Decode(*jpeg);
    ASSERT_TRUE(back) << IMG_GetError();
    EXPECT_EQ(back->w, size.w);
    EXPECT_EQ(back->h, size.h);
    EXPECT_LT(MeanError(back.get(), px), 6.0) << size.w << "x" << size.h;
  }
}

TEST(Jpeg, QuadrantsKeepTheirColoursAndPlaces) {
  const int w = 64, h = 64;
  auto px = TestPicture(w, h);
  auto jpeg = EncodeJpeg(px, w, h);
  ASSERT_TRUE(jpeg);
  auto back = Decode(*jpeg);
  ASSERT_TRUE(back);
  // Each probe is 8 pixels from a corner, well away from the borders at 32 where colours can
  // bleed. The wanted values are the base colour plus 2, within the 0 to 3 that the gradient adds:
  // red 220 becomes 222.
  struct Probe {
    int x, y;
    Rgb want;
  } probes[] = {{8, 8, {222, 32, 32}},
                {56, 8, {22, 202, 42}},
                {8, 56, {32, 42, 212}},
                {56, 56, {252, 252, 252}}};
  for (const Probe& p : probes) {
    Rgb got = PixelAt(back.get(), p.x, p.y);
    EXPECT_NEAR(got.r, p.want.r, 20) << p.x << "," << p.y;
    EXPECT_NEAR(got.g, p.want.g, 20) << p.x << "," << p.y;
    EXPECT_NEAR(got.b, p.want.b, 20) << p.x << "," << p.y;
  }
}

TEST(Jpeg, AlphaIsDroppedNotBlended) {
  const int w = 32, h = 32;
  // With alpha 0 everywhere, blending would replace the picture with a background and push the
  // error far above the limit.
  auto px = TestPicture(w, h, 0);
  auto jpeg = EncodeJpeg(px, w, h, 95);
  ASSERT_TRUE(jpeg);
  auto back = Decode(*jpeg);
  ASSERT_TRUE(back);
  EXPECT_LT(MeanError(back.get(), px), 6.0);
}

TEST(Jpeg, QualityTradesSizeForFidelity) {
  const int w = 128, h = 128;
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  uint32_t seed = 12345;
  // The top byte of a simple number sequence with a fixed start gives the same noise on each run.
  // Noise compresses badly, so the quality setting shows clearly in the size.
  for (auto& b : px) b = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  auto low = EncodeJpeg(px, w, h, 10);
  auto high = EncodeJpeg(px, w, h, 95);
  ASSERT_TRUE(low && high);
  EXPECT_LT(low->size() * 2, high->size());
  auto lowBack = Decode(*low), highBack = Decode(*high);
  ASSERT_TRUE(lowBack && highBack);
  EXPECT_LT(MeanError(highBack.get(), px), MeanError(lowBack.get(), px));
  // Out-of-range qualities are clamped, not refused.
  auto clampedLow = EncodeJpeg(px, w, h, -5), clampedHigh = EncodeJpeg(px, w, h, 1000);
  ASSERT_TRUE(clampedLow && clampedHigh);
  // Comparing whole files also requires the encoder to give the same bytes for the same input.
  EXPECT_EQ(*clampedLow, *EncodeJpeg(px, w, h, 1));
  EXPECT_EQ(*clampedHigh, *EncodeJpeg(px, w, h, 100));
}

TEST(Jpeg, BadSizesFailWithAnError) {
  auto px = TestPicture(4, 4);
  struct Case {
    int w, h;
    // The number of bytes handed over. A 4x4 picture needs 64, so 63 and 65 miss by one on either
    // side, and 4x3 needs 48. A width of 70000 exceeds the 65535 that JPEG's 16-bit size field can
    // hold.
    size_t bytes;
  } cases[] = {{0, 4, 0}, {4, 0, 0}, {-4, 4, 64}, {4, 4, 63}, {4, 4, 65}, {4, 3, 64}, {70000, 1, 64}};
  for (const Case& c : cases) {
    size_t cursor = LogCapture::Get().Count();
    std::span<const uint8_t> data(px.data(), std::min(c.bytes, px.size()));
    // Declared outside the if, because the span may point into it until the encoder has run.
    std::vector<uint8_t> longer;
    if (c.bytes > px.size()) {
      longer.assign(c.bytes, 0);
      data = longer;
    }
    EXPECT_FALSE(EncodeJpeg(data, c.w, c.h)) << c.w << "x" << c.h << " " << c.bytes;
    EXPECT_TRUE(LogCapture::Get().ContainsAt(LogLevel::Error, "JPEG encode", cursor));
  }
}

}  // namespace
