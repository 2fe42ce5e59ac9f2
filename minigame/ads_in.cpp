/*
 * Runs the countdown panel: ShowCounter opens it and stores the callback, StartCounting tweens a
 * number from 3 to 0, and completion calls whatever callback is stored by then. Cancel kills the
 * tween first, so a cancelled count does not call back.
 */
#include "minigame/ads_in.h"

#include <string>

#include "platform/ui/text.h"

namespace Nolu::UI {

void AdsIn::OnEnable() {
  // Matches the text set below, so ShowValue skips the first 3.
  shown_ = 3;
  if (time) time->SetText("Ads in 3...");
}

void AdsIn::ShowCounter(std::function<void()> callback) {
  gameObject()->SetActive(true);
  onAdsLoaded = std::move(callback);
}

void AdsIn::Cancel() {
  counting_.Kill();
  onAdsLoaded = nullptr;
  gameObject()->SetActive(false);
}

void AdsIn::ShowValue(int value) {
  // The tween may report the same whole number many times; the label is rewritten only on a
  // change.
  if (value == shown_) return;
  shown_ = value;
  if (time) time->SetText("Ads in " + std::to_string(value) + "...");
}

void AdsIn::StartCounting() {
  counting_.Kill();
  shown_ = 3;
  // Shared by the getter and setter, which outlive this call.
  auto value = std::make_shared<int>(3);
  counting_ = Engine::Tween::To([value] { return *value; },
                                [this, value](int v) {
                                  *value = v;
                                  ShowValue(v);
                                },
                                0, 3.0f)
                  .SetEase(Engine::Ease::Linear)
                  .SetTarget(this)
                  .OnComplete([this] {
                    // A copy: what it calls may give the panel a new callback.
                    auto callback = onAdsLoaded;
                    if (callback) callback();
                  });
}

}  // namespace Nolu::UI

ENGINE_REGISTER_COMPONENT(Nolu::UI::AdsIn, "Nolu.UI.AdsIn")
