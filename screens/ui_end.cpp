/*
 * Closes a finished room's accounts and pays its reward once. DisplayPanelEnd raises the level,
 * works out the result and starts a capture of the screen; Show then brings in the result card,
 * and RewardIncrease or a skipping tap leads to the multiplier gauge and the two claim buttons.
 * Both claims meet in ClaimReward, which credits the gold, hides the card and opens the gift bar.
 * Nearly every step is a delayed tween callback, so each holds the value of cardRun_ or giftRun_
 * it started with and does nothing once that counter has moved on. claimed_ guards the payment,
 * and arrowStopped_ the gauge.
 */
#include "screens/ui_end.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "frame/audio_manager.h"
#include "frame/manager.h"
#include "frame/my_button.h"
#include "frame/ui_detection.h"
#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/particle_system.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "room/button_group.h"
#include "room/room.h"
#include "screens/claim_coin.h"
#include "screens/currency_sum.h"
#include "screens/screen_util.h"
#include "screens/story_bottom_bar_controller.h"
#include "screens/text_notice.h"
#include "room/camera_controller.h"

namespace Scripts::UI {

using namespace Engine;
using namespace ScreenUtil;

// The template's body is here and not in the header, so code that instantiates Describe implicitly
// has to sit in this source, as the registration at the bottom does.
template <class D>
void UIEnd::Describe(D& d) {
  d.Field("pnlEnd", &UIEnd::pnlEnd);
  d.Field("popup", &UIEnd::popup);
  d.Field("border", &UIEnd::border);
  d.Field("pnlPercent", &UIEnd::pnlPercent);
  d.Field("blackPnl", &UIEnd::blackPnl);
  d.Field("whiteLine", &UIEnd::whiteLine);
  d.Field("tInvestment", &UIEnd::tInvestment);
  d.Field("tProfit", &UIEnd::tProfit);
  d.Field("tTotal", &UIEnd::tTotal);
  d.Field("investmentCount", &UIEnd::investmentCount);
  d.Field("profitCount", &UIEnd::profitCount);
  d.Field("total", &UIEnd::total);
  d.Field("percent", &UIEnd::percent);
  d.Field("rewardIcon", &UIEnd::rewardIcon);
  d.Field("investmentIcon", &UIEnd::investmentIcon);
  d.Field("profitIcon", &UIEnd::profitIcon);
  d.Field("goldTarget", &UIEnd::goldTarget);
  d.Field("dime", &UIEnd::dime);
  d.Field("screenShot", &UIEnd::screenShot);
  d.Field("vfxWin", &UIEnd::vfxWin);
  d.Field("btnEnough", &UIEnd::btnEnough);
  d.Field("btnMore", &UIEnd::btnMore);
  d.Field("btnNextFirstLevel", &UIEnd::btnNextFirstLevel);
  d.Field("txtEnough", &UIEnd::txtEnough);
  d.Field("txtMore", &UIEnd::txtMore);
  d.Field("rewardGage", &UIEnd::rewardGage);
  d.Field("arrow", &UIEnd::arrow);
  d.Field("posRight", &UIEnd::posRight);
  d.Field("posLeft", &UIEnd::posLeft);
  d.Field("txtsBonus", &UIEnd::txtsBonus);
  d.Field("rtsfBonus", &UIEnd::rtsfBonus);
  d.Field("bonusTextColor", &UIEnd::bonusTextColor);
  d.Field("popupTicket", &UIEnd::popupTicket);
  d.Field("reward", &UIEnd::reward);
  d.Field("giftSlider", &UIEnd::giftSlider);
  d.Field("txtPercent", &UIEnd::txtPercent);
  d.Field("shine", &UIEnd::shine);
  d.Field("btnNext", &UIEnd::btnNext);
  d.Field("btnHome", &UIEnd::btnHome);
  d.Field("popupPickerWheel", &UIEnd::popupPickerWheel);
  d.Method("OnButtonEnoughClick", &UIEnd::OnButtonEnoughClick);
  d.Method("OnButtonMoreClick", &UIEnd::OnButtonMoreClick);
  d.Method("OnButtonNextClick", &UIEnd::OnButtonNextClick);
  d.Method("OnButtonHomeClick", &UIEnd::OnButtonHomeClick);
  d.Method("OnButtonNextFirstLevelClick", &UIEnd::OnButtonNextFirstLevelClick);
  d.Method("DisplayPickerWheel", &UIEnd::DisplayPickerWheel);
  d.Method("ResetResult", &UIEnd::ResetResult);
}

// ---- the numbers ------------------------------------------------------------------------------

int RoundHalfEven(float value) {
  // A float of the largest amounts rounds up past the largest int.
  const double r = std::nearbyint(static_cast<double>(value));
  // Written as a negated "less than" so that NaN, for which every comparison is false, also ends
  // here and never reaches the cast, which would be undefined for it.
  if (!(r < static_cast<double>(INT_MAX))) return INT_MAX;
  if (r < static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}

namespace {
// The investment plus the multiple of the profit (or of the loss), stopping at the largest int.
int GaugeAmount(int investment, int multiplier, int profit) {
  // Both factors are widened before the absolute value and the product: the absolute value of the
  // smallest int does not fit an int, and neither does five times a large profit. The clamp to
  // INT_MAX then makes the cast back exact.
  long long part = static_cast<long long>(multiplier) * std::llabs(static_cast<long long>(profit));
  return AddCurrency(investment, static_cast<int>(std::min<long long>(part, INT_MAX)));
}
}  // namespace

// Worked example: price 1000, no ad, 200 gold from choices, 300 spent. The investment is 1300, the
// total 1000 + 200 + 30 + 50 = 1280, so the profit is -20. The first segment of a loss has
// multiplier 1, and claimMore starts at 1300 + 20 = 1320.
EndResult ComputeEndResult(int price, bool isAds, int roomGoldReward, int roomInvestment) {
  // The products stay in single precision: 1250 x 0.03 is 37.5 there, and rounds to 38.
  const float small = static_cast<float>(price) * 0.03f;
  // The two bonuses are rounded separately before they are added, so each tie goes to its own even
  // neighbour: for price 1250 this one is 62.5 and gives 62, next to the 38 of the other.
  const float large = static_cast<float>(price) * 0.05f;
  EndResult r;
  // A room taken through an ad cost no gold, so only what was spent on options counts as its
  // investment. Its price still goes into the total below.
  r.investment = AddCurrency(roomInvestment, isAds ? 0 : price);
  r.goldReward = AddCurrency(AddCurrency(price, roomGoldReward), RoundHalfEven(small) + RoundHalfEven(large));
  r.profit = AddCurrency(r.goldReward, -r.investment);
  r.claimMore = GaugeAmount(r.investment, GaugeMultiplier(0, r.profit), r.profit);
  return r;
}

// A value exactly on a bound belongs to the lower segment, because the loop runs upwards and takes
// the first match. With bounds -250, -150, -50, 50, 150, 250, x = 0 and x = 50 both give 3, and x
// = 51 gives 4. The array must hold six values.
int GaugeSegment(float x, const float b[6]) {
  if (x <= b[0]) return 0;
  for (int k = 1; k <= 5; ++k)
    if (b[k - 1] <= x && x <= b[k]) return k;
  // Past the last bound, or bounds out of order.
  return 6;
}

// The table is symmetric with its peak in the middle: segment 3 pays 5 times a profit or 4 times a
// loss. A profit of exactly 0 takes the loss branch, which makes no difference since the multiple
// of 0 is 0. Segments out of range are clamped to the table's ends.
int GaugeMultiplier(int segment, int profit) {
  static constexpr int kGain[7] = {2, 3, 4, 5, 4, 3, 2};
  if (segment < 0) segment = 0;
  if (segment > 6) segment = 6;
  return profit > 0 ? kGain[segment] : kGain[segment] - 1;
}

// ---- creation ---------------------------------------------------------------------------------

namespace {
AudioManager* Audio() { return AudioManager::instance(); }

// These overloads pass null through, so lists can mix plain transforms with buttons, images and
// texts and test each entry once.
Transform* T(const Ref<Utils::MyButton>& b) { return b ? b->transform() : nullptr; }
Transform* T(const Ref<Image>& i) { return i ? i->transform() : nullptr; }
Transform* T(const Ref<Text>& t) { return t ? t->transform() : nullptr; }

// The ids of the arrow's tweens; a claim stops them.
constexpr const char* kArrow = "arrow";
}  // namespace

// Elements that Awake did not record, or that were null then, fall back to scale 1.
Vector3 UIEnd::ownScale(const Ref<Transform>& t) const {
  for (auto& [tr, s] : ownScales_)
    if (tr == t.get()) return s;
  return Vector3(1);
}

// The scales have to be read before Hide starts the first tween, because from then on localScale
// may be a value halfway through an animation.
void UIEnd::Awake() {
  // Everything that pops in does so to the scale it was authored with.
  for (Transform* t : {popup.get(), blackPnl.get(), whiteLine.get(), tInvestment.get(), tProfit.get(), tTotal.get(),
                       rewardGage.get(), T(btnEnough), T(btnMore), T(btnNextFirstLevel)})
    if (t) ownScales_.emplace_back(t, t->localScale());
  if (shine) shineAlpha_ = shine->color().a;
  Hide();
  HideTicketReward();
}

// ---- opening ----------------------------------------------------------------------------------

void UIEnd::DisplayPanelEnd(bool enable) {
  // Closing touches neither the books nor claimed_, so hiding the card can be repeated freely.
  if (!enable) {
    Hide();
    return;
  }
  Manager* m = Mgr();
  // A room's books close once: a second opening would raise the level and pay again.
  if (roomFinished_ && finishedRoom_ == m->currentRoom) {
    Debug::LogWarning("UIEnd: the room is already finished");
    return;
  }
  // Logged before the level is raised, so the report carries the number of the room just played.
  if (auto* bridge = Bridge()) bridge->LogLevelCompleteWithParameter(m->CurrentLevel());
  // Everything after this line reads the raised level: finishing the tutorial room at level 0
  // gives level 1 here, and Show, which reads the level again, treats 1 as the card without a
  // payout.
  m->SetCurrentLevel(m->CurrentLevel() + 1);
  if (m->currentRoom) m->currentRoom->done = true;
  roomFinished_ = true;
  finishedRoom_ = m->currentRoom;
  claimed_ = false;
  leaving_ = false;

  Audio()->StopInGameMusic();

  // With no current room the price is 0 and the room counts as not taken through an ad; the result
  // then rests on the manager's gold and investment alone.
  Room* room = m->currentRoom && m->currentRoom->room ? m->currentRoom->room.get() : nullptr;
  int price = room ? room->price : 0;
  bool ads = room && room->isAds;
  EndResult r = ComputeEndResult(price, ads, m->goldReward, m->investment);
  investment = r.investment;
  goldReward = r.goldReward;
  profit = r.profit;
  claimMore = r.claimMore;

  SetText(percent.get(), "");
  SetText(investmentCount.get(), "");
  SetText(profitCount.get(), "");
  SetText(total.get(), "");
  SetText(txtMore.get(), std::to_string(claimMore));

  int level = m->CurrentLevel();
  // The story lines cover the first three levels only, and at level 2 they depend on the result:
  // index 2 for a profit, 3 for a loss or an even result. At other levels the index stays 0 and no
  // story is loaded.
  if (auto* story = StoryBottomBarController::instance()) {
    int index = level == 1 ? 1 : level == 2 ? (profit > 0 ? 2 : 3) : level == 3 ? 4 : 0;
    if (index > 0) story->LoadMainStory(index, StoryState::MainStory, nullptr);
  }

  // Until the claim is credited the next start turns this into gold, so a quit keeps the plain
  // total. After the tutorial room nothing is paid, so there is nothing to keep.
  if (level > 1) m->SetGoldBeforeBuyNewRoom(AddCurrency(m->Gold(), goldReward));
  m->SaveData(m->levels);

  // The card waits for the camera to be back at its default view, so the capture shows the whole
  // room. The player may go home during the zoom; LeaveFinishedRoom sets claimed_, and this
  // callback then starts nothing.
  Ref<UIEnd> self(this);
  auto capture = [self] {
    if (self && !self->claimed_) self->StartCoroutine(self->ScreenShot());
  };
  if (auto* cams = CameraController::registered()) cams->ZoomCameraToDefault(capture);
  else capture();
  if (auto* group = Existing<ButtonGroup>()) group->ResetButton();
}

// Setting claimed_ without paying closes both claim buttons and the pending camera callback at
// once. Stopping the coroutines ends a ScreenShot that would still call Show, and Hide moves
// cardRun_ on for the tweens. After a real claim only the flag is cleared, because ClaimReward's
// own delayed steps already close the card.
void UIEnd::LeaveFinishedRoom() {
  if (!roomFinished_) return;
  roomFinished_ = false;
  if (claimed_) return;
  claimed_ = true;
  StopAllCoroutines();
  Hide();
}

Routine UIEnd::ScreenShot() {
  // ReadPixels needs the finished frame, so the routine waits for its end before it reads.
  co_await EndOfFrame{};
  const int sw = Engine::Screen::width();
  const int sh = Engine::Screen::height();
  // The capture takes 80% of the screen's width, and its height follows the shape of the image
  // that will show it, or a square when that image is missing or has no size. On a 1080 x 1920
  // screen with aspect 1.5 this is 864 x 576, read from x = 540 - 432 = 108 and y = 960 - 288 - 80
  // = 592.
  const int w = static_cast<int>(static_cast<float>(sw) * 0.8f);
  float aspect = 1;
  if (screenShot) {
    Vector2 size = screenShot->rectTransform()->rect().size();
    if (size.x > 0 && size.y > 0) aspect = size.x / size.y;
  }
  const int h = static_cast<int>(static_cast<float>(w) / aspect);
  if (w > 0 && h > 0) {
    auto tex = std::make_shared<Texture2D>(w, h);
    Rect source(static_cast<float>(sw / 2 - w / 2), static_cast<float>(sh / 2 - h / 2 - 80), static_cast<float>(w),
                static_cast<float>(h));
    tex->ReadPixels(source, 0, 0);
    tex->Apply();
    // The previous capture is released when this one replaces it.
    capture_ = Sprite::Create(tex, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), Vector2(0.5f, 0.5f), 100);
    if (screenShot) screenShot->SetSprite(capture_);
  }
  // The card is shown even when the capture had no size and was skipped; otherwise the player
  // would be left without a way to claim.
  co_await NextFrame{};
  Show();
}

// Every row is inserted at time 0 and placed by its delay alone, so a missing element returns an
// empty handle and does not shift the rows after it, as appending would.
TweenHandle UIEnd::ScaleIn(SequenceHandle& seq, const Ref<Transform>& t, float delay, Vector3 from, float duration) {
  if (!t) return {};
  TweenHandle tween = DOScale(t.get(), ownScale(t), duration).From(from).SetDelay(delay);
  seq.Insert(0, tween);
  return tween;
}

// The value is copied when the card is built, so the figure does not depend on later changes to
// the fields. The run is tested after the 0.1 s wait, since a skip or a close may fall inside it.
TweenCallback UIEnd::RowCountUp(int run, Ref<Text> label, int value, Ref<Image> icon, bool last) {
  Ref<UIEnd> self(this);
  return [self, run, label, value, icon, last] {
    Tween::DelayedCall(0.1f, [self, run, label, value, icon, last] {
      if (!self || !self->CardRun(run)) return;
      self->NumberIncrease(0, value, label.get(), "", icon.get());
      // Set when the total begins to count, not when it ends: from here on Update no longer
      // accepts a skipping tap.
      if (last) self->isRewardShowComplete = true;
    });
  };
}

void UIEnd::Show() {
  int level = CurrentLevel();
  if (level < 1) return;
  DisplayNativeAds(false, NativeAdsType::Default);
  // Only a card with a result table can be skipped. After the tutorial room both flags keep their
  // values, so a tap does not bring up figures or claim buttons.
  if (level >= 2) {
    isRewardShowComplete = false;
    isRewardShowing = true;
  }
  const int run = ++cardRun_;
  SetActive(pnlEnd.get(), true);
  if (vfxWin) vfxWin->Play();
  Audio()->PlaySoundWin();
  SetActive(dime.get(), true);
  SetAlpha(dime.get(), 0);

  Ref<UIEnd> self(this);
  auto cardIn = [self, run, level] {
    if (!self || !self->CardRun(run)) return;
    UIEnd* s = self.get();
    DisplayNativeAds(true, NativeAdsType::EndGame);
    SetText(s->percent.get(), "");
    // Turned 90 degrees about X the card is edge-on and cannot be seen, which is the starting
    // point of the flip back to 0.
    if (s->border) s->border->SetLocalEulerAngles(Vector3(-90, 0, 0));
    if (s->popup) {
      s->popup->gameObject()->SetActive(true);
      s->popup->SetLocalScale(Vector3(1));
    }

    SequenceHandle seq = Tween::Sequence();
    // The card flips in; the completion title fades in, then its percent counts up.
    Ref<Text> title = s->pnlPercent;
    Ref<Text> pct = s->percent;
    auto percentIn = [self, run, title, pct] {
      if (!self || !self->CardRun(run)) return;
      auto countUp = [self, run, pct] {
        Tween::DelayedCall(0.2f, [self, run, pct] {
          if (!self || !self->CardRun(run)) return;
          // The cast cuts the fraction off, so 99.9 shows as 99%. QuickShow uses the same cast,
          // and a skipped card shows the same figure.
          auto whole = static_cast<int>(Mgr()->completePercent);
          self->NumberIncrease(0, whole, pct.get(), "%", nullptr);
        });
      };
      if (title) DOFade(title.get(), 1, 0.5f).SetDelay(0.2f).OnComplete(countUp);
      else countUp();
    };
    if (s->border)
      seq.Append(DOLocalRotate(s->border.get(), Vector3(0), 1.0f).SetEase(Ease::OutBounce).OnComplete(percentIn));
    else
      seq.AppendCallback(percentIn);

    if (level == 1) {
      // After the tutorial room: the percent and one next button, nothing counted or paid.
      seq.OnStart([self] {
        if (!self) return;
        SetActive(self->border.get(), true);
        SetActive(self->pnlPercent.get(), true);
      });
      // The button stays inactive until its own tween starts, 2 s after the flip, so it cannot be
      // pressed while the percent is still coming in.
      seq.OnComplete([self, run] {
        Tween::DelayedCall(2.0f, [self, run] {
          if (!self || !self->CardRun(run) || !self->btnNextFirstLevel) return;
          Ref<Utils::MyButton> next = self->btnNextFirstLevel;
          Ref<Transform> t(next->transform());
          DOScale(t.get(), self->ownScale(t), 0.5f)
              .From(Vector3(0))
              .SetEase(Ease::OutBack)
              .SetUpdate(true)
              .OnStart([next] { SetActive(next.get(), true); });
        });
      });
      seq.SetUpdate(true);
      return;
    }

    // The result table, row by row; each figure counts up once its row is in.
    s->ScaleIn(seq, s->blackPnl, 2.5f, Vector3(0, 1, 1), 0.5f);
    // The delays keep the counts apart. The investment row is in at 3.5 s and counts from 3.6 to
    // 4.6, the profit from 5.1 to 6.1, the total from 7.1 to 8.1. Each count ends by stopping the
    // sound, so rows moved closer together would cut off the sound of the next one.
    s->ScaleIn(seq, s->tInvestment, 3.0f, Vector3(0), 0.5f)
        .OnComplete(s->RowCountUp(run, s->investmentCount, s->investment, s->investmentIcon, false));
    s->ScaleIn(seq, s->tProfit, 4.5f, Vector3(0), 0.5f)
        .OnComplete(s->RowCountUp(run, s->profitCount, s->profit, s->profitIcon, false));
    s->ScaleIn(seq, s->whiteLine, 6.0f, Vector3(0, 1, 1), 0.3f);
    s->ScaleIn(seq, s->tTotal, 6.5f, Vector3(0), 0.5f)
        .OnComplete(s->RowCountUp(run, s->total, s->goldReward, s->rewardIcon, true));
    seq.OnStart([self] {
      if (!self) return;
      UIEnd* me = self.get();
      SetActive(me->border.get(), true);
      SetActive(me->pnlPercent.get(), true);
      for (Transform* t : {me->blackPnl.get(), me->tInvestment.get(), me->tProfit.get(), me->whiteLine.get(),
                           me->tTotal.get()})
        if (t) t->gameObject()->SetActive(true);
    });
    // The sequence ends with the total row at 7 s, so RewardIncrease starts at about 8 s, while
    // the total is still counting, and waits there for the final figure.
    seq.OnComplete([self, run] {
      Tween::DelayedCall(1.0f, [self, run] {
        if (self && self->CardRun(run)) self->StartCoroutine(self->RewardIncrease(self->goldReward));
      });
    });
    seq.SetUpdate(true);
  };

  // The card comes in when the screen has been dimmed, or at once when there is no dimming image.
  if (dime) DOFade(dime.get(), 1, 0.5f).SetEase(Ease::Linear).OnComplete(cardIn);
  else cardIn();
}

void UIEnd::NumberIncrease(int from, int target, Text* txt, const std::string& suffix, Image* icon) {
  // A figure of 0 has nothing to count and starts no sound. The percent is recognised by its label
  // and has a sound of its own; the amounts use the coin sound.
  if (target != 0) {
    if (txt == percent.get()) Audio()->PlayDisplayDigits();
    else Audio()->PlaySoundCoin3();
  }
  // The tween can outlive the objects behind the raw pointers, so its callbacks hold references
  // and test them before use.
  Ref<Text> label(txt);
  Ref<Image> pic(icon);
  // The running value is shared by the getter and the setter, which both live on in the tween
  // after this method has returned.
  auto value = std::make_shared<int>(from);
  auto write = [label, suffix](int v) {
    if (label) label->SetText(std::to_string(v) + suffix);
  };
  write(from);
  TweenHandle count = Tween::To([value] { return *value; },
                                [value, write](int v) {
                                  *value = v;
                                  write(v);
                                },
                                target, 1.0f)
                          .SetEase(Ease::Linear)
                          .SetUpdate(true)
                          .OnComplete([pic] {
                            Audio()->StopSound();
                            if (!pic) return;
                            Ref<Image> p = pic;
                            // The icon is made transparent while still inactive, so it does not
                            // flash at full strength when the fade switches it on.
                            SetAlpha(p.get(), 0);
                            DOFade(p.get(), 1, 0.5f).SetEase(Ease::Linear).OnStart([p] { SetActive(p.get(), true); });
                          });
  if (txt) count.SetTarget(txt);
}

Routine UIEnd::RewardIncrease(int target) {
  // Taken before the waits, so that a skip or a close during them is noticed afterwards.
  const int run = cardRun_;
  // Only plain values in the awaited predicate: the routine frame keeps nothing else alive.
  co_await Until{[this, target] { return total && total->text() == std::to_string(target); }};
  co_await RealSeconds{0.2f};
  // QuickShow writes the same total, which also ends the wait above. The run has moved on by then,
  // and without this test the gauge would be started a second time.
  if (!CardRun(run)) co_return;
  Ref<UIEnd> self(this);
  SequenceHandle seq = Tween::Sequence();
  // The multiplied claim pops in after 0.3 s and the plain one only after 3 s, so for a while the
  // first is the only offer to be seen.
  if (btnMore) {
    Ref<Transform> t(btnMore->transform());
    seq.Insert(0, DOScale(t.get(), ownScale(t), 0.5f).From(Vector3(0)).SetEase(Ease::OutBack).SetDelay(0.3f));
  }
  if (btnEnough) {
    Ref<Transform> t(btnEnough->transform());
    seq.Insert(0, DOScale(t.get(), ownScale(t), 0.5f).From(Vector3(0)).SetEase(Ease::OutBack).SetDelay(3.0f));
  }
  seq.OnStart([self] {
       if (!self) return;
       SetActive(self->rewardGage.get(), true);
       self->SpinReward();
       SetActive(self->btnMore.get(), true);
       SetActive(self->btnEnough.get(), true);
     })
      .SetUpdate(true);
}

// ---- skipping the count-up --------------------------------------------------------------------

void UIEnd::Update() {
  // The two flags limit the skip to the time between Show and the count of the total. They also
  // make a held finger count once, since touchCount stays 1 on each frame of the touch.
  if (!isRewardShowing || isRewardShowComplete) return;
  auto& input = InputSystem::Get();
  bool pressed = input.touchCount() == 1 || input.GetMouseButtonDown(0);
  if (!pressed || !Utils::UIDetection::IsPointerOverUIObject()) return;
  QuickShow();
  isRewardShowComplete = true;
  isRewardShowing = false;
}

void UIEnd::QuickShow() {
  // Steps of the count-up that are still scheduled would count the figures again from 0: this
  // run ends here, and the completed tweens' callbacks see that.
  const int run = ++cardRun_;
  // Completing the tweens, instead of just stopping them, runs their callbacks now, so the run
  // number has to be raised first. The figures below are written after this call so that they are
  // the last to reach the labels. Tweens with the id "buttonTween" are left running.
  Tween::KillAll(true, {"buttonTween"});
  Audio()->StopSound();

  SetText(percent.get(), std::to_string(static_cast<int>(Mgr()->completePercent)) + "%");
  SetText(investmentCount.get(), std::to_string(investment));
  SetText(profitCount.get(), std::to_string(profit));
  SetText(total.get(), std::to_string(goldReward));

  // A tap before the card came in brings the card itself in at once.
  SetActive(pnlEnd.get(), true);
  if (dime) {
    SetActive(dime.get(), true);
    SetAlpha(dime.get(), 1);
  }
  if (popup) {
    popup->gameObject()->SetActive(true);
    popup->SetLocalScale(Vector3(1));
  }
  DisplayNativeAds(true, NativeAdsType::EndGame);

  Ref<UIEnd> self(this);
  SequenceHandle seq = Tween::Sequence();
  if (border) seq.Insert(0, DOLocalRotate(border.get(), Vector3(0), 0));
  if (pnlPercent) seq.Insert(0, DOFade(pnlPercent.get(), 1, 0));
  for (Transform* t : {blackPnl.get(), tInvestment.get(), tProfit.get(), whiteLine.get(), tTotal.get()})
    if (t) seq.Insert(0, DOScale(t, 1.0f, 0));
  // After a skip the delayed start of RewardIncrease sees an old run and does nothing, so both
  // claim buttons are brought in here, the plain one without its 3 s wait.
  for (auto* b : {btnMore.get(), btnEnough.get()}) {
    if (!b) continue;
    Ref<Transform> t(b->transform());
    seq.Insert(0, DOScale(t.get(), ownScale(t), 0));
  }
  seq.OnStart([self] {
       if (!self) return;
       UIEnd* s = self.get();
       for (Transform* t : {s->border.get(), T(s->pnlPercent), T(s->percent), s->blackPnl.get(), s->tInvestment.get(),
                            T(s->investmentCount), s->tProfit.get(), T(s->profitCount), s->whiteLine.get(),
                            s->tTotal.get(), T(s->total), T(s->btnMore), T(s->btnEnough), s->rewardGage.get(),
                            T(s->rewardIcon), T(s->investmentIcon), T(s->profitIcon)})
         if (t) t->gameObject()->SetActive(true);
       for (Image* icon : {s->rewardIcon.get(), s->investmentIcon.get(), s->profitIcon.get()}) SetAlpha(icon, 1);
     })
      .OnPlay([self, run] {
        // RewardIncrease is what normally starts the gauge; on a skipped card this callback takes
        // its place.
        if (self && self->CardRun(run)) self->SpinReward();
      })
      .SetUpdate(true);
}

// ---- the gauge --------------------------------------------------------------------------------

void UIEnd::StopArrow() {
  // Killing tweens is not enough while the gauge is still popping in: the arrow has no tween yet,
  // and the gauge's completion would start one. The flag covers that gap and the change from the
  // first leg to the endless one.
  arrowStopped_ = true;
  if (arrow) Tween::Kill(arrow.get());
  Tween::Kill(kArrow);
}

void UIEnd::SpinReward() {
  // A second call first ends the previous swing, so two tweens never pull at the arrow together.
  StopArrow();
  arrowStopped_ = false;
  if (arrow) arrow->SetAnchoredPosition(Vector2(0, arrow->anchoredPosition().y));
  Ref<UIEnd> self(this);
  auto swing = [self] {
    // A claim in the first half second stops the arrow before it has started.
    if (!self || self->arrowStopped_ || !self->arrow || !self->posRight) return;
    UIEnd* s = self.get();
    auto update = [self] {
      if (self) self->ArrowCallBack();
    };
    Ref<RectTransform> a = s->arrow;
    float left = s->posLeft ? s->posLeft->anchoredPosition().x : 0;
    // The swing has two parts: one 0.5 s run from x = 0 to the right end, then an endless back and
    // forth of 1 s each way between right and left. Both report each step to ArrowCallBack.
    DOAnchorPosX(s->arrow.get(), s->posRight->anchoredPosition().x, 0.5f)
        .SetEase(Ease::InQuad)
        .SetUpdate(true)
        .SetId(kArrow)
        .OnUpdate(update)
        .OnComplete([self, a, left, update] {
          if (!self || self->arrowStopped_ || !a) return;
          DOAnchorPosX(a.get(), left, 1.0f)
              .SetEase(Ease::InOutQuad)
              .SetLoops(-1, LoopType::Yoyo)
              .SetUpdate(true)
              .SetId(kArrow)
              .OnUpdate(update);
        });
  };
  if (rewardGage) {
    DOScale(rewardGage.get(), ownScale(rewardGage), 0.5f)
        .From(Vector3(0))
        .SetEase(Ease::OutBack)
        .SetUpdate(true)
        .OnComplete(swing);
  } else {
    swing();
  }
}

// Runs on every step of the arrow, so claimMore is the amount under the arrow at the moment and
// stays at its last value once the arrow stops. With an investment of 1300 and a profit of 700,
// segment 3 gives 1300 + 5 x 700 = 4800.
void UIEnd::ArrowCallBack() {
  for (auto& t : txtsBonus)
    if (t) t->SetColor(Color(1, 1, 1, 1));
  if (!arrow) return;
  float bounds[6] = {0, 0, 0, 0, 0, 0};
  // Bounds without a marker stay 0, which keeps the six values GaugeSegment reads defined even
  // when the list is short.
  for (size_t i = 0; i < 6 && i < rtsfBonus.size(); ++i)
    bounds[i] = rtsfBonus[i] ? rtsfBonus[i]->anchoredPosition().x : 0;
  int segment = GaugeSegment(arrow->anchoredPosition().x, bounds);
  claimMore = GaugeAmount(investment, GaugeMultiplier(segment, profit), profit);
  if (static_cast<size_t>(segment) < txtsBonus.size() && txtsBonus[static_cast<size_t>(segment)])
    txtsBonus[static_cast<size_t>(segment)]->SetColor(bonusTextColor);
  SetText(txtMore.get(), "+" + std::to_string(claimMore));
}

// ---- claims -----------------------------------------------------------------------------------

void UIEnd::OnButtonMoreClick() {
  // The arrow stops before anything else, which fixes claimMore. When no ad is ready it stays
  // stopped, and the next press offers the same amount.
  StopArrow();
  if (claimed_) return;
  if (!RewardReady()) {
    if (auto* notice = TextNotice::instance()) notice->ActiveNotice("Ad is not ready!");
    return;
  }
  // The amount where the arrow stopped, whenever the reward arrives.
  const int amount = RoundHalfEven(static_cast<float>(claimMore));
  Ref<UIEnd> self(this);
  ShowRewarded("claim_more_gold", [self, amount] {
    if (self) self->ClaimReward(amount);
  });
}

void UIEnd::OnButtonEnoughClick() {
  if (claimed_) return;
  Ref<UIEnd> self(this);
  auto claim = [self] {
    // The interstitial may return after the card has been closed; an inactive popup then means
    // there is nothing left to claim.
    if (!self || !ActiveSelf(self->popup.get())) return;
    Tween::Kill(kArrow);
    self->arrowStopped_ = true;
    self->ClaimReward(self->goldReward);
  };
  if (CurrentLevel() >= 2) ShowInterstitial("no_thanks", claim);
  else claim();
}

void UIEnd::ClaimReward(int mReward) {
  // One claim per room: a second press, or the plain claim after the rewarded one, pays nothing.
  if (claimed_) return;
  // Set before the payment and before any delay, so whichever claim arrives first shuts out the
  // other.
  claimed_ = true;
  GameObject* fly = nullptr;
  if (auto* coins = ClaimCoin::instance(); coins && rewardIcon) {
    fly = coins->Claim(rewardIcon->transform(), ClaimType::Coin, nullptr, Vector3(0), rewardIcon->rectTransform(),
                       rewardIcon->sprite(), mReward);
  }
  Audio()->PlayCashRegister();
  // Credited at the claim, the fly only shows it: a quit or a way home while the coins fly
  // neither loses the claim nor pays it twice.
  Manager* m = Mgr();
  {
    // The gold and its restore point reach the store together.
    PlayerPrefs::Batch together;
    m->SetGold(AddCurrency(m->Gold(), mReward));
    // Replaces the restore point DisplayPanelEnd left for a quit before the claim. With 500 gold
    // and a total of 1280 that point was 1780; after a claim of 4800 both the gold and the point
    // are 5300.
    m->SetGoldBeforeBuyNewRoom(m->Gold());
  }
  Ref<UIEnd> self(this);
  Ref<GameObject> flyRef(fly);
  Tween::DelayedCall(3.0f, [self, flyRef] {
    if (!self) return;
    self->DisplayPanelEnd(false);
    const int gift = self->giftRun_;
    // Hide shrinks the card for 0.5 s and then fades the dimming for 0.5 s, so at 1.1 s the screen
    // is free for the gift bar. A shorter delay would let the two overlap.
    Tween::DelayedCall(1.1f, [self, flyRef, gift] {
      // Gone home meanwhile: no gift bar over the home screen.
      if (self && self->GiftRun(gift)) self->DisplayPanelTicketReward(true);
      // The flying coins are removed even when the gift bar is not opened. Their tweens are killed
      // first, so none is left working on a destroyed transform.
      if (flyRef) {
        Tween::Kill(flyRef->transform());
        Destroy(flyRef.get());
      }
    });
  });
}

// ---- exit -------------------------------------------------------------------------------------

void UIEnd::Hide() {
  // Raised at once, not when the card has shrunk, so scheduled counts, the gauge and the buttons
  // cannot come in during the closing animation.
  ++cardRun_;
  isRewardShowing = false;
  StopArrow();
  if (!popup) return;
  Ref<UIEnd> self(this);
  // The parts are switched off only after the shrink, so they stay visible on the closing card.
  DOScale(popup.get(), 0.0f, 0.5f).From(Vector3(1)).SetEase(Ease::InBack).SetUpdate(true).OnComplete([self] {
    if (!self) return;
    UIEnd* s = self.get();
    SetActive(s->popup.get(), false);
    SetActive(s->border.get(), false);
    if (s->pnlPercent) {
      // Show fades this title up from whatever alpha it has, so it must be left at 0 for the next
      // card.
      SetAlpha(s->pnlPercent.get(), 0);
      SetActive(s->pnlPercent.get(), false);
    }
    for (Transform* t : {s->blackPnl.get(), s->whiteLine.get(), T(s->rewardIcon), T(s->investmentIcon),
                         T(s->profitIcon), s->tInvestment.get(), s->tProfit.get(), s->tTotal.get(), s->rewardGage.get(),
                         T(s->btnEnough), T(s->btnMore), T(s->btnNextFirstLevel)})
      if (t) t->gameObject()->SetActive(false);
    if (s->dime) {
      Ref<Image> d = s->dime;
      DOFade(d.get(), 0, 0.5f).SetEase(Ease::Linear).OnComplete([d] { SetActive(d.get(), false); });
    }
  });
}

// Clears the figures only. claimed_ and roomFinished_ keep their state, so a reset does not open
// the room for a second payment.
void UIEnd::ResetResult() {
  goldReward = 0;
  investment = 0;
  profit = 0;
  claimMore = 0;
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::UIEnd, "_Scripts.UI.UIEnd")
