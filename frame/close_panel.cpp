/*
 * Runs a panel's close as a coroutine: optional delay, start event, element closes, wait,
 * deactivation, end event, callback. The element list drives both closing and reactivation.
 * Callers can suppress the two events, but not the callback.
 */
#include "frame/close_panel.h"

#include <algorithm>

namespace Nolu {

using namespace Engine;

void ClosePanel::Reset() {
  // Clearing first keeps a repeated call from listing elements twice.
  uIAppears.clear();
  for (UIAppear* ui : GetComponentsInChildren<UIAppear>(false)) uIAppears.emplace_back(ui);
}

void ClosePanel::Close(Callback finishCallback, bool ignoreMainEvt, float closeDelay) {
  if (gameObject()->activeInHierarchy()) {
    StartCoroutine(Closing(std::move(finishCallback), ignoreMainEvt, closeDelay));
  } else if (finishCallback) {
    finishCallback();
  }
}

Routine ClosePanel::Closing(Callback finishCallback, bool ignoreMainEvt, float closeDelay) {
  if (closeDelay > 0) co_await Seconds{closeDelay};
  if (!ignoreMainEvt) onStartCloseEvt.Invoke();
  float wait = 0;
  for (auto& ui : uIAppears) {
    if (!ui) continue;
    ui->Close(nullptr, false, 0);
    // Elements close side by side, so durations of 0.2 and 0.5 wait 0.5, not 0.7.
    wait = std::max(wait, ui->closeDuration);
  }
  if (wait > 0) co_await Seconds{wait};
  gameObject()->SetActive(false);
  if (!ignoreMainEvt) onCloseEvt.Invoke();
  if (finishCallback) finishCallback();
}

void ClosePanel::ActiveAll() {
  gameObject()->SetActive(true);
  for (auto& ui : uIAppears)
    if (ui) ui->gameObject()->SetActive(true);
}

void ClosePanel::UpdateUIAppear(UIAppear* ui, bool add) {
  auto it = std::find_if(uIAppears.begin(), uIAppears.end(), [ui](const Ref<UIAppear>& r) { return r.get() == ui; });
  // Adding a listed element or removing an unlisted one changes nothing.
  if (add && it == uIAppears.end()) uIAppears.emplace_back(ui);
  if (!add && it != uIAppears.end()) uIAppears.erase(it);
}

}  // namespace Nolu

ENGINE_REGISTER_COMPONENT(Nolu::ClosePanel, "Nolu.ClosePanel")
