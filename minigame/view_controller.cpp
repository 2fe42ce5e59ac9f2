/*
 * Applies a view preset to the camera rig, the main camera and the directional light. Awake must
 * work out camRatio before it applies the default view, because SetVisual scales the camera size
 * by it.
 */
#include "minigame/view_controller.h"

#include "platform/device/screen.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"

namespace Nolu {

void ViewController::Awake() {
  // Taller screens than 16:9 get a proportionally larger view so the site stays in width.
  camRatio = (static_cast<float>(Engine::Screen::height()) / static_cast<float>(Engine::Screen::width())) / 1.7777778f;
  SetVisual(defaultSettings);
}

void ViewController::SetVisual(const ViewSettings& settings) {
  currentSettings = settings;
  if (camCenter) {
    camCenter->SetPosition(settings.camCenter);
    camCenter->SetEulerAngles(settings.camCenterAngles);
  }
  if (camPivot) camPivot->SetLocalEulerAngles(settings.camPivotAngles);
  // A screen 1080 wide and 2400 high has a ratio of 1.25, so a size of 5 becomes 6.25.
  camOutputSize = settings.camSize * camRatio;
  if (auto* cam = Engine::Camera::main()) cam->orthographicSize = camOutputSize;
  if (directionLight) {
    directionLight->transform()->SetEulerAngles(settings.lightAngles);
    directionLight->color = settings.lightColor;
  }
}

}  // namespace Nolu

ENGINE_REGISTER_COMPONENT(Nolu::ViewController, "Nolu.ViewController")
