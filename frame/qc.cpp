/*
 * Lets a tester hide parts of the HUD, jump to a room and recolour the room background while the
 * game runs. Update turns a one-second press on empty space into a call of DisplayUI; the other
 * actions are methods that content or the colour picker's events call. The panel outlives scenes,
 * so empty references into the scene are looked up through the hub before each show or hide.
 * Colour changes only paint the background, submit keeps the colour, and cancel paints the kept
 * one again.
 */
#include "frame/qc.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "frame/main_background.h"
#include "frame/manager.h"
#include "frame/ui_detection.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "platform/ui/input_field.h"
#include "screens/ui_controller.h"
#include "screens/ui_daily_challenge.h"
#include "screens/ui_in_game.h"
#include "screens/ui_setting.h"

using namespace Engine;

Ref<QC> QC::instance;

namespace {
Scripts::UI::UIController* Hub() { return Scripts::UI::UIController::registered(); }

void Show(GameObject* g, bool enable) {
  if (g) g->SetActive(enable);
}

// The screen wherever it sits under the hub, shown or not.
template <class T>
T* Screen() {
  auto found = FindObjectsOfType<T>(true);
  return found.empty() ? nullptr : found.front();
}
}  // namespace

void QC::Awake() {
  if (!instance) {
    instance.Reset(this);
    DontDestroyOnLoad(gameObject());
  } else if (instance.get() != this) {
    // A second panel (a scene loaded again) leaves its object but drops its behaviour.
    Destroy(this);
  }
  mainCamera.Reset(Camera::main());
}

void QC::Start() {
  FillMissingReferences();
  // The picker's colour events are wired here: a bound method in content carries no colour.
  if (colorPicker && wiredPicker_.get() != colorPicker.get()) {
    // The listeners hold a Ref and test it, so a picker that outlives the panel calls nothing on
    // it. The returned ids are kept because OnDestroy needs them to unsubscribe.
    Ref<QC> self(this);
    onChanged_ = colorPicker->OnChanged.AddListener([self](Color c) {
      if (self) self->ColorPicker_OnChanged(c);
    });
    onSubmit_ = colorPicker->OnSubmit.AddListener([self](Color c) {
      if (self) self->ColorPicker_OnSubmit(c);
    });
    onCancel_ = colorPicker->OnCancel.AddListener([self] {
      if (self) self->ColorPicker_OnCancel();
    });
    wiredPicker_ = colorPicker;
  }
}

void QC::OnDestroy() {
  // Unsubscribes from the picker that issued the ids, not from colorPicker, which may have been
  // changed since.
  if (wiredPicker_) {
    wiredPicker_->OnChanged.RemoveListener(onChanged_);
    wiredPicker_->OnSubmit.RemoveListener(onSubmit_);
    wiredPicker_->OnCancel.RemoveListener(onCancel_);
  }
  // Only the panel that owns the slot empties it: a duplicate dropped by Awake must leave the
  // first one registered.
  if (instance.get() == this) instance.Reset();
}

// The panel is a template of its own, outside the game canvas: whatever the content left unset
// is taken from the hub of the scene now loaded.
void QC::FillMissingReferences() {
  auto* hub = Hub();
  if (!hub) return;
  if (!btnSetting) btnSetting = hub->settingButton;
  if (!currencyGroup) currencyGroup = hub->currencyGroup;
  if (!btnClean) btnClean = hub->cleanButton;
  if (!guide) guide = hub->guide;
  // The HUD or its sample may not be there yet; the reference then stays empty and the next call
  // tries again.
  if (!sample) {
    if (auto* hud = Screen<Scripts::UI::UIInGame>(); hud && hud->sample) sample.Reset(hud->sample->gameObject());
  }
}

bool QC::OverEmptySpace() const {
  Camera* camera = mainCamera.get();
  if (!camera) camera = Camera::main();  // the camera of creation went with its scene
  if (!camera) return true;
  Vector3 p = Input::mousePosition();
  RaycastHit hit;
  return !Physics::RaycastFromScreen(*camera, {p.x, p.y}, hit);
}

void QC::Update() {
  auto* manager = Scripts::Manager::registered();
  if (!manager || !manager->readyToPlay) return;
  if (Input::touchCount() != 1 || Scripts::Utils::UIDetection::IsPointerOverUIObject()) return;
  Touch touch = Input::GetTouch(0);
  // Only a press that starts on empty space restarts the timing. The ray is cast again below, so a
  // finger that has slid onto a collider by then toggles nothing.
  if (touch.phase == TouchPhase::Began && OverEmptySpace()) lastClickTime = Time::time();
  if (touch.phase == TouchPhase::Ended) return;
  // One second after the press began, give or take a hundredth.
  if (OverEmptySpace() && std::fabs(Time::time() - lastClickTime - 1.0f) < 0.01f) DisplayUI(!uiDisplayed);
}

void QC::DisplayUI(bool enable) {
  FillMissingReferences();
  Show(btnSetting.get(), enable);
  Show(currencyGroup.get(), enable);
  Show(btnClean.get(), enable);
  uiDisplayed = enable;
}

void QC::DisplayUI2(bool enable) {
  FillMissingReferences();
  Show(guide.get(), enable);
  Show(sample.get(), enable);
  uiDisplayed2 = enable;
}

// Trims blanks, skips one plus and requires from_chars to consume the rest: " +12 " gives 12.
// Blank text, a lone sign and a number too large for int fail. Use value only after true: "12a"
// fails but has already stored 12.
bool QC::ParseWholeNumber(const std::string& text, int& value) {
  size_t b = text.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return false;
  size_t e = text.find_last_not_of(" \t\r\n") + 1;
  if (text[b] == '+') ++b;  // from_chars takes a minus but not a plus
  // Rejects a second sign after the skipped plus, as in "++5" or "+-5"; from_chars would read the
  // latter as -5.
  if (b >= e || text[b] == '+' || (b > 0 && text[b - 1] == '+' && text[b] == '-')) return false;
  auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, value);
  return ec == std::errc() && end == text.data() + e;
}

void QC::OnButtonClick() { JumpToRoom(level ? level->text() : std::string()); }

bool QC::JumpToRoom(const std::string& text) {
  int index = 0;
  if (!ParseWholeNumber(text, index)) return false;
  auto* manager = Scripts::Manager::registered();
  if (!manager || manager->maxLevel <= 0) return false;
  // With a maxLevel of 30, 99 becomes 29 and -4 becomes 0. The check for a positive maxLevel must
  // come first, as clamp needs a lower bound no greater than the upper one.
  index = std::clamp(index, 0, manager->maxLevel - 1);
  Scripts::Level* room = manager->GetLevel(index);
  if (!room) return false;
  manager->LoadLevel(room);
  // The room is already loaded here; without a hub only the UI steps are left out and the jump
  // still counts as done.
  if (auto* hub = Hub()) {
    hub->OnTapToPlayButtonClick();
    if (auto* hud = Screen<Scripts::UI::UIInGame>()) hud->ResetInGame();
    if (auto* setting = Screen<Scripts::UI::UISetting>()) setting->DisplayPanelSetting(false, nullptr);
  }
  return true;
}

// Flips the flag rather than clearing it, so a second call restores the first state.
void QC::ResetDaily() {
  if (auto* daily = Screen<Scripts::UI::UIDailyChallenge>()) daily->SetIsDone(!daily->IsDone());
}

void QC::OnColorPickerClick() {
  if (auto* setting = Screen<Scripts::UI::UISetting>()) setting->DisplayPanelSetting(false, nullptr);
  Ref<QC> self(this);
  // Opens the picker 0.6 s after the setting panel is told to close, starting from the last
  // submitted colour. The panel or the picker may be gone by then, hence both checks.
  Tween::DelayedCall(0.6f, [self] {
    if (self && self->colorPicker) self->colorPicker->Open(self->color);
  });
}

void QC::ColorPicker_OnChanged(const Color& c) {
  if (auto* bg = Scripts::MainBackground::registered(); bg && bg->mainCamera) bg->mainCamera->backgroundColor = c;
}

void QC::ColorPicker_OnSubmit(const Color& c) { color = c; }

void QC::ColorPicker_OnCancel() { ColorPicker_OnChanged(color); }

ENGINE_REGISTER_COMPONENT(QC, "QC")
