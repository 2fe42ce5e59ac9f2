/*
 * Turns a screen type into positions and show calls for three shared views. Each case moves its
 * views before showing them, because the same view serves several screens. Showing one type does
 * not hide views left by another; that takes a call with `enable` false or HideAll.
 */
#include "services/native_ads_manager.h"

#include <algorithm>

#include "platform/ui/canvas.h"

namespace Scripts {

void NativeAdsManager::Awake() {
  KeepAlive(false);
  Singleton<NativeAdsManager>::Awake();
}

void NativeAdsManager::Show(NativeAds* view) {
  // A showing view is skipped because DisplayNativeAds(true) begins by switching it off.
  if (view && !view->nativeAdsIsShowing) view->DisplayNativeAds(true);
}

void NativeAdsManager::Place(Engine::RectTransform* rect, Engine::Vector2 at) {
  if (rect) rect->SetAnchoredPosition(at);
}

void NativeAdsManager::LiftOverPopups(NativeAds* view, bool over) {
  if (!view) return;
  auto* canvas = view->gameObject()->GetComponent<Engine::Canvas>();
  if (!canvas) {
    // A view that was never lifted has no canvas of its own to reset, so one is added only for
    // lifting.
    if (!over) return;
    canvas = view->gameObject()->AddComponent<Engine::Canvas>();
  }
  canvas->overrideSorting = over;
  canvas->sortingOrder = over ? kOverPopupsOrder : 0;
}

void NativeAdsManager::DisplayNativeAds(bool enable, NativeAdsType type,
                                        const std::vector<int>& nativeIndex) {
  if (!enable) {
    // Type Main takes off the main view alone; every other type, Default included, hides all
    // three.
    if (type == NativeAdsType::Main) {
      if (mainNativeAds) mainNativeAds->DisplayNativeAds(false);
    } else {
      HideAll();
    }
    return;
  }
  switch (type) {
    case NativeAdsType::Main:
      LiftOverPopups(mainNativeAds.get(), true);
      // Main and Home share the main view but use different slots of `mainNativePosition`:
      // `native2` here, `native1` for Home.
      Place(mainNativeAdsRct.get(), mainNativePosition.native2);
      Show(mainNativeAds.get());
      break;
    case NativeAdsType::Home:
      LiftOverPopups(mainNativeAds.get(), false);
      Place(nativeIcon1Rct.get(), nativePositionHome.native1);
      Place(mainNativeAdsRct.get(), mainNativePosition.native1);
      Show(nativeIcon1.get());
      Show(mainNativeAds.get());
      break;
    case NativeAdsType::EndGame:
      Place(nativeIcon1Rct.get(), nativePositionEndGame.native1);
      Place(nativeIcon2Rct.get(), nativePositionEndGame.native2);
      Show(nativeIcon1.get());
      Show(nativeIcon2.get());
      break;
    case NativeAdsType::InGame: {
      // Only membership counts: {2} shows the second icon alone, and {1, 1} acts like {1}.
      auto has = [&](int i) { return std::find(nativeIndex.begin(), nativeIndex.end(), i) != nativeIndex.end(); };
      if (has(1)) {
        Place(nativeIcon1Rct.get(), nativePositionInGame.native1);
        Show(nativeIcon1.get());
      }
      if (has(2)) {
        Place(nativeIcon2Rct.get(), nativePositionInGame.native2);
        Show(nativeIcon2.get());
      }
      break;
    }
    case NativeAdsType::Default:
      break;
  }
}

void NativeAdsManager::HideAll() {
  // A view that waits for its first ad counts too: it must not come on later over a screen that no
  // longer wants it.
  for (NativeAds* v : {nativeIcon1.get(), nativeIcon2.get(), mainNativeAds.get()})
    if (v && (v->nativeAdsIsShowing || v->isShowNativeAds)) v->DisplayNativeAds(false);
}

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::NativeAdsManager, "_Scripts.NativeAdsManager")
