/*
 * Checks the shortcuts that tween a transform's position, scale, rotation, anchored position and
 * size, along with punches and shakes. Each test makes fresh objects, starts one or more tweens on
 * them and compares the transform partway and at the end. Most checks use a tolerance, while
 * punches and shakes must return to the starting value. Handles are mostly dropped at once, since
 * the tweens run without them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_manager.h"
#include "tests/support/engine_fixture.h"

using namespace Engine;

namespace {

class TransformTweenTest : public TestSupport::EngineTest {
 protected:
  // With rect set the object gets a RectTransform, which the casts in the anchored position test
  // depend on.
  Transform* Make(const char* name, bool rect = false) { return GameObject::Create(name, rect)->transform(); }
};

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(TransformTweenTest, MovesInWorldAndLocalSpaceAndSingleAxesRunSideBySide) {
  Transform* parent = Make("parent");
  parent->SetPosition({10, 0, 0});
  Transform* child = Make("child");
  // Passing false keeps the local position, so the child sits at world x 10. Its world move to 20
  // is then at 15 halfway, which is 5 in local space.
  child->SetParent(parent, false);
  DOMove(child, {20, 0, 0}, 1).SetEase(Ease::Linear);
  Transform* t = Make("axes");
  t->SetLocalPosition({1, 2, 3});
  // Each single-axis tween writes only its own component, so both can share one position: x goes
  // from 1 through 3 to 5, y finishes early at 6, and z stays 3.
  DOLocalMoveX(t, 5, 1).SetEase(Ease::Linear);
  DOLocalMoveY(t, 6, 0.5f).SetEase(Ease::Linear);
  Transform* s = Make("scale");
  DOScaleY(s, 0, 1).SetEase(Ease::Linear);
  Step(30);
  ExpectNear(child->position(), {15, 0, 0});
  ExpectNear(child->localPosition(), {5, 0, 0});
  ExpectNear(t->localPosition(), {3, 6, 3});
  ExpectNear(s->localScale(), {1, 0.5f, 1});
  Step(30);
  ExpectNear(child->position(), {20, 0, 0});
  ExpectNear(t->localPosition(), {5, 6, 3});
  ExpectNear(s->localScale(), {1, 0, 1});
}

TEST_F(TransformTweenTest, RectTransformAnchoredMovesAndSize) {
  auto* r = static_cast<RectTransform*>(Make("cloud", true));
  r->SetAnchoredPosition({2000, 40});
  r->SetSizeDelta({100, 100});
  DOAnchorPosX(r, 0, 1).SetEase(Ease::OutQuart);
  DOSizeDelta(r, {200, 50}, 1).SetEase(Ease::Linear);
  auto* r2 = static_cast<RectTransform*>(Make("body", true));
  DOAnchorPos(r2, {10, 20}, 1).SetEase(Ease::Linear);
  DOAnchorPosY(r2, -5, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
  Step(30);
  // OutQuart at half leaves 0.5 to the fourth power, 0.0625, of the distance, so x has come from
  // 2000 down to 125.
  EXPECT_NEAR(r->anchoredPosition().x, 2000 * 0.0625f, 1e-2f);
  EXPECT_FLOAT_EQ(r->anchoredPosition().y, 40);
  EXPECT_NEAR(r->sizeDelta().x, 150, 1e-3f);
  EXPECT_NEAR(r->sizeDelta().y, 75, 1e-3f);
  Step(30);
  EXPECT_NEAR(r->anchoredPosition().x, 0, 1e-3f);
  // The later single-axis tween started from where the whole move had brought y, and won the axis.
  EXPECT_NEAR(r2->anchoredPosition().x, 10, 1e-3f);
  EXPECT_NEAR(r2->anchoredPosition().y, -5, 1e-3f);
}

// Fast takes the shorter way, so 350 to 10 is a turn of 20 degrees with 0 in the middle.
// FastBeyond360 follows the numbers as written, so the same pair turns back by 340 degrees and
// passes 180. Two full turns pass 360 halfway, which looks like no rotation.
TEST_F(TransformTweenTest, RotateModes) {
  struct Case {
    const char* name;
    Vector3 start;
    Vector3 end;
    RotateMode mode;
    Vector3 halfEuler;  // expected Euler angles half-way
    Vector3 endEuler;
  };
  const Case cases[] = {
      {"short way over 360", {0, 0, 350}, {0, 0, 10}, RotateMode::Fast, {0, 0, 0}, {0, 0, 10}},
      {"negative angle read back as 270", {0, 0, -90}, {0, 0, 0}, RotateMode::Fast, {0, 0, 315}, {0, 0, 0}},
      {"long way as written", {0, 0, 350}, {0, 0, 10}, RotateMode::FastBeyond360, {0, 0, 180}, {0, 0, 10}},
      {"two full turns", {0, 0, 0}, {0, 0, 720}, RotateMode::FastBeyond360, {0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    Transform* t = Make(c.name);
    t->SetLocalEulerAngles(c.start);
    float maxZ = 0;
    DOLocalRotate(t, c.end, 1, c.mode).SetEase(Ease::Linear).OnUpdate([&] {
      // Keeps the largest distance from the starting angle. The widest Fast case turns 90 degrees,
      // so anything well above that means the long way was taken.
      maxZ = std::max(maxZ, std::fabs(Mathf::DeltaAngle(c.start.z, t->localEulerAngles().z)));
    });
    Step(30);
    // Compares rotations instead of Euler angles, because different angle triples can describe the
    // same rotation.
    EXPECT_NEAR(QuaternionAngle(t->localRotation(), QuaternionFromEuler(c.halfEuler)), 0, 0.1f) << c.name;
    Step(30);
    EXPECT_NEAR(QuaternionAngle(t->localRotation(), QuaternionFromEuler(c.endEuler)), 0, 0.1f) << c.name;
    if (c.mode == RotateMode::Fast) {
      EXPECT_LE(maxZ, 90.5f) << c.name << ": never the long way";
    }
  }

  // Axis-add modes add to the rotation it had: about the object's own axes or the world's.
  Quaternion start = AngleAxis(90, {1, 0, 0});
  Transform* local = Make("local");
  local->SetRotation(start);
  DORotate(local, {0, 0, 90}, 1, RotateMode::LocalAxisAdd);
  Transform* world = Make("world");
  world->SetRotation(start);
  DORotate(world, {0, 0, 90}, 1, RotateMode::WorldAxisAdd);
  Step(60);
  // Multiplying the added turn on the right applies it about the object's own axes, and on the
  // left about the world's.
  EXPECT_NEAR(QuaternionAngle(local->rotation(), start * AngleAxis(90, {0, 0, 1})), 0, 0.1f);
  EXPECT_NEAR(QuaternionAngle(world->rotation(), AngleAxis(90, {0, 0, 1}) * start), 0, 0.1f);
  // Makes sure the two results differ; if they matched, swapped modes would pass the checks above.
  EXPECT_GT(QuaternionAngle(local->rotation(), world->rotation()), 10);
}

TEST_F(TransformTweenTest, PunchGoesOutAndBackAndEndsWhereItStarted) {
  Transform* box = Make("box");
  // 0.3 s is 18 frames, so the peak of 1.3 falls on frame 6 and the remaining 12 frames bring the
  // scale back.
  DOPunchScale(box, {0.3f, 0.3f, 0.3f}, 0.3f, 2, 1);
  // Two swings: out over the first third, back over the rest.
  Step(6);
  ExpectNear(box->localScale(), {1.3f, 1.3f, 1.3f});
  Step(12);
  EXPECT_EQ(box->localScale(), Vector3(1, 1, 1));

  // Elasticity controls the swing to the other side of the start. At 1 the position has to drop
  // below 4, while at 0 it has to stay at 5 or above. Both reach about 5 + 2 = 7.
  for (float elasticity : {1.0f, 0.0f}) {
    Transform* t = Make("punch");
    t->SetLocalPosition({5, 0, 0});
    float lowest = 5, highest = 5;
    DOPunchPosition(t, {2, 0, 0}, 1, 10, elasticity).OnUpdate([&] {
      lowest = std::min(lowest, t->localPosition().x);
      highest = std::max(highest, t->localPosition().x);
    });
    Step(60);
    EXPECT_FLOAT_EQ(t->localPosition().x, 5);
    EXPECT_NEAR(highest, 7, 0.05f);
    if (elasticity > 0) {
      EXPECT_LT(lowest, 4) << "swings back past the start";
    } else {
      EXPECT_GE(lowest, 5 - 1e-4f) << "no swing past the start without elasticity";
    }
  }
}

TEST_F(TransformTweenTest, ShakeStaysWithinStrengthAndComesBack) {
  Transform* t = Make("camera");
  t->SetLocalPosition({0, 0, -10});
  Vector3 far{0};
  // Keeps the largest offset seen on each axis, so the limits are checked over the whole shake and
  // not just at one frame.
  DOShakePosition(t, 0.5f, {1, 2, 0}).OnUpdate([&] { far = glm::max(far, glm::abs(t->localPosition() - Vector3(0, 0, -10))); });
  Step(30);
  EXPECT_EQ(t->localPosition(), Vector3(0, 0, -10));
  // Guards against a shake that does nothing, which would satisfy the upper limits below.
  EXPECT_GT(far.x + far.y, 0.2f);
  EXPECT_LE(far.x, 1 + 1e-4f);
  EXPECT_LE(far.y, 2 + 1e-4f);
  EXPECT_FLOAT_EQ(far.z, 0);
}

TEST_F(TransformTweenTest, NullTransformGivesAnInertHandle) {
  // The chained setters must work on a handle without a tween, and the callback fails the test if
  // it is ever called. The 70 frames run past the 1 s the move would have taken.
  TweenHandle h = DOMove(nullptr, {1, 1, 1}, 1).SetEase(Ease::OutBack).OnComplete([] { FAIL(); });
  EXPECT_FALSE(h.IsActive());
  Step(70);
  EXPECT_EQ(ctx().Get<TweenManager>().ActiveCount(), 0);
}

}  // namespace
