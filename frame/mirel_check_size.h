#pragma once
// Two fitters for the screen's shape, acting once when created: the canvas scaler matches the
// width on screens narrower than 0.55, else the height; the orthographic camera shows more height
// on screens taller than 9:16.
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"

namespace Mirel {

class CheckSizeCanvas : public Engine::Component {
 public:
  Engine::Ref<Engine::Camera> cam;
  // The scaler on the same object when unset.
  Engine::Ref<Engine::CanvasScaler> canvasScaler;

  template <class D>
  static void Describe(D& d) {
    d.Field("cam", &CheckSizeCanvas::cam);
    d.Field("canvasScaler", &CheckSizeCanvas::canvasScaler);
  }

 protected:
  void Awake() override;
};

class CheckSizeCamera : public Engine::Component {
 public:
  Engine::Ref<Engine::Camera> cam;
  float defaultSize = 9.6f;

  // The orthographic size for a screen of this aspect (width / height).
  static float SizeFor(float aspect, float defaultSize);

  template <class D>
  static void Describe(D& d) {
    d.Field("cam", &CheckSizeCamera::cam);
    d.Field("defaultSize", &CheckSizeCamera::defaultSize);
  }

 protected:
  void Awake() override;
};

}  // namespace Mirel
