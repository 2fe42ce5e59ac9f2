/*
 * Points a second camera at a texture shown on img, plays a flash and a shrink for a win, then
 * hands control back through a callback. Awake builds the texture, Capture copies the main
 * camera's view and starts the routine, and Capturing schedules the last step a second later. A
 * loss skips the flash and the shrink but still reaches the callback.
 */
#include "minigame/taking_picture_effect.h"

#include "platform/device/screen.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_tweens.h"

void TakingPictureEffect::Awake() {
  // The photo is taken in landscape: the screen's height across, its width down.
  Engine::RenderTextureDescriptor d = captureRT ? captureRT->descriptor() : Engine::RenderTextureDescriptor{};
  rt = Engine::RenderTexture::Create(d);
  rt->SetWidth(Engine::Screen::height());
  rt->SetHeight(Engine::Screen::width());
  rt->Release();
  if (img) img->SetTexture(rt);
  if (cam) cam->targetTexture = rt;
}

void TakingPictureEffect::Capture(bool isWin, std::function<void()> then) {
  callback = std::move(then);
  if (cam) {
    if (auto* main = Engine::Camera::main(); main && main != cam.get()) {
      cam->transform()->SetPosition(main->transform()->position());
      cam->transform()->SetEulerAngles(main->transform()->eulerAngles());
      cam->backgroundColor = main->backgroundColor;
      cam->orthographicSize = main->orthographicSize;
    }
  }
  // The object has to be active before the routine starts, since a hidden one does not keep its
  // routines.
  gameObject()->SetActive(true);
  if (cam) cam->gameObject()->SetActive(true);
  StartCoroutine(Capturing(isWin));
}

Engine::Routine TakingPictureEffect::Capturing(bool isWin) {
  co_await Engine::NextFrame{};
  if (isWin) {
    if (flashImg) {
      flashImg->SetColor(Engine::Color(1, 1, 1, 1));
      Engine::DOFade(flashImg.get(), 0, 0.3f).SetEase(Engine::Ease::OutQuad);
    }
    if (img) {
      img->SetNativeSize();
      img->transform()->SetLocalScale(Engine::Vector3(1));
      Engine::DOScale(img->transform(), 0.9f, 1.0f);
    }
  }
  // Hiding the effect ends its routines, so the last step is a delayed call instead.
  Engine::Tween::DelayedCall(
      1.0f,
      [this] {
        // Called through a copy, so the callback may start another Capture without replacing the
        // function that is running.
        auto then = callback;
        if (then) then();
        if (cam) cam->gameObject()->SetActive(false);
        gameObject()->SetActive(false);
      },
      false)
      .SetTarget(this);
}

ENGINE_REGISTER_COMPONENT(TakingPictureEffect, "TakingPictureEffect")
