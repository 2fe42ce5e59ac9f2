/*
 * Sizes and scales a world-space canvas to fill an orthographic camera's view, keeping 1080 units
 * of width on narrow screens and 1920 of height on wide ones.
 */
#include "room/canvas_world_space_resize.h"

namespace Scripts {

using namespace Engine;

void CanvasWorldSpaceResize::Resize() {
  defaultCanvasHeight = 1920;
  defaultCanvasWidth = 1080;
  Camera* cam = worldCamera ? worldCamera.get() : Camera::main();
  RectTransform* rt = gameObject()->rectTransform();
  if (!cam || !rt) return;
  float aspect = cam->aspect();
  float size = cam->orthographicSize;
  float width, height, scale;
  if (aspect < DefaultRatio) {
    // At aspect 0.45 the height becomes 2400; with size 5 the scale is 10 / 2400.
    width = defaultCanvasWidth;
    height = defaultCanvasWidth / aspect;
    scale = 2 * size / height;
  } else {
    height = defaultCanvasHeight;
    width = aspect * defaultCanvasHeight;
    scale = 2 * size * aspect / width;
  }
  rt->SetSizeDelta({width, height});
  rt->SetLocalScale(Vector3(scale));
}

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::CanvasWorldSpaceResize, "_Scripts.CanvasWorldSpaceResize")
