/*
 * Turns each press on the box into one step of unpacking: the next plank group first, then the
 * next unrequested row of the step table, and finally SpawnContent. Opening steps are coroutines
 * that wait on boxState, so they can be requested faster than they play. HandleFastTap can jump
 * ahead through QuickSpawn, which starts the last opening and a spawn that waits for it.
 * SpawnContent shrinks the box away while a sequence on the content carries it to its place, then
 * updates the furniture phase and the slider and turns the event system back on.
 */
#include "room/furniture_box.h"

#include "frame/audio_manager.h"
#include "frame/manager.h"
#include "frame/ui_detection.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "room/camera_controller.h"
#include "room/furniture.h"
#include "room/new_furniture.h"
#include "screens/ui_controller.h"
#include "screens/ui_slider.h"

namespace Scripts::Decor {

using namespace Engine;

// Each row's end state is the one the next row waits for; a break in that chain would leave the
// later steps waiting forever.
const FurnitureBoxStep kFurnitureBoxSteps[7] = {
    {"Knife1", "UberPaking_Belt_2_Knife", FurnitureBoxState::Knife1, FurnitureBoxState::Knife2},
    {"Knife2", "UberPaking_Belt_Knife", FurnitureBoxState::Knife2, FurnitureBoxState::Knife3},
    {"Knife3", "UberPaking_Box_Knife", FurnitureBoxState::Knife3, FurnitureBoxState::Open1},
    {"Open1", "UberPaking_Box_1", FurnitureBoxState::Open1, FurnitureBoxState::Open2},
    {"Open2", "UberPaking_Box_2", FurnitureBoxState::Open2, FurnitureBoxState::Open3},
    {"Open3", "UberPaking_Box_3", FurnitureBoxState::Open3, FurnitureBoxState::Open4},
    {"Open4", "UberPaking_Box_4", FurnitureBoxState::Open4, FurnitureBoxState::Opened},
};

namespace {
// Gives the top in the box's own frame, scaled by the y scale on every axis: centre y 0.5, size y
// 1 and scale 2 give (0.5 + 0.5) * 2 = 2. Without a collider it is zero.
Vector3 TopCentre(const BoxCollider* col) {
  if (!col) return Vector3(0);
  return (col->center() + Vector3(0, col->size().y * 0.5f, 0)) * col->transform()->localScale().y;
}
}  // namespace

void FurnitureBox::Awake() {
  mainCamera.Reset(Camera::main());
  defaultScale = transform()->localScale();
  if (boxContent && boxContent->childCount() > 0) {
    content.Reset(boxContent->GetChild(0)->gameObject()->GetComponent<Furniture>());
    // Taken before the release moves the content, since this is where the content must end up.
    if (content) oriPos = content->transform()->localPosition();
  }
  boxTop = TopCentre(GetComponent<BoxCollider>());
  // A box without planks goes straight to the opening steps on its first press.
  if (planksSteps.empty()) plackAnimationDone = true;
}

bool* FurnitureBox::RequestFlag(const std::string& trigger) { return OpeningFlag(*this, trigger); }

bool FurnitureBox::PerformRaycast(RaycastHit& hit) const {
  if (!mainCamera) return false;
  Ray ray = mainCamera->ScreenPointToRay(Input::mousePosition());
  return Physics::Raycast(ray, hit);
}

bool FurnitureBox::Dropping() const {
  auto* driver = NewFurniture::registered();
  if (!driver) return false;
  for (const auto& b : driver->boxs)
    if (b.get() == this) return true;
  return false;
}

void FurnitureBox::Update() {
  if (!Manager::instance()->readyToPlay) return;
  // Once the content is on its way the box only waits to go.
  if (spawned) return;
  if (Dropping()) return;
  HandleFastTap();
  // HandleFastTap may just have run QuickSpawn, which sets spawned; the same frame must not also
  // be handled as a normal press.
  if (spawned) return;
  if (!Input::GetMouseButtonDown(0) || Utils::UIDetection::IsPointerOverUIObject()) return;
  RaycastHit hit;
  if (!PerformRaycast(hit) || !IsInteractableTag(hit.collider->tag()) || !hit.collider->transform()->IsChildOf(transform()))
    return;
  Scale();
  if (!plackAnimationDone) {
    ShowNextPlanksAnimation();
    return;
  }
  AudioManager::instance()->PlaySoundBoxClick();
  for (const auto& step : kFurnitureBoxSteps) {
    // The flag means requested, not played, so a press during an animation queues the following
    // step. Once the seven flags are set, presses fall through to the spawn check, which waits for
    // animationDone.
    if (!*RequestFlag(step.trigger)) {
      StartCoroutine(OpenBox(step.trigger));
      return;
    }
  }
  if (animationDone && !spawned) {
    Manager::instance()->EnableEvenSystem(false);
    SpawnContent();
  }
}

void FurnitureBox::HandleFastTap() {
  if (Input::touchCount() != 1 || Utils::UIDetection::IsPointerOverUIObject()) return;
  if (Input::GetTouch(0).phase != TouchPhase::Ended) return;
  RaycastHit hit;
  if (!PerformRaycast(hit) || !IsInteractableTag(hit.collider->tag()) || animationDone) return;
  if (!hit.collider->transform()->IsChildOf(transform())) return;
  float now = Time::time();
  // Counts short gaps between releases rather than taps: after a first release at 1.00 s, those at
  // 1.15, 1.30 and 1.45 s each add one, and the third gap starts the skip.
  if (now - lastClickTime < FastClickThreshold) {
    ++clickCount;
    if (clickCount == 3) QuickSpawn();
  }
  lastClickTime = now;
}

void FurnitureBox::Scale() {
  // Two pulses would write the same y scale, so the old one is stopped and y put back to its
  // default before the new one starts. X and z keep their current values.
  pulse_.Kill();
  Vector3 s = transform()->localScale();
  s.y = defaultScale.y;
  transform()->SetLocalScale(s);
  pulse_ = Tween::Sequence();
  pulse_.Append(DOScaleY(transform(), defaultScale.y * 1.1f, 0.15f)).Append(DOScaleY(transform(), defaultScale.y, 0.15f));
  pulse_.SetTarget(transform());
}

// ---- planks -----------------------------------------------------------------------------------

void FurnitureBox::ShowNextPlanksAnimation() {
  if (currentPlankStep < static_cast<int>(planksSteps.size()))
    ShowPlanksAnimation(planksSteps[static_cast<size_t>(currentPlankStep)]);
}

void FurnitureBox::ShowAllPlanksAnimation() {
  while (!plackAnimationDone && currentPlankStep < static_cast<int>(planksSteps.size())) ShowNextPlanksAnimation();
  plackAnimationDone = true;
}

void FurnitureBox::ShowPlanksAnimation(PlankStep& step) {
  AudioManager::instance()->PlaySoundBoxPlank();
  step.Started = true;
  for (auto& a : step.planksAnimations) {
    if (!a.plank) continue;
    // The slide may outlive the plank, so the callback holds a Ref and tests it before use.
    Ref<GameObject> plank(a.plank->gameObject());
    DOLocalMove(a.plank.get(), a.plank->localPosition() + a.direction, 0.5f).OnComplete([plank] {
      if (plank) plank->SetActive(false);
    });
  }
  step.Started = false;
  // The index moves on at once, not when the slide ends, so the next press can knock off another
  // group meanwhile. After the last group it stays put and the done flag takes over.
  bool last = &step == &planksSteps.back();
  if (last) plackAnimationDone = true;
  else ++currentPlankStep;
}

// ---- opening ----------------------------------------------------------------------------------

Routine FurnitureBox::OpenBox(std::string trigger) {
  // "Spawn" has no row in the step table; it stands for the routine that waits for the opening to
  // end.
  if (trigger == "Spawn") return SpawnWhenOpened();
  return PlayOpeningStep(this, std::move(trigger));
}

Routine FurnitureBox::SpawnWhenOpened() {
  co_await Until{[this] { return boxState == FurnitureBoxState::Opened; }};
  co_await NextFrame{};
  SpawnContent();
}

void FurnitureBox::QuickSpawn() {
  plackAnimationDone = knife1Done = knife2Done = knife3Done = true;
  open1Done = open2Done = open3Done = open4Done = true;
  ShowAllPlanksAnimation();
  // Setting spawned here makes Update return early, so no press can interfere while the last
  // opening plays.
  animationDone = spawned = true;
  // The steps already queued would otherwise end after the skip and set an earlier state.
  StopAllCoroutines();
  // The Open4 step waits for exactly this state. When it ends it sets Opened, which releases the
  // "Spawn" routine started beside it.
  boxState = FurnitureBoxState::Open4;
  if (mAnimator) mAnimator->speed = 0.5f;
  StartCoroutine(OpenBox("Open4"));
  StartCoroutine(OpenBox("Spawn"));
}

// ---- release ----------------------------------------------------------------------------------

Vector3 FurnitureBox::PlacedPos(Furniture* obj) {
  Vector3 bottom(0);
  if (BoxCollider* c = obj->Col()) bottom = (c->center() - Vector3(0, c->size().y * 0.5f, 0)) * obj->transform()->localScale().y;
  // With the box top at height 2 and the content's bottom at -0.5, both centred, the lift is 2.5 +
  // 2 / 4 = 3. The bottom has to be read before the next line, which removes the box collider it
  // comes from.
  float lift = glm::distance(boxTop, bottom) + boxTop.y / 4.0f;
  obj->ReplaceBoxColliderToMeshCollider();
  return transform()->localPosition() + Vector3(0, lift, 0);
}

void FurnitureBox::SpawnContent() {
  Manager::instance()->EnableEvenSystem(false);
  if (fxPackaging) fxPackaging->Play();
  AudioManager::instance()->PlaySoundButtonClick();
  spawned = true;
  StopAllCoroutines();
  CameraController::instance()->ZoomCameraToDefault(nullptr);

  // The box shrinks away and is gone after 0.5 s; the content's own sequence carries the end of
  // the release, so it finishes although the box no longer exists.
  Ref<GameObject> boxObject(gameObject());
  // A press pulse still running would fight the shrink over the y scale.
  Tween::Kill(transform());
  DOScaleY(transform(), 0.0f, 0.5f).SetEase(Ease::InBack, 2.0f).OnComplete([boxObject] {
    if (boxObject) Destroy(boxObject.get());
  });
  // Captures nothing from the box and looks the driver and slider up when called, because the box
  // is destroyed at 0.5 s and the content's sequence ends later.
  auto finish = [] {
    if (auto* driver = NewFurniture::registered()) driver->Check();
    if (auto* slider = UI::UIController::instance()->UISlider()) slider->UpdateSlider();
    Manager::instance()->EnableEvenSystem(true);
  };
  // An empty box still has to turn the event system back on, so the release ends at once while the
  // shrink goes on.
  if (!content) {
    finish();
    return;
  }
  Transform* ct = content->transform();
  Vector3 start = transform()->localPosition();
  Vector3 landing = PlacedPos(content.get());
  Ref<GameObject> contentObject(content->gameObject());
  SequenceHandle seq = Tween::Sequence();
  seq.Append(DOLocalMove(ct, landing, 0.3f).From(start));
  // The first move ends at 0.3 s, so the content hangs above the box for 0.2 s and then settles
  // from 0.5 to 0.8 s.
  seq.Insert(0.5f, DOLocalMove(ct, oriPos, 0.3f));
  seq.SetTarget(ct);
  seq.OnStart([contentObject] {
    if (contentObject) contentObject->SetActive(true);
  });
  Vector3 place = oriPos;
  // The content ends exactly at its place, whatever the tween's last step rounded to.
  seq.OnComplete([contentObject = Ref<GameObject>(content->gameObject()), place, finish] {
    if (contentObject) contentObject->transform()->SetLocalPosition(place);
    finish();
  });
}

}  // namespace Scripts::Decor

ENGINE_REGISTER_COMPONENT(Scripts::Decor::FurnitureBox, "_Scripts.Decor.FurnitureBox")
