#pragma once
// A trash box: the items that belong in it are packed one by one, the filling rises, the box
// closes when the last is in, shows a tape pin, is taped on a tap and slides away.
#include <functional>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"

namespace Scripts {
class Pin;
class TrashStuff;
}  // namespace Scripts

namespace Scripts::Trash {

class TrashBox : public Engine::Component {
 public:
  Engine::Ref<Pin> btn;
  Engine::Ref<Engine::Transform> insider;
  Engine::Ref<Engine::Transform> boxContent;
  std::vector<Engine::Ref<TrashStuff>> trash;
  Engine::Ref<Engine::BoxCollider> col;
  Engine::Ref<Engine::Animator> mAnimator;
  Engine::Vector3 newPos{0};
  Engine::Vector3 boxTop{0};
  Engine::Vector3 dir{0};
  static constexpr float MaxInsider = 1.9f;
  float distance = 0;
  // Trigger ids of "Full" and "Clean" (the method Clean takes the name).
  static int Full();
  static int CleanTrigger();
  std::function<void(Pin*)> onClicked;

  template <class D>
  static void Describe(D& d) {
    d.Field("btn", &TrashBox::btn);
    d.Field("insider", &TrashBox::insider);
    d.Field("boxContent", &TrashBox::boxContent);
    d.Field("dir", &TrashBox::dir);
    d.Method("ShowPin", &TrashBox::ShowPin);
    d.Method("Clean", &TrashBox::Clean);
    d.Method("PlayCloseSound", &TrashBox::PlayCloseSound);
    d.Method("PlaySkotchSound", &TrashBox::PlaySkotchSound);
  }

  Engine::Vector3 BoxTop() const { return boxTop; }
  void Scale();
  bool CheckBoxContent(const TrashStuff* trashStuff) const;
  void CheckBoxFull();
  // Items of this box not yet on their way in.
  int ItemsLeft() const;

  // Animation events of the close and of the tape.
  void ShowPin();
  void Clean();
  void PlayCloseSound();
  void PlaySkotchSound();

 protected:
  void Awake() override;

 private:
  void ButtonClicked();
  void Packing();
  void CloseBox();
  void AvailableToClean() { CloseBox(); }
  bool TrashAvailableToRemove() const;
  bool cleaned_ = false;
};

}  // namespace Scripts::Trash
