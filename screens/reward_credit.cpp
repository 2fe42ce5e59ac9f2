#include "screens/reward_credit.h"

#include <algorithm>

#include "frame/audio_manager.h"
#include "platform/prefs/player_prefs.h"
#include "platform/tween/tween.h"
#include "screens/claim_coin.h"
#include "screens/currency_sum.h"
#include "screens/screen_util.h"
#include "screens/ui_controller.h"
#include "screens/ui_in_game.h"

namespace Scripts::UI::RewardCredit {

using namespace Engine;

namespace {
// The HUD spends these counts; when it is not there the stored count is raised all the same.
void AddCount(const char* key, int amount, bool hint) {
  UIInGame* hud = UIController::instance()->UIInGame();
  if (hud) {
    if (hint) hud->SetHintCount(AddCurrency(hud->hintCount(), amount));
    else hud->SetCleanCount(AddCurrency(hud->cleanCount(), amount));
    return;
  }
  PlayerPrefs::SetInt(key, std::max(AddCurrency(PlayerPrefs::GetInt(key, 0), amount), 0));
}

ClaimType FlyType(Kind kind) {
  switch (kind) {
    case Kind::Coin: return ClaimType::Coin;
    case Kind::Ticket: return ClaimType::Ticket;
    case Kind::Clean: return ClaimType::Clean;
    case Kind::Hint: return ClaimType::Hint;
  }
  return ClaimType::Ticket;
}
}  // namespace

std::string KindName(Kind kind) {
  switch (kind) {
    case Kind::Coin: return "coin";
    case Kind::Ticket: return "ticket";
    case Kind::Clean: return "clean";
    case Kind::Hint: return "hint";
  }
  return "";
}

void Credit(Kind kind, int amount) {
  // Gold and its restore points reach the store together.
  PlayerPrefs::Batch together;
  Manager* m = ScreenUtil::Mgr();
  switch (kind) {
    case Kind::Coin:
      m->SetGold(AddCurrency(m->Gold(), amount));
      m->SetGoldBeforeBuyNewRoom(AddCurrency(m->GoldBeforeBuyNewRoom(), amount));
      m->goldAfterBuyNewRoom = AddCurrency(m->goldAfterBuyNewRoom, amount);
      break;
    case Kind::Ticket:
      m->SetTicket(AddCurrency(m->Ticket(), amount));
      break;
    case Kind::Clean:
      AddCount("PlayerData.CleanCount", amount, false);
      break;
    case Kind::Hint:
      AddCount("PlayerData.HintCount", amount, true);
      break;
  }
}

void FlyAndCredit(Transform* from, Kind kind, std::shared_ptr<Sprite> icon, int amount, const std::string& source,
                  std::function<void()> afterCredit) {
  // Stored at the claim, which is stored already: a quit while the reward flies neither loses it
  // nor pays it again at the next start. The fly only shows it.
  Credit(kind, amount);
  Ref<GameObject> fly(ClaimCoin::instance()->Claim(from, FlyType(kind), nullptr, Vector3(0), nullptr,
                                                   std::move(icon), amount));
  if (kind == Kind::Coin) AudioManager::instance()->PlaySoundCoin();
  if (auto* bridge = ScreenUtil::Bridge()) bridge->LogEarnCurrency(KindName(kind), amount, source);
  Tween::DelayedCall(1.6f, [fly, afterCredit] {
    if (afterCredit) afterCredit();
    Tween::DelayedCall(1.0f, [fly] {
      if (!fly) return;
      Tween::Kill(fly->transform());
      Destroy(fly.get());
    });
  });
}

}  // namespace Scripts::UI::RewardCredit
