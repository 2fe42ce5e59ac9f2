/*
 * Takes a box from the first tap to its removal. Update turns a tap into the next missing step:
 * the done flags record which cuts and flaps have been asked for, while boxState records which
 * animation has finished, so OpenBox routines started early wait their turn. Once the flaps are
 * open, taps pop items through the virtual hooks that each kind of box fills in, and PopOut lifts
 * the item above the box.
 */
#include "room/decor_box.h"

#include "frame/audio_manager.h"
#include "frame/manager.h"
#include "frame/ui_detection.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/tween/tween.h"
#include "room/button_group.h"
#include "room/camera_controller.h"
#include "room/decor_manager.h"
#include "room/decor_stuff.h"
#include "room/interstitial.h"
#include "room/my_outline.h"
#include "room/new_decoration.h"

namespace Scripts::Decor {

using namespace Engine;

void DecorBoxBase::Start() { Init(); }

void DecorBoxBase::Init() {
  if (initialised_) return;
  initialised_ = true;
  mainCamera.Reset(Camera::main());
  insider.Reset(transform()->Find("Box_Armature/MaskMe"));
  CollectItems();
  // InsiderRemove takes one such share off z at each pop: z 0.6 with three items gives 0.2, so it
  // reaches 0 at the last one. Needs CollectItems first; an empty box gets 0 instead of a division
  // by zero.
  distance = insider && ItemCount() > 0 ? insider->localPosition().z / static_cast<float>(ItemCount()) : 0;
  mAnimator.Reset(GetComponent<Animator>());
  defaultScale = transform()->localScale();
  box.Reset(GetComponent<BoxCollider>());
  if (box) {
    float s = transform()->localScale().y;
    boxTop = (box->center() + Vector3(0, box->size().y * 0.5f, 0)) * s;
  }
}

void DecorBox::CollectItems() {
  decorations.clear();
  if (boxContent)
    for (Transform* child : boxContent->children())
      if (auto* item = child->gameObject()->GetComponent<DecorStuff>()) decorations.emplace_back(item);
}

void DecorBoxBase::PlayBoxClickSound() { AudioManager::instance()->PlaySoundBoxClick(); }
void DecorBoxBase::PlayKnifeSound() { AudioManager::instance()->PlaySoundBoxKnife(); }
void DecorBoxBase::ZoomToDefault() { CameraController::instance()->ZoomCameraToDefault(nullptr); }

void DecorBoxBase::Scale() {
  // A quick second tap stops the running pulse, found through the SetTarget below, and starts
  // again from the true scale.
  Tween::Kill(transform());
  transform()->SetLocalScale(defaultScale);
  SequenceHandle pulse = Tween::Sequence();
  pulse.Append(DOScale(transform(), defaultScale * 1.1f, 0.15f)).Append(DOScale(transform(), defaultScale, 0.15f));
  pulse.SetTarget(transform());
}

bool DecorBoxBase::TapOnThisBox() const {
  if (!mainCamera) return false;
  RaycastHit hit;
  if (!Physics::Raycast(mainCamera->ScreenPointToRay(Input::mousePosition()), hit, Physics::Infinity, Physics::AllLayers))
    return false;
  return hit.collider && hit.collider->CompareTag("box_decor") && hit.collider->gameObject() == gameObject();
}

// The index starts at -1 and names the last popped item. With three items, index 1 gives 3 - 1 =
// 2, so one more waits; index 2 gives 1, so none does. An empty box gives 1 as well.
bool DecorBoxBase::MoreToCome() const { return ItemCount() - decorationIndex > 1; }

bool DecorBox::PoppedItemInPlace() const {
  auto* manager = DecorManager::registered();
  return manager && manager->placed;
}

bool DecorBox::NextBoxOfMyKind() const {
  auto* driver = NewDecoration::registered();
  return driver && !driver->Boxes().empty();
}

void DecorBoxBase::Update() {
  if (!Manager::instance()->readyToPlay) return;
  bool down = Input::GetMouseButtonDown(0);
  if (down && Utils::UIDetection::IsPointerOverUIObject()) return;
  if (down && TapOnThisBox()) {
    // Still dropping in: a knife started now would be overwritten by the landing's Closed and
    // leave every later flap waiting for a state that never comes.
    if (boxState == BoxState::Default) return;
    Scale();
    struct Step {
      bool* flag;
      const char* trigger;
    } ladder[] = {{&knifeDone, "Knife"}, {&open1Done, "Open1"}, {&open2Done, "Open2"}, {&open3Done, "Open3"}, {&open4Done, "Open4"}};
    // One rung per tap. OpenBox sets the rung's flag before it first waits, so the next tap moves
    // on to the next rung while the animation still plays.
    for (const Step& s : ladder) {
      if (*s.flag) continue;
      if (s.flag == &knifeDone && transform()->childCount() > 2) transform()->GetChild(2)->gameObject()->SetActive(true);
      StartCoroutine(OpenBox(s.trigger));
      return;
    }
    if (!animationDone) return;
    PlayBoxClickSound();
    bool more = MoreToCome();
    if (!HasPopped()) {
      if (more) {
        SpawnDecoration();
        InsiderRemove();
      }
    } else if (more) {
      // spawned means the pop has landed, PoppedItemInPlace that the player has put the item away;
      // the next pop needs both. The old item is cleared first because SpawnDecoration sets the
      // new one.
      if (spawned && PoppedItemInPlace()) {
        ClearPopped();
        spawned = false;
        SpawnDecoration();
        InsiderRemove();
      }
    } else if (PoppedItemInPlace() && boxState != BoxState::Removed) {
      // Set before the routine starts, so another tap can't start the hiding twice and the check
      // at the end of Update can't turn the state back to Empty.
      boxState = BoxState::Removed;
      StartCoroutine(OpenBox("Hide"));
      if (box) box->SetEnabled(false);
    }
  }
  // The last item is in its spot: the next tap hides the box.
  if (HasPopped() && !MoreToCome() && boxState != BoxState::Removed && PoppedItemInPlace()) boxState = BoxState::Empty;
}

// The trigger is taken by value because the routine outlives the call that started it; a reference
// to the caller's temporary string would dangle after the first wait.
Routine DecorBoxBase::OpenBox(std::string trigger) {
  if (!mAnimator) co_return;
  struct Flap {
    const char* trigger;
    bool DecorBoxBase::*flag;
    BoxState waitFor;
    const char* state;
    BoxState after;
  };
  static const Flap flaps[] = {
      {"Open1", &DecorBoxBase::open1Done, BoxState::Open1, "Box_Open_01", BoxState::Open2},
      {"Open2", &DecorBoxBase::open2Done, BoxState::Open2, "Box_Open_02", BoxState::Open3},
      {"Open3", &DecorBoxBase::open3Done, BoxState::Open3, "Box_Open_03", BoxState::Open4},
      {"Open4", &DecorBoxBase::open4Done, BoxState::Open4, "Box_Open_04", BoxState::Opened},
  };
  std::string state;
  const Flap* flap = nullptr;
  if (trigger == "Knife") {
    state = "Box_Open_Knife";
    mAnimator->Play(state);
    boxState = BoxState::Cutting;
    knifeDone = true;
  } else if (trigger == "Hide") {
    AudioManager::instance()->PlaySoundBoxHide();
    state = "Box_Hide";
    mAnimator->Play(state);
  } else {
    for (const Flap& f : flaps)
      if (trigger == f.trigger) flap = &f;
    if (!flap) co_return;
    this->*(flap->flag) = true;
    BoxState wanted = flap->waitFor;
    // Quick taps queue up here: the knife's end sets Open1, which wakes the first flap, whose end
    // sets Open2, and so on. The animator is checked again after the wait, as it may be gone by
    // then.
    co_await Until{[this, wanted] { return boxState == wanted; }};
    state = flap->state;
    if (!mAnimator) co_return;
    mAnimator->Play(state);
  }
  // The animation state plays to its end.
  co_await NextFrame{};
  // Also ends when another state is playing, so an interrupted animation can't hold up the flaps
  // queued behind it.
  while (mAnimator) {
    AnimatorStateInfo info = mAnimator->GetCurrentAnimatorStateInfo(0);
    if (!info.IsName(state) || info.normalizedTime >= 1) break;
    co_await NextFrame{};
  }
  if (trigger == "Knife") {
    boxState = BoxState::Open1;
  } else if (flap) {
    boxState = flap->after;
    if (boxState == BoxState::Opened) animationDone = true;
  } else {
    gameObject()->SetActive(false);
    Ref<DecorBoxBase> self(this);
    ShowInterstitial("complete_decor_box", [self] {
      NewDecoration* driver = NewDecoration::instance();
      // A box only ever leads to a box of its own kind.
      if (driver && self && self->NextBoxOfMyKind()) {
        driver->SpawnNewBoxDecoration();
        return;
      }
      if (driver) driver->boxCount = 0;
      UI::ButtonGroup* bar = UI::ButtonGroup::instance();
      bar->allDone = true;
      bar->ShowCompleteButton();
    });
  }
}

void DecorBox::SpawnDecoration() {
  if (fxPackaging) fxPackaging->Play();
  DecorManager* manager = DecorManager::instance();
  if (!manager) return;  // nothing could take the item to its spot
  // Until now this tells of the item before; left true, it would make the new item count as put
  // away at once.
  manager->placed = false;
  ++decorationIndex;
  if (decorationIndex < 0 || decorationIndex >= static_cast<int>(decorations.size())) return;
  decor = decorations[static_cast<size_t>(decorationIndex)];
  DecorStuff* item = decor.get();
  if (!item) return;
  Transform* it = item->transform();

  // The ghost on the item's spot: made before the item leaves it.
  GameObject* copyObject = Instantiate(item->gameObject(), it->parent());
  // Named apart from the item, so a script (or a tester) can aim at the spot.
  copyObject->SetName(item->gameObject()->name() + " Spot");
  copyObject->transform()->SetLocalPosition(it->localPosition());
  copyObject->transform()->SetLocalRotation(it->localRotation());
  copyObject->transform()->SetLocalScale(it->localScale());
  DecorStuff* copy = copyObject->GetComponent<DecorStuff>();
  if (copy) copy->TargetInit();
  // The manager reads this position in its own frame, so the item's parent and the manager must
  // share a frame for the snap point to match the ghost.
  manager->SetTarget(it->localPosition(), copy);

  Ref<DecorStuff> itemRef(item);
  Ref<DecorStuff> copyRef(copy);
  Ref<DecorBox> self(this);
  // The item's collider is off in flight, so it can't be grabbed until it lands. Landing also
  // switches on the ghost's collider and outline, and sets spawned, which Update needs before the
  // next pop.
  PopOut(
      it, item->Col(),
      [itemRef] {
        if (itemRef)
          if (BoxCollider* c = itemRef->Col()) c->SetEnabled(false);
      },
      [itemRef, copyRef, self] {
        if (copyRef) {
          if (BoxCollider* c = copyRef->Col()) c->SetEnabled(true);
          if (MyOutline* o = copyRef->Outline()) o->SetEnabled(true);
        }
        if (itemRef) {
          if (BoxCollider* c = itemRef->Col()) c->SetEnabled(true);
          itemRef->SetState(DecorState::Spawned);
        }
        if (self) self->spawned = true;
      });
}

void DecorBoxBase::PopOut(Transform* it, const BoxCollider* col, std::function<void()> onStart,
                          std::function<void()> landed) {
  Ref<GameObject> itemObject(it->gameObject());
  Vector3 scale = it->localScale();
  DOLocalMove(it, PlacedPos(col), 0.5f)
      .From(transform()->localPosition())
      .SetEase(Ease::OutBack)
      .SetTarget(it)
      .OnStart([itemObject, scale, onStart] {
        if (!itemObject) return;
        if (onStart) onStart();
        itemObject->SetActive(true);
        Transform* t = itemObject->transform();
        t->SetLocalScale(Vector3(0));
        DOScale(t, scale, 0.5f).SetEase(Ease::OutBack);
      })
      .OnComplete(std::move(landed));
}

Vector3 DecorBox::PlacedPos(DecorStuff* obj) const { return DecorBoxBase::PlacedPos(obj ? obj->Col() : nullptr); }

// Here v is the offset that would stand the base of the item's collider on the box top; only its
// length is used, as extra height. With boxTop (0, 1, 0), a collider centre at y 0.5, height 1 and
// scale 1, v is (0, 1, 0), so the item lands 0.75 + 1 = 1.75 above the box's origin.
Vector3 DecorBoxBase::PlacedPos(const BoxCollider* col) const {
  Vector3 c(0);
  float h = 0, s = 1;
  if (col) {
    c = col->center();
    h = col->size().y;
    s = col->transform()->localScale().y;
  }
  const Vector3& T = boxTop;
  Vector3 v(T.x - c.x * s, T.y - (c.y - h / 2) * s, T.z - c.z * s);
  Vector3 local = box ? box->transform()->localPosition() : transform()->localPosition();
  return {local.x, local.y + 0.75f * T.y + glm::length(v), local.z};
}

void DecorBoxBase::InsiderRemove() {
  if (!insider) return;
  DOLocalMoveZ(insider.get(), insider->localPosition().z - distance, 0.5f);
}

}  // namespace Scripts::Decor

ENGINE_REGISTER_COMPONENT(Scripts::Decor::DecorBox, "_Scripts.Decor.DecorBox")
