/*
 * Fits the canvas and the orthographic camera to the screen's shape in Awake, so a later change of
 * resolution is not followed.
 */
#include "frame/mirel_check_size.h"

#include "platform/device/screen.h"

namespace Mirel {

using namespace Engine;

void CheckSizeCanvas::Awake() {
  if (!canvasScaler) canvasScaler.Reset(GetComponent<CanvasScaler>());
  if (!canvasScaler || !cam) return;
  // 0 matches the width, 1 the height: 1080x2400 (0.45) gives 0, 1080x1920 (0.5625) gives 1.
  canvasScaler->matchWidthOrHeight = cam->aspect() < 0.55f ? 0.0f : 1.0f;
  canvasScaler->Handle();
}

float CheckSizeCamera::SizeFor(float aspect, float defaultSize) {
  if (aspect >= 0.5625f) return defaultSize;
  // Keeps the visible width constant: aspect 0.45 with size 9.6 gives 12, and 12 * 0.45 equals 9.6
  // * 0.5625.
  return 0.5625f / aspect * defaultSize;
}

void CheckSizeCamera::Awake() {
  if (!cam || Screen::height() <= 0) return;
  float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
  cam->orthographicSize = SizeFor(aspect, defaultSize);
}

}  // namespace Mirel

ENGINE_REGISTER_COMPONENT(Mirel::CheckSizeCanvas, "Mirel.CheckSizeCanvas")
ENGINE_REGISTER_COMPONENT(Mirel::CheckSizeCamera, "Mirel.CheckSizeCamera")
