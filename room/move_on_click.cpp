/*
 * Slides a door between its starting position and a point moveDistance away. Press takes a lock
 * common to the doors and starts Move, which gives the lock back on arrival.
 */
#include "room/move_on_click.h"

namespace Talvo {

using namespace Engine;

bool& MoveOnClick::doorMoving() {
  static bool moving = false;
  return moving;
}

void MoveOnClick::Start() {
  initialPosition = transform()->position();
  targetPosition = initialPosition + Vector3(moveLeft ? -moveDistance : moveDistance, 0, 0);
}

void MoveOnClick::OnDisable() {
  // A door stopped in the middle of its slide must not keep the others locked.
  if (moving_) doorMoving() = false;
  moving_ = false;
}

void MoveOnClick::OnPointerDown(PointerEventData&) { Press(); }

void MoveOnClick::Press() {
  // A press during a slide is dropped, not queued.
  if (doorMoving()) return;
  doorMoving() = true;
  moving_ = true;
  StartCoroutine(Move());
}

Routine MoveOnClick::Move() {
  Vector3 destination = atInitialPosition ? targetPosition : initialPosition;
  while (true) {
    Vector3 p = transform()->position();
    if (glm::distance(p, destination) < 0.001f) {
      // The side flips only on arrival, so a door stopped halfway heads for the same end at the
      // next press.
      atInitialPosition = !atInitialPosition;
      doorMoving() = false;
      moving_ = false;
      co_return;
    }
    float step = moveSpeed * Time::deltaTime();
    Vector3 to = destination - p;
    float len = glm::length(to);
    // The last step lands exactly on the destination: with 0.06 left and a step of 0.1 it does not
    // overshoot.
    transform()->SetPosition(len <= step ? destination : p + to / len * step);
    co_await NextFrame{};
  }
}

}  // namespace Talvo

ENGINE_REGISTER_COMPONENT(Talvo::MoveOnClick, "Talvo.MoveOnClick")
