/*
 * Turns gestures into single pointer events, each followed by one frame, so the game handles a
 * press, a move and a release in separate frames. Down, Move and Up record the position last fed,
 * which lets Lift release a press there. The gestures end with Up, and Carry steers by where the
 * carried thing is seen.
 */
#include "tools/bot/finger.h"

#include <cmath>

#include "platform/input/input.h"

namespace Bot {

using namespace Engine;

namespace {
constexpr int kFinger = 0;
float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
}  // namespace

void Finger::Down(Vector2 p) {
  InputSystem::Get().FeedPointerDown(kFinger, p);
  down_ = true;
  at_ = p;
  frame_();
}

void Finger::Move(Vector2 p) {
  InputSystem::Get().FeedPointerMove(kFinger, p);
  at_ = p;
  frame_();
}

void Finger::Up(Vector2 p) {
  InputSystem::Get().FeedPointerUp(kFinger, p);
  down_ = false;
  at_ = p;
  frame_();
}

void Finger::Lift() {
  if (down_) Up(at_);
}

void Finger::Tap(Vector2 p) {
  Down(p);
  Up(p);
}

void Finger::LongPress(Vector2 p, int frames) {
  Down(p);
  for (int i = 0; i < frames; ++i) frame_();
  Up(p);
}

void Finger::Drag(Vector2 from, Vector2 to, int steps, int holdFrames) {
  Down(from);
  steps = steps < 1 ? 1 : steps;
  for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (static_cast<float>(i) / steps));
  for (int i = 0; i < holdFrames; ++i) frame_();
  Up(to);
}

bool Finger::Carry(Vector2 from, const std::function<std::optional<Vector2>()>& seen, Vector2 to, float maxStep,
                   int maxFrames) {
  Down(from);
  Vector2 finger = from;
  int still = 0, there = 0;
  std::optional<Vector2> last = seen();
  for (int i = 0; i < maxFrames; ++i) {
    auto now = seen();
    if (!now) break;
    Vector2 error = to - *now;
    float e = Length(error);
    if (e < 6) {
      if (++there >= 3) break;
    } else {
      there = 0;
    }
    // The thing no longer follows the finger (it snapped into place, or was let go by the game).
    if (last && Length(*now - *last) < 0.5f && i > 4) {
      // Eight frames in a row with under half a pixel of movement end the carry; the first five
      // rounds are not counted, so a slow start is not taken for a stop.
      if (++still >= 8) break;
    } else {
      still = 0;
    }
    last = now;
    // An error of (30, 40) is 50 long; with maxStep 10 it shrinks to (6, 8).
    if (e > maxStep) error = error * (maxStep / e);
    finger = finger + error;
    Move(finger);
  }
  auto end = seen();
  Up(finger);
  return end && Length(to - *end) < 12;
}

}  // namespace Bot
