/*
 * Fades nothing and loads nothing: the panel is opened and closed purely by tweening its scale,
 * while picture and texts come from whoever calls SetNativeAds.
 */
#include "services/mirel_native_ads.h"

#include "platform/tween/tween.h"

namespace Mirel {

using namespace Engine;

void NativeAds::Awake() {
  if (nativeAds) nativeAds->SetActive(false);
}

void NativeAds::DisplayNativeAds(bool enable) {
  if (enable) Show();
  else Hide();
}

void NativeAds::Show() {
  if (!nativeAds) return;
  Transform* t = nativeAds->transform();
  // A hide still shrinking would switch the panel off under the new show.
  Tween::Kill(t);
  nativeAds->SetActive(true);
  // Starting from 0 also replays the pop-in when the panel was already open.
  t->SetLocalScale({0, 0, 0});
  DOScale(t, 1.0f, 0.5f).SetEase(Ease::OutBack);
}

void NativeAds::Hide() {
  if (!nativeAds) return;
  Transform* t = nativeAds->transform();
  Tween::Kill(t);
  Ref<GameObject> panel = nativeAds;
  // The panel stays active for the whole shrink. The callback tests its own Ref, as the object may
  // be gone after 0.5 s.
  DOScale(t, 0.0f, 0.5f).SetEase(Ease::InBack).OnComplete([panel] {
    if (panel) panel->SetActive(false);
  });
}

void NativeAds::SetNativeAds(std::shared_ptr<Texture2D> texture, const std::string& description,
                             const std::string& textButton) {
  if (rawImage) rawImage->SetTexture(std::move(texture));
  if (txtDescription) txtDescription->SetText(description);
  if (txtButton) txtButton->SetText(textButton);
}

}  // namespace Mirel

ENGINE_REGISTER_COMPONENT(Mirel::NativeAds, "Mirel.NativeAds")
