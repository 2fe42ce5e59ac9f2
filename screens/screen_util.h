#pragma once
// Small helpers the screens share: the singletons they reach, the advertising checks, and the
// fades and switches their animations are made of.
#include <functional>
#include <string>
#include <vector>

#include "frame/manager.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "services/bridge_controller.h"
#include "services/native_ads_manager.h"

namespace Scripts::UI::ScreenUtil {

inline Manager* Mgr() { return Manager::instance(); }
inline int CurrentLevel() { return Manager::instance()->CurrentLevel(); }
inline Zelvane::Bridge::BridgeController* Bridge() { return Zelvane::Bridge::BridgeController::instance.get(); }

// The single instance of T when one exists; never creates one (a room without a driver, or a
// screen whose hints were never spawned, has nothing to tell).
template <class T>
T* Existing() {
  if (T* t = T::registered()) return t;
  return Engine::FindObjectOfType<T>();
}

// A rewarded advertisement can be shown. Under the facade's test switch every rewarded request
// is granted at once, so an advertisement counts as ready then.
inline bool RewardReady() {
  auto* b = Bridge();
  return b && (b->testGame || b->IsRewardReady());
}

// The facade's interstitial; with no facade the next step runs at once, as when none is shown.
inline void ShowInterstitial(const std::string& placement, std::function<void()> onClosed) {
  if (auto* b = Bridge()) b->ShowInterstitial(placement, std::move(onClosed), false);
  else if (onClosed) onClosed();
}

inline void ShowRewarded(const std::string& placement, std::function<void()> onRewarded) {
  if (auto* b = Bridge()) b->ShowRewarded(placement, std::move(onRewarded), nullptr);
}

inline void ShowBannerCollapsible() {
  if (auto* b = Bridge()) b->ShowBannerCollapsible();
}

inline void HideBannerCollapsible() {
  if (auto* b = Bridge()) b->HideBannerCollapsible();
}

inline void DisplayNativeAds(bool enable, NativeAdsType type, std::vector<int> index = {}) {
  if (auto* m = Existing<NativeAdsManager>()) m->DisplayNativeAds(enable, type, std::move(index));
}

inline void SetActive(Engine::GameObject* g, bool active) {
  if (g) g->SetActive(active);
}
inline void SetActive(Engine::Component* c, bool active) {
  if (c) c->gameObject()->SetActive(active);
}
inline bool ActiveSelf(Engine::Component* c) { return c && c->gameObject()->activeSelf(); }

// Alpha of a graphic (image or label) over time, tied to the graphic's life; unscaled.
inline Engine::TweenHandle DOFade(Engine::Graphic* g, float alpha, float duration) {
  return Engine::Tween::To([g] { return g->color().a; }, [g](float a) { g->SetColor(g->color().WithAlpha(a)); }, alpha,
                           duration)
      .SetTarget(g)
      .SetUpdate(true);
}

inline void SetAlpha(Engine::Graphic* g, float alpha) {
  if (g) g->SetColor(g->color().WithAlpha(alpha));
}

inline void SetText(Engine::Text* t, const std::string& s) {
  if (t) t->SetText(s);
}

}  // namespace Scripts::UI::ScreenUtil
