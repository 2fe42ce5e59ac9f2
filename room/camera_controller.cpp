/*
 * Passes zoom, reset and on/off calls to the cameras in listCamera, skipping those that no longer
 * exist; Init rebuilds the list for the room and fits each camera to it.
 */
#include "room/camera_controller.h"

#include <algorithm>

#include "frame/manager.h"
#include "room/camera_movement.h"

namespace Scripts {

void CameraController::Init() {
  // Take the previous tutorial camera out first: Init adds the tagged one again at level 0, and
  // one still alive would otherwise be listed twice.
  if (tutCam)
    listCamera.erase(std::remove_if(listCamera.begin(), listCamera.end(),
                                    [this](const Engine::Ref<CameraMovement>& c) { return c.get() == tutCam.get(); }),
                     listCamera.end());
  // A tutorial camera of an earlier load is gone with its room.
  listCamera.erase(std::remove_if(listCamera.begin(), listCamera.end(), [](const Engine::Ref<CameraMovement>& c) { return !c; }),
                   listCamera.end());
  tutCam.Reset();
  if (Manager::instance()->CurrentLevel() == 0)
    if (Engine::GameObject* g = Engine::GameObject::FindWithTag("tutorial_camera"))
      if (auto* cam = g->GetComponent<CameraMovement>()) {
        tutCam.Reset(cam);
        listCamera.emplace_back(cam);
      }
  for (auto& c : listCamera)
    if (c) c->Initialize();
}

void CameraController::ZoomCameraToDefault(std::function<void()> callback) {
  bool first = true;
  for (auto& c : listCamera) {
    if (!c) continue;
    // Only the first live camera carries the callback, so several cameras still run it once; with
    // no live camera it is not run.
    c->SmoothZoomToDefault(0.8f, first ? callback : nullptr);
    first = false;
  }
}

void CameraController::ZoomCameraToTarget(float zoom, Engine::Vector3 target) {
  for (auto& c : listCamera)
    if (c) c->SmoothZoomToTarget(0.8f, zoom, target);
}

void CameraController::ResetCamera() {
  for (auto& c : listCamera)
    if (c) c->ResetCamera();
}

void CameraController::EnableCamera(bool enable) {
  for (auto& c : listCamera)
    if (c) c->EnableCamera(enable);
}

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::CameraController, "_Scripts.CameraController")
