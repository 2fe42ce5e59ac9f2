/*
 * Drives a panel whose active state brackets its scale animation: it is switched on before growing
 * and off only after shrinking. Show and Hide both kill the running tween first, so the latest
 * call decides how the panel ends up.
 */
#include "services/native_ads_mirel.h"

#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Mirel {

void NativeAds::Awake() {
  if (nativeAds) nativeAds->SetActive(false);
}

void NativeAds::DisplayNativeAds(bool enable) {
  if (enable) Show();
  else Hide();
}

void NativeAds::Show() {
  if (!nativeAds) return;
  Engine::Transform* t = nativeAds->transform();
  // A hide still running would switch the panel off after this show.
  Engine::Tween::Kill(t);
  nativeAds->SetActive(true);
  // Set after the kill, so that no older tween can overwrite the starting scale.
  t->SetLocalScale(Engine::Vector3(0));
  Engine::DOScale(t, 1.0f, 0.5f).SetEase(Engine::Ease::OutBack);
}

void NativeAds::Hide() {
  if (!nativeAds) return;
  Engine::Transform* t = nativeAds->transform();
  Engine::Tween::Kill(t);
  Engine::Ref<Engine::GameObject> panel = nativeAds;
  // Captures the panel rather than the component, so the callback does not depend on this
  // component still existing.
  Engine::DOScale(t, 0.0f, 0.5f).SetEase(Engine::Ease::InBack).OnComplete([panel] {
    if (panel) panel->SetActive(false);
  });
}

void NativeAds::SetNativeAds(std::shared_ptr<Engine::Texture2D> texture, const std::string& description,
                             const std::string& textButton) {
  if (rawImage) rawImage->SetTexture(std::move(texture));
  if (txtDescription) txtDescription->SetText(description);
  if (txtButton) txtButton->SetText(textButton);
}

}  // namespace Mirel

ENGINE_REGISTER_COMPONENT(Mirel::NativeAds, "Mirel.NativeAds")
