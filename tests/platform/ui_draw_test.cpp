// What the canvases hand to the painter: positions, colours, order, clips and fills.
#include "tests/platform/ui_fixture.h"

namespace {
using namespace Engine;
using namespace UITestSupport;

// Builds a canvas per test, records one paint pass with Draw() and checks the recorded meshes. At
// 1080 x 1920 one canvas unit is one pixel and y grows upwards from the bottom of the screen, so a
// centred 100 x 50 image has its corner at (490, 935).
class UIDrawTest : public UITest {};

// Takes the actual box first and the expected one second, and allows 0.05 pixels on each number
// for rounding.
void ExpectBox(const Rect& a, const Rect& e, const std::string& label) {
  EXPECT_NEAR(a.x, e.x, 0.05f) << label;
  EXPECT_NEAR(a.y, e.y, 0.05f) << label;
  EXPECT_NEAR(a.width, e.width, 0.05f) << label;
  EXPECT_NEAR(a.height, e.height, 0.05f) << label;
}

TEST_F(UIDrawTest, canvasesDrawInSortingOrderAndHierarchyOrder) {
  // Made first but given the higher order, so painting by creation order would fail the test.
  GameObject* top = MakeCanvas("Top", 5);
  GameObject* bottom = MakeCanvas("Bottom", 0);
  MakeImage("Red", bottom, {0, 0}, {100, 50}, Color::red());
  // Lies exactly over the red image. The later sibling is painted later and so ends up on top.
  MakeImage("Green", bottom, {0, 0}, {100, 50}, Color::green());
  Image* blue = MakeImage("Blue", top, {0, 0}, {10, 10}, Color::blue());
  auto draws = Draw();
  // Stops the test on a wrong count, since the lines below index the list directly.
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].vertices[0].color, Color::red());
  EXPECT_EQ(draws[1].vertices[0].color, Color::green());
  EXPECT_EQ(draws[2].vertices[0].color, Color::blue());
  ExpectBox(draws[0].BoundsRect(), {490, 935, 100, 50}, "red quad");
  EXPECT_EQ(draws[0].texture, nullptr);
  // Blue is the only image on its canvas and still has depth 2: the count runs on across canvases
  // in paint order.
  EXPECT_EQ(blue->depth(), 2);

  blue->gameObject()->SetActive(false);
  EXPECT_EQ(Draw().size(), 2u);
}

TEST_F(UIDrawTest, quadsFollowScreenScaleRotationAndGroupAlpha) {
  // Must come before the canvas is made, because MakeCanvas works out the scale straight away.
  // TearDown puts the usual size back.
  Screen::SetSize(540, 960);
  GameObject* canvas = MakeCanvas("Canvas");
  Image* img = MakeImage("Panel", canvas, {100, 0}, {200, 100}, Color(1, 1, 1, 0.8f));
  auto* group = canvas->AddComponent<CanvasGroup>();
  group->alpha = 0.5f;
  Step();
  auto draws = Draw();
  ASSERT_EQ(draws.size(), 1u);
  // (540 + 100 - 100) / 2 ... in screen pixels at half scale.
  ExpectBox(draws[0].BoundsRect(), {270, 455, 100, 50}, "scaled quad");
  // The image's own alpha of 0.8 times the group's 0.5.
  EXPECT_NEAR(draws[0].vertices[0].color.a, 0.4f, 1e-5f);

  // Turns about the pivot, which is the centre at screen (320, 480), so width and height swap
  // around that point and the corner moves to (295, 430).
  img->transform()->SetLocalEulerAngles({0, 0, 90});
  draws = Draw();
  ExpectBox(draws[0].BoundsRect(), {295, 430, 50, 100}, "quarter turn");

  group->alpha = 0;
  EXPECT_TRUE(Draw().empty()) << "nothing to draw at alpha 0";
}

TEST_F(UIDrawTest, masksClipTheirChildren) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* view = MakeImage("View", canvas, {0, 0}, {200, 200}, Color::gray());
  view->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
  // Three times as wide as the mask, so it has to be cut on both sides.
  MakeImage("Inside", view->gameObject(), {0, 0}, {600, 50}, Color::red());
  auto draws = Draw();
  ASSERT_EQ(draws.size(), 1u) << "the mask's own graphic is hidden";
  EXPECT_TRUE(draws[0].clipped);
  // The clip is the mask's own rect. It is handed to the painter next to the mesh, and the
  // recorder stores both without cutting any vertices.
  ExpectBox(draws[0].clip, {440, 860, 200, 200}, "clip");
  EXPECT_EQ(draws[0].vertices[0].color, Color::red());
}

TEST_F(UIDrawTest, filledImagesCoverTheirFillAmount) {
  GameObject* canvas = MakeCanvas("Canvas");
  Image* img = MakeImage("Bar", canvas, {0, 0}, {200, 100});  // x 440..640, y 910..1010
  img->SetType(Image::Type::Filled);
  // The meaning of origin depends on the method: for Horizontal 0 is the left edge and 1 the
  // right, for Vertical 1 is the top, and for Radial360 0 is the bottom and 2 the top.
  struct Case {
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Rect box;
    // Needed beside the box, because a radial fill can reach the corners of the right box and
    // still cover only part of it.
    float area;
  };
  // In the first case a quarter of the 200 wide image is a strip 50 wide and 100 high, so the area
  // is 5000.
  const Case cases[] = {
      {Image::FillMethod::Horizontal, 0, true, 0.25f, {440, 910, 50, 100}, 5000},
      {Image::FillMethod::Horizontal, 1, true, 0.25f, {590, 910, 50, 100}, 5000},
      {Image::FillMethod::Vertical, 1, true, 0.5f, {440, 960, 200, 50}, 10000},
      // From the top clockwise a quarter turn covers the top-right quarter.
      {Image::FillMethod::Radial360, 2, true, 0.25f, {540, 960, 100, 50}, 5000},
      // From the bottom clockwise half a turn covers the left half.
      {Image::FillMethod::Radial360, 0, true, 0.5f, {440, 910, 100, 100}, 10000},
      {Image::FillMethod::Radial360, 0, false, 0.5f, {540, 910, 100, 100}, 10000},
      {Image::FillMethod::Radial360, 1, true, 1.0f, {440, 910, 200, 100}, 20000},
      {Image::FillMethod::Radial90, 0, true, 1.0f, {440, 910, 200, 100}, 20000},
      {Image::FillMethod::Radial180, 0, true, 0.5f, {440, 910, 100, 100}, 10000},
  };
  for (const Case& c : cases) {
    // One image serves all cases, so each pass sets all four values and nothing carries over from
    // the case before.
    img->SetFillMethod(c.method);
    img->SetFillOrigin(c.origin);
    img->SetFillClockwise(c.clockwise);
    img->SetFillAmount(c.amount);
    auto draws = Draw();
    // The loop checks on the same lines for every case, so the label is what tells which one
    // failed.
    std::string label = "method " + std::to_string(int(c.method)) + " origin " + std::to_string(c.origin) + " amount " +
                        std::to_string(c.amount) + (c.clockwise ? " cw" : " ccw");
    ASSERT_EQ(draws.size(), 1u) << label;
    ExpectBox(draws[0].BoundsRect(), c.box, label);
    EXPECT_NEAR(draws[0].Area(), c.area, 1.0f) << label;
  }
  img->SetFillAmount(0);
  // An empty fill produces no draw at all, not a draw with an empty mesh.
  EXPECT_TRUE(Draw().empty());
}

TEST_F(UIDrawTest, slicedSpriteKeepsItsCornersAndTextureSampling) {
  GameObject* canvas = MakeCanvas("Canvas");
  std::string error;
  auto sprite = SpriteFactory::Generate(
      Json::parse(R"({"shape": "roundedRect", "size": [64, 64], "radius": 12, "border": [16, 16, 16, 16]})"), error);
  ASSERT_TRUE(sprite) << error;
  Image* img = MakeImage("Panel", canvas, {0, 0}, {400, 100});  // x 340..740, y 910..1010
  img->SetSprite(sprite);
  img->SetType(Image::Type::Sliced);
  auto draws = Draw();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].texture, sprite->texture.get());
  // Each of the nine quads brings its own four vertices; neighbours do not share any.
  ASSERT_EQ(draws[0].vertices.size(), 36u) << "nine quads";
  // The first quad is the bottom-left corner: 16 units with the corner of the texture.
  RecordedDraw corner;
  // Copies just the first four vertices so that BoundsRect measures one quad instead of the whole
  // panel.
  corner.vertices.assign(draws[0].vertices.begin(), draws[0].vertices.begin() + 4);
  ExpectBox(corner.BoundsRect(), {340, 910, 16, 16}, "corner");
  // Vertex 2 is the corner of the quad that points into the panel. The border is 16 of 64 texture
  // pixels, which gives 0.25 both ways.
  EXPECT_NEAR(draws[0].vertices[2].uv.x, 0.25f, 1e-5f);
  EXPECT_NEAR(draws[0].vertices[2].uv.y, 0.25f, 1e-5f);
  img->SetFillCenter(false);
  // Dropping the middle quad leaves eight, and 8 x 4 is 32.
  EXPECT_EQ(Draw()[0].vertices.size(), 32u);
}

TEST_F(UIDrawTest, preserveAspectFitsTheSpriteInsideTheRect) {
  GameObject* canvas = MakeCanvas("Canvas");
  std::string error;
  auto sprite = SpriteFactory::Generate(Json::parse(R"({"shape": "rect", "size": [100, 50]})"), error);
  ASSERT_TRUE(sprite);
  Image* img = MakeImage("Icon", canvas, {0, 0}, {200, 200});  // x 440..640, y 860..1060
  img->SetSprite(sprite);
  img->SetPreserveAspect(true);
  // The sprite is twice as wide as high, so the width of 200 is the limit. The height becomes 100,
  // centred in the 200 high rect, which leaves 50 free above and below.
  ExpectBox(Draw()[0].BoundsRect(), {440, 910, 200, 100}, "letterboxed");
  img->SetNativeSize();
  // One unit per sprite pixel, and the rect itself changes, whereas preserving the aspect changed
  // only the drawn mesh.
  EXPECT_EQ(img->rectTransform()->sizeDelta(), Vector2(100, 50));
}

TEST_F(UIDrawTest, meshModifierOnTheObjectChangesTheDrawnMesh) {
  // Edits the vertices in place after the image has filled them in.
  struct Lift : Component, IMeshModifier {
    void ModifyMesh(VertexHelper& vh) override {
      for (auto& v : vh.vertices()) v.position.y += 30;
    }
  };
  GameObject* canvas = MakeCanvas("Canvas");
  Image* img = MakeImage("Panel", canvas, {0, 0}, {100, 100});
  img->gameObject()->AddComponent<Lift>();
  // Asks for the mesh to be built again, so that the modifier added after the image takes part.
  img->SetVerticesDirty();
  // The square would start at y 910; 30 higher is 940, with its size unchanged.
  ExpectBox(Draw()[0].BoundsRect(), {490, 940, 100, 100}, "lifted");
}

}  // namespace
