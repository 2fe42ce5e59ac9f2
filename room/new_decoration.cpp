#include "room/new_decoration.h"

#include "frame/audio_manager.h"
#include "frame/manager.h"
#include "platform/tween/tween.h"
#include "room/camera_controller.h"
#include "room/decor_box.h"
#include "room/decor_stuff.h"
#include "screens/guide.h"
#include "screens/ui_controller.h"
#include "screens/ui_slider.h"

namespace Scripts::Decor {

using namespace Engine;

void NewDecoration::Start() {
  for (auto& b : boxes)
    if (b) b->gameObject()->SetActive(false);
}

void NewDecoration::CalSliderStep() {
  if (boxes.empty()) return;
  auto count = static_cast<float>(FindObjectsOfType<DecorStuff>(true).size());
  if (auto* slider = UI::UIController::instance()->UISlider()) slider->CalculateStep(count);
}

void NewDecoration::SpawnNewBoxDecoration() {
  // Boxes gone with their room are skipped.
  while (!boxes.empty() && !boxes.front()) boxes.erase(boxes.begin());
  if (boxes.empty()) return;
  DecorBox* box = boxes.front().get();
  Transform* t = box->transform();
  Vector3 place = t->position();
  t->SetPosition(place + Vector3(0, 2, 0));
  box->gameObject()->SetActive(true);
  Ref<DecorBox> boxRef(box);
  Ref<NewDecoration> self(this);
  bool first = boxCount == 0;
  DOMove(t, place, 1.0f)
      .SetEase(Ease::OutBounce)
      .SetTarget(t)
      .OnStart([place, first] {
        CameraController::instance()->ZoomCameraToTarget(1.5f, place);
        int level = Manager::instance()->CurrentLevel();
        if (first && (level == 0 || level == 2 || level == 3))
          if (auto* guide = UI::UIController::instance()->UIGuide()) guide->Show("Unpack and decor your room", 0);
      })
      .OnComplete([self, boxRef] {
        if (self) ++self->boxCount;
        Tween::DelayedCall(0.5f, [boxRef] {
          if (boxRef) boxRef->SetBoxState(BoxState::Closed);
        }).SetUpdate(true);
      });
  AudioManager::instance()->PlaySoundBoxFurniture();
  boxes.erase(boxes.begin());
}

}  // namespace Scripts::Decor

ENGINE_REGISTER_COMPONENT(Scripts::Decor::NewDecoration, "_Scripts.Decor.NewDecoration")
