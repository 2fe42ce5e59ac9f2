// The QA panel's colour picker, from its template, in the running game: opened from the panel's
// COLOR button and played with a finger.
#include <gtest/gtest.h>

#include <string>

#include "frame/color_picker.h"
#include "frame/lumo_controls.h"
#include "frame/main_background.h"
#include "frame/qc.h"
#include "platform/content/content_loader.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
// The fixture's definitions are compiled into this suite with the panel's other tests.
#include "tests/screens/screens_fixture.h"

using namespace Engine;

namespace {

const std::string kColor = "QC/Canvas/Panel/BtnColor";
const std::string kPicker = "QC/Canvas/ColorPicker";
const std::string kBox = kPicker + "/Card/Box";
const std::string kHue = kPicker + "/Card/Hue";
const std::string kApply = kPicker + "/Card/BtnApply";
const std::string kCancel = kPicker + "/Card/BtnCancel";

class QCPickerGameTest : public ScreensTesting::ScreensGame {
 protected:
  // The game at the hub with the panel from its template; `kept` stands for a colour submitted
  // earlier.
  void StartWithPanel(const Color& kept) {
    Start({.level = 2, .gold = 500});
    GameObject* prefab = ContentLoader::LoadTemplate("QA/QC");
    ASSERT_NE(prefab, nullptr) << LogDump();
    GameObject* panel = Instantiate(prefab);
    panel->SetName("QC");
    Run(0.1);
    qc = panel->GetComponent<QC>();
    ASSERT_NE(qc, nullptr);
    ASSERT_TRUE(qc->colorPicker) << "the panel's template names no picker";
    picker = qc->colorPicker.get();
    ASSERT_FALSE(picker->gameObject()->activeInHierarchy()) << "the picker shows before it is opened";
    auto* background = Scripts::MainBackground::registered();
    ASSERT_TRUE(background && background->mainCamera);
    camera = background->mainCamera.get();
    qc->color = kept;
  }

  // COLOR, then the picker shows once the settings have had 0.6 s to go.
  void OpenPicker() {
    ASSERT_TRUE(TapWhenReady(kColor));
    Run(0.45);
    ASSERT_FALSE(Active(kPicker)) << "the picker opened before the settings had gone";
    ASSERT_TRUE(Until(kPicker, 0.5));
    Run(0.1);  // its controls have had their first frame
  }

  // A screen point at (u, v) of the rectangle at `path`, from its lower left corner.
  static Vector2 At(const std::string& path, float u, float v) {
    GameObject* g = Find(path);
    EXPECT_NE(g, nullptr) << path;
    if (!g) return {0, 0};
    Rect r = RectTransformUtility::ScreenRect(g->rectTransform());
    return {r.x + u * r.width, r.y + v * r.height};
  }
  void Press(Vector2 p) {
    InputSystem::Get().FeedPointerDown(0, p);
    Step(3);
  }
  void MoveTo(Vector2 p) {
    InputSystem::Get().FeedPointerMove(0, p);
    Step(3);
  }
  void Lift(Vector2 p) {
    InputSystem::Get().FeedPointerUp(0, p);
    Step(2);
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) ctx().Step(1.0 / 60);
  }

  // The background previews exactly what the picker holds, and that is `expected`.
  void ExpectPreview(const Color& expected, const char* what) {
    const Color& bg = camera->backgroundColor;
    EXPECT_EQ(bg, picker->currentColor()) << what;
    EXPECT_NEAR(bg.r, expected.r, 0.01f) << what;
    EXPECT_NEAR(bg.g, expected.g, 0.01f) << what;
    EXPECT_NEAR(bg.b, expected.b, 0.01f) << what;
    EXPECT_EQ(bg.a, 1.0f) << what;
  }
  std::string FieldText(const std::string& channel) {
    GameObject* g = Find(kPicker + "/Card/" + channel + "/Field");
    auto* field = g ? g->GetComponent<InputField>() : nullptr;
    return field ? field->text() : "<no field " + channel + ">";
  }

  QC* qc = nullptr;
  Lumo::ColorPicker::ColorPicker* picker = nullptr;
  Camera* camera = nullptr;
};

// Hue 210 degrees, saturation 0.8, brightness 1.
const Color kKept(0.2f, 0.6f, 1.0f, 1);

TEST_F(QCPickerGameTest, draggingThroughColoursPreviewsOnTheBackgroundAndCancelRestoresTheKeptOne) {
  StartWithPanel(kKept);
  OpenPicker();
  EXPECT_EQ(picker->currentColor(), kKept);
  EXPECT_EQ(camera->backgroundColor, kKept);
  EXPECT_EQ(FieldText("Red"), "51");
  EXPECT_EQ(FieldText("Green"), "153");
  EXPECT_EQ(FieldText("Blue"), "255");
  auto* hsb = picker->_hsbPicker.get();
  ASSERT_NE(hsb, nullptr);
  EXPECT_NEAR(hsb->Hue(), 210.0f / 360.0f, 0.002f);
  EXPECT_NEAR(hsb->Saturation(), 0.8f, 0.002f);
  EXPECT_NEAR(hsb->Brightness(), 1.0f, 0.002f);

  // Saturation along the square, brightness up it; the hue stays.
  Vector2 p = At(kBox, 0.25f, 0.75f);
  Press(p);
  ExpectPreview({0.5625f, 0.65625f, 0.75f, 1}, "pressed in the square");
  p = At(kBox, 0.8f, 0.4f);
  MoveTo(p);
  ExpectPreview({0.08f, 0.24f, 0.4f, 1}, "dragged in the square");
  Lift(p);
  // The finger is up: moving it again changes nothing.
  InputSystem::Get().FeedPointerMove(0, At(kBox, 0.1f, 0.1f));
  Step(3);
  ExpectPreview({0.08f, 0.24f, 0.4f, 1}, "after the finger left the square");

  // A third of the way up the strip is green.
  p = At(kHue, 0.5f, 1.0f / 3.0f);
  Press(p);
  Lift(p);
  ExpectPreview({0.08f, 0.4f, 0.08f, 1}, "hue strip");
  EXPECT_EQ(FieldText("Red"), "20");
  EXPECT_EQ(FieldText("Green"), "102");
  EXPECT_EQ(FieldText("Blue"), "20");
  EXPECT_EQ(FieldText("Hex"), "146614FF");

  // Past the square's lower right corner the handle stays on it: full saturation, no brightness.
  p = At(kBox, 0.5f, 0.5f);
  Press(p);
  p = At(kBox, 1.3f, -0.2f);
  MoveTo(p);
  Lift(p);
  ExpectPreview({0, 0, 0, 1}, "dragged past the corner");
  auto* square = hsb->GetComponent<Lumo::ColorPicker::RectPicker>();
  ASSERT_NE(square, nullptr);
  EXPECT_NEAR(square->NormalizedValue().x, 1.0f, 0.002f);
  EXPECT_NEAR(square->NormalizedValue().y, 0.0f, 0.002f);

  ASSERT_TRUE(TapWhenReady(kCancel));
  Step(2);
  EXPECT_EQ(camera->backgroundColor, kKept);
  EXPECT_EQ(qc->color, kKept);
  EXPECT_FALSE(Active(kPicker));
}

TEST_F(QCPickerGameTest, applyKeepsThePickedColourForTheNextOpeningAndItsCancel) {
  StartWithPanel(kKept);
  OpenPicker();
  Vector2 p = At(kBox, 0.6f, 0.9f);
  Press(p);
  Lift(p);
  const Color picked(0.36f, 0.63f, 0.9f, 1);
  ExpectPreview(picked, "picked");
  const Color submitted = picker->currentColor();
  ASSERT_TRUE(TapWhenReady(kApply));
  Step(2);
  EXPECT_FALSE(Active(kPicker));
  EXPECT_EQ(qc->color, submitted);
  EXPECT_EQ(camera->backgroundColor, submitted);

  // The next opening starts from the submitted colour, with the handle where it was left.
  OpenPicker();
  EXPECT_EQ(picker->currentColor(), submitted);
  auto* square = picker->_hsbPicker->GetComponent<Lumo::ColorPicker::RectPicker>();
  ASSERT_NE(square, nullptr);
  EXPECT_NEAR(square->NormalizedValue().x, 0.6f, 0.01f);
  EXPECT_NEAR(square->NormalizedValue().y, 0.9f, 0.01f);
  p = At(kBox, 0.1f, 0.2f);
  Press(p);
  Lift(p);
  EXPECT_NE(camera->backgroundColor, submitted);
  ASSERT_TRUE(TapWhenReady(kCancel));
  Step(2);
  EXPECT_EQ(camera->backgroundColor, submitted);
}

}  // namespace
