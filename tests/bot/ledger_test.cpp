// The bot's books: stored changes explained by the sources it saw, and the ones that are not.
#include <gtest/gtest.h>

#include "tools/bot/ledger.h"

namespace {

using Bot::Ledger;
using Bot::RestoreRule;
using Bot::Source;
using Bot::Wallet;

Source Make(const char* what, int64_t gold, int64_t ticket, RestoreRule rule, double deadline, int group = 0) {
  Source s;
  s.what = what;
  s.gold = gold;
  s.ticket = ticket;
  s.rule = rule;
  s.deadline = deadline;
  s.group = group;
  return s;
}

struct Case {
  const char* name;
  Wallet start;
  std::vector<Source> sources;
  std::vector<int> required;  // indexes into sources made must
  std::vector<Wallet> stored;  // what the store holds after each step
  double at;                  // when the last step is checked
  bool fails;
  const char* says;           // part of the failure text
};

TEST(LedgerTest, storedChangesAreMatchedToTheSourcesSeen) {
  const Case cases[] = {
      {"a room bought", {1000, 0, 1000}, {Make("room", -300, 0, RestoreRule::GoldBefore, 5)}, {}, {{700, 0, 1000}}, 1,
       false, ""},
      {"a claim paid once", {700, 0, 1000}, {Make("claim", 414, 0, RestoreRule::GoldAfter, 5)}, {0}, {{1114, 0, 1114}}, 2,
       false, ""},
      {"a claim paid twice", {700, 0, 1000}, {Make("claim", 414, 0, RestoreRule::GoldAfter, 5)}, {0},
       {{1528, 0, 1528}}, 2, true, "no source explains"},
      {"a claim never paid", {700, 0, 1000}, {Make("claim", 414, 0, RestoreRule::GoldAfter, 5)}, {0}, {{700, 0, 1000}}, 6,
       true, "never credited"},
      {"a purchase that did not happen lapses", {700, 0, 700}, {Make("option", -50, 0, RestoreRule::Keep, 5)}, {},
       {{700, 0, 700}}, 6, false, ""},
      {"gold from nowhere", {700, 0, 700}, {}, {}, {{800, 0, 700}}, 1, true, "no source explains"},
      {"a ticket spent on an advertisement option", {700, 2, 700},
       {Make("ad option, gold back", 100, -1, RestoreRule::Keep, 5, 1), Make("ad option", 0, -1, RestoreRule::Keep, 5, 1)},
       {}, {{700, 1, 700}}, 1, false, ""},
      {"both alternatives of one choice", {700, 2, 700},
       {Make("ad option, gold back", 100, -1, RestoreRule::Keep, 5, 1), Make("ad option", 0, -1, RestoreRule::Keep, 5, 1)},
       {}, {{800, 0, 700}}, 1, true, "no source explains"},
      {"a start gives back a room not finished", {700, 0, 1000},
       {Make("start", 0, 0, RestoreRule::EvenUp, 30)}, {}, {{1000, 0, 1000}}, 1, false, ""},
      // The room's total comes once: through the restore point when the player goes home before
      // the card, or by the card's claim; the two are one group.
      {"the end screen's restore point, then home", {700, 0, 1000},
       {Make("end", 0, 0, RestoreRule::GoldPlusAny, 30), Make("home", 0, 0, RestoreRule::GoldToRestore, 30, 2),
        Make("claim", 414, 0, RestoreRule::GoldAfter, 30, 2)},
       {}, {{700, 0, 1114}, {1114, 0, 1114}}, 1, false, ""},
      {"home and then the card's claim as well", {700, 0, 1000},
       {Make("end", 0, 0, RestoreRule::GoldPlusAny, 30), Make("home", 0, 0, RestoreRule::GoldToRestore, 30, 2),
        Make("claim", 414, 0, RestoreRule::GoldAfter, 30, 2)},
       {}, {{700, 0, 1114}, {1114, 0, 1114}, {1528, 0, 1528}}, 1, true, "no source explains"},
      {"a daily reward raises the restore point with the gold", {700, 0, 700},
       {Make("daily", 200, 1, RestoreRule::AddSame, 5)}, {0}, {{900, 1, 900}}, 2, false, ""},
  };
  for (const Case& c : cases) {
    Ledger ledger;
    ledger.Open(c.start);
    std::vector<int> ids;
    for (auto& s : c.sources) ids.push_back(ledger.Add(s));
    for (int i : c.required) ledger.Require(ids[static_cast<size_t>(i)], c.sources[static_cast<size_t>(i)].deadline);
    std::optional<std::string> failure;
    for (size_t i = 0; i < c.stored.size() && !failure; ++i)
      failure = ledger.Check(c.stored[i], i + 1 == c.stored.size() ? c.at : 0.5);
    EXPECT_EQ(failure.has_value(), c.fails) << c.name << ": " << failure.value_or("no failure");
    if (c.fails && failure) {
      EXPECT_NE(failure->find(c.says), std::string::npos) << c.name << ": " << *failure;
    }
  }
}

TEST(LedgerTest, aClaimBeforeAKillIsCreditedExactlyOnceAfterwards) {
  struct After {
    const char* name;
    Wallet kept;       // the books when the journal was last written
    int64_t claim;     // the claim taken just before the kill
    RestoreRule rule;
    Wallet stored;     // what the next start finds
    bool fails;
  };
  const After afters[] = {
      {"a daily bonus credited before the kill", {700, 0, 700}, 200, RestoreRule::AddSame, {900, 0, 900}, false},
      {"a daily bonus lost by the kill", {700, 0, 700}, 200, RestoreRule::AddSame, {700, 0, 700}, true},
      {"a daily bonus credited twice", {700, 0, 700}, 200, RestoreRule::AddSame, {1100, 0, 1100}, true},
      // The end screen raised the restore point by the total: a start pays it if the claim did not.
      {"a room's claim paid through the restore point", {700, 0, 1114}, 414, RestoreRule::GoldAfter, {1114, 0, 1114},
       false},
      {"a room's claim paid and then again", {700, 0, 1114}, 414, RestoreRule::GoldAfter, {1528, 0, 1528}, true},
  };
  for (const After& a : afters) {
    Ledger before;
    before.Open(a.kept);
    int claim = before.Add(Make("claim", a.claim, 0, a.rule, 10));
    before.Require(claim, 10);
    Ledger ledger;
    ledger.FromJson(before.ToJson());
    ledger.NewSession(0);
    ledger.Add(Make("start", 0, 0, RestoreRule::EvenUp, 30));
    auto failure = ledger.Check(a.stored, 1);
    if (!failure) failure = ledger.Check(a.stored, 25);
    EXPECT_EQ(failure.has_value(), a.fails) << a.name << ": " << failure.value_or("no failure");
  }
}

TEST(LedgerTest, whatTheLastSessionLeftOpenExplainsNothingInTheNext) {
  // The tutorial's end screen pressed, then the game quit (or killed): its restore-point source
  // was left open. In the next session only what that session shows may explain a change.
  struct Next {
    const char* name;
    bool gift;        // the story's gift of 10000 gold is seen and claimed in the new session
    Wallet stored;    // what the store holds in the new session
    bool fails;
    const char* says;
  };
  const Next nexts[] = {
      {"the story's gift is matched to the gift", true, {10000, 0, 10000}, false, ""},
      {"gold no source of this session explains", false, {10000, 0, 10000}, true, "no source explains"},
      {"the gift never credited", true, {0, 0, 0}, true, "never credited"},
  };
  for (const Next& n : nexts) {
    Ledger before;
    before.Open({0, 0, 0});
    before.Add(Make("end", 0, 0, RestoreRule::GoldPlusAny, 130));
    Ledger ledger;
    ledger.FromJson(before.ToJson());
    ASSERT_FALSE(ledger.Check({0, 0, 0}, 0).has_value()) << n.name;
    ledger.NewSession(0);
    ledger.Add(Make("start", 0, 0, RestoreRule::EvenUp, 30));
    if (n.gift) ledger.Require(ledger.Add(Make("gift", 10000, 0, RestoreRule::AddSame, 4)), 4);
    auto failure = ledger.Check(n.stored, 1);
    if (!failure) failure = ledger.Check(n.stored, 25);
    EXPECT_EQ(failure.has_value(), n.fails) << n.name << ": " << failure.value_or("no failure");
    if (n.fails && failure) {
      EXPECT_NE(failure->find(n.says), std::string::npos) << n.name << ": " << *failure;
    }
  }
}

TEST(LedgerTest, aCreditNotShownYetIsMatchedToTheLatestClaim) {
  // A claim tapped earlier that did not take, and a later one that paid: the change is the later
  // one's, so the earlier one's amount is still to come.
  Ledger ledger;
  ledger.Open({10038, 0, 10038});
  Source bonus = Make("the daily bonus", 0, 0, RestoreRule::AddSame, 40, ledger.NewGroup());
  bonus.anyAmount = true;
  Source coins = Make("the daily challenge's coins", 0, 0, RestoreRule::AddSame, 40, ledger.NewGroup());
  coins.anyAmount = true;
  ledger.Add(bonus);
  ledger.Add(coins);
  ASSERT_FALSE(ledger.Check({10040, 0, 10040}, 1).has_value());
  EXPECT_FALSE(ledger.GroupSettled(bonus.group));
  auto got = ledger.SettledByAny(coins.group);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->first, 2);
  // The bonus still explains its own credit afterwards.
  EXPECT_FALSE(ledger.Check({10240, 0, 10240}, 2).has_value());
  EXPECT_TRUE(ledger.GroupSettled(bonus.group));
}

}  // namespace
