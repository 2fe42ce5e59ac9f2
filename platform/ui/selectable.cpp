/*
 * Tracks pointer, selection and interactable flags of a control and shows the resulting state as a
 * tint or a swapped sprite on its target graphic. The event handlers change a flag and call
 * EvaluateAndTransitionToSelectionState, which picks one state by priority and hands it to
 * DoStateTransition. Enabled instances also stand in one shared list that OnEnable and OnDisable
 * maintain.
 */
#include "platform/ui/selectable.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace Engine {

namespace {
// Built on first call, so it does not depend on the order in which static objects are set up. The
// pointers do not own their objects.
std::vector<Selectable*>& AllSelectables() {
  static std::vector<Selectable*> all;
  return all;
}
}  // namespace

const std::vector<Selectable*>& Selectable::allSelectablesArray() { return AllSelectables(); }

// Null when the target graphic is unset or of another type; a sprite swap then does nothing.
Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic_.get()); }

void Selectable::SetInteractable(bool v) {
  if (interactable_ == v) return;
  interactable_ = v;
  if (!v) {
    // A press or selection must not outlive the switch-off. The pointer-inside flag stays, so a
    // control switched on again under the pointer can show as highlighted.
    isPointerDown_ = false;
    if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
  }
  OnSetProperty();
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::GroupsAllowInteraction(gameObject());
}

bool Selectable::IsPressed() const { return IsActive() && isPointerDown_; }
bool Selectable::IsHighlighted() const { return IsActive() && isPointerInside_ && !isPointerDown_ && !hasSelection_; }

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  if (!es || es->alreadySelecting()) return;
  es->SetSelectedGameObject(gameObject());
}

void Selectable::Awake() {
  // Fills only an empty target, so one that was assigned earlier is kept.
  if (!targetGraphic_) targetGraphic_.Reset(GetComponent<Graphic>());
}

void Selectable::OnEnable() {
  auto& all = AllSelectables();
  if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
  EventSystem* es = EventSystem::current();
  // OnDisable cleared the flag, so it is read back from the event system, which may hold this
  // object as selected.
  hasSelection_ = es && es->currentSelectedGameObject() == gameObject();
  isPointerDown_ = false;
  groupsAllowInteraction_ = CanvasGroup::GroupsAllowInteraction(gameObject());
  // Instant, so the control appears in its state without a fade.
  DoStateTransition(currentSelectionState(), true);
}

void Selectable::OnDisable() {
  auto& all = AllSelectables();
  // Takes the pointer out so that the list does not keep instances that are no longer enabled.
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  InstantClearState();
}

// Canvas groups above can change without any event reaching this class, so their answer is polled
// and a transition starts only when it differs.
void Selectable::Update() {
  bool allow = CanvasGroup::GroupsAllowInteraction(gameObject());
  if (allow != groupsAllowInteraction_) {
    groupsAllowInteraction_ = allow;
    EvaluateAndTransitionToSelectionState();
  }
}

// The order of the tests is the priority: a selected control under the pointer shows Selected, and
// one that is not interactable shows Disabled even while pressed.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (isPointerDown_) return SelectionState::Pressed;
  if (hasSelection_) return SelectionState::Selected;
  if (isPointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::EvaluateAndTransitionToSelectionState() {
  if (!IsActive()) return;
  DoStateTransition(currentSelectionState(), false);
}

// Resets the look as well as the flags: a tint goes back to white at once and a swapped sprite is
// removed. It bypasses DoStateTransition, which returns early on an inactive object.
void Selectable::InstantClearState() {
  isPointerInside_ = false;
  isPointerDown_ = false;
  hasSelection_ = false;
  switch (transition_) {
    case Transition::ColorTint:
      if (Graphic* g = targetGraphic()) g->CrossFadeColor(Color::white(), 0, true, true);
      break;
    case Transition::SpriteSwap:
      if (Image* i = image()) i->SetOverrideSprite(nullptr);
      break;
    default:
      break;
  }
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (!gameObject()->activeInHierarchy()) return;
  Color tint;
  std::shared_ptr<Sprite> sprite;
  switch (state) {
    // Leaves `sprite` null, so a swap back to Normal removes the override.
    case SelectionState::Normal: tint = colors_.normalColor; break;
    case SelectionState::Highlighted: tint = colors_.highlightedColor; sprite = spriteState_.highlightedSprite; break;
    case SelectionState::Pressed: tint = colors_.pressedColor; sprite = spriteState_.pressedSprite; break;
    case SelectionState::Selected: tint = colors_.selectedColor; sprite = spriteState_.selectedSprite; break;
    case SelectionState::Disabled: tint = colors_.disabledColor; sprite = spriteState_.disabledSprite; break;
  }
  switch (transition_) {
    case Transition::ColorTint:
      if (Graphic* g = targetGraphic()) {
        // The multiplier scales alpha too: with 2, an alpha of 0.5 becomes 1.
        Color c(tint.r * colors_.colorMultiplier, tint.g * colors_.colorMultiplier, tint.b * colors_.colorMultiplier,
                tint.a * colors_.colorMultiplier);
        g->CrossFadeColor(c, instant ? 0.0f : colors_.fadeDuration, true, true);
      }
      break;
    case Transition::SpriteSwap:
      if (Image* i = image()) i->SetOverrideSprite(sprite);
      break;
    default:
      break;
  }
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  if (IsInteractable())
    if (EventSystem* es = e.eventSystem() ? e.eventSystem() : EventSystem::current()) es->SetSelectedGameObject(gameObject(), e);
  // Set even when not interactable; currentSelectionState tests for Disabled first, so no pressed
  // look appears.
  isPointerDown_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  isPointerDown_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  isPointerInside_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  // The pressed flag is left alone, so a control held down stays Pressed when the pointer slides
  // off it.
  isPointerInside_ = false;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnSelect(BaseEventData&) {
  hasSelection_ = true;
  EvaluateAndTransitionToSelectionState();
}

void Selectable::OnDeselect(BaseEventData&) {
  hasSelection_ = false;
  EvaluateAndTransitionToSelectionState();
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Selectable, "Engine.Selectable")
