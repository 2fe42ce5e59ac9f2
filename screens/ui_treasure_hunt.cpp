/*
 * Runs a board of reward boxes from dealing to payout and on to the next level or home. Opening
 * resets the picks, deals a reward to each box through Init and slides the board in. The third
 * pick locks the board and brings up the claim buttons; ClaimReward pays the picked boxes once,
 * and when the last has finished, the buttons give way to next and home. claimed_ guards the
 * payout and open_ the departure, so both are set again on opening. Delayed steps hold a Ref to
 * the board, since it may be destroyed before they run.
 */
#include "screens/ui_treasure_hunt.h"

#include "frame/extension.h"
#include "frame/my_button.h"
#include "platform/content/content_loader.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "screens/child_treasure_hunt.h"
#include "screens/screen_util.h"
#include "screens/text_notice.h"
#include "screens/ui_controller.h"
#include "screens/ui_end.h"
#include "screens/ui_setting.h"

namespace Scripts::UI {

using namespace Engine;
using namespace ScreenUtil;

template <class D>
void UITreaSureHunt::Describe(D& d) {
  d.Field("treasureHuntData", &UITreaSureHunt::treasureHuntData);
  d.Field("popupTreasureHunt", &UITreaSureHunt::popupTreasureHunt);
  d.Field("title", &UITreaSureHunt::title);
  d.Field("body", &UITreaSureHunt::body);
  d.Field("items", &UITreaSureHunt::items);
  d.Field("rctBtnMore", &UITreaSureHunt::rctBtnMore);
  d.Field("rctBtnNext", &UITreaSureHunt::rctBtnNext);
  d.Field("rctBtnHome", &UITreaSureHunt::rctBtnHome);
  d.Field("btnMoreTicket", &UITreaSureHunt::btnMoreTicket);
  d.Field("btnNext", &UITreaSureHunt::btnNext);
  d.Field("btnHome", &UITreaSureHunt::btnHome);
  d.Field("txtButtonNext", &UITreaSureHunt::txtButtonNext);
  d.Field("boom", &UITreaSureHunt::boom);
  d.Method("OnButtonWatchAdsClick", &UITreaSureHunt::OnButtonWatchAdsClick);
  d.Method("OnButtonHomeClick", &UITreaSureHunt::OnButtonHomeClick);
  d.Method("DisplayPanelTreasureHunt", &UITreaSureHunt::DisplayPanelTreasureHunt);
}

namespace {
void SetAnchorX(RectTransform* r, float x) {
  if (!r) return;
  Vector2 p = r->anchoredPosition();
  p.x = x;
  r->SetAnchoredPosition(p);
}

// Takes the Ref itself so that an unset button gives null instead of a dereference.
Transform* T(const Ref<Utils::MyButton>& b) { return b ? b->transform() : nullptr; }

}  // namespace

UITreaSureHunt::UITreaSureHunt() : rand(static_cast<uint64_t>(Random::Range(0, 1 << 30))) {}

void UITreaSureHunt::Awake() {
  // Starts the board in its closed state. created_ is still false here, which keeps the close from
  // asking for the end screen.
  DisplayPanelTreasureHunt(false);
  HideButton();
  created_ = true;
}

void UITreaSureHunt::Start() {
  // Nothing fills the weighted pick's list: the warning comes at every start.
  if (nonZeroChancesIndices.empty()) Debug::LogWarning("You can't set all zero chances");
}

void UITreaSureHunt::DisplayPanelTreasureHunt(bool enable) {
  Ref<UITreaSureHunt> self(this);
  // A closing still on its way must not switch the board off after this opening (or opening).
  if (title) Tween::Kill(title.get());
  if (body) Tween::Kill(body.get());
  popupOff_.Kill();
  if (enable) {
    open_ = true;
    claimed_ = false;
    itemsSelected.clear();
    canSelect = true;
    itemSelectedCount = 0;
    // The boxes are dealt while the popup is not yet switched on by this opening, and the title
    // and body are moved out to 2000 and -2000 first, so that the slide begins off centre.
    Init();
    SetAnchorX(title.get(), 2000);
    SetAnchorX(body.get(), -2000);
    SetActive(popupTreasureHunt.get(), true);
    if (title) DOAnchorPosX(title.get(), 0, 0.5f).SetEase(Ease::OutBack).SetUpdate(true);
    if (body) {
      // Input comes back only when the body has arrived after 0.5 seconds, or at once when there
      // is no body to wait for.
      DOAnchorPosX(body.get(), 0, 0.5f).SetEase(Ease::OutBack).SetUpdate(true).OnComplete([] {
        Mgr()->EnableEvenSystem(true);
      });
    } else {
      Mgr()->EnableEvenSystem(true);
    }
    return;
  }
  open_ = false;
  canSelect = false;
  // The kills above can leave a slide half done, so both parts are put at the centre before they
  // slide out.
  SetAnchorX(title.get(), 0);
  SetAnchorX(body.get(), 0);
  HideButtonWithAnimation(nullptr);
  if (title) DOAnchorPosX(title.get(), 2000, 0.5f).SetEase(Ease::OutBack).SetUpdate(true);
  Ref<Transform> popup = popupTreasureHunt;
  // The panel goes off 0.3 seconds after the body's 0.5 second slide, about 0.8 seconds in all.
  // The delayed call is kept in popupOff_ so that a reopening can cancel it.
  auto off = [self, popup] {
    if (self) self->popupOff_ = Tween::DelayedCall(0.3f, [popup] { SetActive(popup.get(), false); });
  };
  if (body) DOAnchorPosX(body.get(), -2000, 0.5f).SetEase(Ease::OutBack).SetUpdate(true).OnComplete(off);
  else off();
  // Not while the component is being created: the end screen may not exist yet.
  if (created_)
    if (UIEnd* end = UIController::instance()->UIEnd()) end->DisplayPanelTicketReward(false);
}

void UITreaSureHunt::Init() {
  std::vector<TreasureReward> fixed;
  std::vector<TreasureReward> pool;
  if (treasureHuntData) {
    for (const TreasureHuntRewards& group : treasureHuntData->treasureRewardData) {
      // A group with a single reward is certain to be dealt; the rewards of larger groups share
      // one pool that supplies just one. Eight single groups and one group of four give 8 + 1 = 9
      // rewards.
      if (group.treasureHuntRewards.size() == 1) fixed.push_back(group.treasureHuntRewards.front());
      else pool.insert(pool.end(), group.treasureHuntRewards.begin(), group.treasureHuntRewards.end());
    }
  }
  Utils::Extension::Shuffle(pool, static_cast<int>(pool.size()));
  data = fixed;
  if (pool.empty()) {
    Debug::LogError("UITreaSureHunt: the reward pool is empty; only the fixed rewards are dealt");
  } else {
    // Never at the end: the pool's reward goes before one of the fixed ones.
    int at = Random::Range(0, static_cast<int>(data.size()));
    // The pool was shuffled above, so its front is a random draw. The position matters little, as
    // the whole hand is shuffled afterwards.
    data.insert(data.begin() + at, pool.front());
  }
  Utils::Extension::Shuffle(data, static_cast<int>(data.size()));
  Utils::Extension::Shuffle(data, static_cast<int>(data.size()));
  if (data.size() != items.size())
    Debug::LogWarning("UITreaSureHunt: " + std::to_string(data.size()) + " rewards for " +
                      std::to_string(items.size()) + " boxes");
  // Stops at the shorter list: with 9 rewards and 8 boxes the last reward is not dealt, and with
  // more boxes than rewards the extra ones are left untouched.
  for (size_t i = 0; i < data.size() && i < items.size(); ++i) {
    if (!items[i]) continue;
    items[i]->Init(data[i]);
    items[i]->SetStatus(false);
  }
}

void UITreaSureHunt::AddItemsSelected(ChildTreasureHunt* item) { itemsSelected.emplace_back(item); }

void UITreaSureHunt::CheckItemsSelected() {
  // Counts of 0 to 2 leave the board open; at 3 further picks are locked at once, and the buttons
  // follow 0.7 seconds later.
  if (itemSelectedCount <= 2) return;
  canSelect = false;
  Ref<UITreaSureHunt> self(this);
  Tween::DelayedCall(0.7f, [self] {
    if (self) self->ShowButton();
  });
}

void UITreaSureHunt::ShowButton() {
  SetText(txtButtonNext.get(), "CLAIM");
  Ref<UITreaSureHunt> self(this);
  SequenceHandle seq = Tween::Sequence();
  // The bonus button starts growing at 0.2 seconds and the plain claim at 2.0, so the offer stands
  // alone for a while. With both present the sequence ends at 2.5 seconds, and only then does
  // input return.
  if (btnMoreTicket) seq.Insert(0.2f, DOScale(T(btnMoreTicket), 1.0f, 0.5f).From(Vector3(0)).SetEase(Ease::OutBack));
  if (btnNext) seq.Insert(2.0f, DOScale(T(btnNext), 1.0f, 0.5f).From(Vector3(0)).SetEase(Ease::OutBack));
  // Both wait hidden for their turn.
  if (btnMoreTicket) T(btnMoreTicket)->SetLocalScale(Vector3(0));
  if (btnNext) T(btnNext)->SetLocalScale(Vector3(0));
  seq.SetUpdate(true)
      .OnStart([self] {
        if (!self) return;
        SetActive(self->btnMoreTicket.get(), true);
        SetActive(self->btnNext.get(), true);
        if (self->btnNext) {
          // The same button later serves as next level, so old listeners are removed before the
          // claim is attached; otherwise one press would run both.
          self->btnNext->onClick().RemoveAllListeners();
          self->btnNext->onClick().AddListener([self] {
            if (self) self->OnButtonClaimClick();
          });
        }
      })
      .OnComplete([] { Mgr()->EnableEvenSystem(true); });
}

void UITreaSureHunt::OnButtonWatchAdsClick() {
  if (claimed_) return;
  if (!RewardReady()) {
    TextNotice::instance()->ActiveNotice("Ad is not ready!");
    return;
  }
  Ref<UITreaSureHunt> self(this);
  // The plain claim could still be made while the advertisement is up, so ClaimReward checks
  // claimed_ again when the reward arrives.
  ShowRewarded("claim_more_ticket", [self] {
    if (self) self->ClaimReward(true);
  });
}

void UITreaSureHunt::ClaimReward(bool isX2) {
  // The advertisement's reward and the plain claim must not both pay.
  if (claimed_ || itemsSelected.empty()) return;
  claimed_ = true;
  // Every picked reward reaches the store in one go.
  PlayerPrefs::Batch together;
  // The live boxes are counted before any of them is told to pay, so a box that finishes
  // immediately can't bring the count to zero early. With three boxes it goes 3, 2, 1, 0, and only
  // the last callback moves on to the closing buttons.
  auto left = std::make_shared<int>(0);
  for (auto& cell : itemsSelected)
    if (cell) ++*left;
  Ref<UITreaSureHunt> self(this);
  for (auto& cell : itemsSelected) {
    if (!cell) continue;
    cell->ClaimReward(isX2, [self, left] {
      if (--*left > 0 || !self) return;
      self->HideButtonWithAnimation([self] {
        if (self) self->ShowLastButton();
      });
    });
  }
}

void UITreaSureHunt::HideButtonWithAnimation(std::function<void()> callback) {
  Ref<UITreaSureHunt> self(this);
  SequenceHandle seq = Tween::Sequence();
  // The buttons shrink from 0.2 to 0.7 seconds and are then switched off; a callback follows one
  // second later, about 1.7 seconds after the call.
  for (auto* b : {&btnMoreTicket, &btnNext, &btnHome})
    if (*b) seq.Insert(0.2f, DOScale(T(*b), 0.0f, 0.5f).SetEase(Ease::InBack));
  seq.SetUpdate(true).OnComplete([self, callback] {
    if (!self) return;
    self->HideButton();
    if (callback) Tween::DelayedCall(1.0f, callback);
  });
}

void UITreaSureHunt::HideButton() {
  SetActive(btnMoreTicket.get(), false);
  SetActive(btnNext.get(), false);
  SetActive(btnHome.get(), false);
  // Hiding also strips the next button's action, so whoever shows it again must attach a new one,
  // as ShowButton and ShowLastButton do.
  if (btnNext) btnNext->onClick().RemoveAllListeners();
}

void UITreaSureHunt::ShowLastButton() {
  SetText(txtButtonNext.get(), "NEXT LEVEL");
  Ref<UITreaSureHunt> self(this);
  if (btnNext) {
    btnNext->onClick().RemoveAllListeners();
    btnNext->onClick().AddListener([self] {
      if (self) self->OnButtonNextClick();
    });
  }
  for (auto* b : {&btnHome, &btnNext}) {
    if (!*b) continue;
    (*b)->gameObject()->SetActive(true);
    DOScale(T(*b), 1.0f, 0.5f).From(Vector3(0)).SetEase(Ease::OutBack).SetUpdate(true);
  }
}

void UITreaSureHunt::OnButtonNextClick() {
  // The board leaves once; its next button stays on screen while the interstitial is up.
  if (!open_) return;
  Ref<UITreaSureHunt> self(this);
  ShowInterstitial("win_continue", [self] {
    if (!self) return;
    self->DisplayPanelTreasureHunt(false);
    // The 1.5 seconds let the board finish its closing, about 0.8 seconds, before the next level
    // starts.
    Tween::DelayedCall(1.5f, [] {
      if (UIEnd* end = UIController::instance()->UIEnd()) end->NextLevel();
    });
  });
  // Blocks further presses of next or home while the interstitial is up. The callback can still
  // close the board, because DisplayPanelTreasureHunt does not check open_.
  open_ = false;
}

void UITreaSureHunt::OnButtonHomeClick() {
  if (!open_) return;
  Ref<UITreaSureHunt> self(this);
  ShowInterstitial("win_continue", [self] {
    if (!self) return;
    self->DisplayPanelTreasureHunt(false);
    HideBannerCollapsible();
    if (UISetting* setting = UIController::instance()->UISetting()) setting->GoHome();
  });
  // Shared with the next button, so whichever of the two is pressed first decides where the player
  // goes.
  open_ = false;
}

void UITreaSureHunt::Boommmmm(Vector3 pos) {
  if (!boom || !popupTreasureHunt) return;
  ParticleSystem* burst = Instantiate<ParticleSystem>(boom.get(), popupTreasureHunt.get());
  if (!burst) return;
  burst->transform()->SetPosition(pos);
  burst->gameObject()->SetActive(true);
  burst->Play();
  // One burst per box: the copy goes when it is over.
  Ref<GameObject> g(burst->gameObject());
  // A particle born at the very end of the emission still needs its lifetime, hence the sum: a
  // duration of 1 and a lifetime of 0.5 keep the copy for 1.5 seconds.
  Tween::DelayedCall(burst->duration + burst->startLifetime, [g] {
    if (g) Destroy(g.get());
  });
}

// ---- the weighted pick ---------------------------------------------------------------------------

void UITreaSureHunt::CalculateWeightsAndIndices(std::vector<TreasureReward>& rewards) {
  for (size_t i = 0; i < rewards.size(); ++i) {
    // Each weight is the running total up to that reward: starting from 0, chances 10, 0 and 30
    // give weights 10, 10 and 40. The total carries on from its current value, and the nonzero
    // indices are appended to those already listed.
    accumulatedWeight += rewards[i].chance;
    rewards[i].weight = accumulatedWeight;
    rewards[i].index = static_cast<int>(i);
    if (rewards[i].chance > 0) nonZeroChancesIndices.push_back(static_cast<int>(i));
  }
}

int UITreaSureHunt::GetRandomPieceIndex() {
  double r = std::uniform_real_distribution<double>(0.0, 1.0)(rand) * accumulatedWeight;
  // The first weight not below r wins, so wider gaps are hit more often. With weights 10, 10 and
  // 40, r = 5 gives index 0 and r = 25 gives index 2; the middle one, with chance 0, is passed
  // over.
  for (size_t i = 0; i < data.size(); ++i)
    if (r <= data[i].weight) return static_cast<int>(i);
  return 0;
}

TreasureReward UITreaSureHunt::DefineReward(std::vector<TreasureReward>& rewards) {
  if (rewards.empty()) return {};
  size_t i = static_cast<size_t>(GetRandomPieceIndex());
  // The index was drawn from data, which may be longer than the list passed in, so one out of
  // range falls back to the first reward.
  if (i >= rewards.size()) i = 0;
  // A draw can still land on a reward with chance 0, for instance r = 0 with such a reward in
  // front. One of the nonzero rewards is then taken instead, with equal odds and regardless of
  // weight.
  if (rewards[i].chance == 0 && !nonZeroChancesIndices.empty()) {
    size_t k = std::uniform_int_distribution<size_t>(0, nonZeroChancesIndices.size() - 1)(rand);
    size_t at = static_cast<size_t>(nonZeroChancesIndices[k]);
    if (at < rewards.size()) return rewards[at];
  }
  return rewards[i];
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::UITreaSureHunt, "_Scripts.UI.UITreaSureHunt")
ENGINE_REGISTER_RECORD_ASSET(Scripts::TreasureHuntData)
