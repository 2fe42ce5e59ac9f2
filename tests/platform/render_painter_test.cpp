// The software painter: coverage, blending, clips, texture sampling, far-off geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/software_painter.h"

namespace {

using namespace Engine;

// The default tolerance of 1.5/255 lets a channel be one 8-bit step off, as rounding may do, but
// not two. Alpha is compared as well.
bool Near(const Color& a, const Color& b, float tol = 1.5f / 255) {
  return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol &&
         std::fabs(a.a - b.a) <= tol;
}

// Corners run (x0, y0), (x1, y0), (x1, y1), (x0, y1) with texture coordinates 0 to 1 along both
// axes. Both kQuad and the index lists below rely on this order.
std::vector<PaintVertex> Quad(float x0, float y0, float x1, float y1, Color c) {
  return {{{x0, y0}, {0, 0}, c}, {{x1, y0}, {1, 0}, c}, {{x1, y1}, {1, 1}, c}, {{x0, y1}, {0, 1}, c}};
}

// Both triangles share the edge from corner 0 to corner 2, which is the diagonal the coverage test
// looks at.
const std::vector<uint32_t> kQuad = {0, 1, 2, 0, 2, 3};

// Pixels whose centre lies inside [x0, x1) x [y0, y1).
bool Inside(int x, int y, float x0, float y0, float x1, float y1) {
  float cx = x + 0.5f, cy = y + 0.5f;
  return cx >= x0 && cx < x1 && cy >= y0 && cy < y1;
}

TEST(SoftwarePainter, translucentShapesCoverEachPixelOnce) {
  // Half red over opaque blue gives (0.5, 0, 0.5). A pixel painted twice would become (0.75, 0,
  // 0.25) and a missed one would stay blue, so both kinds of error on a shared edge show.
  const Color blue(0, 0, 1, 1), red(1, 0, 0, 0.5f), mixed(0.5f, 0, 0.5f, 1);
  struct Case {
    const char* what;
    std::vector<PaintVertex> v;
    std::vector<uint32_t> i;
    float x0, y0, x1, y1;
  };
  // A fan of four triangles round an off-grid centre: shared edges in every direction.
  std::vector<PaintVertex> fan = Quad(2, 2, 14, 14, red);
  // This vertex gets index 4, after the quad's 0 to 3; the fan's index list joins it to each outer
  // edge.
  fan.push_back({{8.3f, 7.7f}, {0.5f, 0.5f}, red});
  // In the full-size square, centres such as (0.5, 0.5) and (1.5, 1.5) lie exactly on the shared
  // diagonal, so only one of the two triangles may claim them. The last case swaps two indices in
  // each triangle to reverse the winding, which must not change the result.
  Case cases[] = {
      {"two-triangle quad", Quad(2, 2, 14, 14, red), kQuad, 2, 2, 14, 14},
      {"square with pixel centres on its diagonal", Quad(0, 0, 16, 16, red), kQuad, 0, 0, 16, 16},
      {"fan round an inner point", fan, {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}, 2, 2, 14, 14},
      {"clockwise quad", Quad(3, 1, 11, 9, red), {0, 2, 1, 0, 3, 2}, 3, 1, 11, 9},
  };
  for (auto& c : cases) {
    Texture2D target(16, 16, blue);
    SoftwarePainter p(target);
    p.DrawTriangles(c.v, c.i, nullptr);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        Color want = Inside(x, y, c.x0, c.y0, c.x1, c.y1) ? mixed : blue;
        ASSERT_TRUE(Near(target.GetPixel(x, y), want)) << c.what << " at " << x << "," << y;
      }
  }
}

TEST(SoftwarePainter, clipsNestAndClearFillsEverything) {
  Texture2D target(20, 20, Color::black());
  SoftwarePainter p(target);
  // Clips are x, y, width, height, so this one covers 5 to 15 on both axes.
  p.PushClip({5, 5, 10, 10});
  p.PushClip({0, 8, 20, 20});  // intersects to x 5..15, y 8..15
  p.DrawTriangles(Quad(0, 0, 20, 20, Color::red()), kQuad, nullptr);
  p.PopClip();
  p.DrawTriangles(Quad(0, 0, 20, 3 + 3, Color::green()), kQuad, nullptr);  // only y 5..6 inside the first clip
  p.PushClip({30, 30, 5, 5});  // outside: nothing at all
  p.DrawTriangles(Quad(0, 0, 20, 20, Color::white()), kQuad, nullptr);
  p.PopClip();
  p.PopClip();
  // The red rows 8 to 14 and the green row 5 do not overlap, so the order of these checks does not
  // matter. White anywhere means the empty clip let something through.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      Color want = Color::black();
      if (x >= 5 && x < 15 && y >= 8 && y < 15) want = Color::red();
      if (x >= 5 && x < 15 && y >= 5 && y < 6) want = Color::green();
      ASSERT_TRUE(Near(target.GetPixel(x, y), want)) << x << "," << y;
    }
  // The clip stays pushed during the clear, and pixel (19, 19) lies far outside it.
  p.PushClip({0, 0, 2, 2});
  p.Clear(Color::blue());
  EXPECT_TRUE(Near(target.GetPixel(19, 19), Color::blue()));
}

TEST(SoftwarePainter, texturesAreSampledFromTheBottomLeftAndTinted) {
  Texture2D tex(2, 2);
  tex.SetPixel(0, 0, Color::red());    // bottom left
  tex.SetPixel(1, 0, Color::green());  // bottom right
  tex.SetPixel(0, 1, Color::blue());   // top left
  tex.SetPixel(1, 1, Color(1, 1, 1, 0));
  tex.Apply();
  Texture2D target(32, 32, Color::black());
  SoftwarePainter p(target);
  // Each texel covers 16 pixels. The probes stay near the corners: pixel 1 has its centre at 1.5 /
  // 32 = 0.047, well inside the first texel, which ends at 0.5.
  p.DrawTriangles(Quad(0, 0, 32, 32, Color::white()), kQuad, &tex);
  EXPECT_TRUE(Near(target.GetPixel(1, 1), Color::red()));
  EXPECT_TRUE(Near(target.GetPixel(30, 1), Color::green()));
  EXPECT_TRUE(Near(target.GetPixel(1, 30), Color::blue()));
  EXPECT_TRUE(Near(target.GetPixel(30, 30), Color::black())) << "a transparent texel leaves the target as it was";
  // The vertex colour multiplies the texture.
  Texture2D target2(32, 32, Color::black());
  SoftwarePainter p2(target2);
  p2.DrawTriangles(Quad(0, 0, 32, 32, Color(0.5f, 1, 1, 1)), kQuad, &tex);
  EXPECT_TRUE(Near(target2.GetPixel(1, 1), Color(0.5f, 0, 0, 1)));
}

TEST(SoftwarePainter, coloursInterpolateAcrossTheTriangle) {
  Texture2D target(30, 30, Color::black());
  SoftwarePainter p(target);
  // Legs of 30 make green's weight x / 30 and blue's y / 30; red gets the rest, at the probed
  // pixel 1 - 19 / 30 = 11 / 30.
  std::vector<PaintVertex> v = {{{0, 0}, {}, Color::red()}, {{30, 0}, {}, Color::green()}, {{0, 30}, {}, Color::blue()}};
  p.DrawTriangles(v, {0, 1, 2}, nullptr);
  Color c = target.GetPixel(9, 9);  // centre (9.5, 9.5): weights about 0.37, 0.32, 0.32
  EXPECT_NEAR(c.r, 11 / 30.0f, 0.02f);
  EXPECT_NEAR(c.g, 9.5f / 30.0f, 0.02f);
  EXPECT_NEAR(c.b, 9.5f / 30.0f, 0.02f);
  EXPECT_EQ(p.trianglesDrawn(), 1u);
}

TEST(SoftwarePainter, geometryFarOffTheTargetStillFillsIt) {
  Texture2D target(10, 10, Color::black());
  SoftwarePainter p(target);
  // Around 1e7 a float moves in steps of 1, so half-pixel offsets vanish when mixed with such
  // corners. The whole target lies well inside the triangle and must be filled without gaps.
  std::vector<PaintVertex> v = {{{-1e7f, -1e7f}, {}, Color::white()}, {{1e7f, -1e7f}, {}, Color::white()},
                                {{0, 1e7f}, {}, Color::white()}};
  p.DrawTriangles(v, {0, 1, 2}, nullptr);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_TRUE(Near(target.GetPixel(x, y), Color::white())) << x << "," << y;
  // Non-finite positions and indices past the vertices are skipped, not drawn.
  std::vector<PaintVertex> bad = {{{NAN, 0}, {}, Color::red()}, {{5, 0}, {}, Color::red()}, {{0, 5}, {}, Color::red()}};
  // The target is still white from the draw above, and (1, 1) would lie inside the red triangle if
  // NAN were taken as 0.
  p.DrawTriangles(bad, {0, 1, 2, 0, 1, 7}, nullptr);
  EXPECT_TRUE(Near(target.GetPixel(1, 1), Color::white()));
}

}  // namespace
