#pragma once
// The older screen frame's native advertisement panel: a picture and two texts that scale in and
// out.
#include <memory>
#include <string>

#include "frame/singleton.h"
#include "platform/render/texture.h"

namespace Engine {
class RawImage;
class Text;
}  // namespace Engine

namespace Mirel {

class NativeAds : public Singleton<NativeAds> {
 public:
  Engine::Ref<Engine::GameObject> nativeAds;
  Engine::Ref<Engine::RawImage> rawImage;
  Engine::Ref<Engine::Text> txtDescription;
  Engine::Ref<Engine::Text> txtButton;

  void DisplayNativeAds(bool enable);
  void Show();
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
  // Only the panel goes off; the singleton's own registration is left out, and a search finds it.
  void Awake() override;
};

}  // namespace Mirel
