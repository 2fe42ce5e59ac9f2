// Generated sprites: shapes, outlines, borders, descriptor errors and the resource loader.
#include "platform/content/content_loader.h"
#include "tests/platform/ui_fixture.h"

namespace {
using namespace Engine;
using namespace UITestSupport;

// Each test passes a JSON descriptor to Gen and reads single pixels of the sprite that comes back,
// counting rows upward from the bottom.
class UISpriteTest : public UITest {
 protected:
  // Returns null when the descriptor is refused and leaves the reason in error. Clearing error
  // first means that a message found afterwards belongs to this call and not to an earlier one.
  std::shared_ptr<Sprite> Gen(const std::string& json) {
    error.clear();
    return SpriteFactory::Generate(Json::parse(json), error);
  }
  std::string error;
};

// Each probe builds its own sprite and reads one pixel. The probes sit clear of the soft edge, so
// the alpha must be plainly 0 or 1. For the ring of thickness 8 in a 64 box, column 60 is about 28
// from the centre, inside the band from 24 to 32, while the centre itself is the hole.
TEST_F(UISpriteTest, shapesCoverTheirInsideOnly) {
  struct Probe {
    const char* json;
    int x, y;
    float alpha;  // expected alpha at the pixel (0 or 1)
  };
  // The corner (0, 0) of the roundedRect is about 20 from the corner circle's centre at (15, 15),
  // more than the radius 15, so it is clear. (50, 1) lies on the straight bottom edge and is
  // solid. The up arrow has its tip at row 60, near the top.
  const Probe probes[] = {
      {R"({"shape": "circle", "size": [64, 64], "color": "#FF0000"})", 32, 32, 1},
      {R"({"shape": "circle", "size": [64, 64]})", 1, 1, 0},
      {R"({"shape": "ring", "size": [64, 64], "thickness": 8})", 32, 32, 0},
      {R"({"shape": "ring", "size": [64, 64], "thickness": 8})", 60, 32, 1},
      {R"({"shape": "roundedRect", "size": [100, 40], "radius": 15})", 0, 0, 0},
      {R"({"shape": "roundedRect", "size": [100, 40], "radius": 15})", 50, 1, 1},
      {R"({"shape": "star", "size": [64, 64]})", 32, 32, 1},
      {R"({"shape": "star", "size": [64, 64]})", 32, 56, 1},
      {R"({"shape": "star", "size": [64, 64]})", 4, 62, 0},
      {R"({"shape": "arrow", "size": [64, 64], "direction": "up"})", 32, 60, 1},
      {R"({"shape": "arrow", "size": [64, 64], "direction": "up"})", 2, 10, 0},
      {R"({"shape": "check", "size": [64, 64]})", 32, 60, 0},
      {R"({"shape": "cross", "size": [64, 64]})", 32, 32, 1},
      {R"({"shape": "cross", "size": [64, 64]})", 32, 58, 0},
      {R"({"shape": "ticket", "size": [120, 60]})", 1, 30, 0},
      {R"({"shape": "ticket", "size": [120, 60]})", 60, 30, 1},
      {R"({"shape": "triangle", "size": [64, 64]})", 2, 60, 0},
      {R"({"shape": "heart", "size": [64, 64]})", 32, 30, 1},
      {R"({"shape": "gear", "size": [64, 64]})", 32, 32, 0},
  };
  for (const Probe& p : probes) {
    auto s = Gen(p.json);
    // This has to be an ASSERT, because the next line dereferences the sprite.
    ASSERT_TRUE(s) << p.json << ": " << error;
    EXPECT_NEAR(s->texture->GetPixel(p.x, p.y).a, p.alpha, 0.01f) << p.json << " at " << p.x << "," << p.y;
  }
  auto red = Gen(R"({"shape": "circle", "size": [64, 64], "color": "#FF0000"})");
  EXPECT_EQ(red->texture->GetPixel(32, 32), Color::red());
  EXPECT_EQ(red->rect.width, 64);
  // The descriptor gives no pixelsPerUnit, so 100 is the default.
  EXPECT_EQ(red->pixelsPerUnit, 100);
}

// Pixels are made when first read. Along any row of a large disc the alpha climbs from clear
// through one soft edge pixel or two to solid and back, symmetrically: no run of the fill may
// jump over the edge or leave a hole inside.
TEST_F(UISpriteTest, pixelsAreMadeOnFirstReadAndEveryRowCrossesItsEdgeSmoothly) {
  // The size is odd so that the disc has a true middle column, 150, and column x mirrors column
  // 300 - x.
  auto s = Gen(R"({"shape": "circle", "size": [301, 301], "color": "#3366CC", "outlineColor": "#FFFFFF", "outlineWidth": 7})");
  ASSERT_TRUE(s) << error;
  // This must come before the first GetPixel, because that read is what makes the pixels.
  EXPECT_FALSE(s->texture->resident());
  const int n = 301;
  for (int y = 0; y < n; y += 3) {
    std::vector<float> alpha(n);
    for (int x = 0; x < n; ++x) alpha[x] = s->texture->GetPixel(x, y).a;
    for (int x = 0; x < n; ++x) {
      // The tolerance of 1.5 steps of an 8-bit channel lets the two halves round differently by
      // one step but no more.
      ASSERT_NEAR(alpha[x], alpha[n - 1 - x], 1.5f / 255) << "row " << y << " column " << x;
      // Only the left half is checked for climbing. The right half follows from the mirror check
      // above.
      if (x > 0 && x <= n / 2) ASSERT_GE(alpha[x], alpha[x - 1]) << "row " << y << " column " << x;
    }
    int soft = 0;
    // Counts the partly clear pixels of the row. Rows near the top and bottom are left out of the
    // limit below, because there the edge runs almost along the row and many pixels are soft. Rows
    // within 100 of the middle may have 6, both sides together.
    for (float a : alpha) soft += a > 0 && a < 1;
    // Across the middle rows the edge is steep: a couple of soft pixels on each side.
    if (std::abs(y - n / 2) < n / 3) EXPECT_LE(soft, 6) << "row " << y;
  }
  // Inside the outline the fill colour, and the outline between it and the edge.
  EXPECT_EQ(s->texture->GetPixel(150, 150), Color::FromVector({0.2f, 0.4f, 0.8f, 1}));
  // Row 296 is 146 from the centre. The outline of 7 takes up the distances from 143.5 to the
  // radius of 150.5, so this pixel is outline.
  EXPECT_EQ(s->texture->GetPixel(150, 296), Color::white());
  // Dropping the pixels must succeed, since the texture can make them again. The read below does
  // so without any call to reload.
  ASSERT_TRUE(s->texture->Unload());
  EXPECT_EQ(s->texture->GetPixel(150, 296), Color::white()) << "made again the same";
}

TEST_F(UISpriteTest, outlineGradientAndAccentColourThePixels) {
  auto s = Gen(R"({"shape": "rect", "size": [40, 40], "color": "#00FF00", "outlineColor": "#0000FF", "outlineWidth": 4})");
  ASSERT_TRUE(s) << error;
  // Column 1 is within the 4 pixels of outline, and (20, 20) is well past them.
  EXPECT_EQ(s->texture->GetPixel(1, 20), Color::blue());
  EXPECT_EQ(s->texture->GetPixel(20, 20), Color::green());
  auto g = Gen(R"({"shape": "rect", "size": [10, 100], "gradient": ["#FFFFFF", "#000000"]})");
  ASSERT_TRUE(g) << error;
  // The first gradient colour belongs to the top, which is the high row. An even blend over 100
  // rows gives about 0.955 at row 95 and 0.045 at row 4.
  EXPECT_GT(g->texture->GetPixel(5, 95).r, 0.9f) << "top colour at the top";
  EXPECT_LT(g->texture->GetPixel(5, 4).r, 0.1f);
  auto coin = Gen(R"({"shape": "coin", "size": [100, 100], "color": "#FFC000", "accentColor": "#804000"})");
  ASSERT_TRUE(coin) << error;
  // 36 of the radius 50 is 72%. The green channel tells the two colours apart: 0xC0 is about 0.75
  // in the main colour and 0x40 about 0.25 in the accent.
  Color ring = coin->texture->GetPixel(50, 50 + 36);
  EXPECT_LT(ring.g, 0.5f) << "the accent ring sits at 72% of the radius";
  // (70, 70) is about 28 from the centre, 57% of the radius, so it lies inside the ring and keeps
  // the main colour.
  EXPECT_GT(coin->texture->GetPixel(50 + 20, 50 + 20).g, 0.7f);
}

TEST_F(UISpriteTest, bordersForNineSlicing) {
  auto s = Gen(R"({"shape": "roundedRect", "size": [64, 64], "radius": 12, "outlineWidth": 2, "border": "auto"})");
  ASSERT_TRUE(s) << error;
  // The automatic border is the same on all four sides. At 15 it covers the radius 12 and the
  // outline 2 with a pixel to spare, so a stretched middle never includes part of a corner.
  EXPECT_EQ(s->border, Vector4(15, 15, 15, 15));
  s = Gen(R"({"shape": "rect", "size": [64, 64], "border": [1, 2, 3, 4], "pivot": [0, 1], "pixelsPerUnit": 50})");
  ASSERT_TRUE(s) << error;
  // An explicit border is taken over in the order it is written.
  EXPECT_EQ(s->border, Vector4(1, 2, 3, 4));
  EXPECT_EQ(s->pivot, Vector2(0, 1));
  EXPECT_EQ(s->pixelsPerUnit, 50);
}

TEST_F(UISpriteTest, badDescriptorsSayWhatIsWrong) {
  // Each pair holds a descriptor and a piece of the message it must cause. Only a piece is
  // compared, so the rest of the wording can change. The last case has a string where a number
  // belongs, which must also end as a message and not as an exception that escapes Generate.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"shape": "blob", "size": [10, 10]})", "unknown shape \"blob\""},
      {R"({"shape": "circle"})", "\"size\" must be [width, height]"},
      {R"({"shape": "circle", "size": [0, 10]})", "between 1 and 4096"},
      {R"({"shape": "circle", "size": [10, 10], "color": "pink-ish"})", "\"color\" is not a colour"},
      {R"({"shape": "arrow", "size": [10, 10], "direction": "sideways"})", "\"direction\""},
      {R"({"shape": "rect", "size": [10, 10], "border": [1, 2]})", "\"border\""},
      {R"({"shape": "rect", "size": ["a", 10]})", "bad value"},
  };
  // Both halves matter: no sprite is returned, and the reason names the field or value at fault.
  for (auto& [json, expected] : cases) {
    EXPECT_FALSE(Gen(json)) << json;
    EXPECT_NE(error.find(expected), std::string::npos) << json << " -> " << error;
  }
}

TEST_F(UISpriteTest, resourcesLoadGeneratedSpritesByPath) {
  auto s = Resources::Load<Sprite>("UI/Generic/Panel");
  ASSERT_TRUE(s) << LogDump();
  EXPECT_GT(s->rect.width, 0);
  // A nonzero border is what lets this panel be drawn sliced, as the content test below does.
  EXPECT_NE(s->border, Vector4(0));
  // Compares the pointers, so the second load must hand out the very same sprite and not an equal
  // copy.
  EXPECT_EQ(Resources::Load<Sprite>("UI/Generic/Panel"), s) << "cached";
  // A missing path gives null and a log line, so a caller has to check the result.
  EXPECT_FALSE(Resources::Load<Sprite>("UI/Generic/Missing"));
  EXPECT_TRUE(Logged("no resource \"UI/Generic/Missing\""));
}

TEST_F(UISpriteTest, imageFieldsReadFromContent) {
  // The content loader fills a sprite field through the same loader.
  const char* scene = R"({"objects": [{"name": "Canvas", "rect": {}, "components": [{"type": "Engine.Canvas"}],
    "children": [{"name": "Badge", "rect": {"sizeDelta": [64, 64]},
      "components": [{"type": "Engine.Image", "sprite": "UI/Generic/Panel", "imageType": 1, "color": [1, 0, 0, 1]}]},
      {"name": "Bar", "rect": {}, "components": [{"type": "Engine.Image", "imageType": "Filled", "fillMethod": "Horizontal"}]}]}]})";
  // The scene gives imageType once as the number 1 and once as the name "Filled", so both ways of
  // writing an enum are read here.
  auto roots = ContentLoader::LoadSceneText(scene, "ui_sprite_test");
  ASSERT_EQ(roots.size(), 1u) << LogDump();
  Image* img = GameObject::Find("Canvas/Badge")->GetComponent<Image>();
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->type(), Image::Type::Sliced);
  // The field must hold the cached sprite itself, the one a direct load returns.
  EXPECT_EQ(img->sprite(), Resources::Load<Sprite>("UI/Generic/Panel"));
  EXPECT_EQ(img->color(), Color::red());
  Image* bar = GameObject::Find("Canvas/Bar")->GetComponent<Image>();
  EXPECT_EQ(bar->type(), Image::Type::Filled) << "enum values by name";
  EXPECT_EQ(bar->fillMethod(), Image::FillMethod::Horizontal);

  // A wrong name fails the load and lists the choices.
  auto bad = ContentLoader::LoadSceneText(
      R"({"objects": [{"name": "X", "rect": {}, "components": [{"type": "Engine.Image", "imageType": "Round"}]}]})", "bad_enum");
  // One bad value rejects the whole scene: no root object comes back, not even one without its
  // image.
  EXPECT_TRUE(bad.empty());
  EXPECT_TRUE(Logged("\"Round\" is not one of Simple, Sliced, Tiled, Filled")) << LogDump();
}

}  // namespace
