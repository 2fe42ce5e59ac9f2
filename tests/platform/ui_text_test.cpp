// Labels with the real DejaVu font: wrapping, preferred sizes, rich text, alignment, bending.
#include "platform/content/content_loader.h"
#include "tests/platform/ui_fixture.h"

namespace {
using namespace Engine;
using namespace UITestSupport;

// Every label hangs under one canvas made in SetUp. The tests read the layout back through
// textInfo, whose positions are in the label's own rect coordinates.
class UITextTest : public UITest {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so without the font each test
  // reports the reason once and does not go on to crash on a null font.
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas("Canvas");
    ASSERT_TRUE(Font::Default()) << "DejaVu Sans is needed (fonts-dejavu-core)";
  }
  // The label is centred on the canvas and belongs to its game object, so the returned pointer is
  // valid only until that object is destroyed.
  Text* MakeText(const std::string& s, Vector2 size, int fontSize = 40) {
    GameObject* g = MakeRect("Label", canvas, {0, 0}, size);
    Text* t = g->AddComponent<Text>();
    t->SetFontSize(fontSize);
    t->SetText(s);
    return t;
  }
  GameObject* canvas = nullptr;
};

TEST_F(UITextTest, preferredSizeGrowsWithTheTextAndItsLines) {
  // Expected heights come from the font's own metrics at the same size and not from fixed numbers.
  float lineHeight = Font::Default()->GetMetrics(40).lineHeight;
  EXPECT_GT(lineHeight, 40);
  Text* t = MakeText("Play", {1000, 100});
  float w4 = t->preferredWidth();
  EXPECT_GT(w4, 40);
  EXPECT_NEAR(t->preferredHeight(), lineHeight, 0.5f);
  t->SetText("Play now");
  EXPECT_GT(t->preferredWidth(), w4 + 40);
  t->SetText("Play\nnow");
  // A line break adds a full line height even though the second line is short.
  EXPECT_NEAR(t->preferredHeight(), 2 * lineHeight, 0.5f);
  EXPECT_LT(t->preferredWidth(), w4 * 1.5f) << "the width is the widest line";
  t->SetFontSize(80);
  // Doubling the size from 40 should about double the width. The factor 1.8 leaves room for
  // rounding of the glyph advances.
  EXPECT_GT(t->preferredWidth(), w4 * 1.8f);
  t->SetText("");
  EXPECT_EQ(t->preferredWidth(), 0);
}

TEST_F(UITextTest, wrapsAtSpacesWithinTheWidth) {
  const std::string s = "the quick brown fox jumps over the lazy dog";
  Text* t = MakeText(s, {300, 1000});
  // Lays the text out at once. Without it the test would depend on a frame having passed before
  // textInfo is read.
  t->ForceMeshUpdate();
  TextInfo& info = t->textInfo();
  ASSERT_GT(info.lineCount, 2);
  // The rect is in the same local coordinates as the character corners compared with it below.
  Rect r = t->rectTransform()->rect();
  for (const TextLineInfo& line : info.lineInfo) {
    EXPECT_LE(line.width, 300.5f);
    // Every line but the first starts right after a space: no word is cut.
    if (line.firstCharacterIndex > 0) {
      // Character indices can be used on the source string directly because this text is plain
      // ASCII without tags.
      EXPECT_EQ(s[static_cast<size_t>(line.firstCharacterIndex) - 1], ' ');
    }
  }
  for (const auto& c : info.characterInfo) {
    // Spaces are not visible. They are skipped because one at a wrap may hang past the right edge.
    if (!c.isVisible) continue;
    // The left side gets more slack, since a glyph may reach a little to the left of the point it
    // is set at.
    EXPECT_GE(c.bottomLeft.x, r.xMin() - 3) << char(c.character);
    EXPECT_LE(c.topRight.x, r.xMax() + 0.5f) << char(c.character);
  }
  float lineHeight = Font::Default()->GetMetrics(40).lineHeight;
  // The preferred height counts the lines after wrapping at the current width, not just the line
  // breaks in the text.
  EXPECT_NEAR(t->preferredHeight(), info.lineCount * lineHeight, 0.5f);

  // A word longer than the line is split inside.
  t->SetText("Supercalifragilisticexpialidocious");
  t->ForceMeshUpdate();
  // The word has no space to break at, so the only way to keep within 300 is to cut it between
  // letters.
  EXPECT_GE(t->textInfo().lineCount, 2);
  // Overflow keeps it on one line, wider than the rect.
  t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  t->ForceMeshUpdate();
  EXPECT_EQ(t->textInfo().lineCount, 1);
  EXPECT_GT(t->textInfo().lineInfo[0].width, 300);
}

TEST_F(UITextTest, truncatesLinesBelowTheRectAndAlignsInIt) {
  Text* t = MakeText("one\ntwo\nthree", {400, 100});
  t->ForceMeshUpdate();
  // Two lines take about 94 of the 100, and a third would need about 141, so it is dropped whole.
  EXPECT_EQ(t->textInfo().lineCount, 2) << "only two lines of about 47 fit in 100";
  int visible = 0;
  for (auto& c : t->textInfo().characterInfo) visible += c.isVisible;
  // The letters of "one" and "two" make 6. The line break does not count as visible.
  EXPECT_EQ(visible, 6);
  t->SetVerticalOverflow(VerticalWrapMode::Overflow);
  t->ForceMeshUpdate();
  EXPECT_EQ(t->textInfo().lineCount, 3);

  t->SetText("Hi");
  t->SetAlignment(TextAnchor::MiddleCenter);
  t->ForceMeshUpdate();
  Bounds b = t->bounds();
  // With the pivot in the middle, the rect runs from -200 to 200 across and from -50 to 50 up, so
  // a centred text has its middle near 0.
  EXPECT_NEAR(b.center.x, 0, 3) << "centred in the rect (pivot at the middle)";
  // The line as a whole is centred, not the ink. "Hi" has nothing below the baseline, so its ink
  // sits off the middle and needs the wider tolerance.
  EXPECT_NEAR(b.center.y, 0, 12);
  t->SetAlignment(TextAnchor::LowerRight);
  t->ForceMeshUpdate();
  b = t->bounds();
  EXPECT_NEAR(b.max().x, 200, 4);
  // The bottom of the rect is -50. The letters stay a little above it because the line keeps room
  // for descenders.
  EXPECT_LT(b.min().y, -30);
}

TEST_F(UITextTest, richTextSetsColourWeightAndSizeAndLeavesUnknownTagsAlone) {
  // The text covers nested-free colour, bold and size tags, a line break tag and a tag the parser
  // does not know, which has to stay as letters.
  Text* t = MakeText("<color=#FF0000>red</color> <b>bold</b> <size=80>big</size><br>x <foo>", {2000, 400});
  t->SetColor(Color::white());
  t->ForceMeshUpdate();
  EXPECT_EQ(t->GetParsedText(), "red bold big\nx <foo>");
  TextInfo& info = t->textInfo();
  // Indices count parsed characters, not source characters: "red " is 0 to 3, "bold " 4 to 8,
  // "big" 9 to 11, the line break 12, and "x <foo>" 13 to 19, which makes 20.
  ASSERT_EQ(info.characterCount, 20);
  EXPECT_EQ(info.characterInfo[0].color, Color::red());
  // After the closing tag the colour returns to the label's own.
  EXPECT_EQ(info.characterInfo[4].color, Color::white());
  EXPECT_EQ(info.characterInfo[9].pointSize, 80);
  EXPECT_EQ(info.lineCount, 2);
  EXPECT_EQ(info.characterInfo[13].lineNumber, 1) << "<br> starts a new line";
  // Bold draws wider than regular of the same letters.
  Text* plain = MakeText("bold", {2000, 100});
  Text* bold = MakeText("<b>bold</b>", {2000, 100});
  EXPECT_GT(bold->preferredWidth(), plain->preferredWidth());
  bold->SetSupportRichText(false);
  // With rich text off, the tags are ordinary letters and stay in the parsed text.
  EXPECT_EQ(bold->GetParsedText(), "<b>bold</b>");
  // Vertex colours carry the tag's colour; the mesh samples the shared glyph atlas.
  const VertexHelper& mesh = t->GetMesh();
  ASSERT_FALSE(mesh.vertices().empty());
  // The first vertices belong to the "r" of "red".
  EXPECT_EQ(mesh.vertices()[0].color, Color::red());
  EXPECT_EQ(t->mainTexture(), Font::atlas());
}

TEST_F(UITextTest, bentGlyphVerticesAreDrawnUntilTheNextRebuild) {
  Text* t = MakeText("wave", {600, 200});
  t->ForceMeshUpdate();
  // A reference and not a copy, so the edits below reach the label's own data.
  TextInfo& info = t->textInfo();
  ASSERT_EQ(info.characterCount, 4);
  float before = info.characterInfo[3].bottomLeft.y;
  for (auto& c : info.characterInfo) {
    if (!c.isVisible) continue;
    // Each glyph has four corners in a row starting at vertexIndex. The lift grows with the index,
    // so the letters of "wave" rise by 0, 10, 20 and 30.
    for (int k = 0; k < 4; ++k) info.vertices[c.vertexIndex + k].y += 10.0f * c.index;
  }
  // Carries the edited vertices over to the mesh without a new layout, which would put the letters
  // straight again.
  t->UpdateVertexData();
  // Vertex 12 is the first corner of the fourth glyph, 3 * 4. It shares its height with
  // bottomLeft.
  EXPECT_NEAR(t->GetMesh().vertices()[12].position.y, before + 30, 0.01f) << "fourth glyph lifted by 30";
  auto draws = Draw();
  ASSERT_EQ(draws.size(), 1u);
  // Four glyphs of four corners, all in one draw call.
  EXPECT_EQ(draws[0].vertices.size(), 16u);
  t->SetText("flat");
  // The mesh is read without ForceMeshUpdate, so GetMesh itself has to notice the new text and
  // rebuild.
  float straight = t->GetMesh().vertices()[12].position.y;
  EXPECT_NEAR(straight, t->textInfo().characterInfo[3].bottomLeft.y, 0.01f) << "a new text is straight again";
}

TEST_F(UITextTest, bestFitShrinksTheSizeUntilTheTextFits) {
  Text* t = MakeText("A long title that must fit", {300, 60});
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 10;
  t->resizeTextMaxSize = 80;
  // The best fit fields are plain members, and writing them tells the label nothing. This call
  // makes the next update take them into account.
  t->SetAllDirty();
  t->ForceMeshUpdate();
  int used = t->cachedFontSize();
  // At size 40 a second line would already need about 94 of the 60 available, so the size found
  // must be smaller.
  EXPECT_LT(used, 40);
  EXPECT_GE(used, 10);
  // The metrics are taken at the size actually used, because the line height shrinks along with
  // it.
  float lineHeight = Font::Default()->GetMetrics(used).lineHeight;
  EXPECT_LE(t->textInfo().lineCount * lineHeight, 60.5f);
  int visible = 0;
  for (auto& c : t->textInfo().characterInfo) visible += c.isVisible;
  // The title has 26 characters, 5 of them spaces. This check rules out a fit reached by dropping
  // words.
  EXPECT_EQ(visible, 21) << "nothing was cut off";
}

TEST_F(UITextTest, fontsLoadByResourcePathFromContent) {
  auto roots = ContentLoader::LoadSceneText(R"({"objects": [{"name": "Title", "rect": {"sizeDelta": [800, 100]},
    "components": [{"type": "Engine.Text", "text": "Rooms", "font": "Fonts/DejaVuSans-Bold", "fontSize": 60,
                    "alignment": "MiddleCenter", "horizontalOverflow": "Overflow"}]}]})",
                                            "font_scene");
  ASSERT_EQ(roots.size(), 1u) << LogDump();
  Text* t = roots[0]->GetComponent<Text>();
  // ASSERT, because the font is dereferenced on the next line.
  ASSERT_TRUE(t->font());
  // Compares only the file name, since the folder of the font depends on the system.
  EXPECT_NE(t->font()->file().find("DejaVuSans-Bold.ttf"), std::string::npos);
  EXPECT_EQ(t->alignment(), TextAnchor::MiddleCenter);
  EXPECT_EQ(t->horizontalOverflow(), HorizontalWrapMode::Overflow);
  // An unknown font gives null and a log line. It is not replaced silently by the default font.
  EXPECT_FALSE(Resources::Load<Font>("Fonts/NoSuchFace"));
  EXPECT_TRUE(Logged("Font: no font \"Fonts/NoSuchFace\""));
}

TEST_F(UITextTest, contentSizeFitterFollowsTheLabel) {
  // The starting size of 10 by 10 is too small for the text, so a matching width can only come
  // from the fitter.
  Text* t = MakeText("Go", {10, 10});
  auto* fitter = t->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  // The fitter does its work during a frame, so the rect is read only after a step.
  Step();
  float w = t->rectTransform()->rect().width;
  EXPECT_NEAR(w, t->preferredWidth(), 0.01f);
  t->SetText("Go further");
  // Nothing marks the layout by hand here: changing the text must be enough for the fitter to
  // resize the label in the next frame.
  Step();
  EXPECT_GT(t->rectTransform()->rect().width, w + 50);
}

}  // namespace
