/*
 * Paints the background by setting the colour of the camera on its own object, at random from the
 * content's list or as given; the camera is the only store of the current colour.
 */
#include "frame/main_background.h"

#include "platform/render/camera.h"

namespace Scripts {

void MainBackground::Awake() {
  KeepAlive(false);
  Singleton<MainBackground>::Awake();
  mainCamera.Reset(GetComponent<Engine::Camera>());
}

void MainBackground::RandomColor() {
  if (colors.empty()) return;
  Engine::Color pick = colors[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(colors.size())))];
  // Opaque black in the list means "keep the current background".
  if (pick == Engine::Color::black()) return;
  SetColor(pick);
}

void MainBackground::SetColor(const Engine::Color& color) {
  if (mainCamera) mainCamera->backgroundColor = color;
}

// Without a camera the answer is black, which callers cannot tell from a black background.
Engine::Color MainBackground::GetColor() const { return mainCamera ? mainCamera->backgroundColor : Engine::Color::black(); }

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::MainBackground, "_Scripts.MainBackground")
ENGINE_REGISTER_COMPONENT(Scripts::SelectRoom, "_Scripts.SelectRoom")
