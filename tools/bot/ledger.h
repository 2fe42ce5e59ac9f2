#pragma once
// The player's own books of gold and tickets. Every change of the stored currencies must be
// explained by a source the bot saw on screen (a claim, a purchase, an option, a daily reward, a
// restart that gives back a room bought but not finished): nothing paid twice, nothing lost.
//
// A source is opened when the bot acts (or when the game starts) with the effect a player would
// expect from what was shown. A change of the stored values is matched against the open sources,
// applied in the order they were opened; what no combination explains is a mismatch. A source
// that must happen (a claim the screen has taken) and is still open at its deadline is lost.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Bot {

// The stored currencies: gold, tickets, and the gold the game gives back on its next start when
// a room was bought and not finished (its restore point).
struct Wallet {
  int64_t gold = 0, ticket = 0, restore = 0;
  friend bool operator==(const Wallet&, const Wallet&) = default;
  std::string Text() const;
};

// What a source does to the restore point.
enum class RestoreRule {
  Keep,           // options, tickets
  GoldBefore,     // a room purchase: the gold before paying
  GoldAfter,      // a room's claim: the new gold
  AddSame,        // daily rewards, the treasure hunt, the minigame, the story gift: raised with the gold
  GoldPlusAny,    // the end screen opening: the gold plus the room's total, not yet shown
  EvenUp,         // a start of the game: gold and restore point both become the larger one
  GoldToRestore,  // home from a room: the gold goes back to the restore point
  GoldToAfterBuy, // restart of a room: the gold goes back to what it was after buying the room
};

struct Source {
  int id = 0;
  std::string what;  // "claim 1850 on the end screen"
  int64_t gold = 0, ticket = 0;
  RestoreRule rule = RestoreRule::Keep;
  bool must = false;  // a claim the screen has taken: it has to be credited
  double deadline = 0;  // game seconds (session clock) by which it has to have happened
  int group = 0;        // sources of one group (non-zero) are alternatives: at most one applies
  int64_t minAny = 0;   // GoldPlusAny: the least the total can be
  // A credit whose amount is not shown yet (journaled before the tap that may pay it, so that a
  // kill right after the payment still finds it): gold and tickets rise by any amount.
  bool anyAmount = false;
};

class Ledger {
 public:
  // The wallet as stored when the bot starts keeping the books.
  void Open(const Wallet& stored);
  const Wallet& expected() const { return expected_; }
  // The gold right after the room being played was bought (for a restart of the room).
  int64_t afterBuy() const { return afterBuy_; }
  void SetAfterBuy(int64_t gold) { afterBuy_ = gold; }

  int Add(Source s);
  // Marks an open source as one that must happen (the screen reacted to the tap), with a deadline.
  void Require(int id, double deadline);
  // Closes a source that can no longer happen (its screen went away without it).
  void Drop(int id);
  void DropGroup(int group);
  bool IsOpen(int id) const;
  // Some source of the group has been matched to a stored change.
  bool GroupSettled(int group) const { return settled_.count(group) != 0; }
  // The gold and tickets a group's credit came to, when it was settled by an amount not shown
  // yet; the player checks it against the amount shown later.
  std::optional<std::pair<int64_t, int64_t>> SettledByAny(int group) const;
  // A failure the player found (a credit that was not what the screen showed); the next Check
  // returns it.
  void Flag(std::string failure) { flagged_.push_back(std::move(failure)); }
  int NewGroup() { return ++groups_; }

  // Matches the stored wallet at game time `now`; returns a failure text, or nothing.
  std::optional<std::string> Check(const Wallet& stored, double now);
  // A new start of the game (after a quit or a kill), once the stored currencies it found are
  // checked: what the last session left open and did not have to happen can no longer happen
  // (that process is gone); what had to happen, must still. Deadlines restart at `now` (the new
  // session's clock).
  void NewSession(double now);

  std::vector<Source>& open() { return open_; }
  const std::vector<Source>& open() const { return open_; }
  // What the last room's end screen added to the restore point (GoldPlusAny), for the total check.
  std::optional<int64_t> lastAny() const { return lastAny_; }
  void ClearLastAny() { lastAny_.reset(); }
  int matched() const { return matched_; }
  // What the stored changes since the last call were matched to, one line each (for a trace).
  std::vector<std::string> TakeMatches() { return std::exchange(matches_, {}); }
  std::string OpenText() const;

  nlohmann::json ToJson() const;
  void FromJson(const nlohmann::json& j);

 private:
  // The wallet after `s` on `w`; nothing when the source cannot produce `target` (GoldPlusAny).
  std::optional<Wallet> Apply(const Wallet& w, const Source& s, const Wallet& target) const;
  bool Search(const Wallet& from, const Wallet& target, size_t index, std::vector<size_t>& picked,
              std::vector<int>& groups, int onlyAny) const;

  Wallet expected_;
  int64_t afterBuy_ = 0;
  std::vector<Source> open_;
  int nextId_ = 1;
  int groups_ = 0;
  int matched_ = 0;
  std::optional<int64_t> lastAny_;
  std::set<int> settled_;
  std::map<int, std::pair<int64_t, int64_t>> settledByAny_;
  std::vector<std::string> flagged_;
  std::vector<std::string> matches_;
};

}  // namespace Bot
