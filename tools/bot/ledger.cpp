/*
 * Explains a change of the stored wallet by a combination of open sources. Add opens sources, and
 * Check runs Search, which tries combinations through Apply, then replays the one found to update
 * the books and close its sources. expected_ is the wallet last accounted for; after a comparison
 * it equals the stored one, whether the change was explained or not. Check must see a change
 * before NewSession drops the optional sources that could explain it.
 */
#include "tools/bot/ledger.h"

#include <algorithm>
#include <sstream>

namespace Bot {

std::string Wallet::Text() const {
  std::ostringstream out;
  out << "gold " << gold << ", tickets " << ticket << ", restore point " << restore;
  return out.str();
}

void Ledger::Open(const Wallet& stored) {
  expected_ = stored;
  afterBuy_ = stored.gold;
}

int Ledger::Add(Source s) {
  // The amount is known now: the stand-in for an amount not yet shown goes.
  if (s.group && !s.anyAmount)
    std::erase_if(open_, [&s](const Source& o) { return o.group == s.group && o.anyAmount; });
  s.id = nextId_++;
  open_.push_back(std::move(s));
  return open_.back().id;
}

void Ledger::Require(int id, double deadline) {
  for (auto& s : open_)
    if (s.id == id) {
      s.must = true;
      s.deadline = deadline;
    }
}

void Ledger::Drop(int id) {
  std::erase_if(open_, [id](const Source& s) { return s.id == id; });
}

void Ledger::DropGroup(int group) {
  // Group 0 means no group; without this return every ungrouped source would be dropped.
  if (group == 0) return;
  std::erase_if(open_, [group](const Source& s) { return s.group == group; });
}

bool Ledger::IsOpen(int id) const {
  return std::any_of(open_.begin(), open_.end(), [id](const Source& s) { return s.id == id; });
}

std::optional<Wallet> Ledger::Apply(const Wallet& w, const Source& s, const Wallet& target) const {
  Wallet out = w;
  int64_t gold = s.gold, ticket = s.ticket;
  // An unknown amount takes the whole remaining distance to the target, and is refused when gold
  // or tickets would fall or neither would change: from 500 gold to 620 with tickets unchanged it
  // is 120 gold.
  if (s.anyAmount) {
    gold = target.gold - w.gold;
    ticket = target.ticket - w.ticket;
    if (gold < 0 || ticket < 0 || (gold == 0 && ticket == 0)) return std::nullopt;
  }
  out.gold += gold;
  out.ticket += ticket;
  switch (s.rule) {
    case RestoreRule::Keep:
      break;
    case RestoreRule::GoldBefore:
      // With 1000 gold and a source of -300, gold becomes 700 and the restore point 1000.
      out.restore = w.gold;
      break;
    case RestoreRule::GoldAfter:
      out.restore = out.gold;
      break;
    case RestoreRule::AddSame:
      out.restore += gold;
      break;
    case RestoreRule::GoldPlusAny: {
      // The unseen total is read off the target: with gold at 500 and a stored restore point of
      // 620 it is 120, refused if minAny is larger.
      int64_t any = target.restore - out.gold;
      if (any < s.minAny) return std::nullopt;
      out.restore = out.gold + any;
      break;
    }
    case RestoreRule::EvenUp: {
      int64_t m = std::max(out.gold, out.restore);
      out.gold = out.restore = m;
      break;
    }
    case RestoreRule::GoldToRestore:
      out.gold = out.restore;
      break;
    case RestoreRule::GoldToAfterBuy:
      out.gold = afterBuy_;
      break;
  }
  // Gold never goes below 0 in the store.
  out.gold = std::max<int64_t>(out.gold, 0);
  return out;
}

// Depth-first search with backtracking: a source is either applied or skipped, and the recursion
// goes on at i + 1, so none is used twice and the opening order holds. Of the sources with an
// unknown amount only the one at index onlyAny may take part; -1 bars them all. On success picked
// keeps the indexes of the sources used.
bool Ledger::Search(const Wallet& from, const Wallet& target, size_t index, std::vector<size_t>& picked,
                    std::vector<int>& groups, int onlyAny) const {
  if (from == target) return true;
  for (size_t i = index; i < open_.size(); ++i) {
    const Source& s = open_[i];
    if (s.anyAmount && static_cast<int>(i) != onlyAny) continue;
    if (s.group && std::find(groups.begin(), groups.end(), s.group) != groups.end()) continue;
    auto next = Apply(from, s, target);
    if (!next) continue;
    picked.push_back(i);
    if (s.group) groups.push_back(s.group);
    if (Search(*next, target, i + 1, picked, groups, onlyAny)) return true;
    picked.pop_back();
    if (s.group) groups.pop_back();
  }
  return false;
}

std::optional<std::pair<int64_t, int64_t>> Ledger::SettledByAny(int group) const {
  auto it = settledByAny_.find(group);
  if (it == settledByAny_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> Ledger::Check(const Wallet& stored, double now) {
  // Flagged failures go out one per call, and the wallet is not compared until they are used up.
  if (!flagged_.empty()) {
    std::string text = flagged_.front();
    flagged_.erase(flagged_.begin());
    return text;
  }
  if (!(stored == expected_)) {
    std::vector<size_t> picked;
    std::vector<int> groups;
    // Bounded: only the most recent sources take part when very many are open.
    if (open_.size() > 16) open_.erase(open_.begin(), open_.end() - 16);
    // Amounts shown first; a stand-in for an amount not yet shown only when nothing else fits,
    // one at a time, the latest first (the tap just made is the likeliest to have paid).
    bool found = Search(expected_, stored, 0, picked, groups, -1);
    for (int k = static_cast<int>(open_.size()) - 1; !found && k >= 0; --k) {
      if (!open_[static_cast<size_t>(k)].anyAmount) continue;
      picked.clear();
      groups.clear();
      found = Search(expected_, stored, 0, picked, groups, k);
    }
    if (!found) {
      std::string text = "the stored currencies went from " + expected_.Text() + " to " + stored.Text() +
                         ", which no source explains; open sources: " + OpenText();
      // Keep the books on what is stored, so one fault is reported once.
      expected_ = stored;
      open_.clear();
      return text;
    }
    Wallet w = expected_;
    std::vector<int> closedGroups;
    for (size_t i : picked) {
      const Source& s = open_[i];
      Wallet before = w;
      w = *Apply(w, s, stored);
      if (s.anyAmount && s.group) settledByAny_[s.group] = {w.gold - before.gold, w.ticket - before.ticket};
      // A room purchase fixes the gold that GoldToAfterBuy later goes back to; a credit of the
      // AddSame kind raises it, so that a restart keeps the reward.
      if (s.rule == RestoreRule::GoldBefore) afterBuy_ = w.gold;
      if (s.rule == RestoreRule::AddSame) afterBuy_ += s.anyAmount ? stored.gold - expected_.gold : s.gold;
      if (s.rule == RestoreRule::GoldPlusAny) lastAny_ = w.restore - w.gold;
      if (s.group) {
        closedGroups.push_back(s.group);
        settled_.insert(s.group);
      }
      ++matched_;
      matches_.push_back(before.Text() + " -> " + w.Text() + ": " + s.what);
    }
    expected_ = stored;
    // Drop erases from open_ and shifts the indexes in picked, so the ids are taken first.
    std::vector<int> ids;
    for (size_t i : picked) ids.push_back(open_[i].id);
    for (int id : ids) Drop(id);
    // The alternatives of a source just used can no longer apply and close with it.
    for (int g : closedGroups) DropGroup(g);
  }
  // Deadlines: a source that had to happen and has not is lost; one that only might have lapses.
  for (auto it = open_.begin(); it != open_.end();) {
    // A deadline of 0 means none. The first overdue required source ends the call; others are left
    // for later calls.
    if (it->deadline > 0 && now > it->deadline) {
      if (it->must) {
        std::string text = "\"" + it->what + "\" was never credited (the stored currencies stay at " +
                           stored.Text() + ")";
        open_.erase(it);
        return text;
      }
      it = open_.erase(it);
    } else {
      ++it;
    }
  }
  return std::nullopt;
}

void Ledger::NewSession(double now) {
  std::erase_if(open_, [](const Source& s) { return !s.must; });
  // The 20 seconds are given to every source kept, also one that had no deadline before.
  for (auto& s : open_) s.deadline = now + 20;
}

std::string Ledger::OpenText() const {
  if (open_.empty()) return "none";
  std::string out;
  for (auto& s : open_) {
    if (!out.empty()) out += "; ";
    out += s.what;
    if (s.must) out += " (taken)";
  }
  return out;
}

// The id and group counters are saved with the open sources, so numbers handed out later do not
// collide with theirs. Settled groups, flags and matches are not written.
nlohmann::json Ledger::ToJson() const {
  nlohmann::json j;
  j["expected"] = {expected_.gold, expected_.ticket, expected_.restore};
  j["afterBuy"] = afterBuy_;
  j["nextId"] = nextId_;
  j["groups"] = groups_;
  j["matched"] = matched_;
  nlohmann::json list = nlohmann::json::array();
  for (auto& s : open_)
    list.push_back({{"id", s.id}, {"what", s.what}, {"gold", s.gold}, {"ticket", s.ticket},
                    {"rule", static_cast<int>(s.rule)}, {"must", s.must}, {"deadline", s.deadline},
                    {"group", s.group}, {"minAny", s.minAny}, {"anyAmount", s.anyAmount}});
  j["open"] = list;
  return j;
}

void Ledger::FromJson(const nlohmann::json& j) {
  // at throws when expected is missing or has fewer than three entries; other missing keys fall
  // back to defaults.
  auto e = j.at("expected");
  expected_ = {e.at(0).get<int64_t>(), e.at(1).get<int64_t>(), e.at(2).get<int64_t>()};
  afterBuy_ = j.value("afterBuy", expected_.gold);
  nextId_ = j.value("nextId", 1);
  groups_ = j.value("groups", 0);
  matched_ = j.value("matched", 0);
  open_.clear();
  for (auto& s : j.value("open", nlohmann::json::array())) {
    Source src;
    src.id = s.value("id", 0);
    src.what = s.value("what", std::string());
    src.gold = s.value("gold", int64_t{0});
    src.ticket = s.value("ticket", int64_t{0});
    int rule = s.value("rule", 0);
    // A number outside the enum becomes Keep, so the switch in Apply is not given an unknown rule.
    src.rule = rule >= 0 && rule <= static_cast<int>(RestoreRule::GoldToAfterBuy) ? static_cast<RestoreRule>(rule)
                                                                                   : RestoreRule::Keep;
    src.must = s.value("must", false);
    src.deadline = s.value("deadline", 0.0);
    src.group = s.value("group", 0);
    src.minAny = s.value("minAny", int64_t{0});
    src.anyAmount = s.value("anyAmount", false);
    open_.push_back(std::move(src));
  }
}

}  // namespace Bot
