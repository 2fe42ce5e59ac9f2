// The software painter's fast path against its reference path: the same pixels covered, colours
// within one step per channel, and the same picture whatever the number of threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/render/software_painter.h"
#include "platform/render/software_painter_kernels.h"

namespace {

using namespace Engine;
using Path = SoftwarePainter::Path;

// Every picture here has this size; PixelAt and Compare turn byte offsets into coordinates with
// it.
constexpr int kW = 240, kH = 180;

using Pixels = std::vector<uint8_t>;

// A destination with colour and alpha varying from pixel to pixel, so blending shows.
Pixels Background() {
  Pixels px(static_cast<size_t>(kW) * kH * 4);
  // The fixed seed makes each call return the same bytes. Tests paint over separate copies and
  // compare them, so the start has to be identical.
  uint32_t s = 7;
  for (auto& b : px) {
    // The unsigned product wraps, which is well defined. The top byte is used because the low bits
    // of such a sequence repeat after few steps.
    s = s * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(s >> 24);
  }
  return px;
}

// A small texture with opaque, clear and part-transparent texels in patches, like a sprite with
// soft edges.
const Texture2D& Sprite() {
  // Built on first use and kept for the whole run, so the plain pointers in the draws stay valid.
  // PaintFrame also recognises the sprite by this address.
  static const auto t = [] {
    auto sprite = std::make_unique<Texture2D>(13, 9);
    Texture2D& s = *sprite;
    uint32_t r = 3;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) {
        r = r * 1664525u + 1013904223u;
        uint8_t* p = &s.pixels()[(static_cast<size_t>(y) * s.width() + x) * 4];
        p[0] = static_cast<uint8_t>(r >> 24);
        p[1] = static_cast<uint8_t>(r >> 16);
        p[2] = static_cast<uint8_t>(r >> 8);
        // Columns 0 to 2 are opaque and 10 to 12 clear. Between them alpha jumps from texel to
        // texel: x = 4, y = 2 gives (74 + 364) % 256 = 182.
        p[3] = x < 3 ? 255 : (x > 9 ? 0 : static_cast<uint8_t>((y * 37 + x * 91) % 256));
      }
    return sprite;
  }();
  return *t;
}

// A texture as tall and wide as a screen gradient: stretched far across a quad.
const Texture2D& Gradient() {
  static const auto t = [] {
    auto g = std::make_unique<Texture2D>(4, 64);
    // Alpha is 1 in every texel, so this is the texture for cases where the picture itself is
    // opaque and translucency can come from the tint alone.
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 4; ++x) g->SetPixel(x, y, Color(y / 63.0f, 0.3f + x * 0.2f, 1 - y / 63.0f, 1));
    return g;
  }();
  return *t;
}

// A picture inside a clear frame three texels wide, opaque within but for a soft edge: rows and
// columns that read only clear texels.
const Texture2D& Framed() {
  static const auto t = [] {
    auto f = std::make_unique<Texture2D>(16, 12);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) {
        // Columns 3 to 12 and rows 3 to 8, which leaves three clear texels on each side.
        bool inside = x >= 3 && x < 13 && y >= 3 && y < 9;
        // One column and one row of the picture are half transparent, so the soft edge is on two
        // sides and not all round.
        float a = !inside ? 0 : (x == 3 || y == 8 ? 0.5f : 1);
        f->SetPixel(x, y, Color(x / 15.0f, y / 11.0f, 0.5f, a));
      }
    return f;
  }();
  return *t;
}

// A vertical gradient, one colour per row: clear at the top, translucent, then opaque.
const Texture2D& Bands() {
  static const auto t = [] {
    auto b = std::make_unique<Texture2D>(6, 40);
    // Colour and alpha depend on y alone. Rows 0 to 5 are clear, rows 6 to 19 rise from 0.3 to
    // 0.95, and the rest are opaque.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 6; ++x)
        b->SetPixel(x, y, Color(y / 39.0f, 1 - y / 39.0f, 0.4f, y < 6 ? 0 : (y < 20 ? y / 20.0f : 1)));
    return b;
  }();
  return *t;
}

// What one DrawTriangles call gets: vertices, three indices for each triangle, and a texture or
// null for plain colour. The texture is not owned and has to outlive the draw.
struct Draw {
  std::vector<PaintVertex> v;
  std::vector<uint32_t> i;
  const Texture2D* tex = nullptr;
};

// Both orders split the rectangle along the diagonal from corner 0 to corner 2; they differ in the
// corner at which the second triangle starts.
const std::vector<uint32_t> kRendererOrder = {0, 1, 2, 0, 2, 3};   // how sprites and quads come
const std::vector<uint32_t> kInterfaceOrder = {0, 1, 2, 2, 3, 0};  // how the interface's quads come

// Corners run (x0, y0), (x1, y0), (x1, y1), (x0, y1), and the index orders rely on that. Swapping
// uv0 and uv1 flips the texture without moving the corners.
Draw Quad(float x0, float y0, float x1, float y1, Color c, const Texture2D* tex = nullptr, Vector2 uv0 = {0, 0},
          Vector2 uv1 = {1, 1}, const std::vector<uint32_t>& order = kRendererOrder) {
  return {{{{x0, y0}, {uv0.x, uv0.y}, c}, {{x1, y0}, {uv1.x, uv0.y}, c}, {{x1, y1}, {uv1.x, uv1.y}, c},
           {{x0, y1}, {uv0.x, uv1.y}, c}},
          order,
          tex};
}

// The same rectangle turned by `deg` about its centre.
Draw Turned(Draw d, float deg) {
  float cx = 0, cy = 0;
  // Dividing by 4 gives the centre for exactly four vertices, so this is for single quads and not
  // for the nine-slice.
  for (auto& p : d.v) cx += p.position.x / 4, cy += p.position.y / 4;
  float s = std::sin(deg * 3.14159265f / 180), c = std::cos(deg * 3.14159265f / 180);
  for (auto& p : d.v) {
    // Both offsets are taken before the position is overwritten, since each new coordinate needs
    // both old ones.
    float x = p.position.x - cx, y = p.position.y - cy;
    p.position = {cx + x * c - y * s, cy + x * s + y * c};
  }
  return d;
}

// The clip rectangle holds for all draws of the case. A width of zero means that none is pushed.
struct Case {
  std::string what;
  std::vector<Draw> draws;
  Rect clip{0, 0, 0, 0};  // none when empty
};

// The names are more than labels: the reference test picks out the two invisible cases by their
// exact text.
std::vector<Case> Cases() {
  const Color white = Color::white();
  const Texture2D* sprite = &Sprite();
  std::vector<Case> c;
  // 13 by 9 pixels for a texture of 13 by 9 texels, so the scale is exactly one and just the
  // fraction in the position is left to handle.
  c.push_back({"sprite at its own size, off the pixel grid", {Quad(20.3f, 30.7f, 33.3f, 39.7f, white, sprite)}});
  c.push_back({"sprite stretched over most of the target", {Quad(4.25f, 3.5f, 231.6f, 171.2f, white, sprite)}});
  c.push_back({"sprite shrunk", {Quad(10.6f, 12.2f, 17.1f, 16.9f, white, sprite)}});
  c.push_back({"sprite tinted and translucent",
               {Quad(8.5f, 5.5f, 200.5f, 150.5f, Color(0.8f, 0.45f, 0.3f, 0.6f), sprite)}});
  c.push_back({"sprite flipped both ways", {Quad(5, 7, 180, 140, white, sprite, {1, 1}, {0, 0})}});
  c.push_back({"part of an atlas", {Quad(30.1f, 20.9f, 210.4f, 160.3f, white, sprite, {0.2f, 0.3f}, {0.62f, 0.81f})}});
  // Coordinates run from -0.5 to 1.5 across and -0.4 to 1.3 up, so both paths have to treat the
  // outside of the texture alike.
  c.push_back({"texture coordinates past the edges", {Quad(3, 3, 230, 170, white, sprite, {-0.5f, -0.4f}, {1.5f, 1.3f})}});
  c.push_back({"gradient stretched over the whole target", {Quad(0, 0, kW, kH, white, &Gradient())}});
  c.push_back({"opaque picture, translucent tint", {Quad(6.5f, 4.5f, 230.5f, 175.5f, Color(0.9f, 0.8f, 1, 0.55f),
                                                         &Gradient())}});
  c.push_back({"opaque picture shrunk and flipped",
               {Quad(20.5f, 15.5f, 60.5f, 25.5f, white, &Gradient(), {1, 1}, {0, 0})}});
  c.push_back({"picture in a clear frame, stretched", {Quad(10.2f, 8.7f, 225.9f, 170.4f, white, &Framed())}});
  c.push_back({"picture in a clear frame, tinted and flipped",
               {Quad(30.6f, 20.1f, 200.3f, 150.8f, Color(0.5f, 1, 0.7f, 0.8f), &Framed(), {1, 1}, {0, 0})}});
  c.push_back({"gradient of rows, clear to opaque", {Quad(8.3f, 2.6f, 231.4f, 177.2f, white, &Bands())}});
  c.push_back({"gradient of rows, tinted", {Quad(-5.5f, 12.5f, 170.5f, 190.5f, Color(1, 0.6f, 0.9f, 0.7f), &Bands())}});
  // The opaque gradient covers the earlier draws except for a strip of the red quad left of x =
  // 20.5. Leaving out hidden work must not lose that strip.
  c.push_back({"an opaque panel over earlier draws",
               {Quad(30.5f, 30.5f, 90.5f, 80.5f, white, sprite), Quad(10.2f, 40.7f, 60.4f, 100.1f, Color(0.9f, 0.2f, 0.2f, 1)),
                Turned(Quad(100, 60, 160, 120, Color(0.2f, 0.3f, 0.9f, 0.8f)), 25),
                Quad(20.5f, 25.5f, 220.5f, 165.5f, white, &Gradient()),
                Quad(50.5f, 50.5f, 120.5f, 110.5f, Color(1, 1, 1, 0.8f), sprite)}});
  c.push_back({"interface winding", {Quad(12.5f, 9.25f, 190.75f, 140.5f, Color(1, 1, 1, 0.9f), sprite, {0, 0}, {1, 1},
                                          kInterfaceOrder)}});
  // Both triangles are wound the other way round, and they still have to be drawn.
  c.push_back({"clockwise", {Quad(12, 9, 191, 141, white, sprite, {0, 0}, {1, 1}, {0, 2, 1, 0, 3, 2})}});
  c.push_back({"flat opaque colour", {Quad(2.5f, 2.5f, 220.2f, 170.9f, Color(0.2f, 0.7f, 0.4f, 1))}});
  c.push_back({"flat translucent colour", {Quad(-10.3f, 20.6f, 250, 160.1f, Color(0.9f, 0.1f, 0.5f, 0.35f))}});
  c.push_back({"flat clear colour", {Quad(0, 0, kW, kH, Color(1, 0, 0, 0))}});
  c.push_back({"sprite with a clear tint", {Quad(0, 0, kW, kH, Color(1, 1, 1, 0), sprite)}});
  // The mask edges fall between pixels, so the paths also have to agree on how a fractional clip
  // is rounded.
  c.push_back({"in a mask rectangle", {Quad(5.5f, 5.5f, 230.5f, 175.5f, white, sprite)}, {40.3f, 30.6f, 120.2f, 90.7f}});
  c.push_back({"half off the target", {Quad(-60.7f, -40.2f, 120.6f, 90.1f, Color(1, 0.9f, 0.8f, 0.8f), sprite),
                                       Quad(150.2f, 100.4f, 400, 300, Color(0.3f, 0.3f, 0.9f, 0.5f))}});
  // Overlapping translucent draws give another result in another order, so this case shows draws
  // being swapped.
  c.push_back({"later quads over earlier ones",
               {Quad(10, 10, 200, 150, Color(0.5f, 0.5f, 0.5f, 1)), Quad(30.5f, 20.5f, 170.5f, 130.5f, white, sprite),
                Quad(50.2f, 40.7f, 220.1f, 170.3f, Color(0.1f, 0.2f, 0.9f, 0.4f), sprite)}});
  c.push_back({"turned sprite", {Turned(Quad(40, 30, 200, 150, Color(1, 1, 1, 0.85f), sprite), 17)}});
  c.push_back({"turned flat colour", {Turned(Quad(40, 30, 200, 150, Color(0.1f, 0.8f, 0.6f, 0.5f)), -33)}});
  {
    // Corners 0 and 3 stay white, so colour and alpha both vary across the quad and no single tint
    // describes it.
    Draw corners = Quad(20, 15, 220, 165, white);
    corners.v[1].color = Color(1, 0, 0, 0.5f);
    corners.v[2].color = Color(0, 0, 1, 1);
    c.push_back({"colour per corner", {corners}});
  }
  // Red is 1.6, so a bright texel times the tint goes past the top of the channel and has to be
  // limited the same way on both paths.
  c.push_back({"tint over one", {Quad(20, 20, 200, 160, Color(1.6f, 1, 0.5f, 0.7f), sprite)}});
  {
    // The corners lie hundreds of thousands of pixels away while the quad still covers the whole
    // target, which puts strain on the precision of edges and on integer ranges.
    Draw far = Quad(-2e5f, -1e5f, 1e5f, 3e5f, Color(0.4f, 0.6f, 0.2f, 0.7f));
    c.push_back({"far off the target", {far}});
  }
  {
    // A nine-slice of a translucent panel: quads that share every inner edge.
    Draw slices;
    // Neighbouring quads use the same numbers for a common edge. As the tint is translucent, a
    // pixel drawn twice or left out along it would show.
    const float xs[4] = {30.2f, 45.7f, 180.1f, 210.6f}, ys[4] = {25.4f, 40.8f, 130.3f, 150.9f};
    const float us[4] = {0, 0.3f, 0.7f, 1}, vs[4] = {0, 0.25f, 0.75f, 1};
    const Color tint(1, 1, 1, 0.7f);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) {
        // Indices in each quad start at 0, so they are moved by the number of vertices already
        // collected: 0 for the first quad, 4 for the second, 32 for the ninth.
        uint32_t base = static_cast<uint32_t>(slices.v.size());
        Draw q = Quad(xs[x], ys[y], xs[x + 1], ys[y + 1], tint, sprite, {us[x], vs[y]}, {us[x + 1], vs[y + 1]},
                      kInterfaceOrder);
        for (auto& p : q.v) slices.v.push_back(p);
        for (uint32_t k : q.i) slices.i.push_back(base + k);
      }
    slices.tex = sprite;
    c.push_back({"nine-slice panel", {slices}});
  }
  {
    // Two triangles of one rectangle that overlap instead of meeting on the diagonal.
    Draw overlap = Quad(30, 30, 150, 120, Color(0.2f, 0.9f, 0.9f, 0.5f));
    // Both triangles stand on the edge from corner 0 to corner 1. Where they overlap the
    // translucent colour is blended twice, and part of the rectangle stays empty, so filling it
    // once as a quad would be wrong.
    overlap.i = {0, 1, 2, 0, 1, 3};
    c.push_back({"triangles overlapping in a rectangle", {overlap}});
  }
  return c;
}

// Starts from a fresh copy of the background each time and calls no BeginFrame, so this is the one
// by one drawing that held frames are measured against.
Pixels Paint(const Case& c, Path path) {
  Texture2D target(kW, kH);
  target.pixels() = Background();
  SoftwarePainter p(target, path);
  if (c.clip.width > 0) p.PushClip(c.clip);
  for (const Draw& d : c.draws) p.DrawTriangles(d.v, d.i, d.tex);
  if (c.clip.width > 0) p.PopClip();
  return target.pixels();
}

std::string PixelAt(const Pixels& px, int x, int y) {
  // Rows are stored from the top while y counts from the bottom, so y = 0 reads row 179. The
  // position must be inside the picture; Compare's -1 never gets here, because the messages are
  // built on failure alone and a failure means a difference was found.
  const uint8_t* p = &px[(static_cast<size_t>(kH - 1 - y) * kW + x) * 4];
  return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + " " + std::to_string(p[3]);
}

// The largest difference of one channel, and where.
struct Diff {
  int most = 0;
  int x = -1, y = -1;
};
Diff Compare(const Pixels& a, const Pixels& b) {
  Diff d;
  // Both pictures must have the same size, since the length of the first one bounds the loop.
  for (size_t i = 0; i < a.size(); ++i) {
    int e = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    // Strictly greater, so the first of several equally large differences is the one reported.
    if (e > d.most) {
      d.most = e;
      // Four bytes make a pixel, so i / 4 is its number; the remainder by the width is the column
      // and the quotient the stored row, turned over to count from the bottom.
      d.x = static_cast<int>(i / 4 % kW);
      d.y = kH - 1 - static_cast<int>(i / 4 / kW);
    }
  }
  return d;
}

class PainterPaths : public ::testing::Test {
 protected:
  void TearDown() override {
    // Thread count and loop width are static settings that outlast a test. They are set again
    // here, even after a failed assertion, so that no test inherits them from the one before.
    SoftwarePainter::SetThreads(0);
    PaintKernels::UseWide(true);
  }
};

TEST_F(PainterPaths, fastPathCoversTheSamePixelsWithinOneStepOfTheReference) {
  // One thread keeps the comparison to the two paths, without any effect of splitting the work.
  SoftwarePainter::SetThreads(1);
  const Pixels untouched = Background();
  for (const Case& c : Cases()) {
    Pixels ref = Paint(c, Path::Reference);
    Pixels fast = Paint(c, Path::Fast);
    Diff d = Compare(ref, fast);
    EXPECT_LE(d.most, 1) << c.what << ": at " << d.x << "," << d.y << " the reference has " << PixelAt(ref, d.x, d.y)
                         << ", the fast path " << PixelAt(fast, d.x, d.y);
    // Every case changes the picture, except the ones that draw nothing visible.
    bool drew = Compare(untouched, ref).most > 8;
    // Without this check two paths that both draw nothing would pass. A visible case has to change
    // some channel by more than 8 steps. A new case that draws nothing has to be added here by
    // name.
    bool invisible = c.what == "flat clear colour" || c.what == "sprite with a clear tint";
    EXPECT_EQ(drew, !invisible) << c.what;
  }
}

TEST_F(PainterPaths, picturesDoNotDependOnTheNumberOfThreads) {
  const std::vector<Case> cases = Cases();
  std::vector<Pixels> one;
  SoftwarePainter::SetThreads(1);
  for (const Case& c : cases) one.push_back(Paint(c, Path::Fast));
  for (int threads : {2, 5, 8}) {
    SoftwarePainter::SetThreads(threads);
    // Makes sure that the asked number is really in use; otherwise the comparison could run with
    // fewer threads and prove little.
    ASSERT_EQ(SoftwarePainter::threads(), threads);
    for (size_t k = 0; k < cases.size(); ++k) {
      Pixels many = Paint(cases[k], Path::Fast);
      // Equality is exact here, with no step of tolerance as there is against the reference.
      EXPECT_TRUE(many == one[k]) << cases[k].what << " with " << threads << " threads";
    }
  }
}

TEST_F(PainterPaths, picturesDoNotDependOnTheVectorWidth) {
  PaintKernels::UseWide(true);
  // Wide loops are asked for first and then checked. Where they are not available both runs would
  // use the same narrow loops, so the test is skipped instead of passing for nothing.
  if (!PaintKernels::WideInUse()) GTEST_SKIP() << "no 256-bit loops on this processor";
  SoftwarePainter::SetThreads(1);
  for (const Case& c : Cases()) {
    Pixels wide = Paint(c, Path::Fast);
    PaintKernels::UseWide(false);
    Pixels narrow = Paint(c, Path::Fast);
    // Back to wide before the next case, whose first picture would otherwise be painted with the
    // narrow loops.
    PaintKernels::UseWide(true);
    Diff d = Compare(narrow, wide);
    EXPECT_EQ(d.most, 0) << c.what << ": at " << d.x << "," << d.y << " the 128-bit loops draw "
                         << PixelAt(narrow, d.x, d.y) << ", the 256-bit ones " << PixelAt(wide, d.x, d.y);
  }
}

// Every case one after another in one frame, with a clear of the whole target part way.
void PaintFrame(SoftwarePainter& p, const std::vector<Case>& cases, const Texture2D* letGo = nullptr) {
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    // With 31 cases the clear comes before index 10. A single case is left out because 1 / 3 is 0,
    // and the clear would wipe the background before its first draw.
    if (cases.size() > 1 && k == cases.size() / 3) p.Clear(Color(0.3f, 0.2f, 0.1f, 1));
    if (c.clip.width > 0) p.PushClip(c.clip);
    // Draws that use the shared sprite take letGo in its place when one is given; other textures
    // are left alone.
    for (const Draw& d : c.draws) p.DrawTriangles(d.v, d.i, d.tex == &Sprite() && letGo ? letGo : d.tex);
    if (c.clip.width > 0) p.PopClip();
  }
}

TEST_F(PainterPaths, aHeldFrameDrawsWhatItsDrawsOneByOneWould) {
  const std::vector<Case> cases = Cases();
  for (int threads : {1, 6}) {
    SoftwarePainter::SetThreads(threads);
    for (const Case& c : cases) {
      Texture2D held(kW, kH);
      held.pixels() = Background();
      {
        // EndFrame is not called here. The frame has to finish when the painter is destroyed, so
        // the block closes before the held pixels are read.
        SoftwarePainter p(held);
        p.BeginFrame();
        PaintFrame(p, {c});
      }
      // The picture to compare with is painted on one thread, and then the count under test is set
      // again for the next case.
      SoftwarePainter::SetThreads(1);
      Pixels byOne = Paint(c, Path::Fast);
      SoftwarePainter::SetThreads(threads);
      Diff d = Compare(byOne, held.pixels());
      EXPECT_EQ(d.most, 0) << c.what << ", " << threads << " threads: at " << d.x << "," << d.y << " one by one "
                           << PixelAt(byOne, d.x, d.y) << ", held " << PixelAt(held.pixels(), d.x, d.y);
    }
  }
}

TEST_F(PainterPaths, aHeldFrameOfManyDrawsAndAClearDrawsWhatItsDrawsOneByOneWould) {
  const std::vector<Case> cases = Cases();
  SoftwarePainter::SetThreads(1);
  Texture2D byOne(kW, kH);
  byOne.pixels() = Background();
  {
    SoftwarePainter p(byOne);
    // No BeginFrame, so the same sequence with its clear is drawn straight away.
    PaintFrame(p, cases);
  }
  for (int threads : {1, 6}) {
    SoftwarePainter::SetThreads(threads);
    Texture2D held(kW, kH);
    held.pixels() = Background();
    SoftwarePainter p(held);
    p.BeginFrame();
    PaintFrame(p, cases);
    EXPECT_TRUE(held.pixels() == Background()) << "nothing is drawn before the frame ends";
    // Ends the frame explicitly, because the painter is still alive when the pixels are compared.
    p.EndFrame();
    Diff d = Compare(byOne.pixels(), held.pixels());
    EXPECT_EQ(d.most, 0) << threads << " threads: at " << d.x << "," << d.y << " one by one "
                         << PixelAt(byOne.pixels(), d.x, d.y) << ", held " << PixelAt(held.pixels(), d.x, d.y);
  }
}

TEST_F(PainterPaths, aTextureLetGoDuringAHeldFrameIsStillDrawn) {
  const std::vector<Case> cases = Cases();
  Texture2D byOne(kW, kH), held(kW, kH);
  byOne.pixels() = held.pixels() = Background();
  {
    SoftwarePainter p(byOne);
    PaintFrame(p, cases);
  }
  auto copy = std::make_shared<Texture2D>(Sprite().width(), Sprite().height());
  // The same texels as the shared sprite, so the picture must match the one painted with the
  // original.
  copy->pixels() = Sprite().pixels();
  SoftwarePainter p(held);
  p.BeginFrame();
  PaintFrame(p, cases, copy.get());
  // Its owner lets it go, as a glyph atlas replaced by a bigger one is, before the frame ends.
  SoftwarePainter::KeepWhileHeld(copy);
  // A weak pointer watches without owning, so it shows when the last owner is gone: not yet after
  // the reset, but as soon as the frame has ended.
  std::weak_ptr<Texture2D> watch = copy;
  copy.reset();
  EXPECT_FALSE(watch.expired());
  p.EndFrame();
  EXPECT_TRUE(watch.expired()) << "kept past the frame";
  EXPECT_TRUE(held.pixels() == byOne.pixels());
}

}  // namespace
