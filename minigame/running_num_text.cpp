/*
 * Counts a label up from 0 to its number whenever the component is enabled. The number is read at
 * that moment, so SetValue must come first.
 */
#include "minigame/running_num_text.h"

#include <cmath>

#include "platform/ui/text.h"

namespace Nolu {

void RunningNumText::Awake() { text.Reset(GetComponent<Engine::Text>()); }

void RunningNumText::OnEnable() {
  if (text) text->SetText("");
  tweener.Kill();
  tweener = Engine::Tween::Virtual(0.0f, static_cast<float>(number), 1.0f,
                                   [this](float v) {
                                     // Rounding down means 6.9 still shows 6; 7 appears only at
                                     // the end.
                                     if (text) text->SetText(str + std::to_string(static_cast<int>(std::floor(v))));
                                   })
                .SetDelay(delay)
                .SetUpdate(true)
                .SetTarget(this);
}

}  // namespace Nolu

ENGINE_REGISTER_COMPONENT(Nolu::RunningNumText, "Nolu.RunningNumText")
