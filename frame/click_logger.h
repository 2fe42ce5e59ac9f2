#pragma once
// Logs a press on its object, to check that taps reach a native advertisement's view.
#include "platform/engine/engine.h"
#include "platform/ui/event_system.h"

class TestClick : public Engine::Component, public Engine::IPointerDownHandler {
 public:
  void OnPointerDown(Engine::PointerEventData& e) override;

  template <class D>
  static void Describe(D&) {}
};
