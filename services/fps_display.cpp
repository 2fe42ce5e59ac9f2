#include "services/fps_display.h"

#include "platform/device/screen.h"
#include "services/invariant_text.h"

void FPSDisplay::Start() { Engine::Application::SetTargetFrameRate(60); }

void FPSDisplay::Update() { deltaTime += (Engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

std::string FPSDisplay::Text() const {
  double ms = static_cast<double>(deltaTime) * 1000.0;
  double fps = 1.0 / static_cast<double>(deltaTime);
  return InvariantCulture::Fixed(ms, 1) + " ms (" + InvariantCulture::Fixed(fps, 0) + " fps)";
}

void FPSDisplay::OnEnable() {}

void FPSDisplay::OnDisable() {}

ENGINE_REGISTER_COMPONENT(FPSDisplay, "FPSDisplay")
