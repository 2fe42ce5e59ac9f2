#pragma once
// The player: looks at what is on screen and acts through the finger, as a person who knows the
// game would: buys rooms, packs, removes, chooses, unpacks and decorates, claims, opens the
// treasure hunt, takes the daily bonus and plays the daily challenge, opens the settings, and
// comes back on another day. Every tap that can move money opens the ledger source a player
// would expect from what the screen shows. With a seed it is adversarial: random waits (none to
// long idles), extra taps on whatever takes taps, pause and focus loss, and quits at random
// moments.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/bot/finger.h"
#include "tools/bot/ledger.h"
#include "tools/bot/screen_view.h"
#include "tools/bot/session.h"

namespace Engine {
class GameApp;
}

namespace Bot {

class Player {
 public:
  enum class Request { None, Quit, NextDay };

  Player(Finger& finger, std::mt19937_64& rng, Ledger& ledger, Figures& figures, const BotOptions& options,
         std::function<double()> now, Engine::GameApp& app);

  // One step: acts on `view` (running frames) and says what it did.
  std::string Step(const ScreenView& view);

  // After each step, before the checks: what the screen now shows opens or requires sources (a
  // claim the screen has taken, a gift the story has given).
  void Watch(const ScreenView& view);

  Request request() const { return request_; }
  bool goalReached() const { return goalReached_; }
  // The calendar moved on by a day (the bot came back tomorrow).
  void NewDay();

  nlohmann::json Save() const;
  void Load(const nlohmann::json& j);
  bool dirty() const { return dirty_; }
  void ClearDirty() { dirty_ = false; }
  // Writes the journal now (set by the session).
  std::function<void()> persist_;

 private:
  // ---- acting ------------------------------------------------------------------------------
  std::string TapAt(const Target& t, const ScreenView& view, const std::string& why = "");
  // A credit on its way whose amount the screen has not shown yet.
  int OpenAny(int group, const std::string& what, RestoreRule rule, double within);
  // A claim of the group has been taken by the screen: it is due by `deadline`.
  void RequireOne(int group, double deadline);
  std::string Wait(int frames, const std::string& why);
  int Chance(int percent) { return static_cast<int>(rng_() % 100) < percent; }
  int Pick(int n) { return n <= 0 ? 0 : static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
  // What a tap on `t` may do to the currencies, opened on the ledger before the tap lands.
  void Account(const Target& t, const ScreenView& view);

  // ---- the game, screen by screen; each returns what it did, or "" when it had nothing --------
  std::string Noise(const ScreenView& view);
  std::string Dialogs(const ScreenView& view);
  std::string EndScreen(const ScreenView& view);
  std::string TreasureHunt(const ScreenView& view);
  std::string DailyBonus(const ScreenView& view);
  std::string DailyChallenge(const ScreenView& view);
  std::string Minigame(const ScreenView& view);
  std::string Settings(const ScreenView& view);
  std::string RoomSelection(const ScreenView& view);
  std::string Home(const ScreenView& view);
  std::string Room(const ScreenView& view);
  std::string OptionBar(const ScreenView& view);
  std::string Trash(const ScreenView& view);
  std::string Decor(const ScreenView& view);
  // A drag on the room where nothing takes taps: the camera moves.
  std::string Pan(const ScreenView& view);
  // Something the room needs lies under the interface or off the screen: the view is dragged
  // towards it, or zoomed in next to it with a double tap when a drag does not move it.
  std::string Reach(const ScreenView& view, const std::string& tag = "");
  // What the open option bar's three buttons offer, as they show it now.
  void ReadBar();
  void ForgetBar();
  std::string BarText() const;
  // A target an extra finger may touch now (not an option button whose face is not read yet).
  bool Readable(const Target& t) const;
  // The option bar is open or popping in; the pictures its buttons hold.
  static bool BarOpen();
  static std::string BarFaces();
  // After a tap or press on a pin: a bar that opened or changed its options belongs to that pin.
  void SettlePinTap();
  void OnNewBar(const std::string& pin, bool sure, const std::string& faces);

  bool WantNextDay() const;
  // The object stands where the last look saw it (it has landed, it is not flying in).
  bool Still(const Target& t) const;
  void CheckGoal(const ScreenView& view);

  Finger& finger_;
  std::mt19937_64& rng_;
  Ledger& ledger_;
  Figures& figures_;
  const BotOptions& o_;
  std::function<double()> now_;
  Engine::GameApp& app_;
  Request request_ = Request::None;
  bool goalReached_ = false;
  bool dirty_ = false;

  // This room.
  std::string roomName_;
  std::map<std::string, int64_t> slotPaid_;  // slot pin path -> gold paid for its choice now
  std::string barPin_;                       // the pin whose option bar is open
  bool barPinSure_ = true;                   // or it may still be the one before
  std::string pinTap_, lastPinTap_;          // a pin just tapped (the bar as it was then), the last one
  bool pinTapOpen_ = false;
  std::string pinTapFaces_;
  std::string barFaces_;                     // the open bar's option pictures at the last look
  int previewed_ = -1;                       // the button of the open bar last previewed
  struct Offer {
    enum class Kind { Unknown, Gold, Ad, Free, Chosen } kind = Kind::Unknown;
    int64_t price = 0;
  };
  Offer barSeen_[3];
  bool barRead_ = false;
  double barSince_ = -1;                         // what the open bar's buttons showed before a preview
  std::set<std::pair<std::string, std::string>> wrongBox_;  // trash item, box it does not go in
  std::map<std::string, int> tries_;          // how often a world object was tried
  std::map<int, Engine::Vector2> placedAt_;   // free-style items let go on the floor: where they rest
  int trashStalls_ = 0;                       // looks with every box on screen found wrong for every item
  int freeMisses_ = 0;                        // drops in a row that found no room
  std::string reachPath_;                     // what Reach is bringing into view, and how
  int reachTries_ = 0;
  Engine::Vector2 reachLast_{0};
  std::map<std::string, Engine::Vector2> lastSeen_, seenBefore_;  // world objects' points, this look and the last
  int endGroup_ = 0;                         // the claim sources of the end screen showing
  bool endCounted_ = false;
  int huntGroup_ = 0;
  bool huntCounted_ = false;
  std::set<std::string> huntPicked_;
  std::optional<std::pair<std::string, int64_t>> pendingSlot_;  // a choice on its way: slot pin, price
  std::set<int> bonusMarks_;  // day cells marked claimed before today's claim
  bool bonusArmed_ = false;
  bool bonusX2_ = false;
  int giftSource_ = 0;
  int giftGroup_ = 0;
  int bonusGroup_ = 0;
  double bonusGoneAt_ = -1;  // when the daily bonus's panel was last seen going
  int minigameGroup_ = 0;
  bool minigameCounted_ = false;
  std::string bonusSeen_;  // the minigame's bonus label as last read, and since when
  double bonusSince_ = 0;
  double boardSince_ = -1;
  bool tileTapped_ = false;  // when the daily-challenge board was first seen this time
  int boardSwipes_ = 0;      // swipes of the board this time it is open
  std::string settingsPlan_;  // what the settings were opened for: "", "toggle", "restart", "home"

  // This day (kept in the journal).
  bool bonusToday_ = false;
  bool challengeToday_ = false;
  int roomsToday_ = 0;
  bool boardEmptyToday_ = false;  // the board had nothing to play today
  std::set<std::string> roomsDone_;  // names of the rooms claimed
  bool allRoomsDone_ = false;
  int huntsSeen_ = 0;
  bool giftSeen_ = false;  // the story's gift has been offered
};

}  // namespace Bot
