#pragma once
// A one-line text field. Its text shows in a label (the placeholder shows while it is empty);
// every edit fires onValueChanged and the end of editing fires onEndEdit with the text. There is
// no keyboard path on the desktop yet: text comes from code or from the runner's
// `type PATH TEXT` command, which edits the field and ends the editing as a player would.
#include <string>

#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace Engine {

class InputField : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  const std::string& text() const { return text_; }
  // As if typed: cut to the character limit, shown, onValueChanged when it changed.
  void SetText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);

  bool isFocused() const { return focused_; }
  // Starts editing (a tap on the field does it).
  void ActivateInputField();
  // Ends editing: onEndEdit with the text. Deselecting or submitting the field ends it too.
  void DeactivateInputField();

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  // Characters (code points) the field holds at most; 0 for no limit.
  int characterLimit = 0;
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;

  template <class D>
  static void Describe(D& d) {
    Selectable::Describe(d);
    d.Field("text", &InputField::text_);
    d.Field("textComponent", &InputField::textComponent);
    d.Field("placeholder", &InputField::placeholder);
    d.Field("characterLimit", &InputField::characterLimit);
    d.Field("onValueChanged", &InputField::onValueChanged);
    d.Field("onEndEdit", &InputField::onEndEdit);
  }

 protected:
  void Start() override { Show(); }

 private:
  void Show();
  std::string Limit(const std::string& value) const;

  std::string text_;
  bool focused_ = false;
};

}  // namespace Engine
