#pragma once
// On/off toggles and the groups that keep at most one of them on.
#include <vector>

#include "platform/ui/enum_field.h"
#include "platform/ui/selectable.h"

namespace Engine {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  enum class ToggleTransition { None = 0, Fade = 1 };

  bool isOn() const { return isOn_; }
  // Sets the state; fires onValueChanged when it changed.
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* g);

  Event<bool> onValueChanged;
  Ref<Graphic> graphic;  // the check mark, shown while on
  ToggleTransition toggleTransition = ToggleTransition::Fade;

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

  template <class D>
  static void Describe(D& d) {
    Selectable::Describe(d);
    d.Field("isOn", &Toggle::isOn_);
    d.Field("graphic", &Toggle::graphic);
    d.Field("toggleTransition", &Toggle::toggleTransition);
    d.Field("group", &Toggle::group_);
    d.Field("onValueChanged", &Toggle::onValueChanged);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void PlayEffect(bool instant);
  void InternalToggle();

  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  // Turns the other toggles off when one turns on.
  void NotifyToggleOn(Toggle* t, bool sendCallback = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  Toggle* GetFirstActiveToggle() const;
  void SetAllTogglesOff(bool sendCallback = true);
  // Keeps at least one toggle on when switching off is not allowed.
  void EnsureValidState();

  template <class D>
  static void Describe(D& d) { d.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

 protected:
  void Start() override { EnsureValidState(); }

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace Engine

ENGINE_ENUM_FIELD_NAMES(Engine::Toggle::ToggleTransition, "None", "Fade")
