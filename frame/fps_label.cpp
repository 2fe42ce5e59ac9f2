#include "frame/fps_label.h"

#include <cmath>
#include <string>

#include "platform/device/screen.h"
#include "platform/ui/text.h"

using namespace Engine;

int FPS::Rounded(float rate) { return static_cast<int>(std::nearbyint(rate)); }

void FPS::Awake() { Application::SetTargetFrameRate(60); }

void FPS::Update() {
  // Real frame time: a paused game (time scale 0) still has a frame rate.
  float dt = Time::unscaledDeltaTime();
  if (dt <= 0) return;
  value = Rounded(1.0f / dt);
  if (text) text->SetText(std::to_string(value));
}

ENGINE_REGISTER_COMPONENT(FPS, "FPS")
