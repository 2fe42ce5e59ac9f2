#include "tools/bot/player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/prefs/player_prefs.h"
#include "platform/runner/game_app.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace Bot {

using namespace Engine;

namespace {

const std::string kHome = "Canvas/Home/Pnl/";
const std::string kHud = "Canvas/InGame/PnlInGame/";
const std::string kBar = "Canvas/OptionBar/";
const std::string kOffers = "Canvas/SelectRoom/PnlSelectRoom/ButtonGroup/";
const std::string kEnd = "Canvas/End/PnlEnd/";
const std::string kSetting = "Canvas/Setting/PnlSetting/Popup/";
const std::string kBonus = "Canvas/DailyBonus/PnlDailyBonus/";
const std::string kBoard = "Canvas/DailyChallenge/PnlDailyChallenge/";
const std::string kHunt = "Canvas/TreasureHunt/PopupTreasureHunt/";
const std::string kTicket = "Canvas/TicketPopup/PnlTicketPopup/Popup/";

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The first whole number in a label ("+1850", "1,250", "NEED 300"); nothing when there is none.
std::optional<int64_t> NumberIn(const std::string& text) {
  int64_t v = 0;
  bool any = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      v = v * 10 + (c - '0');
      any = true;
      if (v > 1'000'000'000) return std::nullopt;
    } else if (c == ',' && any) {
      continue;
    } else if (any) {
      break;
    }
  }
  if (!any) return std::nullopt;
  return v;
}

// The number a shown label holds.
std::optional<int64_t> NumberAt(const std::string& path) {
  GameObject* g = FindShown(path);
  Text* t = g ? g->GetComponent<Text>() : nullptr;
  if (!t || !t->isActiveAndEnabled()) return std::nullopt;
  return NumberIn(t->text());
}

}  // namespace

Player::Player(Finger& finger, std::mt19937_64& rng, Ledger& ledger, Figures& figures, const BotOptions& options,
               std::function<double()> now, GameApp& app)
    : finger_(finger), rng_(rng), ledger_(ledger), figures_(figures), o_(options), now_(std::move(now)), app_(app) {}

// ---- the journal's part ------------------------------------------------------------------------

nlohmann::json Player::Save() const {
  return {{"bonusToday", bonusToday_},
          {"challengeToday", challengeToday_},
          {"roomsToday", roomsToday_},
          {"boardEmptyToday", boardEmptyToday_},
          {"roomsDone", roomsDone_},
          {"allRoomsDone", allRoomsDone_},
          {"giftSeen", giftSeen_}};
}

void Player::Load(const nlohmann::json& j) {
  if (!j.is_object()) return;
  bonusToday_ = j.value("bonusToday", false);
  challengeToday_ = j.value("challengeToday", false);
  roomsToday_ = j.value("roomsToday", 0);
  boardEmptyToday_ = j.value("boardEmptyToday", false);
  if (j.contains("roomsDone") && j["roomsDone"].is_array())
    for (auto& r : j["roomsDone"])
      if (r.is_string()) roomsDone_.insert(r.get<std::string>());
  allRoomsDone_ = j.value("allRoomsDone", false);
  // A story's gift offered but not taken before the game went down is offered again.
  giftSeen_ = j.value("giftSeen", false) && PlayerPrefs::GetInt("PlayerData.FirstTimeGoldClaimed", 0) != 0;
}

void Player::NewDay() {
  if (bonusToday_ && challengeToday_) ++figures_.dailyDays;
  bonusToday_ = challengeToday_ = boardEmptyToday_ = false;
  roomsToday_ = 0;
  dirty_ = true;
}

// ---- acting ------------------------------------------------------------------------------------

std::string Player::Wait(int frames, const std::string& why) {
  // Frames without touching: the finger is off the screen.
  for (int i = 0; i < frames; ++i) {
    finger_.Lift();
    app_.context().Step(1.0 / 60.0);
    figures_.gameSeconds += 1.0 / 60.0;
  }
  return why.empty() ? "" : "wait " + std::to_string(frames) + " frames: " + why;
}

int Player::OpenAny(int group, const std::string& what, RestoreRule rule, double within) {
  // One stand-in per group: more taps on the same claim wait for the same credit.
  for (auto& o : ledger_.open())
    if (o.group == group && o.anyAmount) {
      o.deadline = std::max(o.deadline, now_() + within);
      dirty_ = true;
      return o.id;
    }
  Source s;
  s.what = what + " (its amount not shown yet)";
  s.anyAmount = true;
  s.rule = rule;
  s.group = group;
  s.deadline = now_() + within;
  dirty_ = true;
  return ledger_.Add(s);
}

std::string Player::TapAt(const Target& t, const ScreenView& view, const std::string& why) {
  Account(t, view);
  // The books reach the journal before the tap can pay anything: a kill right after the payment
  // still finds its source.
  if (dirty_ && persist_) persist_();
  finger_.Tap(t.point);
  SettlePinTap();
  return "tap " + t.path + (t.label.empty() ? "" : " \"" + t.label + "\"") + (why.empty() ? "" : " (" + why + ")");
}

void Player::Account(const Target& t, const ScreenView& view) {
  const std::string& p = t.path;
  double now = now_();
  auto add = [&](const std::string& what, int64_t gold, int64_t ticket, RestoreRule rule, double within, int group = 0,
                 int64_t minAny = 0) {
    Source s;
    s.what = what;
    s.gold = gold;
    s.ticket = ticket;
    s.rule = rule;
    s.deadline = now + within;
    s.group = group;
    s.minAny = minAny;
    dirty_ = true;
    return ledger_.Add(s);
  };
  // A room's card buys it as its button does.
  bool card = p.rfind(kOffers, 0) == 0 && p.find('/', kOffers.size()) == std::string::npos;
  if (p.rfind(kOffers, 0) == 0 && (EndsWith(p, "/ButtonSelect") || card)) {
    std::string button = card ? p + "/ButtonSelect" : p;
    int64_t price = 0;
    if (GameObject* g = FindShown(button))
      if (Text* label = g->GetComponentInChildren<Text>()) price = NumberIn(label->text()).value_or(0);
    if (!price) price = NumberIn(t.label).value_or(0);
    if (Shown(button + "/IconTicket")) add("a room bought for a ticket", 0, -1, RestoreRule::GoldBefore, 5);
    else add("a room bought for " + std::to_string(price) + " gold", -price, 0, RestoreRule::GoldBefore, 5);
    return;
  }
  if (t.tag == "pin") {
    // A pin opens its slot's bar, unless it vanishes under the finger (it hides as another bar
    // opens): whether the bar popped in afresh is seen after the tap.
    pinTap_ = p;
    pinTapOpen_ = BarOpen();
    pinTapFaces_ = BarFaces();
    return;
  }
  if (p.rfind(kBar, 0) == 0) ReadBar();
  if (p.rfind(kBar, 0) == 0 && EndsWith(p, "/Select")) {
    // What the button offered before it was previewed (a preview marks it with a check); what
    // the slot holds now is its last choice, also while the bar stays open.
    int64_t paid = pendingSlot_ && pendingSlot_->first == barPin_ ? pendingSlot_->second
                   : slotPaid_.count(barPin_)                   ? slotPaid_[barPin_]
                                                                : 0;
    int i = p[kBar.size() + 3] - '1';
    Offer offer = i >= 0 && i < 3 ? barSeen_[i] : Offer{};
    if (o_.trace)
      o_.trace("            the bar of " + barPin_ + ": " + BarText() + "; the slot paid " + std::to_string(paid));
    // Which slot a bar belongs to is not always plain (a bar left open while a delivery opens):
    // what comes back is what this slot was paid, or else what another slot of the room was.
    std::set<int64_t> back{paid};
    for (auto& [pin, v] : slotPaid_) back.insert(v);
    if (pendingSlot_) back.insert(pendingSlot_->second);
    if (!barPinSure_) back.insert(0);
    auto each = [&](const std::string& what, int64_t price, int64_t ticket) {
      int g = ledger_.NewGroup();
      for (int64_t v : back)
        if (v != 0 || price != 0 || ticket != 0)
          add(what + ", " + std::to_string(v) + " gold given back", v - price, ticket, RestoreRule::Keep, 5, g);
    };
    if (offer.kind == Offer::Kind::Ad) {
      back.insert(0);
      each("an advertisement option for a ticket", 0, -1);
      pendingSlot_ = {barPin_, 0};
    } else if (offer.kind == Offer::Kind::Gold) {
      each("an option for " + std::to_string(offer.price) + " gold", offer.price, 0);
      pendingSlot_ = {barPin_, offer.price};
    } else if (offer.kind == Offer::Kind::Free) {
      // Shown free: nothing is charged and what was paid for the slot is given back.
      each("a free option", 0, 0);
      pendingSlot_ = {barPin_, 0};
    }
    return;
  }
  if (p == kBar + "Complete") {
    // This may be the room's last press: the end screen raises the restore point by the total,
    // which is then paid once, by the card's claim or by going home before it.
    // Once: more presses (extra taps) end the same room.
    bool open = std::any_of(ledger_.open().begin(), ledger_.open().end(),
                            [](const Source& s) { return s.rule == RestoreRule::GoldPlusAny; });
    if (!open) add("the end screen's restore point (the room's total)", 0, 0, RestoreRule::GoldPlusAny, 40);
    if (!endGroup_) endGroup_ = ledger_.NewGroup();
    return;
  }
  if (p == kEnd + "Popup/BtnEnough") {
    auto total = NumberAt(kEnd + "Popup/BlackPnl/TTotal/Total");
    if (!endGroup_) endGroup_ = ledger_.NewGroup();
    if (total) add("the room's claim of " + std::to_string(*total) + " gold", *total, 0, RestoreRule::GoldAfter, 30, endGroup_);
    return;
  }
  if ((p == kSetting + "BottomButton/BtnRestart")) {
    add("a restart of the room (its options given back)", 0, 0, RestoreRule::GoldToAfterBuy, 15);
    return;
  }
  if (p == kSetting + "BottomButton/BtnHome" || p == kEnd + "PopupTicket/BtnHome" || p == kHunt + "BtnHome") {
    // Home gives back a room not finished, or pays a finished room's total through the restore
    // point (then the room's claim pays nothing more).
    add("going home (the restore point)", 0, 0, RestoreRule::GoldToRestore, 15, endGroup_);
    return;
  }
  // The not-enough popup's advertisement pays for the option instead of the gold.
  if (p == kTicket + "BtnClaim" && Shown(kTicket + "Title/TitleSelectFurniture") && pendingSlot_) {
    // What was paid for the slot before comes back with the choice.
    int64_t paid = slotPaid_.count(pendingSlot_->first) ? slotPaid_[pendingSlot_->first] : 0;
    std::set<int64_t> back{paid};
    for (auto& [pin, v] : slotPaid_) back.insert(v);
    int g = ledger_.NewGroup();
    for (int64_t v : back)
      if (v) add("an option after the advertisement, " + std::to_string(v) + " given back", v, 0, RestoreRule::Keep, 40, g);
    pendingSlot_->second = 0;
    return;
  }
  if (p == kTicket + "BtnClaim" && Shown(kTicket + "Title/TitleSelectRoom")) {
    add("a room bought with an advertisement", 0, 0, RestoreRule::GoldBefore, 30);
    // It changes nothing stored when the restore point is the gold already, so it may never be
    // matched: a restart of the room gives back the gold held now.
    ledger_.SetAfterBuy(ledger_.expected().gold);
    return;
  }
  if ((p == "Canvas/SelectRoom/ChatBox/BtnSkipAll" || p == "Canvas/SelectRoom/ChatBox/BtnSkip") && !giftSeen_) {
    // The first story after the tutorial room ends with the starting gold (also when the
    // tutorial's end screen was never seen: the game was quit after its last tap).
    if (!giftGroup_) giftGroup_ = ledger_.NewGroup();
    bool open = false;
    for (auto& s : ledger_.open()) open |= s.group == giftGroup_;
    if (!open) OpenAny(giftGroup_, "the story's gift", RestoreRule::AddSame, 30);
    return;
  }
  if ((p == kBonus + "ButtonTap" || p == kBonus + "ButtonWatchAds") && Shown(kBonus + "ButtonTap/LabelClaim")) {
    // Whichever finger took it (an extra tap too), the advertisement's claim pays double.
    bonusX2_ = p == kBonus + "ButtonWatchAds";
    if (!bonusGroup_) bonusGroup_ = ledger_.NewGroup();
    OpenAny(bonusGroup_, "the daily bonus", RestoreRule::AddSame, 40);
    return;
  }
  // The treasure hunt's claim, plain or doubled by its advertisement: what the open boxes show.
  bool huntClaim = p == kHunt + "BtnNext" && view.TextAt(kHunt + "BtnNext/Label").value_or("") == "CLAIM";
  if (huntClaim || p == kHunt + "BtnMoreTicket") {
    int64_t gold = 0, tickets = 0;
    for (int i = 1; i <= 5; ++i) {
      std::string item = kHunt + "Body/Item" + std::to_string(i) + "/";
      if (Shown(item + "GiftBox")) continue;
      if (Shown(item + "Coin")) gold += NumberAt(item + "Coin/Amount").value_or(0);
      if (Shown(item + "Ticket")) tickets += NumberAt(item + "Ticket/Amount").value_or(0);
    }
    int k = huntClaim ? 1 : 2;
    if (!huntGroup_) huntGroup_ = ledger_.NewGroup();
    if (gold || tickets)
      add("the treasure hunt's " + std::to_string(gold * k) + " gold and " + std::to_string(tickets * k) + " tickets",
          gold * k, tickets * k, RestoreRule::AddSame, 40, huntGroup_);
    return;
  }
  if (p == kEnd + "Popup/BtnMore") {
    if (!endGroup_) endGroup_ = ledger_.NewGroup();
    OpenAny(endGroup_, "the room's claim after the advertisement", RestoreRule::GoldAfter, 40);
    return;
  }
  if (p.rfind("Canvas/LevelComplete/Phase2/Popup/", 0) == 0 && (t.name == "BtnMore" || t.name == "BtnContinue")) {
    if (!minigameGroup_) minigameGroup_ = ledger_.NewGroup();
    // Credited like every reward: the restore points rise with the gold.
    OpenAny(minigameGroup_, "the daily challenge's coins", RestoreRule::AddSame, 40);
    return;
  }
  if (p == kHud + "BtnClean" && Shown(p + "/IconCleanTicket")) {
    add("a quick clean for a ticket", 0, -1, RestoreRule::Keep, 5);
    return;
  }
  (void)view;
}

void Player::RequireOne(int group, double deadline) {
  // Paid already: later taps on the claim buttons pay nothing more. Otherwise the first of the
  // claims tapped is the one due.
  bool required = ledger_.GroupSettled(group);
  for (auto& s : std::vector<Source>(ledger_.open()))
    if (s.group == group) {
      if (!required) ledger_.Require(s.id, deadline);
      else ledger_.Drop(s.id);
      required = true;
    }
  dirty_ = true;
}

void Player::Watch(const ScreenView& view) {
  double now = now_();
  // The end of the design list: the game says there is no room left.
  if (!allRoomsDone_ && view.ShowsText("NO MORE ROOM FOR NOW")) {
    allRoomsDone_ = true;
    dirty_ = true;
  }
  // An option's price is the slot's once the bar has closed on it.
  bool barOpen = BarOpen();
  if (pendingSlot_ && !barOpen) {
    slotPaid_[pendingSlot_->first] = pendingSlot_->second;
    pendingSlot_.reset();
  }
  if (barOpen) {
    // Options the bar did not show at the last look: it was filled for another slot (by a
    // tap the bot did not see take, as on a pin hiding under the finger).
    std::string faces = BarFaces();
    if (faces != barFaces_) {
      if (o_.trace) o_.trace("            the bar shows other options (" + lastPinTap_ + "?)");
      OnNewBar(lastPinTap_, false, faces);
    }
    barFaces_ = faces;
    ReadBar();
  } else {
    ForgetBar();
    barFaces_.clear();
  }
  // The end screen's gift card shows once the claim has been taken: its gold is due now.
  if (endGroup_ && Shown(kEnd + "PopupTicket")) {
    RequireOne(endGroup_, now + 3);
    endGroup_ = 0;
    dirty_ = true;
  }
  if (Shown(kEnd + "PopupTicket") && !endCounted_) {
    endCounted_ = true;
    ++figures_.roomsPlayed;
    ++roomsToday_;
    if (!roomName_.empty()) roomsDone_.insert(roomName_);
    dirty_ = true;
  }
  if (!Shown(kEnd + "PopupTicket") && !Shown(kEnd + "Popup")) endCounted_ = false;
  // The story's gift: claimed once it is stored as given.
  if (giftSource_ && ledger_.IsOpen(giftSource_) && PlayerPrefs::GetInt("PlayerData.FirstTimeGoldClaimed", 0) != 0) {
    // Credited already, matched to the amount not shown yet: it has to be the one the chat said.
    if (ledger_.GroupSettled(giftGroup_)) {
      auto said = std::find_if(ledger_.open().begin(), ledger_.open().end(),
                               [this](const Source& x) { return x.id == giftSource_; });
      auto got = ledger_.SettledByAny(giftGroup_);
      if (said != ledger_.open().end() && got && got->first != said->gold)
        ledger_.Flag("the story's gift said " + std::to_string(said->gold) + " gold and " +
                     std::to_string(got->first) + " came");
      ledger_.Drop(giftSource_);
    } else {
      ledger_.Require(giftSource_, now + 4);
    }
    giftSource_ = 0;
    dirty_ = true;
  }
  // The story's gift: the chat says how much ("Here is 10000 gold ...").
  if (!giftSource_ && !giftSeen_) {
    for (auto& t : view.texts) {
      if (t.path.find("ChatBox/BarText") == std::string::npos) continue;
      size_t at = t.text.find("Here is ");
      if (at == std::string::npos || t.text.find(" gold", at) == std::string::npos) continue;
      auto amount = NumberIn(t.text.substr(at));
      if (!amount) continue;
      Source s;
      s.what = "the story's gift of " + std::to_string(*amount) + " gold";
      s.gold = *amount;
      s.rule = RestoreRule::AddSame;
      s.deadline = now + 120;
      if (!giftGroup_) giftGroup_ = ledger_.NewGroup();
      s.group = giftGroup_;
      giftSeen_ = true;
      // Credited already (matched to an amount not shown yet): it has to be this one.
      if (ledger_.GroupSettled(giftGroup_)) {
        if (auto got = ledger_.SettledByAny(giftGroup_); got && got->first != *amount)
          ledger_.Flag("the story's gift said " + std::to_string(*amount) + " gold and " + std::to_string(got->first) +
                       " came");
        break;
      }
      giftSource_ = ledger_.Add(s);
      dirty_ = true;
      break;
    }
  }
  // A claim tapped on the daily bonus that never took (the panel went away without it) can
  // no longer pay: its credit lands at the claim.
  if (Shown(kBonus)) {
    bonusGoneAt_ = -1;
  } else if (bonusGroup_) {
    if (bonusGoneAt_ < 0) bonusGoneAt_ = now;
    if (now - bonusGoneAt_ > 1.0) {
      for (auto& src : std::vector<Source>(ledger_.open()))
        if (src.group == bonusGroup_ && !src.must) ledger_.Drop(src.id);
      bonusGroup_ = 0;
      bonusArmed_ = false;
      dirty_ = true;
    }
  }
  // The daily bonus: a day cell's claimed mark appearing shows what was claimed.
  if (Shown(kBonus + "ButtonTap/LabelClaim")) {
    bonusMarks_.clear();
    for (int d = 1; d <= 7; ++d)
      if (Shown(kBonus + "Body/Day" + std::to_string(d) + "/Claimed")) bonusMarks_.insert(d);
    bonusArmed_ = true;
  } else if (bonusArmed_ && Shown(kBonus + "ButtonTap/LabelClose")) {
    bonusArmed_ = false;
    for (int d = 1; d <= 7; ++d) {
      std::string cell = kBonus + "Body/Day" + std::to_string(d) + "/";
      if (!Shown(cell + "Claimed") || bonusMarks_.count(d)) continue;
      int k = bonusX2_ ? 2 : 1;
      int64_t gold = 0, tickets = 0;
      if (d < 7) {
        if (Shown(cell + "Coin")) gold = NumberAt(cell + "Coin/Amount").value_or(0);
        if (Shown(cell + "Ticket")) tickets = NumberAt(cell + "Ticket/Amount").value_or(0);
      } else {
        gold = NumberAt(cell + "RewardCoinD7/Amount").value_or(0);
      }
      Source s;
      s.what = "day " + std::to_string(d) + "'s bonus of " + std::to_string(gold * k) + " gold and " +
               std::to_string(tickets * k) + " tickets";
      s.gold = gold * k;
      s.ticket = tickets * k;
      s.rule = RestoreRule::AddSame;
      s.must = true;
      s.deadline = now + 4;
      if (!bonusGroup_) bonusGroup_ = ledger_.NewGroup();
      s.group = bonusGroup_;
      if (ledger_.GroupSettled(bonusGroup_)) {
        if (auto got = ledger_.SettledByAny(bonusGroup_); got && (got->first != s.gold || got->second != s.ticket))
          ledger_.Flag(s.what + " came as " + std::to_string(got->first) + " gold and " + std::to_string(got->second) +
                       " tickets");
      } else if (s.gold || s.ticket) {
        ledger_.Add(s);
      } else {
        ledger_.DropGroup(bonusGroup_);
      }
      bonusGroup_ = 0;
      bonusToday_ = true;
      ++figures_.dailyBonusDays;
      dirty_ = true;
    }
  }
  // The treasure hunt: the claim is on its way once the last button shows.
  if (huntGroup_ && FindShown(kHunt + "BtnNext")) {
    auto label = view.TextAt(kHunt + "BtnNext/Label");
    if (label && *label == "NEXT LEVEL") {
      RequireOne(huntGroup_, now + 3);
      huntGroup_ = 0;
    }
  }
}

// ---- a step --------------------------------------------------------------------------------------

bool Player::Still(const Target& t) const {
  auto it = seenBefore_.find(t.path);
  if (it == seenBefore_.end()) return false;
  Vector2 d = it->second - t.point;
  return std::fabs(d.x) < 1.5f && std::fabs(d.y) < 1.5f;
}

std::string Player::Step(const ScreenView& view) {
  // Where things were in the last look: a player waits for a falling box to land.
  seenBefore_ = std::move(lastSeen_);
  lastSeen_.clear();
  for (auto& t : view.world) lastSeen_[t.path] = t.point;
  CheckGoal(view);
  if (goalReached_ || request_ != Request::None) return "";
  if (o_.adversarial) {
    if (auto s = Noise(view); !s.empty()) return s;
  }
  // While the screen takes no input (a transition), a player waits for it.
  if (!view.eventSystemOn && !Shown("Minigame")) return Wait(6, "");
  using Handler = std::string (Player::*)(const ScreenView&);
  static const Handler handlers[] = {&Player::Dialogs,     &Player::EndScreen, &Player::TreasureHunt,
                                     &Player::DailyBonus,  &Player::Settings,  &Player::DailyChallenge,
                                     &Player::Minigame,    &Player::RoomSelection, &Player::Room,
                                     &Player::Home};
  for (Handler h : handlers) {
    std::string did = (this->*h)(view);
    if (!did.empty()) {
      // A player's pause between actions; an adversarial one is random (often none).
      if (!o_.adversarial) Wait(8 + Pick(10), "");
      return did;
    }
  }
  return Wait(15, "nothing to act on");
}

std::string Player::Noise(const ScreenView& view) {
  int roll = Pick(1000);
  // Random waits between actions: mostly none, sometimes a moment, rarely a long idle.
  if (roll < 60) return Wait(1 + Pick(40), "a moment");
  if (roll < 75) return Wait(60 + Pick(600), "an idle");
  if (roll < 78) return Wait(600 + Pick(600), "a long idle");
  // Extra taps on whatever takes taps, at once or in a burst.
  // Any target that takes taps; links out of the game and the settings' flows are left to the plan.
  auto anyTarget = [&]() -> const Target* {
    std::vector<const Target*> all;
    for (auto& t : view.taps) all.push_back(&t);
    for (auto& t : view.world) all.push_back(&t);
    if (all.empty()) return nullptr;
    const Target* t = all[static_cast<size_t>(Pick(static_cast<int>(all.size())))];
    return t->PathHas("NativeAds") || t->PathHas("BtnSubscribe") || !Readable(*t) ? nullptr : t;
  };
  if (roll < 140) {
    const Target* t = anyTarget();
    if (!t) return "";
    Target first = *t;
    std::string did = TapAt(first, view, "extra tap");
    if (Chance(30)) {
      // The second tap lands on whatever takes taps there now (the first may have opened a
      // screen): it is booked as a tap on that.
      ScreenView now = Observe();
      const Target* again = nullptr;
      for (auto& u : now.taps)
        if (u.path == first.path) again = &u;
      for (auto& u : now.world)
        if (u.path == first.path) again = &u;
      for (auto& u : now.taps)
        if (!again && u.rect.Contains(first.point)) again = &u;
      if (again && Readable(*again)) did += "; again: " + TapAt(*again, now, "");
    }
    return did;
  }
  if (roll < 146) {
    const Target* t = anyTarget();
    if (!t) return "";
    // A press held on a pin opens its bar as a tap does.
    Account(*t, view);
    if (dirty_ && persist_) persist_();
    finger_.LongPress(t->point, 30 + Pick(60));
    SettlePinTap();
    return "long press " + t->path;
  }
  if (roll < 150) {
    auto& ctx = app_.context();
    ctx.SendApplicationPause(true);
    ctx.SendApplicationFocus(false);
    int frames = 1 + Pick(120);
    Wait(frames, "");
    ctx.SendApplicationFocus(true);
    ctx.SendApplicationPause(false);
    return "pause and focus loss for " + std::to_string(frames) + " frames";
  }
  if (roll < 152) {
    request_ = Request::Quit;
    return "quit";
  }
  return "";
}

// ---- screens ---------------------------------------------------------------------------------------

std::string Player::Dialogs(const ScreenView& view) {
  for (auto& t : view.taps)
    if (t.PathHas("Consent Form") && t.name == "Consent") return TapAt(t, view, "consent");
  // A full-screen advertisement's placeholder: closed once its close shows.
  // A full-screen advertisement's placeholder: closed once its close shows (a rewarded one once
  // it says the reward is earned; adversarial taps close it earlier at times).
  for (auto& t : view.taps) {
    if (t.path.rfind("Ad Placeholders/FullScreen", 0) != 0 || t.name != "Close") continue;
    std::string ad = t.path.substr(0, t.path.rfind('/'));
    auto countdown = view.TextAt(ad + "/Countdown");
    if (countdown && countdown->find("Reward in") != std::string::npos) return Wait(10, "");
    return TapAt(t, view, "close the ad");
  }
  if (auto* t = view.Tap("Canvas/RateUs/Popup/BtnNotNow")) {
    if (Chance(20)) {
      if (auto* ok = view.Tap("Canvas/RateUs/Popup/BtnOk")) return TapAt(*ok, view, "rate");
    }
    return TapAt(*t, view, "not now");
  }
  if (Shown("Canvas/TicketPopup/PnlTicketPopup")) {
    if (auto* t = view.Tap(kTicket + "BtnClaim"); t && Chance(70)) return TapAt(*t, view, "watch the ad instead");
    if (auto* t = view.Tap(kTicket + "BtnClose")) return TapAt(*t, view, "close the popup");
    return "";
  }
  if (auto* t = view.Tap("Canvas/SelectRoom/ChatBox/BtnSkipAll")) return TapAt(*t, view, "skip the story");
  if (auto* t = view.Tap("Canvas/SelectRoom/ChatBox/BtnSkip")) return TapAt(*t, view, "next line");
  if (auto* t = view.Tap(kHud + "Hint/TapToContinue")) return TapAt(*t, view, "");
  return "";
}

std::string Player::EndScreen(const ScreenView& view) {
  if (!Shown(kEnd)) return "";
  if (auto* t = view.Tap(kEnd + "Popup/BtnNextFirstLevel")) {
    if (!endCounted_) {
      endCounted_ = true;
      ++figures_.roomsPlayed;
      dirty_ = true;
    }
    return TapAt(*t, view, "after the tutorial room");
  }
  auto* enough = view.Tap(kEnd + "Popup/BtnEnough");
  auto* more = view.Tap(kEnd + "Popup/BtnMore");
  if (more && (Chance(30) || !enough)) {
    if (!endGroup_) endGroup_ = ledger_.NewGroup();
    std::string did = TapAt(*more, view, "claim more");
    // The arrow stops at the tap: what the button shows now is the claim.
    if (auto amount = NumberAt(kEnd + "Popup/BtnMore/TxtMore")) {
      Source s;
      s.what = "the room's claim of " + std::to_string(*amount) + " gold after the advertisement";
      s.gold = *amount;
      s.rule = RestoreRule::GoldAfter;
      s.deadline = now_() + 40;
      s.group = endGroup_;
      ledger_.Add(s);
      dirty_ = true;
    }
    return did;
  }
  if (enough) return TapAt(*enough, view, "claim");
  auto* next = view.Tap(kEnd + "PopupTicket/BtnNext");
  auto* home = view.Tap(kEnd + "PopupTicket/BtnHome");
  if (home && (!next || Chance(15))) return TapAt(*home, view, "home");
  if (next) return TapAt(*next, view, "next room");
  return "";
}

std::string Player::TreasureHunt(const ScreenView& view) {
  if (!Shown(kHunt)) {
    huntPicked_.clear();
    huntCounted_ = false;
    return "";
  }
  if (!huntCounted_) {
    huntCounted_ = true;
    ++figures_.treasureHunts;
    ++huntsSeen_;
    dirty_ = true;
  }
  auto* next = view.Tap(kHunt + "BtnNext");
  auto label = view.TextAt(kHunt + "BtnNext/Label");
  if (next && label && *label == "NEXT LEVEL") {
    if (auto* home = view.Tap(kHunt + "BtnHome"); home && Chance(15)) return TapAt(*home, view, "home");
    return TapAt(*next, view, "next level");
  }
  auto* more = view.Tap(kHunt + "BtnMoreTicket");
  if ((next && label && *label == "CLAIM") || more) {
    bool x2 = more && (Chance(30) || !next);
    return TapAt(x2 ? *more : *next, view, x2 ? "claim twice" : "claim");
  }
  // Three boxes to open.
  std::vector<const Target*> closed;
  for (int i = 1; i <= 5; ++i) {
    std::string item = kHunt + "Body/Item" + std::to_string(i);
    if (auto* t = view.Tap(item); t && Shown(item + "/GiftBox")) closed.push_back(t);
  }
  if (!closed.empty() && huntPicked_.size() < 3) {
    const Target* t = closed[static_cast<size_t>(Pick(static_cast<int>(closed.size())))];
    huntPicked_.insert(t->path);
    return TapAt(*t, view, "open a gift box");
  }
  return "";
}

std::string Player::DailyBonus(const ScreenView& view) {
  if (!Shown(kBonus)) return "";
  if (Shown(kBonus + "ButtonTap/LabelClaim")) {
    auto* tap = view.Tap(kBonus + "ButtonTap");
    auto* ads = view.Tap(kBonus + "ButtonWatchAds");
    if (ads && (Chance(25) || !tap)) {
      bonusX2_ = true;
      return TapAt(*ads, view, "claim twice");
    }
    if (tap) {
      bonusX2_ = false;
      return TapAt(*tap, view, "claim the daily bonus");
    }
    return "";
  }
  if (Shown(kBonus + "ButtonTap/LabelClose")) {
    if (auto* t = view.Tap(kBonus + "ButtonTap")) return TapAt(*t, view, "close the daily bonus");
    if (auto* t = view.Tap(kBonus + "BtnClose")) return TapAt(*t, view, "close the daily bonus");
  }
  return "";
}

std::string Player::Settings(const ScreenView& view) {
  if (!Shown("Canvas/Setting/PnlSetting")) return "";
  if (settingsPlan_ == "toggle") {
    const char* rows[] = {"ToggleMusicRow/ToggleMusic", "ToggleSoundRow/ToggleSound", "ToggleVibrateRow/ToggleVibrate"};
    if (auto* t = view.Tap(kSetting + rows[Pick(3)]); t && Chance(60)) return TapAt(*t, view, "a switch");
    settingsPlan_.clear();
  }
  if (settingsPlan_ == "restart") {
    settingsPlan_.clear();
    if (auto* t = view.Tap(kSetting + "BottomButton/BtnRestart")) return TapAt(*t, view, "restart");
  }
  if (settingsPlan_ == "home") {
    settingsPlan_.clear();
    if (auto* t = view.Tap(kSetting + "BottomButton/BtnHome")) return TapAt(*t, view, "home");
  }
  if (auto* t = view.Tap(kSetting + "BtnClose")) return TapAt(*t, view, "close the settings");
  return "";
}

std::string Player::DailyChallenge(const ScreenView& view) {
  if (!Shown(kBoard)) {
    boardSince_ = -1;
    tileTapped_ = false;
    boardSwipes_ = 0;
    return "";
  }
  if (boardSince_ < 0) boardSince_ = now_();
  if (auto* t = view.Tap(kBoard + "Popup/Card/BtnNotNow")) return TapAt(*t, view, "not now");
  // The tiles slide in: a player looks once they are there.
  if (now_() - boardSince_ < 1.5) return Wait(10, "the board comes in");
  // A playable tile: one whose overlays show neither a lock nor done.
  if (!challengeToday_) {
    for (auto& t : view.taps) {
      if (t.path.rfind(kBoard + "Scroll", 0) != 0) continue;
      GameObject* g = t.object.get();
      if (!g) continue;
      bool blocked = false;
      for (Transform* c : g->transform()->children()) {
        const std::string& n = c->gameObject()->name();
        if ((n.find("Lock") != std::string::npos || n.find("Done") != std::string::npos ||
             n.find("Unlocked") != std::string::npos) &&
            c->gameObject()->activeInHierarchy())
          blocked = true;
      }
      if (!blocked) {
        tileTapped_ = true;
        return TapAt(t, view, "play the daily challenge");
      }
    }
    // Nothing to play today (the day's site is done, or every room is): once the board has
    // settled without a tile taken.
    if (tileTapped_) return Wait(10, "the challenge loads");
    // The rooms further down are below the fold: the board is swiped up a few times.
    if (boardSwipes_ < 5) {
      ++boardSwipes_;
      Vector2 from(view.screenWidth * 0.06f, view.screenHeight * 0.3f);
      finger_.Drag(from, from + Vector2(0, view.screenHeight * 0.4f), 20, 2);
      Wait(30, "");
      return "swipe the board up";
    }
    if (now_() - boardSince_ <= 3) return Wait(10, "the board settles");
    boardEmptyToday_ = true;
    dirty_ = true;
  }
  if (auto* t = view.Tap(kBoard + "Title/BtnClose")) return TapAt(*t, view, "close the board");
  return "";
}

std::string Player::Minigame(const ScreenView& view) {
  const std::string ui = "Canvas/LevelComplete/";
  if (!Shown("Minigame")) return "";
  // The result: collect, then the plain claim or the roulette's; a time-out offers more time,
  // then a replay.
  if (auto* t = view.Tap(ui + "Phase1/Popup/BtnCollect")) {
    if (!minigameCounted_) {
      minigameCounted_ = true;
      ++figures_.dailyChallengePlays;
      challengeToday_ = true;
      dirty_ = true;
    }
    return TapAt(*t, view, "collect");
  }
  auto* plain = view.Tap(ui + "Phase2/Popup/BtnContinue");
  auto* more = view.Tap(ui + "Phase2/Popup/Roulette/BtnMore");
  if (plain || more) {
    // The bonus counts up first: a player reads it once it stands.
    auto bonus = view.TextAt(ui + "Phase2/Popup/BonusText").value_or("");
    if (bonus != bonusSeen_) {
      bonusSeen_ = bonus;
      bonusSince_ = now_();
    }
    if (now_() - bonusSince_ < 0.6) return Wait(6, "the bonus counts up");
    bool x = more && (Chance(30) || !plain);
    // The coins are taken as credited (an amount the screen is still counting up to).
    std::string did = TapAt(x ? *more : *plain, view, x ? "claim the roulette's coins" : "claim the coins");
    return did;
  }
  if (auto* t = view.Tap(ui + "Phase3/Popup/BtnMoreTime"); t && Chance(60)) return TapAt(*t, view, "more time");
  if (auto* t = view.Tap(ui + "Phase3/Popup/BtnNoThanks")) return TapAt(*t, view, "no more time");
  if (auto* t = view.Tap(ui + "Phase4/Popup/BtnReplay")) return TapAt(*t, view, "replay");
  minigameCounted_ = false;
  minigameGroup_ = 0;
  // The room phase: a vertical swipe takes a finished site (or a bonus item) out of the list at
  // the bottom, and it goes anywhere it fits on the room's floor.
  if (Shown("Canvas/ItemList")) {
    std::vector<const Target*> buttons;
    for (auto& t : view.taps)
      if (t.path.rfind("Canvas/ItemList/", 0) == 0 && t.PathHas("/Content/")) buttons.push_back(&t);
    GameObject* floor = nullptr;
    // The room's floor, seen itself or under what already stands on it.
    for (auto& t : view.world) {
      if (t.path.rfind("Minigame/", 0) != 0) continue;
      if (t.name == "Floor") floor = t.object.get();
      else if (size_t at = t.path.find("/Floor/"); at != std::string::npos && !floor)
        floor = GameObject::Find(t.path.substr(0, at + 6));
    }
    if (!buttons.empty() && floor) {
      const Target* b = buttons[static_cast<size_t>(Pick(static_cast<int>(buttons.size())))];
      Bounds area = floor->GetComponent<Collider>() ? floor->GetComponent<Collider>()->bounds()
                                                    : Bounds(floor->transform()->position(), Vector3(1));
      std::uniform_real_distribution<float> u(0.15f, 0.85f);
      Vector3 spot(area.min().x + area.size().x * u(rng_), area.max().y, area.min().z + area.size().z * u(rng_));
      if (auto to = ScreenOfWorld(spot)) {
        // Up first (the swipe that takes the item out), then over to the spot.
        finger_.Down(b->point);
        for (int i = 1; i <= 6; ++i) finger_.Move(b->point + Vector2(0, 10.0f * i));
        Vector2 from = b->point + Vector2(0, 60);
        for (int i = 1; i <= 20; ++i) finger_.Move(from + (*to - from) * (i / 20.0f));
        Wait(2, "");
        finger_.Up(*to);
        return "swipe " + b->path + " into the room";
      }
    }
  }
  // The site on screen: its belt's items go onto it.
  // A drawer in the way: a tap opens or closes it.
  auto items = std::vector<const Target*>();
  for (auto& t : view.world)
    if (t.PathHas("/Belt/") && t.tag != "pin") items.push_back(&t);
  if (items.empty()) return Wait(10, "nothing to act on in the minigame");
  const Target* item = items[static_cast<size_t>(Pick(static_cast<int>(items.size())))];
  // Where the site is: its own body, drawn by the main camera.
  GameObject* siteObject = nullptr;
  for (Transform* t = item->object ? item->object->transform() : nullptr; t; t = t->parent())
    if (t->Find("Graphics") && t->Find("Belt")) {
      siteObject = t->gameObject();
      break;
    }
  if (!siteObject) return Wait(10, "nothing to act on in the minigame");
  if (Chance(10)) {
    for (auto& t : view.world)
      if (t.name.find("Drawer") != std::string::npos) return TapAt(t, view, "a drawer");
  }
  Bounds b;
  bool any = false;
  for (Renderer* r : siteObject->GetComponentsInChildren<Renderer>()) {
    if (r->transform()->IsChildOf(siteObject->transform()->Find("Belt"))) continue;
    if (!any) b = r->bounds(), any = true;
    else b.Encapsulate(r->bounds());
  }
  if (!any) return Wait(10, "nothing to act on in the minigame");
  std::uniform_real_distribution<float> u(0.1f, 0.9f);
  Vector3 spot(b.min().x + b.size().x * u(rng_), b.min().y + b.size().y * u(rng_), b.center.z);
  auto to = ScreenOfWorld(spot);
  if (!to) return Wait(10, "nothing to act on in the minigame");
  finger_.Drag(item->point, *to, 12 + Pick(12), 2);
  return "drag " + item->path + " onto the site";
}

std::string Player::RoomSelection(const ScreenView& view) {
  if (!Shown("Canvas/SelectRoom/PnlSelectRoom")) return "";
  std::vector<const Target*> offers;
  for (int i = 1; i <= 3; ++i)
    if (auto* t = view.Tap(kOffers + "Btn" + std::to_string(i) + "/ButtonSelect")) offers.push_back(t);
  if (offers.empty()) return "";
  int64_t gold = PlayerPrefs::GetInt("PlayerData.Gold", 0);
  (void)gold;
  // What the counters show.
  auto goldShown = view.TextAt("Canvas/TopBar/CurrencyGroup/Gold/GoldCount");
  auto ticketsShown = view.TextAt("Canvas/TopBar/CurrencyGroup/Ticket/TicketCount");
  int64_t haveGold = goldShown ? NumberIn(*goldShown).value_or(0) : 0;
  int64_t haveTickets = ticketsShown ? NumberIn(*ticketsShown).value_or(0) : 0;
  std::vector<const Target*> affordable;
  for (auto* t : offers) {
    bool ticket = Shown(t->path + "/IconTicket");
    int64_t price = NumberIn(t->label).value_or(0);
    if (ticket ? haveTickets > 0 : haveGold >= price) affordable.push_back(t);
  }
  const auto& from = (!affordable.empty() && !Chance(10)) ? affordable : offers;
  const Target* t = from[static_cast<size_t>(Pick(static_cast<int>(from.size())))];
  return TapAt(*t, view, "buy a room");
}

std::string Player::Home(const ScreenView& view) {
  if (!Shown(kHome)) return "";
  if (auto* t = view.Tap(kHome + "BtnDailyReward"); t && Shown(kHome + "BtnDailyReward/Noti") && !bonusToday_)
    return TapAt(*t, view, "the daily bonus");
  if (auto* t = view.Tap(kHome + "BtnDailyChallenge"); t && !challengeToday_ && !boardEmptyToday_)
    return TapAt(*t, view, "the daily challenge");
  if (WantNextDay()) {
    request_ = Request::NextDay;
    return "come back tomorrow";
  }
  if (auto* t = view.Tap("Canvas/TopBar/SettingButton"); t && Chance(4)) {
    settingsPlan_ = Chance(80) ? "toggle" : "";
    return TapAt(*t, view, "settings at home");
  }
  if (allRoomsDone_) return Wait(20, "every room is done");
  if (auto* t = view.Tap(kHome + "BtnPlay")) return TapAt(*t, view, "play");
  return "";
}

bool Player::WantNextDay() const {
  if (figures_.dailyDays >= o_.goal.dailyDays) return false;
  bool dailyDone = bonusToday_ && (challengeToday_ || boardEmptyToday_);
  return dailyDone && (roomsToday_ >= 2 || allRoomsDone_);
}

void Player::CheckGoal(const ScreenView& view) {
  bool days = figures_.dailyDays >= o_.goal.dailyDays;
  bool hunts = figures_.treasureHunts >= o_.goal.treasureHunts;
  if (o_.goal.rooms > 0) {
    // A part of the game: its rooms claimed, and the next screen settled with nothing owed.
    bool owed = std::any_of(ledger_.open().begin(), ledger_.open().end(), [](const Source& s) { return s.must; });
    bool settled = view.eventSystemOn && !owed && !Shown(kEnd + "PopupTicket");
    if (figures_.roomsPlayed >= o_.goal.rooms && days && hunts && settled) goalReached_ = true;
    return;
  }
  if (allRoomsDone_ && days && hunts && Shown(kHome)) goalReached_ = true;
}

// ---- the room ----------------------------------------------------------------------------------------

std::string Player::Room(const ScreenView& view) {
  if (auto* t = view.Tap(kHud + "Sample/BtnTapToPlay")) {
    endGroup_ = 0;
    slotPaid_.clear();
    wrongBox_.clear();
    tries_.clear();
    placedAt_.clear();
    freeMisses_ = 0;
    barPin_.clear();
    if (auto name = view.TextAt(kHud + "Sample/FrameSample/RoomName")) roomName_ = *name;
    return TapAt(*t, view, "tap to play");
  }
  if (!Shown(kHud)) return "";
  // Every room is done: the last one stays on screen; home is through the settings.
  if (allRoomsDone_ && !view.Tap(kBar + "Complete")) {
    if (auto* t = view.Tap("Canvas/TopBar/SettingButton")) {
      settingsPlan_ = "home";
      return TapAt(*t, view, "settings, to go home");
    }
  }
  if (auto s = OptionBar(view); !s.empty()) return s;
  if (auto* t = view.Tap(kBar + "Complete")) return TapAt(*t, view, "complete");
  // Now and then the settings in a room: a switch, a restart or going home.
  if (auto* t = view.Tap("Canvas/TopBar/SettingButton"); t && Pick(1000) < 8) {
    int r = Pick(10);
    settingsPlan_ = r < 6 ? "toggle" : r < 8 ? "restart" : "home";
    return TapAt(*t, view, "settings in the room");
  }
  if (auto s = Trash(view); !s.empty()) return s;
  // Pins: tape a full box, remove old furniture, open a slot's options.
  // A pin shows its state by its icon: a chosen slot (the Done icon) is changed only now and then.
  std::vector<const Target*> pins, done;
  for (auto& t : view.world) {
    if (t.tag != "pin") continue;
    (Shown(t.path + "/Circle/Done") ? done : pins).push_back(&t);
  }
  if (pins.empty() && !done.empty() && Chance(5) && !view.Tap(kBar + "Complete")) pins = done;
  if (!pins.empty()) {
    const Target* t = pins[static_cast<size_t>(Pick(static_cast<int>(pins.size())))];
    return TapAt(*t, view, "a pin");
  }
  if (auto s = Decor(view); !s.empty()) return s;
  // The delivery box: tap it open, plank by plank, cut by cut, once it has landed.
  for (auto& t : view.world)
    if (t.tag == "box" && Still(t)) return TapAt(t, view, "open the delivery box");
  // Nothing else to do: something may lie out of sight or under a card.
  if (auto s = Reach(view); !s.empty()) return s;
  // A drag on the room's empty floor moves the view (now and then).
  if (Chance(40)) {
    if (auto s = Pan(view); !s.empty()) return s;
  }
  // A spotlight may be waiting on the clean or the hint button, and the hint shows what is next.
  if (auto* t = view.Tap(kHud + "BtnClean")) return TapAt(*t, view, "a quick clean");
  if (auto* t = view.Tap(kHud + "BtnHint")) return TapAt(*t, view, "a hint");
  return "";
}

void Player::ReadBar() {
  // Each button's face is read once, as soon as it shows, before any preview marks it.
  barRead_ = true;
  for (int i = 0; i < 3; ++i) {
    if (barSeen_[i].kind != Offer::Kind::Unknown) continue;
    std::string sel = kBar + "Btn" + std::to_string(i + 1) + "/Select";
    Offer o;
    if (Shown(sel + "/Ad")) o.kind = Offer::Kind::Ad;
    else if (Shown(sel + "/Coin")) o.kind = Offer::Kind::Gold, o.price = NumberAt(sel + "/Coin/Price").value_or(0);
    else if (Shown(sel + "/Check")) o.kind = Offer::Kind::Chosen;
    else if (Shown(sel + "/Free")) o.kind = Offer::Kind::Free;
    barSeen_[i] = o;
    if (o.kind == Offer::Kind::Unknown) barRead_ = false;
    else if (o_.trace) o_.trace("            read Btn" + std::to_string(i + 1) + ": " + BarText());
  }
}

bool Player::BarOpen() {
  // Closed: the button is off. Opening: it is put at scale 0 at once and switched on as its
  // pop-in starts.
  GameObject* g = GameObject::Find(kBar + "Btn1");
  if (!g) return false;
  return g->activeInHierarchy() || g->transform()->localScale().x < 0.05f;
}

std::string Player::BarFaces() {
  // The option pictures the three buttons hold: another slot's bar shows other pictures.
  std::string out;
  for (int i = 1; i <= 3; ++i) {
    GameObject* g = GameObject::Find(kBar + "Btn" + std::to_string(i) + "/Picture");
    Image* img = g ? g->GetComponent<Image>() : nullptr;
    out += std::to_string(reinterpret_cast<uintptr_t>(img ? img->sprite().get() : nullptr)) + ";";
  }
  return out;
}

void Player::SettlePinTap() {
  if (pinTap_.empty()) return;
  std::string pin = std::move(pinTap_);
  pinTap_.clear();
  lastPinTap_ = pin;
  // The bar opened, or shows another slot's options: it is this pin's now. A pin that vanished
  // under the finger (it hides as another bar opens) left the bar as it was.
  bool open = BarOpen();
  std::string faces = BarFaces();
  if (!open || (pinTapOpen_ && faces == pinTapFaces_)) return;
  if (o_.trace) o_.trace("            the bar opens for " + pin);
  OnNewBar(pin, true, faces);
}

void Player::OnNewBar(const std::string& pin, bool sure, const std::string& faces) {
  barPin_ = pin;
  barPinSure_ = sure;
  ForgetBar();
  barFaces_ = faces;
  previewed_ = -1;
  barSince_ = -1;
}

bool Player::Readable(const Target& t) const {
  // The option buttons are read before a finger touches them: a preview marks its button with a
  // check and hides the price its confirm takes.
  return barRead_ || t.path.rfind(kBar, 0) != 0 || t.path == kBar + "Complete";
}

std::string Player::BarText() const {
  static const char* kinds[] = {"unknown", "gold", "an advertisement", "free", "chosen"};
  std::string out;
  for (int i = 0; i < 3; ++i) {
    out += (i ? ", " : "") + std::string("Btn") + std::to_string(i + 1) + " " + kinds[static_cast<int>(barSeen_[i].kind)];
    if (barSeen_[i].kind == Offer::Kind::Gold) out += " " + std::to_string(barSeen_[i].price);
  }
  return out;
}

void Player::ForgetBar() {
  if (o_.trace && (barRead_ || barSeen_[0].kind != Offer::Kind::Unknown)) o_.trace("            bar forgotten");
  barRead_ = false;
  for (auto& o : barSeen_) o = Offer{};
}

std::string Player::Reach(const ScreenView& view, const std::string& tag) {
  const Target* want = nullptr;
  for (auto& t : view.hidden)
    if (!(t.tag == "pin" && Shown(t.path + "/Circle/Done")) && (tag.empty() || t.tag == tag)) {
      want = &t;
      break;
    }
  if (!want || !view.mainCameraOn) {
    reachPath_.clear();
    return "";
  }
  if (want->path != reachPath_) {
    reachPath_ = want->path;
    reachTries_ = 0;
  }
  // Out of reach however the view goes: left to the hint and the random pans.
  if (++reachTries_ > 16) return "";
  const float w = static_cast<float>(view.screenWidth), h = static_cast<float>(view.screenHeight);
  bool unmoved = reachTries_ > 1 && glm::length(want->point - reachLast_) < 3.0f;
  reachLast_ = want->point;
  if (!unmoved || reachTries_ % 4 == 0) {
    // The room follows the finger: a drag by the way from it to the middle of the screen.
    Vector2 delta = Vector2(w * 0.5f, h * 0.5f) - want->point;
    float most = 0.35f * std::min(w, h), len = glm::length(delta);
    if (len > most) delta *= most / len;
    for (int attempt = 0; attempt < 16; ++attempt) {
      std::uniform_real_distribution<float> ux(0.15f, 0.85f), uy(0.25f, 0.75f);
      Vector2 from(w * ux(rng_), h * uy(rng_));
      Vector2 to = from + delta;
      if (to.x < 0 || to.y < 0 || to.x >= w || to.y >= h || !RoomSurfaceAt(from)) continue;
      finger_.Drag(from, to, 20 + Pick(10));
      return "pan towards " + want->path;
    }
  }
  // The view does not move (it is as far out as it goes): a double tap on the room beside the
  // thing zooms in there.
  Vector2 near(std::clamp(want->point.x, w * 0.1f, w * 0.9f), std::clamp(want->point.y, h * 0.1f, h * 0.9f));
  for (float r = 0; r <= 0.4f * w; r += 12) {
    for (int k = 0; k < 12; ++k) {
      float a = 6.2831853f * k / 12;
      Vector2 p = near + r * Vector2(std::cos(a), std::sin(a));
      if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h || !RoomSurfaceAt(p)) continue;
      finger_.Tap(p);
      finger_.Tap(p);
      Wait(55, "");
      return "double tap beside " + want->path;
    }
  }
  return "";
}

std::string Player::Pan(const ScreenView& view) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::uniform_real_distribution<float> ux(0.2f, 0.8f), uy(0.3f, 0.7f);
    Vector2 from(view.screenWidth * ux(rng_), view.screenHeight * uy(rng_));
    if (!RoomSurfaceAt(from)) continue;
    std::uniform_real_distribution<float> d(-0.25f, 0.25f);
    Vector2 to = from + Vector2(view.screenWidth * d(rng_), view.screenHeight * d(rng_) * 0.5f);
    finger_.Drag(from, to, 15 + Pick(10));
    return "pan the room";
  }
  return "";
}

std::string Player::OptionBar(const ScreenView& view) {
  std::vector<int> open;
  for (int i = 1; i <= 3; ++i)
    if (view.Tap(kBar + "Btn" + std::to_string(i))) open.push_back(i);
  if (open.empty()) {
    previewed_ = -1;
    barSince_ = -1;
    return "";
  }
  // The three buttons pop in one after another: a player reads them once they stand.
  if (barSince_ < 0) barSince_ = now_();
  if (!barRead_ && (open.size() < 3 || now_() - barSince_ < 0.9)) return Wait(6, "the options pop in");
  // What each button offers, read as the bar opens, before a preview marks one of them.
  if (!barRead_) ReadBar();
  // Preview one, then buy it (a player sometimes looks at another first).
  if (previewed_ < 0 || Chance(15)) {
    previewed_ = open[static_cast<size_t>(Pick(static_cast<int>(open.size())))];
    auto* t = view.Tap(kBar + "Btn" + std::to_string(previewed_));
    return TapAt(*t, view, "preview an option");
  }
  if (auto* t = view.Tap(kBar + "Btn" + std::to_string(previewed_) + "/Select")) {
    std::string did = TapAt(*t, view, "choose it");
    previewed_ = -1;
    return did;
  }
  previewed_ = -1;
  return "";
}

std::string Player::Trash(const ScreenView& view) {
  auto items = view.WorldTagged("trash");
  auto boxes = view.WorldTagged("box_trash");
  if (items.empty() || boxes.empty()) return "";
  // Items with a box on screen not yet found wrong for them; when every one has been tried, the
  // right box lies out of reach (under the interface, off the screen): the view goes there.
  std::vector<const Target*> open;
  for (auto* it : items)
    for (auto* b : boxes)
      if (!wrongBox_.count({it->path, b->path})) {
        open.push_back(it);
        break;
      }
  if (open.empty()) {
    for (auto& h : view.hidden)
      if (h.tag == "box_trash") return Reach(view, "box_trash");
    // Or it stands behind the others: taping them up (the pins) clears the view first.
    if (++trashStalls_ < 40) return "";
    trashStalls_ = 0;
    wrongBox_.clear();
    open = items;
  }
  const Target* item = open[static_cast<size_t>(Pick(static_cast<int>(open.size())))];
  std::vector<const Target*> candidates;
  for (auto* b : boxes)
    if (!wrongBox_.count({item->path, b->path})) candidates.push_back(b);
  if (candidates.empty()) candidates = boxes;
  const Target* box = candidates[static_cast<size_t>(Pick(static_cast<int>(candidates.size())))];
  finger_.Drag(item->point, box->point, 10 + Pick(10));
  Wait(2, "");
  // "Should be somewhere else": the item goes back and this box is not its own.
  if (Observe().ShowsText("Should be somewhere else")) wrongBox_.insert({item->path, box->path});
  return "drag " + item->path + " onto " + box->path;
}

std::string Player::Decor(const ScreenView& view) {
  auto items = view.WorldTagged("decor");
  // The item's spot is its outlined ghost: seen even where furniture stands in front of it.
  std::optional<Vector2> spotPoint;
  for (GameObject* g : GameObject::FindGameObjectsWithTag("target")) {
    if (!g->activeInHierarchy()) continue;
    Vector3 at = g->transform()->position();
    if (auto* c = g->GetComponent<Collider>(); c && c->isLive()) at = c->bounds().center;
    // A spot under the interface takes no drop: the view has to move first.
    if ((spotPoint = ScreenOfWorld(at)) && !InterfaceAt(*spotPoint)) break;
    spotPoint.reset();
  }
  if (!items.empty() && spotPoint) {
    const Target* item = items.front();
    Ref<GameObject> carried = item->object;
    bool there = finger_.Carry(
        item->point,
        [carried]() -> std::optional<Vector2> {
          if (!carried || !carried->activeInHierarchy()) return std::nullopt;
          return ScreenOfWorld(carried->transform()->position());
        },
        *spotPoint, 40, 180);
    return "carry " + item->path + " to its spot" + (there ? "" : " (missed)");
  }
  // Free-style decor: a popped item goes anywhere it fits on the floor.
  // A popped item: in its box's content, or over the floor's area but not where it was let go
  // (a drop that found no place sends it back above the box, still hung under the area).
  std::vector<const Target*> loose;
  for (auto& t : view.world) {
    if (!t.PathHas("/Decorations/") || t.tag != "Untagged" || !t.object) continue;
    if (!t.PathHas("Content/") && !t.PathHas("/FloorArea/")) continue;
    auto at = placedAt_.find(t.object->GetInstanceID());
    if (at != placedAt_.end() && glm::length(at->second - t.point) < 20) continue;
    loose.push_back(&t);
  }
  // One that keeps finding no room: a placed one is moved over to make some.
  if (!loose.empty() && freeMisses_ >= 4) {
    freeMisses_ = 0;
    for (auto& t : view.world)
      if (t.object && placedAt_.count(t.object->GetInstanceID()) && Chance(50)) {
        placedAt_.erase(t.object->GetInstanceID());
        loose = {&t};
        break;
      }
  }
  GameObject* floor = nullptr;
  for (auto& t : view.world)
    if (t.PathHas("/Decorations/")) {
      std::string room = t.path.substr(0, t.path.find("/Decorations/"));
      floor = GameObject::Find(room + "/Decorations/FloorArea");
      break;
    }
  if (!loose.empty() && floor && Chance(70)) {
    const Target* item = loose[static_cast<size_t>(Pick(static_cast<int>(loose.size())))];
    Bounds area = floor->GetComponent<Collider>() && floor->GetComponent<Collider>()->isLive()
                      ? floor->GetComponent<Collider>()->bounds()
                      : Bounds(floor->transform()->position(), Vector3(0.2f));
    // Packed from one side, so that the last item still finds room; after a miss anywhere.
    std::uniform_real_distribution<float> u(0.08f, 0.92f), jitter(-0.04f, 0.04f);
    float fx = freeMisses_ ? u(rng_) : std::min(0.9f, (2.0f * static_cast<float>(placedAt_.size()) + 1.3f) / 7.0f) + jitter(rng_);
    float fz = freeMisses_ ? u(rng_) : 0.5f + jitter(rng_);
    Vector3 spot(area.min().x + area.size().x * fx, area.max().y, area.min().z + area.size().z * fz);
    if (auto to = ScreenOfWorld(spot); to && !InterfaceAt(*to)) {
      // While it has no place under the finger the item shows see-through: the finger moves
      // round the spot until it shows solid, and lets go there.
      Ref<GameObject> carried = item->object;
      std::map<Renderer*, std::shared_ptr<Material>> looks;
      for (Renderer* r : carried->GetComponentsInChildren<Renderer>()) looks[r] = r->sharedMaterial();
      auto seeThrough = [carried, &looks] {
        if (!carried) return false;
        for (Renderer* r : carried->GetComponentsInChildren<Renderer>())
          if (auto m = r->sharedMaterial(); m && m != looks[r] && m->color().a < 0.99f) return true;
        return false;
      };
      auto seen = [carried]() -> std::optional<Vector2> {
        if (!carried || !carried->activeInHierarchy()) return std::nullopt;
        return ScreenOfWorld(carried->transform()->position());
      };
      Vector2 start = item->point;
      finger_.Down(start);
      finger_.Move(start + Vector2(0, 8));
      // The item rides above the finger: steered by eye until it shows over the spot.
      Vector2 f = finger_.at();
      for (int i = 0; i < 60; ++i) {
        auto now = seen();
        if (!now) break;
        Vector2 error = *to - *now;
        float e = glm::length(error);
        if (e < 8) break;
        if (e > 30) error *= 30 / e;
        f += error;
        finger_.Move(f);
      }
      bool there = !seeThrough();
      for (int k = 1; k < 50 && !there; ++k) {
        finger_.Move(f + (3.0f * k) * Vector2(std::cos(0.9f * k), std::sin(0.9f * k)));
        finger_.Move(finger_.at());
        there = !seeThrough();
      }
      for (int i = 0; i < 5; ++i) finger_.Move(finger_.at());
      finger_.Up(finger_.at());
      // Where it rests once let go: away from where it was taken, it has found a place.
      int id = carried ? carried->GetInstanceID() : 0;
      Wait(12, "");
      for (auto& t : Observe().world)
        if (t.object && t.object->GetInstanceID() == id && glm::length(t.point - start) > 15) placedAt_[id] = t.point;
      freeMisses_ = placedAt_.count(id) ? 0 : freeMisses_ + 1;
      return "carry " + item->path + " onto the floor" + (there ? "" : " (missed)");
    }
  }
  for (auto& t : view.world)
    if (t.tag == "box_decor" && Still(t)) return TapAt(t, view, "open the decor box");
  return "";
}

}  // namespace Bot
