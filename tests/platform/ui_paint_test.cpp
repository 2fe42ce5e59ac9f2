// The interface painted into pixels by the software painter: sprite orientation, text, clips.
#include "platform/render/software_painter.h"
#include "tests/platform/ui_fixture.h"

namespace {
using namespace Engine;
using namespace UITestSupport;

// Paints a whole canvas into a 270x480 texture and reads single pixels back. A test places its
// graphics in reference units, steps a frame so that they are laid out, then calls Paint and
// compares colours at points worked out by dividing by four. Pixel rows count from the bottom, as
// screen positions do.
class UIPaintTest : public UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    Screen::SetSize(270, 480);  // a quarter of the reference canvas
    canvas = MakeCanvas("Canvas");
  }
  std::unique_ptr<Texture2D> Paint() {
    auto target = std::make_unique<Texture2D>(270, 480);
    SoftwarePainter p(*target);
    // Gives every pixel a known colour, so that exact black later means nothing was drawn there.
    p.Clear(Color::black());
    OverlayRegistry::Get().DrawAll(p);
    return target;
  }
  GameObject* canvas = nullptr;
};

TEST_F(UIPaintTest, spritesDrawUprightAndLabelsLeaveInk) {
  std::string error;
  auto gradient = SpriteFactory::Generate(Json::parse(R"({"shape": "rect", "size": [8, 64], "gradient": ["#FFFFFF", "#0000FF"]})"), error);
  ASSERT_TRUE(gradient) << error;
  Image* bar = MakeImage("Bar", canvas, {-300, 0}, {80, 800});  // screen x 52.5..72.5, y 140..340
  bar->SetSprite(gradient);
  GameObject* labelObj = MakeRect("Label", canvas, {200, 0}, {300, 200});  // screen x 147.5..222.5, y 215..265
  Text* label = labelObj->AddComponent<Text>();
  label->SetFontSize(120);
  label->SetText("H");
  label->SetColor(Color::yellow());
  label->SetAlignment(TextAnchor::MiddleCenter);
  Step();
  auto shot = Paint();
  const Texture2D& img = *shot;
  // Ten pixels inside the bar's ends at 340 and 140, where the gradient is close to its pure end
  // colours.
  Color top = img.GetPixel(62, 330), bottom = img.GetPixel(62, 150);
  EXPECT_GT(top.r, 0.8f) << "the top colour of the sprite is at the top of the screen";
  EXPECT_LT(bottom.r, 0.2f);
  EXPECT_GT(bottom.b, 0.8f);
  EXPECT_EQ(img.GetPixel(10, 10), Color::black());

  int ink = 0;
  for (int y = 215; y < 265; ++y)
    for (int x = 147; x < 223; ++x) {
      Color c = img.GetPixel(x, y);
      // Only strongly yellow pixels count; the dim edges of the glyph do not.
      if (c.r > 0.5f && c.g > 0.5f && c.b < 0.3f) ++ink;
    }
  EXPECT_GT(ink, 60) << "the yellow H is drawn from the glyph atlas";
  // The scanned area is 50 rows of 76 pixels, 3800 in all, so a solid yellow block would break
  // this limit of 1875.
  EXPECT_LT(ink, 50 * 75 / 2);
}

TEST_F(UIPaintTest, rectMaskCutsOffChildrenOnScreen) {
  GameObject* view = MakeRect("View", canvas, {0, 0}, {400, 400});  // screen x 85..185, y 190..290
  view->AddComponent<RectMask2D>();
  MakeImage("Wide", view, {0, 0}, {1000, 100}, Color::green());
  Step();
  auto shot = Paint();
  const Texture2D& img = *shot;
  EXPECT_EQ(img.GetPixel(135, 240), Color::green());
  // The image itself reaches from x 10 to 260, so columns 80 and 190 are black only because of the
  // mask.
  EXPECT_EQ(img.GetPixel(80, 240), Color::black()) << "left of the mask";
  EXPECT_EQ(img.GetPixel(190, 240), Color::black()) << "right of the mask";
}

}  // namespace
