#pragma once
// Selectable elements: an interactable flag, a target graphic with colour-tint or sprite-swap
// transitions between normal, highlighted, pressed, selected and disabled, and the pointer handling
// every control shares.
#include <memory>
#include <vector>

#include "platform/ui/enum_field.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace Engine {

class Image;

struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;

  template <class D>
  static void Describe(D& d) {
    d.Field("normalColor", &ColorBlock::normalColor);
    d.Field("highlightedColor", &ColorBlock::highlightedColor);
    d.Field("pressedColor", &ColorBlock::pressedColor);
    d.Field("selectedColor", &ColorBlock::selectedColor);
    d.Field("disabledColor", &ColorBlock::disabledColor);
    d.Field("colorMultiplier", &ColorBlock::colorMultiplier);
    d.Field("fadeDuration", &ColorBlock::fadeDuration);
  }
  static ColorBlock defaultColorBlock() { return {}; }
};

struct SpriteState {
  std::shared_ptr<Sprite> highlightedSprite;
  std::shared_ptr<Sprite> pressedSprite;
  std::shared_ptr<Sprite> selectedSprite;
  std::shared_ptr<Sprite> disabledSprite;

  template <class D>
  static void Describe(D& d) {
    d.Field("highlightedSprite", &SpriteState::highlightedSprite);
    d.Field("pressedSprite", &SpriteState::pressedSprite);
    d.Field("selectedSprite", &SpriteState::selectedSprite);
    d.Field("disabledSprite", &SpriteState::disabledSprite);
  }
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

  bool interactable() const { return interactable_; }
  void SetInteractable(bool v);
  Transition transition() const { return transition_; }
  void SetTransition(Transition t) { transition_ = t; }
  const ColorBlock& colors() const { return colors_; }
  void SetColors(const ColorBlock& c) { colors_ = c; OnSetProperty(); }
  const SpriteState& spriteState() const { return spriteState_; }
  void SetSpriteState(const SpriteState& s) { spriteState_ = s; OnSetProperty(); }
  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void SetTargetGraphic(Graphic* g) { targetGraphic_.Reset(g); OnSetProperty(); }
  // The target graphic when it is an image.
  Image* image() const;

  // Active, enabled, interactable and allowed by the canvas groups above.
  virtual bool IsInteractable() const;
  bool IsActive() const { return isActiveAndEnabled(); }
  bool IsPressed() const;
  bool IsHighlighted() const;
  void Select();

  // Every enabled selectable, in enabling order.
  static const std::vector<Selectable*>& allSelectablesArray();

  // Pointer handling shared by the controls.
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;

  template <class D>
  static void Describe(D& d) {
    d.Field("interactable", &Selectable::interactable_);
    d.Field("transition", &Selectable::transition_);
    d.Field("colors", &Selectable::colors_);
    d.Field("spriteState", &Selectable::spriteState_);
    d.Field("targetGraphic", &Selectable::targetGraphic_);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Follows interactable changes of the canvas groups above.
  void Update() override;

  SelectionState currentSelectionState() const;
  // Moves the look to a state: tint (over the fade duration, unscaled) or sprite swap.
  virtual void DoStateTransition(SelectionState state, bool instant);
  // Re-evaluates the state after a change (press, hover, interactable, canvas group).
  void EvaluateAndTransitionToSelectionState();
  void InstantClearState();
  void OnSetProperty() { EvaluateAndTransitionToSelectionState(); }

  bool isPointerInside_ = false;
  bool isPointerDown_ = false;
  bool hasSelection_ = false;

 private:
  bool interactable_ = true;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  SpriteState spriteState_;
  Ref<Graphic> targetGraphic_;
  bool groupsAllowInteraction_ = true;
};

}  // namespace Engine

ENGINE_ENUM_FIELD_NAMES(Engine::Selectable::Transition, "None", "ColorTint", "SpriteSwap", "Animation")
