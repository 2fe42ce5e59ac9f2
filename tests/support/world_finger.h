#pragma once
// A finger put on world points: each press, move and release is fed at the point's place on the
// screen as a camera sees it, and takes one frame.
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "tests/support/engine_fixture.h"

namespace TestSupport {

class WorldFingerTest : public EngineTest {
 protected:
  // The camera the finger is seen through; the main camera unless a fixture has its own.
  virtual Engine::Camera* FingerCamera() const { return Engine::Camera::main(); }

  Engine::Vector2 ScreenOf(Engine::Vector3 world) const {
    Engine::Vector3 p = FingerCamera()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  void Press(Engine::Vector3 world) {
    Engine::InputSystem::Get().FeedPointerDown(0, ScreenOf(world));
    Step();
  }
  void Move(Engine::Vector3 world) {
    Engine::InputSystem::Get().FeedPointerMove(0, ScreenOf(world));
    Step();
  }
  void Release(Engine::Vector3 world) {
    Engine::InputSystem::Get().FeedPointerUp(0, ScreenOf(world));
    Step();
  }
};

}  // namespace TestSupport
