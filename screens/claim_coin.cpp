/*
 * Animates coins and an amount label; the amount is only shown here, not credited. Claim works on
 * a fresh copy of the coin bundle, so several flies can overlap, while CustomClaim and TxtAmount
 * reuse the bundle's own label and cut short what still runs on it. All three call RecordRest
 * first, because coins and label are placed from the poses it takes. They share AnimateLabel, and
 * the two flying forms share FlyCoin.
 */
#include "screens/claim_coin.h"

#include <algorithm>

#include "frame/audio_manager.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/screen_util.h"

namespace Scripts::UI {

using namespace Engine;

template <class D>
void ClaimCoin::Describe(D& d) {
  d.Field("txtAmount", &ClaimCoin::txtAmount);
  d.Field("coin", &ClaimCoin::coin);
  d.Field("coins", &ClaimCoin::coins);
  d.Field("targetCoin", &ClaimCoin::targetCoin);
  d.Field("targetTicket", &ClaimCoin::targetTicket);
}

void ClaimCoin::Awake() {
  KeepAlive(false);
  Singleton<ClaimCoin>::Awake();
}

void ClaimCoin::Start() { RecordRest(); }

// The resting pose the flies start from and return to, taken on the first frame.
void ClaimCoin::RecordRest() {
  // The first call alone records: a later one could catch coins in mid-flight and make that their
  // rest.
  if (recorded_) return;
  recorded_ = true;
  if (txtAmount) txtAmountPos = txtAmount->transform()->localPosition();
  if (coin) coinScale = coin->localScale();
  position.clear();
  for (auto& c : coins) position.push_back(c ? c->transform()->localPosition() : Vector3(0));
}

void ClaimCoin::AnimateLabel(Text* label, const std::string& text) {
  Transform* t = label->transform();
  // Kill with false drops the tweens where they stand. Left running, they would fight the new ones
  // over the same position, scale and alpha.
  Tween::Kill(label, false);
  Tween::Kill(t, false);
  label->SetText(text);
  label->gameObject()->SetActive(true);
  t->SetLocalScale(Vector3(0));
  t->SetLocalPosition(txtAmountPos);
  ScreenUtil::SetAlpha(label, 0);
  DOLocalMoveY(t, txtAmountPos.y + 100, 1.5f).SetEase(Ease::Linear).SetUpdate(true);
  DOScale(t, 1.0f, 0.38f).SetEase(Ease::Linear).SetUpdate(true);
  // The label fades in by 0.38 s, holds, then fades out from 0.75 s to 1.5 s, when its rise of 100
  // units ends too.
  ScreenUtil::DOFade(label, 1, 0.38f).SetEase(Ease::OutSine);
  ScreenUtil::DOFade(label, 0, 0.75f).SetEase(Ease::InCubic).SetDelay(0.75f);
}

namespace {
// One coin: pops in after `popDelay`, flies to `to` half a second later, and on arrival plays the
// coin sound and goes back to rest, unseen.
TweenHandle FlyCoin(Transform* c, Vector3 to, float popDelay, Vector3 rest, TweenCallback onMove) {
  DOScale(c, 1.0f, 0.3f).SetEase(Ease::OutBack).SetDelay(popDelay).SetUpdate(true);
  Ref<Transform> keep(c);
  // With a popDelay of 0.2 the coin pops at 0.2 s, leaves at 0.7 s and lands at 1.7 s.
  TweenHandle move = DOMove(c, to, 1.0f).SetEase(Ease::InBack).SetDelay(popDelay + 0.5f).SetUpdate(true);
  if (onMove) move.OnStart(std::move(onMove));
  return move.OnComplete([keep, rest] {
        AudioManager::instance()->PlaySoundCoin2();
        if (!keep) return;
        keep->SetLocalScale(Vector3(0));
        keep->SetLocalPosition(rest);
      });
}
}  // namespace

GameObject* ClaimCoin::Claim(Transform* from, ClaimType type, Transform* parent, Vector3 scale, RectTransform* rect,
                             std::shared_ptr<Sprite> icon, int amount) {
  if (!coin) return nullptr;
  RecordRest();
  Transform* under = parent ? parent : coin->parent();
  GameObject* copy = Instantiate(coin->gameObject(), under);
  if (!copy) return nullptr;
  copy->SetActive(true);
  if (from) copy->transform()->SetPosition(from->position());

  // Ticket, Clean and Hint share the value 1, so one comparison separates them from Coin.
  Transform* target = type == ClaimType::Coin ? targetCoin.get() : targetTicket.get();
  std::vector<Image*> flyers;
  for (Transform* child : copy->transform()->children())
    if (Image* img = child->gameObject()->GetComponent<Image>()) flyers.push_back(img);
  Text* label = copy->GetComponentInChildren<Text>(true);

  // The squared length is compared, so a scale shorter than 0.00001 counts as zero.
  bool zero = scale.x * scale.x + scale.y * scale.y + scale.z * scale.z < 1e-10f;
  copy->transform()->SetLocalScale(zero ? coinScale : scale);

  if (icon) {
    for (Image* img : flyers) {
      img->SetSprite(icon);
      if (rect) img->rectTransform()->SetSizeDelta(rect->rect().size());
      else img->SetNativeSize();
    }
  }
  if (label) {
    std::string text = std::to_string(amount);
    text.insert(text.begin(), '+');
    AnimateLabel(label, text);
  }

  // One coin flies per unit of amount, up to the number of images: with 10 images, 3 sends 3, 500
  // sends 10, and 0 or less sends none.
  size_t n = std::min<size_t>(static_cast<size_t>(std::max(amount, 0)), flyers.size());
  Ref<Transform> whole(copy->transform());
  Ref<Transform> dest(target);
  for (size_t i = 0; i < n; ++i) {
    // Rest poses were taken from coins, so the copy's images are expected in that same order. An
    // image past the end of the list uses the place it has now.
    Vector3 rest = i < position.size() ? position[i] : flyers[i]->transform()->localPosition();
    Vector3 to = target ? target->position() : copy->transform()->position();
    FlyCoin(flyers[i]->transform(), to, static_cast<float>(i) * 0.1f, rest, [whole, dest] {
      // Each coin leaving restarts the shrink of the whole copy toward the counter's size.
      if (!whole) return;
      // With three coins the last restart comes at 0.7 s, so the copy reaches its final scale at
      // 1.6 s, just before the last coin lands at 1.7 s.
      Tween::Kill(whole.get(), false);
      Vector3 s = dest ? dest->localScale() : Vector3(1);
      DOScale(whole.get(), s, 0.9f).SetEase(Ease::InBack).SetUpdate(true);
    });
  }
  return copy;
}

void ClaimCoin::CustomClaim(Transform* to, const std::string& prefix, int amount) {
  if (!coin) return;
  RecordRest();
  if (targetCoin) coin->SetPosition(targetCoin->position());
  if (txtAmount) AnimateLabel(txtAmount.get(), prefix + std::to_string(amount));
  for (size_t i = 0; i < coins.size(); ++i) {
    if (!coins[i]) continue;
    Transform* c = coins[i]->transform();
    Tween::Kill(c, false);
    Vector3 rest = i < position.size() ? position[i] : c->localPosition();
    // A coin killed in flight did not run its return to rest, so it is put back and hidden here.
    c->SetLocalPosition(rest);
    c->SetLocalScale(Vector3(0));
    FlyCoin(c, to ? to->position() : c->position(), static_cast<float>(i) * 0.1f, rest, nullptr);
  }
}

void ClaimCoin::TxtAmount(const std::string& prefix, int amount) {
  if (!coin) return;
  RecordRest();
  if (targetCoin) coin->SetPosition(targetCoin->position());
  if (txtAmount) AnimateLabel(txtAmount.get(), prefix + std::to_string(amount));
}

}  // namespace Scripts::UI

ENGINE_REGISTER_COMPONENT(Scripts::UI::ClaimCoin, "_Scripts.UI.ClaimCoin")
