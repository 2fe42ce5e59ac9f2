#pragma once
// The older screens' native advertisement panel: it pops in when a screen wants it and shrinks
// away when it does not. Reached through the singleton search; it never registers itself.
#include <memory>
#include <string>

#include "frame/singleton.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Mirel {

class NativeAds : public Singleton<NativeAds> {
 public:
  Engine::Ref<Engine::GameObject> nativeAds;
  Engine::Ref<Engine::RawImage> rawImage;
  Engine::Ref<Engine::Text> txtDescription;
  Engine::Ref<Engine::Text> txtButton;

  void DisplayNativeAds(bool enable);
  // Panel on, scale 0 to 1 in 0.5 s (OutBack, game time). Nothing without a panel.
  void Show();
  // Scale to 0 in 0.5 s (InBack, game time), then panel off. Nothing without a panel.
  void Hide();
  void SetNativeAds(std::shared_ptr<Engine::Texture2D> texture, const std::string& description,
                    const std::string& textButton);

  template <class D>
  static void Describe(D& d) {
    d.Field("nativeAds", &NativeAds::nativeAds);
    d.Field("rawImage", &NativeAds::rawImage);
    d.Field("txtDescription", &NativeAds::txtDescription);
    d.Field("txtButton", &NativeAds::txtButton);
    d.Method("DisplayNativeAds", &NativeAds::DisplayNativeAds);
    d.Method("Show", &NativeAds::Show);
    d.Method("Hide", &NativeAds::Hide);
  }

 protected:
  // Only switches the panel off: no registration, no keeping across scene loads.
  void Awake() override;
};

}  // namespace Mirel
