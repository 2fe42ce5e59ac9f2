/*
 * Offers one to three rooms for the current level and animates them in and out, with a chat box
 * beside them. GetRandomRoom writes prices into the rooms, fills the button slots and hands over
 * to Show, which slides everything in while input is off. Hide reverses the slide and then runs
 * the caller's callback. Selection and the question whether a room is taken are passed on to the
 * ButtonSelectRoom components found under buttonGroup.
 */
#include "screens/ui_select_room.h"

#include <charconv>

#include "frame/audio_manager.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "room/room.h"
#include "screens/button_select_room.h"
#include "screens/screen_util.h"
#include "screens/spotlight_hints.h"
#include "screens/story_bottom_bar_controller.h"
#include "screens/ui_controller.h"
#include "screens/ui_rate_us.h"
#include "screens/ui_setting.h"

namespace Scripts::UI {

using namespace Engine;
using namespace ScreenUtil;

const int UISelectRoom::Movement = static_cast<int>(std::hash<std::string>{}("Movement"));

template <class D>
void UISelectRoom::Describe(D& d) {
  d.Field("pnlSelectRoom", &UISelectRoom::pnlSelectRoom);
  d.Field("bg", &UISelectRoom::bg);
  d.Field("buttonGroup", &UISelectRoom::buttonGroup);
  d.Field("sample", &UISelectRoom::sample);
  d.Field("shine", &UISelectRoom::shine);
  d.Field("btnTapToPlay", &UISelectRoom::btnTapToPlay);
  d.Field("spriteSample", &UISelectRoom::spriteSample);
  d.Field("title", &UISelectRoom::title);
  d.Field("btn1", &UISelectRoom::btn1);
  d.Field("btn2", &UISelectRoom::btn2);
  d.Field("btn3", &UISelectRoom::btn3);
  d.Field("chatBox", &UISelectRoom::chatBox);
  d.Field("chat", &UISelectRoom::chat);
  d.Field("dime", &UISelectRoom::dime);
  d.Field("btnChat", &UISelectRoom::btnChat);
  d.Field("btnSkipAll", &UISelectRoom::btnSkipAll);
  d.Field("character", &UISelectRoom::character);
  d.Method("HideChatBox", &UISelectRoom::HideChatBox);
  d.Method("HideAll", &UISelectRoom::HideAll);
}

namespace {
UIController* Hub() { return UIController::instance(); }

// The price text as a whole number; a text that is not one counts as 0, with an error.
int PriceOf(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The second test catches trailing characters: "12a" parses as 12 but stops before the end, so
  // it counts as 0. An empty text fails the first test.
  if (ec != std::errc() || end != text.data() + text.size()) {
    Debug::LogError("UISelectRoom: the price text \"" + text + "\" is not a whole number");
    return 0;
  }
  return value;
}

void SetLocalX(Transform* t, float x) {
  if (!t) return;
  Vector3 p = t->localPosition();
  p.x = x;
  t->SetLocalPosition(p);
}

Transform* T(const Ref<ButtonSelectRoom>& b) { return b ? b->transform() : nullptr; }
}  // namespace

// Remembers the dim's own alpha before ShowChatBox sets it to 0; read any later, it could be a
// value from the middle of a fade.
void UISelectRoom::Awake() {
  if (dime) dimeAlpha_ = dime->color().a;
}

std::vector<ButtonSelectRoom*> UISelectRoom::Offers() const {
  if (!buttonGroup) return {};
  return buttonGroup->gameObject()->GetComponentsInChildren<ButtonSelectRoom>(true);
}

// Switching on also puts the settings popup into its room-selection layout. Switching off leaves
// that layout in place, so the next screen has to set its own.
void UISelectRoom::DisplayPanelSelectRoom(bool enable) {
  SetActive(bg.get(), enable);
  SetActive(pnlSelectRoom.get(), enable);
  if (enable) {
    if (auto* setting = Hub()->UISetting()) setting->SettingSelectRoom();
    DisplayNativeAds(true, NativeAdsType::EndGame);
  } else {
    DisplayNativeAds(false, NativeAdsType::Default);
  }
}

bool UISelectRoom::CheckIsAds(const std::string& price) { return !price.empty() && price[0] == '0'; }

// Nothing is drawn at random here: the rooms are offered in the order given. With a count outside
// 1 to 3 the slots stay as they were, yet Show still runs.
void UISelectRoom::GetRandomRoom(const std::vector<Level*>& rooms) {
  size_t n = rooms.size();
  Manager* m = Mgr();
  const LevelPrice* row = m->levelPriceList ? m->levelPriceList->RowForLevel(m->CurrentLevel()) : nullptr;
  if (n >= 1 && n <= 3) {
    if (!row) Debug::LogError("UISelectRoom: no price table row for the level");
    // One room goes to the middle slot.
    std::vector<ButtonSelectRoom*> slots;
    if (n == 1) slots = {btn2.get()};
    else if (n == 2) slots = {btn1.get(), btn2.get()};
    else slots = {btn1.get(), btn2.get(), btn3.get()};
    // Prices go by the room's position in the list, not by slot: a single room sits in btn2 but
    // takes the text of room1.
    const std::string* texts[3] = {nullptr, nullptr, nullptr};
    if (row) {
      texts[0] = &row->room1;
      texts[1] = &row->room2;
      texts[2] = &row->room3;
    }
    for (size_t i = 0; i < n; ++i) {
      Room* r = rooms[i] && rooms[i]->room ? rooms[i]->room.get() : nullptr;
      // Without a price row the text "0" makes the room an advertisement room with price 0.
      std::string text = texts[i] ? *texts[i] : std::string("0");
      bool ads = CheckIsAds(text);
      if (r) {
        // The whole text is parsed even for an advertisement room: "050" gives price 50 with isAds
        // set, "250" gives 250 without it.
        r->price = PriceOf(text);
        r->isAds = ads;
      }
      if (ButtonSelectRoom* slot = slots[i]) {
        if (ads) slot->ResetButtonAds();
        else slot->ResetButton();
      }
    }
    for (size_t i = 0; i < n; ++i)
      if (slots[i]) slots[i]->SetRoom(rooms[i]);
  }
  Show(rooms);
}

void UISelectRoom::Show(const std::vector<Level*>& rooms) {
  AudioManager::instance()->PlayMenuMusic();
  SetActive(buttonGroup.get(), true);
  // Input stays off during the slide and comes back in the completion callback below, so a
  // sequence dropped without completing would leave it off.
  Mgr()->EnableEvenSystem(false);

  SetLocalX(title.get(), 1080);
  for (auto* b : {T(btn1), T(btn2), T(btn3)}) SetLocalX(b, -1080);

  size_t n = rooms.size();
  Ref<UISelectRoom> self(this);
  SequenceHandle seq = Tween::Sequence();
  if (title) seq.Insert(0, DOLocalMoveX(title.get(), 0, 0.4f).SetEase(Ease::OutBack));
  // The delay grows even when a button is absent, so the others keep their times. The title moves
  // from 0 to 0.4 s and the buttons start at 0.2, 0.4 and 0.6 s; with btn3 present the sequence
  // ends at 1.0 s, whether or not that slot is shown.
  float delay = 0.2f;
  for (auto* b : {T(btn1), T(btn2), T(btn3)}) {
    if (b) seq.Insert(delay, DOLocalMoveX(b, 0, 0.4f).SetEase(Ease::OutBack));
    delay += 0.2f;
  }
  seq.SetUpdate(true)
      .OnStart([self, n] {
        if (!self) return;
        SetActive(self->title.get(), true);
        auto on = [](const Ref<ButtonSelectRoom>& b, bool v) { SetActive(b.get(), v); };
        if (n == 1) {
          on(self->btn1, false);
          on(self->btn2, true);
          on(self->btn3, false);
        } else if (n == 2) {
          on(self->btn1, true);
          on(self->btn2, true);
          on(self->btn3, false);
        } else if (n == 3) {
          on(self->btn1, true);
          on(self->btn2, true);
          on(self->btn3, true);
        }
      })
      .OnComplete([] {
        int level = CurrentLevel();
        if (level == 1 && !FindObjectOfType<SelectButtonHint>()) Hub()->ShowSelectButtonHint();
        Tween::DelayedCall(0.5f, [] { Mgr()->EnableEvenSystem(true); });
        // Matches 5, 9, 13 and so on; the bound keeps out level 1, as 1 % 4 is also 1.
        // DisplayRateUs may still decline.
        if (level == 5 || (level > 5 && level % 4 == 1)) {
          if (auto* rate = Hub()->UIRateUs()) rate->DisplayRateUs(true);
        }
      });
}

void UISelectRoom::Hide(std::function<void()> hiding) {
  // Snaps everything to its resting place first, so that the slide out starts from there even if
  // the slide in was cut short.
  SetLocalX(title.get(), 0);
  for (auto* b : {T(btn1), T(btn2), T(btn3)}) SetLocalX(b, 0);
  Ref<UISelectRoom> self(this);
  SequenceHandle seq = Tween::Sequence();
  if (title) seq.Insert(0, DOLocalMoveX(title.get(), 1080, 0.4f).SetEase(Ease::InBack));
  float delay = 0.2f;
  for (auto* b : {T(btn1), T(btn2), T(btn3)}) {
    if (b) seq.Insert(delay, DOLocalMoveX(b, -1080, 0.4f).SetEase(Ease::InBack));
    delay += 0.2f;
  }
  seq.SetUpdate(true).OnComplete([self, hiding] {
    if (self) {
      SetActive(self->title.get(), false);
      SetActive(self->btn1.get(), false);
      SetActive(self->btn2.get(), false);
      SetActive(self->btn3.get(), false);
    }
    // The callback comes 0.3 s after the slide has ended, and it runs even if this component is
    // gone by then.
    Tween::DelayedCall(0.3f, [hiding] {
      if (hiding) hiding();
    });
  });
}

// A null btn leaves all the offers in the Selecting state, with none selected.
void UISelectRoom::SelectedButton(ButtonSelectRoom* btn) {
  for (ButtonSelectRoom* offer : Offers())
    if (offer != btn) offer->SelectButton(ButtonType::Selecting);
  if (btn) btn->SelectButton(ButtonType::Selected);
}

void UISelectRoom::UnSelectedButton() {
  for (ButtonSelectRoom* offer : Offers()) offer->UnSelectButton();
}

bool UISelectRoom::RoomTaken() const {
  for (ButtonSelectRoom* offer : Offers())
    if (offer->taken()) return true;
  return false;
}

void UISelectRoom::ShowChatBox(bool dimeShow) {
  SetAlpha(chat.get(), 0);
  SetActive(btnSkipAll.get(), false);
  // Set before the box is switched on, so the value is in place when it becomes active.
  if (chatBox) chatBox->delayOnEnable = 1;
  SetActive(chat.get(), true);
  SetActive(chatBox.get(), true);
  if (dime) {
    if (dimeShow) {
      SetAlpha(dime.get(), 0);
      dime->gameObject()->SetActive(true);
      DOFade(dime.get(), dimeAlpha_, 0.3f).SetEase(Ease::Linear);
    } else {
      dime->gameObject()->SetActive(false);
    }
  }
  // The skip button appears only once the chat image has faded in fully, 0.5 s later.
  if (chat) {
    Ref<GameObject> skip = btnSkipAll;
    DOFade(chat.get(), 1, 0.5f).SetEase(Ease::Linear).OnComplete([skip] { SetActive(skip.get(), true); });
  }
}

void UISelectRoom::HideChatBox() {
  SetActive(chatBox.get(), false);
  SetActive(chat.get(), false);
  if (chat) DOFade(chat.get(), 0, 0.5f);
  // The dim belongs to the chat box; it goes with it.
  SetActive(dime.get(), false);
}

// Does not wait for the slide that Hide starts: the panel and background go off within this call,
// while the title and buttons are switched off when the sequence completes.
void UISelectRoom::HideAll() {
  HideChatBox();
  Hide(nullptr);
  SetActive(sample.get(), false);
  SetActive(btnTapToPlay.get(), false);
  DisplayPanelSelectRoom(false);
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::UISelectRoom, "_Scripts.UI.UISelectRoom")
