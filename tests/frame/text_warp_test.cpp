#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frame/text_warp.h"
#include "tests/platform/ui_fixture.h"

using namespace Engine;

namespace {

// How one glyph moved: the turn of its bottom edge, the lift of its baseline pivot, and how far
// its corners are from a rigid turn about that pivot plus the lift.
struct GlyphMove {
  float x0 = 0;        // its place across the text, 0..1
  float angle = 0;     // degrees, -180..180
  float lift = 0;
  float residual = 0;  // largest corner error
};

float Degrees(float radians) { return radians * 180.0f / 3.14159265f; }

}  // namespace

class TextWarpTest : public UITestSupport::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    canvas = MakeCanvas("Canvas");
  }

  // A label with its straight layout taken before any warp.
  Text* MakeLabel(const std::string& s) {
    GameObject* g = MakeRect("Label", canvas, {0, 0}, {1000, 200});
    Text* t = g->AddComponent<Text>();
    t->SetFontSize(40);
    t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    t->SetText(s);
    t->ForceMeshUpdate();
    straight = t->textInfo();
    return t;
  }
  template <class W = Vessa::WarpTMP>
  W* Warp(Text* t, float scale = 1, const AnimationCurve* curve = nullptr) {
    // Added disabled so the settings are in before the enabling warps.
    t->gameObject()->SetActive(false);
    W* w = t->gameObject()->AddComponent<W>();
    w->CurveScale = scale;
    if (curve) w->VertexCurve = *curve;
    t->gameObject()->SetActive(true);
    return w;
  }

  // Fits each visible glyph's move from the straight layout to the label's current vertices.
  std::vector<GlyphMove> Moves(Text* t) const {
    const TextInfo& now = t->textInfo();
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& c : straight.characterInfo)
      if (c.isVisible) {
        minX = std::min(minX, c.bottomLeft.x);
        maxX = std::max(maxX, c.topRight.x);
      }
    std::vector<GlyphMove> out;
    for (const auto& c : straight.characterInfo) {
      if (!c.isVisible) continue;
      size_t v = static_cast<size_t>(c.vertexIndex);
      const Vector3* a = &straight.vertices[v];
      const Vector3* b = &now.vertices[v];
      GlyphMove m;
      float midX = (a[0].x + a[2].x) / 2;
      m.x0 = (midX - minX) / (maxX - minX);
      Vector3 edge = b[3] - b[0];  // bottom right minus bottom left, level before the warp
      float theta = std::atan2(edge.y, edge.x);
      m.angle = Degrees(theta);
      Vector3 pivot(midX, c.baseLine, 0);
      // Undo the turn about the pivot: what is left of the move is the lift.
      auto turn = [&](Vector3 p) {
        Vector3 q = p - pivot;
        return Vector3(q.x * std::cos(theta) - q.y * std::sin(theta), q.x * std::sin(theta) + q.y * std::cos(theta), 0) +
               pivot;
      };
      m.lift = (b[0] - turn(a[0])).y;
      for (int k = 0; k < 4; ++k) {
        Vector3 expect = turn(a[k]) + Vector3(0, m.lift, 0);
        m.residual = std::max(m.residual, glm::length(b[k] - expect));
      }
      out.push_back(m);
    }
    return out;
  }

  GameObject* canvas = nullptr;
  TextInfo straight;
};

TEST_F(TextWarpTest, glyphsRideTheDefaultWaveAndTurnWithItsSlope) {
  const float scale = 30;
  Text* t = MakeLabel("MMMMMMMMMMMMMMMMMMMMM");
  Warp(t, scale);
  AnimationCurve curve = TextWarp::DefaultCurve();
  auto moves = Moves(t);
  ASSERT_EQ(moves.size(), 21u);
  float width = t->bounds().size().x;
  for (const GlyphMove& m : moves) {
    EXPECT_LT(m.residual, 0.01f) << "rigid turn about the baseline pivot at " << m.x0;
    EXPECT_NEAR(m.lift, curve.Evaluate(m.x0) * scale, 0.01f) << m.x0;
    // The slope of the lifted baseline, measured over a small step of the curve.
    float h = 0.001f;
    float slope = (curve.Evaluate(m.x0 + h) - curve.Evaluate(m.x0 - h)) * scale / (2 * h * width);
    EXPECT_NEAR(m.angle, Degrees(std::atan(slope)), 0.5f) << m.x0;
  }
  // Ends and middle on the baseline; the glyphs near a quarter and three quarters high.
  EXPECT_NEAR(moves.front().lift, curve.Evaluate(moves.front().x0) * scale, 0.01f);
  EXPECT_LT(std::fabs(moves[10].lift), 0.5f);
  EXPECT_GT(moves[5].lift, 1.8f * scale);
  EXPECT_GT(moves[15].lift, 1.8f * scale);
  // Rising: between 0 and 90 degrees; falling: between 270 and 360 (below 0 here).
  EXPECT_GT(moves[2].angle, 0);
  EXPECT_LT(moves[2].angle, 90);
  EXPECT_LT(moves[8].angle, 0);
  EXPECT_GT(moves[8].angle, -90);

  // What is drawn is the bent layout.
  const auto& mesh = t->GetMesh().vertices();
  ASSERT_EQ(mesh.size(), t->textInfo().vertices.size());
  for (size_t i = 0; i < mesh.size(); ++i) EXPECT_EQ(mesh[i].position, t->textInfo().vertices[i]);
}

TEST_F(TextWarpTest, flatCurveLeavesEveryGlyphInPlaceAndUpright) {
  AnimationCurve flat({{0, 0, 0, 0}, {1, 0, 0, 0}});
  Text* t = MakeLabel("Flat text");
  Warp(t, 50, &flat);
  for (const GlyphMove& m : Moves(t)) {
    EXPECT_NEAR(m.angle, 0, 1e-3f);
    EXPECT_NEAR(m.lift, 0, 1e-3f);
    EXPECT_LT(m.residual, 1e-3f);
  }
}

TEST_F(TextWarpTest, shortTextsStayStraightAndSpacesAreSkipped) {
  struct Case {
    std::string text;
    int ignoreLength;
    bool bent;
  } cases[] = {{"AB", 2, false}, {"ABC", 2, true}, {"ABC", 3, false}, {"\xC3\xA9\xC3\xA9", 2, false},
               {"A B C", 2, true}};
  for (const Case& c : cases) {
    Text* t = MakeLabel(c.text);
    t->gameObject()->SetActive(false);
    auto* w = t->gameObject()->AddComponent<Vessa::WarpTMP>();
    w->CurveScale = 40;
    w->ignoreLength = c.ignoreLength;
    t->gameObject()->SetActive(true);
    EXPECT_EQ(w->cacheValue, c.text);
    bool moved = false;
    for (const GlyphMove& m : Moves(t)) moved = moved || std::fabs(m.lift) > 0.01f || std::fabs(m.angle) > 0.01f;
    EXPECT_EQ(moved, c.bent) << c.text << " / " << c.ignoreLength;
    // Every visible glyph, and only those, keeps its own four corners.
    for (const GlyphMove& m : Moves(t)) EXPECT_LT(m.residual, 0.01f) << c.text;
    Destroy(t->gameObject());
    Step();
  }
}

TEST_F(TextWarpTest, aRebuildStraightensUntilTheNextEnabling) {
  Text* t = MakeLabel("Bend me once");
  Warp(t, 30);
  auto lifted = [&] {
    float most = 0;
    for (const GlyphMove& m : Moves(t)) most = std::max(most, std::fabs(m.lift));
    return most;
  };
  ASSERT_GT(lifted(), 20);
  Step();
  EXPECT_GT(lifted(), 20) << "the bend survives ordinary frames";

  t->SetText("Bend me twice");
  Step();
  std::vector<UIVertex> drawn = t->GetMesh().vertices();
  t->ForceMeshUpdate();
  straight = t->textInfo();
  ASSERT_EQ(drawn.size(), straight.vertices.size());
  for (size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i].position, straight.vertices[i]) << "drawn straight";

  t->gameObject()->SetActive(false);
  t->gameObject()->SetActive(true);
  EXPECT_GT(lifted(), 20);
}

TEST_F(TextWarpTest, olderFrameCopyBendsTheSameWay) {
  Text* a = MakeLabel("Same wave");
  Warp<Vessa::WarpTMP>(a, 25);
  auto first = Moves(a);
  Destroy(a->gameObject());
  Step();
  Text* b = MakeLabel("Same wave");
  auto* w = Warp<Mirel::WarpTMP>(b, 25);
  EXPECT_EQ(w->TypeName(), "Mirel.WarpTMP");
  auto second = Moves(b);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_NEAR(first[i].lift, second[i].lift, 1e-4f);
    EXPECT_NEAR(first[i].angle, second[i].angle, 1e-4f);
  }
}
