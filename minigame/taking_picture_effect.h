#pragma once
// The photo of a finished site: a second camera copies the main view into a picture that shrinks
// a little under a white flash.
#include <functional>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/render/render_texture.h"

namespace Engine {
class Camera;
class RawImage;
class Image;
}  // namespace Engine

class TakingPictureEffect : public Engine::Component {
 public:
  Engine::Ref<Engine::Camera> cam;
  Engine::Ref<Engine::RawImage> img;
  Engine::Ref<Engine::Image> flashImg;
  std::shared_ptr<Engine::RenderTexture> captureRT;
  std::shared_ptr<Engine::RenderTexture> rt;
  std::function<void()> callback;

  template <class D>
  static void Describe(D& d) {
    d.Field("cam", &TakingPictureEffect::cam);
    d.Field("img", &TakingPictureEffect::img);
    d.Field("flashImg", &TakingPictureEffect::flashImg);
    d.Field("captureRT", &TakingPictureEffect::captureRT);
  }

  void Capture(bool isWin, std::function<void()> then);

 protected:
  void Awake() override;

 private:
  Engine::Routine Capturing(bool isWin);
};
