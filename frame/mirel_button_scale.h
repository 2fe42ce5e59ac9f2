#pragma once
// A button that shrinks while it is held: a click (primary button) or a submit fires onClick
// while it is active and interactable. It has no colour transition of its own; a switched-off
// button shows at half alpha.
#include "platform/engine/engine.h"
#include "platform/ui/selectable.h"

namespace Mirel {

class ButtonScale : public Engine::Selectable, public Engine::IPointerClickHandler, public Engine::ISubmitHandler {
 public:
  // The transform that shrinks; the button's own when unset.
  Engine::Ref<Engine::Transform> target;
  Engine::Vector3 size{0.95f, 0.95f, 0.95f};
  // Rest scale, taken from the button on its first frame when left at zero.
  Engine::Vector3 cacheSizeBase{0, 0, 0};
  Engine::Vector3 sizeDown{0, 0, 0};
  Engine::Event<> m_OnClick;

  Engine::Event<>& onClick() { return m_OnClick; }
  // Interactable or not; alpha 1 or 0.5 on the canvas group, else on the image.
  void Active_Interactable(bool isActive);

  void OnPointerDown(Engine::PointerEventData& e) override;
  void OnPointerUp(Engine::PointerEventData& e) override;
  void OnPointerClick(Engine::PointerEventData& e) override;
  void OnSubmit(Engine::BaseEventData& e) override;

  template <class D>
  static void Describe(D& d) {
    Selectable::Describe(d);
    d.Field("target", &ButtonScale::target);
    d.Field("size", &ButtonScale::size);
    d.Field("cacheSizeBase", &ButtonScale::cacheSizeBase);
    d.Field("sizeDown", &ButtonScale::sizeDown);
    d.Field("m_OnClick", &ButtonScale::m_OnClick);
    d.Method("Active_Interactable", &ButtonScale::Active_Interactable);
  }

 protected:
  void Start() override;

 private:
  bool Press();
  Engine::Routine FinishSubmit();
};

}  // namespace Mirel
