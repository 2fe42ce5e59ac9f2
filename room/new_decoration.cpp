/*
 * Hides the room's decor boxes at the start and then drops them in one at a time.
 * SpawnNewBoxDecoration takes the next box off the front of its list, and DropIn lets it fall,
 * aims the camera at its landing place and closes it shortly after it lands. boxCount counts
 * landed boxes, which is how the first box and a room without boxes are recognised. CalSliderStep
 * looks at the same lists, so it has to run before they are emptied.
 */
#include "room/new_decoration.h"

#include "frame/audio_manager.h"
#include "frame/manager.h"
#include "platform/tween/tween.h"
#include "room/button_group.h"
#include "room/camera_controller.h"
#include "room/decor_box.h"
#include "room/decor_box_for_free_style.h"
#include "room/decor_stuff.h"
#include "screens/guide.h"
#include "screens/story_bottom_bar_controller.h"
#include "screens/ui_controller.h"
#include "screens/ui_select_room.h"
#include "screens/ui_slider.h"

namespace Scripts::Decor {

using namespace Engine;

namespace {
// Only dead entries at the front are dropped, which is enough to make front() usable if anything
// is left.
template <class T>
void DropGone(std::vector<Ref<T>>& list) {
  while (!list.empty() && !list.front()) list.erase(list.begin());
}

// Level 1 is absent because the first free-style box opens a story there instead of the guide.
bool GuideLevel(int level) { return level == 0 || level == 2 || level == 3; }

void ShowUnpackGuide() {
  if (auto* guide = UI::UIController::instance()->UIGuide()) guide->Show("Unpack and decor your room", 0);
}
}  // namespace

void NewDecoration::Start() {
  for (auto& b : boxes)
    if (b) b->gameObject()->SetActive(false);
  for (auto& b : boxForFreeStyles)
    if (b) b->gameObject()->SetActive(false);
}

void NewDecoration::CalSliderStep() {
  float count = 0;
  // With guided boxes present, only DecorStuff is counted, even if there are free-style boxes too.
  if (!boxes.empty()) count = static_cast<float>(FindObjectsOfType<DecorStuff>(true).size());
  else if (!boxForFreeStyles.empty()) count = static_cast<float>(FindObjectsOfType<FreeRoom::Draggable>(true).size());
  else return;
  if (auto* slider = UI::UIController::instance()->UISlider()) slider->CalculateStep(count);
}

// Call this once the previous box has landed. With both lists empty, a boxCount of 0 is taken to
// mean a room without boxes and ends the phase; a higher count does nothing.
void NewDecoration::SpawnNewBoxDecoration() {
  DropGone(boxes);
  DropGone(boxForFreeStyles);
  if (!boxes.empty()) {
    DecorBox* box = boxes.front().get();
    boxes.erase(boxes.begin());
    DropIn(box, false);
  } else if (!boxForFreeStyles.empty()) {
    // The box leaves its list here, so this reference is what still leads to it.
    currentBoxForFreeStyle = boxForFreeStyles.front();
    boxForFreeStyles.erase(boxForFreeStyles.begin());
    DropIn(currentBoxForFreeStyle.get(), true);
  } else if (boxCount == 0) {
    // A room without decor boxes: nothing to unpack, the room can be finished.
    EndPhase();
  }
}

void NewDecoration::EndPhase() {
  boxCount = 0;
  UI::ButtonGroup* bar = UI::ButtonGroup::instance();
  bar->allDone = true;
  bar->ShowCompleteButton();
}

void NewDecoration::DropIn(DecorBoxBase* box, bool freeStyle) {
  Transform* t = box->transform();
  Vector3 place = t->position();
  // The box is raised before it is switched on, so it does not show at its resting place first.
  t->SetPosition(place + Vector3(0, 2, 0));
  box->gameObject()->SetActive(true);
  Ref<DecorBoxBase> boxRef(box);
  Ref<NewDecoration> self(this);
  // Read before the fall, because the landing raises boxCount.
  bool first = boxCount == 0;
  DOMove(t, place, 1.0f)
      .SetEase(Ease::OutBounce)
      .SetTarget(t)
      .OnStart([place, first, freeStyle] {
        CameraController::instance()->ZoomCameraToTarget(1.5f, place);
        if (!freeStyle && first && GuideLevel(Manager::instance()->CurrentLevel())) ShowUnpackGuide();
      })
      .OnComplete([self, boxRef, freeStyle] {
        // Box and driver may both be gone by the time a callback runs, so the callbacks hold
        // references and test them.
        if (!self) return;
        if (freeStyle && self->boxCount == 0) {
          int level = Manager::instance()->CurrentLevel();
          if (GuideLevel(level)) {
            ShowUnpackGuide();
          } else if (level == 1) {
            if (auto* story = UI::StoryBottomBarController::registered()) {
              story->ResetStory();
              story->LoadMainStory(5, UI::StoryState::SideStory, nullptr);
            }
            if (auto* select = UI::UIController::instance()->UISelectRoom()) select->ShowChatBox(true);
          }
        }
        // This comes after the check for 0 above, so the guide or story opens for the first landed
        // box only.
        ++self->boxCount;
        // The box turns to Closed half a second after landing, 1.5 seconds after the fall began.
        Tween::DelayedCall(0.5f, [boxRef] {
          if (boxRef) boxRef->SetBoxState(BoxState::Closed);
        });
      });
  AudioManager::instance()->PlaySoundBoxFurniture();
}

}  // namespace Scripts::Decor

ENGINE_REGISTER_COMPONENT(Scripts::Decor::NewDecoration, "_Scripts.Decor.NewDecoration")
