/*
 * Switches toggles on and off, fades their graphic to match and lets a group turn the others off.
 * Clicks, submits and SetIsOn all end in Set, which stores the new state, lets an active group
 * settle it, then plays the effect and fires the event. The group turns others off by calling back
 * into Set on each, so the toggle being switched on must already read as on.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

namespace Engine {

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  bool before = isOn_;
  isOn_ = value;
  ToggleGroup* g = group_.get();
  if (g && g->isActiveAndEnabled() && IsActive()) {
    // In a group that must keep one on, the last toggle on cannot be switched off.
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
      // Restores a refused switch-off. AnyTogglesOn sees this toggle as off by now, so only
      // another one that is on lets it go.
      isOn_ = true;
      g->NotifyToggleOn(this, notify);
    }
  }
  PlayEffect(toggleTransition == ToggleTransition::None);
  // A refused switch-off runs true, false, true, so it equals the earlier state and fires nothing.
  if (notify && isOn_ != before) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
  if (Graphic* g = graphic.get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  group_.Reset(g);
  // An inactive toggle only keeps the reference; OnEnable registers it later.
  if (g && IsActive()) {
    g->RegisterToggle(this);
    if (isOn_) g->NotifyToggleOn(this);
  }
}

void Toggle::InternalToggle() {
  if (!IsActive() || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group_.get()) {
    g->RegisterToggle(this);
    if (isOn_ && g->isActiveAndEnabled()) g->NotifyToggleOn(this, false);
  }
  PlayEffect(true);
}

void Toggle::OnDisable() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
  Selectable::OnDisable();
}

void Toggle::Start() { PlayEffect(true); }

// ---- ToggleGroup ------------------------------------------------------------------------------

void ToggleGroup::RegisterToggle(Toggle* t) {
  for (auto& r : toggles_)
    if (r.get() == t) return;
  toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  // Also drops references that have become empty.
  toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(), [t](const Ref<Toggle>& r) { return !r || r.get() == t; }),
                 toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool sendCallback) {
  // Callbacks may register or unregister toggles, which would invalidate iteration over the live
  // list.
  auto copy = toggles_;
  for (auto& r : copy) {
    Toggle* other = r.get();
    if (!other || other == t) continue;
    if (sendCallback) other->SetIsOn(false);
    else other->SetIsOnWithoutNotify(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  for (auto& r : toggles_)
    if (r && r->isOn()) return true;
  return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& r : toggles_)
    if (r && r->isOn()) out.push_back(r.get());
  return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  auto on = ActiveToggles();
  return on.empty() ? nullptr : on.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  bool old = allowSwitchOff;
  // Without this, Set would turn the last toggle straight back on.
  allowSwitchOff = true;
  auto copy = toggles_;
  for (auto& r : copy) {
    if (!r) continue;
    if (sendCallback) r->SetIsOn(false);
    else r->SetIsOnWithoutNotify(false);
  }
  allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
  if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty() && toggles_.front()) {
    toggles_.front()->SetIsOn(true);
    // Set skips the group while the toggle or group is inactive, so the others are told here too.
    NotifyToggleOn(toggles_.front().get());
  }
  auto on = ActiveToggles();
  if (on.size() > 1) {
    // The earliest registered toggle that is on wins.
    Toggle* first = GetFirstActiveToggle();
    for (Toggle* t : on)
      if (t != first) t->SetIsOn(false);
  }
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Toggle, "Engine.Toggle")
ENGINE_REGISTER_COMPONENT(Engine::ToggleGroup, "Engine.ToggleGroup")
