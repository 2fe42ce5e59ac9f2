/*
 * Turns taps on a crate into one opening stage after another and finally releases its content.
 * Update takes a tap only if the ray hits this crate; it spends taps on plank steps first, then on
 * the first opening step whose flag is unset, and releases once all flags and animationDone are
 * set. SpawnContent collapses the crate while the content flies to oriPos. The event system is off
 * during the release and comes back on in the finish callback.
 */
#include "room/wooden_box.h"

#include "frame/audio_manager.h"
#include "frame/manager.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "room/camera_controller.h"
#include "room/furniture.h"
#include "room/game_ultils.h"
#include "room/new_furniture.h"
#include "screens/ui_controller.h"
#include "screens/ui_slider.h"

namespace Nolu {

using namespace Engine;
using Scripts::Decor::FurnitureBoxState;
using Scripts::Decor::kFurnitureBoxSteps;

void WoodenBox::Awake() {
  mainCamera.Reset(Camera::main());
  defaultScale = transform()->localScale();
  // Top of the collider from the crate's origin, scaled by y: centre 0, height 2 and scale 1.5
  // give 1.5. Without a collider boxTop stays zero.
  if (auto* col = GetComponent<BoxCollider>())
    boxTop = (col->center() + Vector3(0, col->size().y * 0.5f, 0)) * transform()->localScale().y;
  // With no planks to remove, the first tap goes straight to the opening steps.
  if (planksSteps.empty()) plackAnimationDone = true;
}

bool* WoodenBox::RequestFlag(const std::string& trigger) { return Scripts::Decor::OpeningFlag(*this, trigger); }

void WoodenBox::Update() {
  if (spawned || !Input::GetMouseButtonDown(0) || GameUltils::IsPointerOverUIObject() || !mainCamera) return;
  RaycastHit hit;
  // Only this crate's own colliders: another box in the room takes its own taps.
  if (!Physics::Raycast(mainCamera->ScreenPointToRay(Input::mousePosition()), hit) || !hit.collider->CompareTag("box") ||
      !hit.collider->transform()->IsChildOf(transform()))
    return;
  Scale();
  if (!plackAnimationDone) {
    ShowNextPlanksAnimation();
    return;
  }
  Scripts::AudioManager::instance()->PlaySoundBoxClick();
  for (const auto& step : kFurnitureBoxSteps) {
    // One step starts per tap. The flag pointer is dereferenced unchecked, so every trigger in the
    // table needs a flag.
    if (!*RequestFlag(step.trigger)) {
      StartCoroutine(OpenBox(step.trigger));
      return;
    }
  }
  if (animationDone && !spawned) {
    Scripts::Manager::instance()->EnableEvenSystem(false);
    SpawnContent();
  }
}

void WoodenBox::Scale() {
  // A tap during a pulse would otherwise start from a stretched y, so the old tween is dropped and
  // y restored first.
  Tween::Kill(transform());
  Vector3 s = transform()->localScale();
  s.y = defaultScale.y;
  transform()->SetLocalScale(s);
  SequenceHandle pulse = Tween::Sequence();
  pulse.Append(DOScaleY(transform(), defaultScale.y * 1.1f, 0.15f)).Append(DOScaleY(transform(), defaultScale.y, 0.15f));
  pulse.SetTarget(transform());
}

void WoodenBox::ShowNextPlanksAnimation() {
  if (currentPlankStep < static_cast<int>(planksSteps.size()))
    ShowPlanksAnimation(planksSteps[static_cast<size_t>(currentPlankStep)]);
}

void WoodenBox::ShowPlanksAnimation(PlankStep& step) {
  step.Started = true;
  for (auto& a : step.planksAnimations) {
    if (!a.plank) continue;
    Ref<GameObject> plank(a.plank->gameObject());
    DOLocalMove(a.plank.get(), a.plank->localPosition() + a.direction, 0.5f).OnComplete([plank] {
      if (plank) plank->SetActive(false);
    });
  }
  step.Started = false;
  // Compares addresses, so the caller must pass the element of planksSteps itself, not a copy.
  // With two steps the first call raises the index to 1 and the second sets the flag.
  if (&step == &planksSteps.back()) plackAnimationDone = true;
  else ++currentPlankStep;
}

Routine WoodenBox::OpenBox(std::string trigger) {
  return Scripts::Decor::PlayOpeningStep(this, std::move(trigger));
}

Vector3 WoodenBox::PlacedPos(Scripts::Decor::Furniture* obj) const {
  Vector3 bottom(0);
  if (BoxCollider* c = obj->Col()) bottom = (c->center() - Vector3(0, c->size().y * 0.5f, 0)) * obj->transform()->localScale().y;
  // With boxTop (0, 1, 0) and bottom (0, -0.5, 0) the distance is 1.5 and the lift 1.75, leaving
  // the content's underside 0.25 above the crate's top.
  float lift = glm::distance(boxTop, bottom) + boxTop.y / 4.0f;
  return transform()->localPosition() + Vector3(0, lift, 0);
}

void WoodenBox::SpawnContent() {
  Scripts::Manager::instance()->EnableEvenSystem(false);
  if (fxPackaging) fxPackaging->Play();
  Scripts::AudioManager::instance()->PlaySoundButtonClick();
  // Update ignores taps from here on, so the release runs once.
  spawned = true;
  StopAllCoroutines();
  Scripts::CameraController::instance()->ZoomCameraToDefault(nullptr);

  Ref<GameObject> boxObject(gameObject());
  Tween::Kill(transform());
  DOScaleY(transform(), 0.0f, 0.5f).SetEase(Ease::InBack, 2.0f).OnComplete([boxObject] {
    if (boxObject) Destroy(boxObject.get());
  });
  auto finish = [] {
    // The crate opens in any phase; only while the furniture phase waits for its deliveries does
    // its release carry that phase on. Elsewhere a bar step would end another phase's count, and
    // the phase's check would bring the complete button back over the decor.
    auto* driver = Scripts::Decor::NewFurniture::registered();
    if (driver && driver->furnitureBoxUnpacking && !driver->allDone) {
      driver->Check();
      if (auto* slider = Scripts::UI::UIController::instance()->UISlider()) slider->UpdateSlider();
    }
    Scripts::Manager::instance()->EnableEvenSystem(true);
  };
  if (!content) {
    finish();
    return;
  }
  content->gameObject()->SetActive(true);
  Transform* ct = content->transform();
  Vector3 landing = PlacedPos(content.get());
  SequenceHandle seq = Tween::Sequence();
  seq.Append(DOLocalMove(ct, landing, 0.3f).From(transform()->localPosition()));
  // The first move ends at 0.3 seconds, so the content rests until 0.5 and arrives at 0.8. The
  // crate is destroyed at about 0.5, so the final callback works on copies and does not touch
  // this.
  seq.Insert(0.5f, DOLocalMove(ct, oriPos, 0.3f));
  seq.SetTarget(ct);
  Vector3 place = oriPos;
  // The content ends exactly at its place, whatever the tween's last step rounded to.
  seq.OnComplete([contentObject = Ref<GameObject>(content->gameObject()), place, finish] {
    if (contentObject) contentObject->transform()->SetLocalPosition(place);
    finish();
  });
}

}  // namespace Nolu

ENGINE_REGISTER_COMPONENT(Nolu::WoodenBox, "Nolu.WoodenBox")
