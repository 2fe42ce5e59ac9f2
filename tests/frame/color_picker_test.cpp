/*
 * Builds a colour picker panel in code and drives it with typed text, pointer drags, script lines
 * and direct calls. The hex field, channel fields, hue slider, square and result image must agree
 * on one colour, whichever of them was changed. SetUp wires the controls, records the picker's
 * events in changes, submits and cancels, and runs one frame. Tests clear changes just before the
 * action they measure, because setting a starting colour may report too. A derived fixture adds a
 * two-coloured backdrop for the eyedropper.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/color_picker.h"
#include "platform/runner/script_runner.h"
#include "tests/platform/ui_fixture.h"

using namespace Engine;
using namespace Lumo::ColorPicker;

namespace {

constexpr float kSquare = 400;  // the square's side; its lower left corner sits at (340, 760) on the screen
constexpr float kSliderHeight = 400;

// The tolerance is far below one 8-bit step (1/255 is about 0.0039), so neighbouring byte values
// still count as different.
void ExpectColor(const Color& c, float r, float g, float b, float a, const std::string& what = "") {
  EXPECT_NEAR(c.r, r, 1e-4f) << what;
  EXPECT_NEAR(c.g, g, 1e-4f) << what;
  EXPECT_NEAR(c.b, b, 1e-4f) << what;
  EXPECT_NEAR(c.a, a, 1e-4f) << what;
}

}  // namespace

// The whole panel built the way the content lays it out: square and hue slider with lower-left
// pivots, three channel fields and the hex field, the result image.
class ColorPickerTest : public UITestSupport::UITest {
 protected:
  // References between the components are set by hand and must all be in place before the Step at
  // the end, since the controls wire themselves in that first frame.
  void SetUp() override {
    UITest::SetUp();
    MakeEventSystem();
    canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeRect("Picker", canvas, {0, 0}, {1080, 1920});
    picker = panel->AddComponent<ColorPicker>();
    rgb = panel->AddComponent<InputColorChannels>();

    // The centre of the 1080 x 1920 panel is (540, 960). With a lower-left pivot at (-200, -200)
    // from it, the square starts at (340, 760), the origin that the pointer tests add to.
    GameObject* square = MakeRect("Square", panel, {-200, -200}, {kSquare, kSquare}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
    Image* hueImage = square->AddComponent<Image>();
    square->AddComponent<PointerTrackerArea>();
    rect = square->AddComponent<RectPicker>();
    hsb = square->AddComponent<HsbPicker>();
    handle = MakeRect("Handle", square, {0, 0}, {20, 20})->rectTransform();
    rect->_handle.Reset(handle);
    hsb->_imageColor.Reset(hueImage);

    // By the same sum this strip spans x 790 to 850 and y 760 to 1160, so a press at x 820 hits
    // its middle.
    GameObject* hue = MakeRect("Hue", panel, {250, -200}, {60, kSliderHeight}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
    hue->AddComponent<Image>();
    slider = hue->AddComponent<Slider>();
    // The value has to grow upwards, so that a press a third of the way up reads as a hue of 1/3.
    slider->SetDirection(Slider::Direction::BottomToTop);
    hue->AddComponent<PointerTrackerArea>();
    hueSlider = hue->AddComponent<ColorSlider>();
    hsb->_colorSlider.Reset(hueSlider);

    const char* names[3] = {"R", "G", "B"};
    // The order of the pushes matters: a field's place in _inputs decides its channel, and the
    // tests take fields[0] as red.
    for (int i = 0; i < 3; ++i) {
      GameObject* g = MakeRect(names[i], panel, {-300.0f + 200 * i, 500}, {180, 80});
      channels[i] = g->AddComponent<InputChannel>();
      fields[i] = g->AddComponent<InputField>();
      channels[i]->_input.Reset(fields[i]);
      rgb->_inputs.push_back(Ref<InputChannel>(channels[i]));
    }
    GameObject* hex = MakeRect("Hex", panel, {0, 700}, {400, 80});
    hexInput = hex->AddComponent<InputHex>();
    hexField = hex->AddComponent<InputField>();
    hexInput->_input.Reset(hexField);
    result = MakeImage("Result", panel, {0, -600}, {200, 200});

    picker->_hsbPicker.Reset(hsb);
    picker->_inputHex.Reset(hexInput);
    picker->_colorResult.Reset(result);
    picker->OnChanged.AddListener([this](Color c) { changes.push_back(c); });
    picker->OnSubmit.AddListener([this](Color c) { submits.push_back(c); });
    picker->OnCancel.AddListener([this] { ++cancels; });
    Step();  // first frame: the controls wire themselves
    // Reports made while the controls wired themselves are dropped, so tests start from an empty
    // list.
    changes.clear();
  }

  // Types into a field and ends the editing, as the player does.
  void Type(InputField* field, const std::string& text) {
    field->ActivateInputField();
    field->SetText(text);
    field->DeactivateInputField();
  }
  std::vector<std::string> RgbTexts() const { return {fields[0]->text(), fields[1]->text(), fields[2]->text()}; }
  // The local position counts from the square's lower-left pivot. Both axes run from 0 to 400,
  // with x / 400 the saturation and y / 400 the brightness.
  Vector2 HandlePos() const {
    Vector3 p = handle->localPosition();
    return {p.x, p.y};
  }

  GameObject* canvas = nullptr;
  ColorPicker* picker = nullptr;
  InputColorChannels* rgb = nullptr;
  RectPicker* rect = nullptr;
  HsbPicker* hsb = nullptr;
  RectTransform* handle = nullptr;
  Slider* slider = nullptr;
  ColorSlider* hueSlider = nullptr;
  InputChannel* channels[3] = {};
  InputField* fields[3] = {};
  InputHex* hexInput = nullptr;
  InputField* hexField = nullptr;
  Image* result = nullptr;
  std::vector<Color> changes, submits;
  int cancels = 0;
};

TEST_F(ColorPickerTest, hexEntriesReadAsHtmlColoursAndAnythingElseAsTransparentBlack) {
  // Three or four digits are doubled one by one, so F80 reads as FF8800, with green at 0x88. A
  // fourth digit or pair is the alpha; without it the colour is opaque.
  struct Case {
    const char* text;
    float r, g, b, a;
  } cases[] = {
      {"FF8000", 1, 128 / 255.0f, 0, 1},
      {"ff800080", 1, 128 / 255.0f, 0, 128 / 255.0f},
      {"F80", 1, 0x88 / 255.0f, 0, 1},
      {"F808", 1, 0x88 / 255.0f, 0, 0x88 / 255.0f},
      {"GG0000", 0, 0, 0, 0},
      {"12345", 0, 0, 0, 0},
      {"#FF0000", 0, 0, 0, 0},  // the field's text comes after the "#"
  };
  for (const Case& c : cases) {
    changes.clear();
    Type(hexField, c.text);
    // Unreadable text is reported as well, as transparent black. The channel fields differ: they
    // ignore what they can't read.
    ASSERT_EQ(changes.size(), 1u) << c.text;
    ExpectColor(changes[0], c.r, c.g, c.b, c.a, c.text);
    ExpectColor(picker->currentColor(), c.r, c.g, c.b, c.a, c.text);
    ExpectColor(result->color(), c.r, c.g, c.b, c.a, c.text);
  }
}

TEST_F(ColorPickerTest, hexEntryMovesTheOtherControlsAndKeepsWhatWasTyped) {
  Type(hexField, "FF8000");
  EXPECT_EQ(RgbTexts(), (std::vector<std::string>{"255", "128", "0"}));
  EXPECT_EQ(hexField->text(), "FF8000");
  float h = 0, s = 0, v = 0;
  Color::RGBToHSV({1, 128 / 255.0f, 0, 1}, h, s, v);
  EXPECT_NEAR(slider->value(), h, 1e-5f);
  // The tolerance is wider here because 128/255 is slightly more than a half: the hue is about
  // 30.1 degrees, not 30.
  EXPECT_NEAR(h, 30.0f / 360, 1e-3f);
  EXPECT_NEAR(HandlePos().x, kSquare, 1e-3f);  // saturation 1
  EXPECT_NEAR(HandlePos().y, kSquare, 1e-3f);  // brightness 1
  EXPECT_EQ(changes.size(), 1u);               // moving the controls reports nothing more
}

TEST_F(ColorPickerTest, emptyEntriesChangeNothing) {
  Type(hexField, "");
  Type(fields[0], "");
  EXPECT_TRUE(changes.empty());
  ExpectColor(picker->currentColor(), 1, 1, 1, 1);
}

TEST_F(ColorPickerTest, channelEntriesAreClampedAndNonNumbersIgnored) {
  picker->UpdateColor({0, 0, 0, 1});
  changes.clear();
  struct Case {
    const char* text;
    bool reported;
    float red;
  } cases[] = {{"300", true, 1}, {"-5", true, 0}, {" 51 ", true, 0.2f}, {"abc", false, 0}, {"12.5", false, 0},
               {"99999999999", false, 0}, {"+-3", false, 0}};
  for (const Case& c : cases) {
    changes.clear();
    // Red starts from 0.5 in each round, so an ignored entry (still 0.5) can't be mistaken for one
    // clamped to 0 or 1. The blanks around 51 are accepted, and 51/255 is 0.2.
    picker->UpdateColor({0.5f, 0, 0, 1});
    changes.clear();
    Type(fields[0], c.text);
    ASSERT_EQ(changes.size(), c.reported ? 1u : 0u) << c.text;
    if (c.reported) ExpectColor(picker->currentColor(), c.red, 0, 0, 1, c.text);
    else ExpectColor(picker->currentColor(), 0.5f, 0, 0, 1, c.text);
    EXPECT_EQ(fields[0]->text(), c.text) << "the field keeps the typed text";
  }
  // The next update of the inputs writes the clamped value back.
  Type(fields[0], "300");
  // Passing the current colour back still refreshes the fields. That is what replaces the typed
  // 300 with 255.
  picker->UpdateColor(picker->currentColor());
  EXPECT_EQ(fields[0]->text(), "255");
}

TEST_F(ColorPickerTest, channelEntryShowsInHexAndMovesSliderAndSquareSilently) {
  picker->UpdateColor({0, 0, 0, 1});
  changes.clear();
  Type(fields[0], "128");
  ASSERT_EQ(changes.size(), 1u);
  ExpectColor(changes[0], 128 / 255.0f, 0, 0, 1);
  // A channel entry rewrites the hex field with all eight digits, alpha included: 128 is 0x80.
  // Text typed into the hex field itself keeps its own length.
  EXPECT_EQ(hexField->text(), "800000FF");
  EXPECT_NEAR(slider->value(), 0, 1e-6f);
  EXPECT_NEAR(hsb->Saturation(), 1, 1e-4f);
  // For a pure dark red the brightness is the red channel itself, which puts the handle at 400 *
  // 128/255, about 200.8.
  EXPECT_NEAR(hsb->Brightness(), 128 / 255.0f, 1e-4f);
  EXPECT_NEAR(HandlePos().y, kSquare * 128 / 255.0f, 1e-3f);
  EXPECT_EQ(RgbTexts(), (std::vector<std::string>{"128", "0", "0"}));
}

TEST_F(ColorPickerTest, scriptsTypeIntoTheFieldsAsAPlayerWould) {
  picker->UpdateColor({0, 0, 0, 1});
  changes.clear();
  ScriptRunner runner(ctx());
  // Objects are addressed by their path from the root. Each script line makes one report: green
  // 255 on black gives opaque green, then the hex entry halves the alpha.
  auto r = runner.RunText("type Canvas/Picker/G 255\ntype Canvas/Picker/Hex \"00FF0080\"", "picker.script");
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(changes.size(), 2u);
  ExpectColor(changes[0], 0, 1, 0, 1);
  ExpectColor(changes[1], 0, 1, 0, 128 / 255.0f);
  // The square exists but carries no input field, so the line fails with an error instead of being
  // skipped.
  r = runner.RunText("type Canvas/Picker/Square 1", "picker.script");
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("no input field"), std::string::npos) << r.error;
}

TEST_F(ColorPickerTest, openShowsThePanelAndReportsTheColourOnce) {
  // Closing first makes sure that Open is what shows the panel again.
  picker->Close();
  EXPECT_FALSE(picker->gameObject()->activeSelf());
  Color c(0.2f, 0.4f, 0.6f, 0.5f);
  picker->Open(c);
  EXPECT_TRUE(picker->gameObject()->activeSelf());
  ASSERT_EQ(changes.size(), 1u);
  ExpectColor(changes[0], 0.2f, 0.4f, 0.6f, 0.5f);
  // The channels are 0.2, 0.4 and 0.6 times 255. In the hex text the alpha 0.5 gives 127.5, which
  // rounds up to 128, or 80.
  EXPECT_EQ(RgbTexts(), (std::vector<std::string>{"51", "102", "153"}));
  EXPECT_EQ(hexField->text(), "33669980");
  // Blue is the largest channel at 0.6 and the spread is 0.4, so the hue is 240 + 60 * (0.2 - 0.4)
  // / 0.4 = 210 degrees, and the saturation is 0.4 / 0.6.
  EXPECT_NEAR(hsb->Hue(), 210.0f / 360, 1e-4f);
  EXPECT_NEAR(hsb->Saturation(), 2.0f / 3, 1e-4f);
  EXPECT_NEAR(hsb->Brightness(), 0.6f, 1e-4f);
  ExpectColor(hsb->_imageColor->color(), 0, 0.5f, 1, 1);  // the pure hue behind the square

  changes.clear();
  // Without an argument, Open starts from opaque white, not from the last colour.
  picker->Open();
  ASSERT_EQ(changes.size(), 1u);
  ExpectColor(changes[0], 1, 1, 1, 1);
}

TEST_F(ColorPickerTest, draggingTheSquareFollowsTheFingerAndStopsAtTheEdges) {
  // The hue 0.5 set here must survive the drag, since the square changes only saturation and
  // brightness.
  picker->UpdateColor(Color::HSVToRGB(0.5f, 0.5f, 0.5f));
  changes.clear();
  Press({340 + 100, 760 + 300});  // saturation 0.25, brightness 0.75
  ASSERT_FALSE(changes.empty());
  EXPECT_NEAR(HandlePos().x, 100, 1e-3f);
  EXPECT_NEAR(HandlePos().y, 300, 1e-3f);
  Color c = Color::HSVToRGB(0.5f, 0.25f, 0.75f);
  ExpectColor(picker->currentColor(), c.r, c.g, c.b, 1);
  EXPECT_EQ(hexField->text(), c.ToHtmlRGBA());

  MoveTo({340 + 900, 760 + 700});  // past the right and top edges
  // The drag goes on outside the square, with each axis clamped on its own: 900 and 700 both
  // become 400.
  EXPECT_NEAR(HandlePos().x, kSquare, 1e-3f);
  EXPECT_NEAR(HandlePos().y, kSquare, 1e-3f);
  c = Color::HSVToRGB(0.5f, 1, 1);
  ExpectColor(picker->currentColor(), c.r, c.g, c.b, 1);
  MoveTo({100, 100});  // past the left and bottom edges
  EXPECT_NEAR(HandlePos().x, 0, 1e-3f);
  EXPECT_NEAR(HandlePos().y, 0, 1e-3f);
  ExpectColor(picker->currentColor(), 0, 0, 0, 1);

  Release({100, 100});
  // The count is taken after the release, so a report made by the release itself doesn't matter.
  size_t afterRelease = changes.size();
  MoveTo({340 + 200, 760 + 200});
  EXPECT_EQ(changes.size(), afterRelease) << "tracking ends with the release";
}

TEST_F(ColorPickerTest, draggingTheHueSliderChangesOnlyTheHue) {
  picker->UpdateColor(Color::HSVToRGB(0, 0.5f, 1));
  changes.clear();
  // A third of the height gives the hue 1/3, pure green. Saturation and brightness stay at 0.5 and
  // 1.
  Press({820, 760 + kSliderHeight / 3});
  Release({820, 760 + kSliderHeight / 3});
  ASSERT_FALSE(changes.empty());
  EXPECT_NEAR(slider->value(), 1.0f / 3, 1e-4f);
  Color c = Color::HSVToRGB(1.0f / 3, 0.5f, 1);
  ExpectColor(picker->currentColor(), c.r, c.g, c.b, 1);
  ExpectColor(hsb->_imageColor->color(), 0, 1, 0, 1);
  // That colour is (0.5, 1, 0.5), and 0.5 * 255 = 127.5 shows as 128.
  EXPECT_EQ(RgbTexts(), (std::vector<std::string>{"128", "255", "128"}));
}

TEST_F(ColorPickerTest, applyAndCancelReportAndHideWithoutRestoring) {
  picker->UpdateColor({0.25f, 0.5f, 0.75f, 1});
  picker->UI_Button_Apply();
  ASSERT_EQ(submits.size(), 1u);
  ExpectColor(submits[0], 0.25f, 0.5f, 0.75f, 1);
  EXPECT_FALSE(picker->gameObject()->activeSelf());
  EXPECT_EQ(cancels, 0);

  // Apply has hidden the panel, so it is opened again. Cancel must raise only its own event and
  // leave submits at one.
  picker->Open({1, 0, 0, 1});
  picker->UI_Button_Cancel();
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(submits.size(), 1u);
  EXPECT_FALSE(picker->gameObject()->activeSelf());
  ExpectColor(picker->currentColor(), 1, 0, 0, 1);  // nothing restored by the picker itself
}

// The eyedropper reads what the screen shows; a small screen keeps the offscreen copy cheap.
class EyedropperTest : public ColorPickerTest {
 protected:
  void SetUp() override {
    ColorPickerTest::SetUp();
    // A fifth of 1080 x 1920. The two halves of the backdrop meet at x = 108, so x 50 is red and x
    // 160 is blue.
    Screen::SetSize(216, 384);
    // A backdrop drawn over the whole picker: only its two halves are on the screen.
    GameObject* back = MakeCanvas("Backdrop", 10);
    MakeImage("Left", back, {-270, 0}, {540, 1920}, {1, 0, 0, 1});
    MakeImage("Right", back, {270, 0}, {540, 1920}, {0, 0, 1, 1});
    Step();
  }
};

TEST_F(EyedropperTest, picksUnderThePointerUntilTheNextPress) {
  // The component's enabled flag doubles as the picking state: off at rest, on once the screen
  // copy exists, and off again after the press.
  EXPECT_FALSE(picker->enabled());
  picker->UI_Button_Picker();
  Step();  // the copy is taken at the end of this frame
  ASSERT_NE(picker->_screenTexture, nullptr);
  EXPECT_EQ(picker->_screenTexture->width(), 216);
  EXPECT_TRUE(picker->enabled());

  MoveTo({50, 200});
  ExpectColor(picker->currentColor(), 1, 0, 0, 1);
  MoveTo({160, 200});
  ExpectColor(picker->currentColor(), 0, 0, 1, 1);
  // Both coordinates are clamped to the copy: 5000 becomes the last column, which is blue, and -40
  // the bottom row.
  MoveTo({5000, -40});  // off the screen: the nearest edge pixel
  ExpectColor(picker->currentColor(), 0, 0, 1, 1);

  Press({40, 100});  // the press picks once more and ends it
  ExpectColor(picker->currentColor(), 1, 0, 0, 1);
  EXPECT_FALSE(picker->enabled());
  // The copy is let go when picking ends, and later pointer moves leave the colour alone.
  EXPECT_EQ(picker->_screenTexture, nullptr);
  MoveTo({160, 100});
  ExpectColor(picker->currentColor(), 1, 0, 0, 1);
}
