#pragma once
// A push button: a click (primary pointer button, press and release on it) or a submit fires onClick.
#include "platform/ui/selectable.h"

namespace Engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  using ButtonClickedEvent = Event<>;

  ButtonClickedEvent& onClick() { return onClick_; }
  void SetOnClick(const ButtonClickedEvent& e) { onClick_ = e; }

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

  template <class D>
  static void Describe(D& d) {
    Selectable::Describe(d);
    d.Field("onClick", &Button::onClick_);
  }

 protected:
  void Press();
  Routine OnFinishSubmit();

 private:
  ButtonClickedEvent onClick_;
};

}  // namespace Engine
