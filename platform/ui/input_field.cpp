/*
 * Keeps a one-line string and its editing state. Each new value is cut by Limit, stored, and
 * pushed to the label and placeholder by Show; SetText then reports it if the stored text differs.
 * Editing is a plain flag: a left click or submit raises it, and a submit or deselect clears it
 * and fires onEndEdit. The `type` command goes through the same calls in the same order.
 */
#include "platform/ui/input_field.h"

#include "platform/runner/script_runner.h"
#include "platform/ui/ui_script.h"

namespace Engine {

std::string InputField::Limit(const std::string& value) const {
  if (characterLimit <= 0) return value;
  // Cut at a code-point boundary: count lead bytes only.
  int count = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    // UTF-8 continuation bytes (10xxxxxx) belong to the character before them. With a limit of 2,
    // "aéb" is cut at byte 3, after both bytes of é.
    if ((static_cast<unsigned char>(value[i]) & 0xC0) == 0x80) continue;
    if (count == characterLimit) return value.substr(0, i);
    ++count;
  }
  return value;
}

void InputField::Show() {
  if (textComponent) textComponent->SetText(text_);
  if (placeholder) placeholder->gameObject()->SetActive(text_.empty());
}

void InputField::SetTextWithoutNotify(const std::string& value) {
  text_ = Limit(value);
  Show();
}

void InputField::SetText(const std::string& value) {
  // The comparison follows the cut, so adding to a full field fires nothing.
  std::string before = text_;
  SetTextWithoutNotify(value);
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (!IsActive() || !IsInteractable()) return;
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that ends the editing again returns above.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& e) {
  if (e.button != InputButton::Left) return;
  ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
  if (focused_) DeactivateInputField();
  else ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
  DeactivateInputField();
  Selectable::OnDeselect(e);
}

namespace {
// type PATH TEXT: edits the field at PATH as a player would and ends the editing.
const bool g_typeCommand = [] {
  ScriptRunner::Register("type", [](ScriptRunner& r, const std::string& args) -> std::string {
    auto words = SplitWords(args);
    if (words.size() != 2) return "expected: type PATH TEXT";
    std::string error;
    GameObject* g = UIScript::FindActive(words[0], error);
    if (!g) return error;
    auto* field = g->GetComponent<InputField>();
    if (!field) return "no input field at " + words[0];
    field->ActivateInputField();
    if (!field->isFocused()) return words[0] + " does not take text now";
    field->SetText(words[1]);
    field->DeactivateInputField();
    r.Frame();
    return {};
  });
  return true;
}();
}  // namespace

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::InputField, "Engine.InputField")
