#pragma once
// A sliding door: a press on it slides it open along the world x axis, the next press closes it.
// Only one door of the scene moves at a time.
#include "platform/engine/engine.h"
#include "platform/ui/event_system.h"

namespace Talvo {

class MoveOnClick : public Engine::Component, public Engine::IPointerDownHandler {
 public:
  bool moveLeft = false;
  float moveSpeed = 5;
  float moveDistance = 3;
  Engine::Vector3 initialPosition{0};
  Engine::Vector3 targetPosition{0};
  bool atInitialPosition = true;
  // Shared by every door.
  static bool& doorMoving();

  template <class D>
  static void Describe(D& d) {
    d.Field("moveLeft", &MoveOnClick::moveLeft);
    d.Field("moveSpeed", &MoveOnClick::moveSpeed);
    d.Field("moveDistance", &MoveOnClick::moveDistance);
  }

  void OnPointerDown(Engine::PointerEventData& e) override;
  // The press itself, without the event.
  void Press();

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  Engine::Routine Move();
  bool moving_ = false;
};

}  // namespace Talvo
