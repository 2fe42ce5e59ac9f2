#pragma once
// A bot run on one data folder: the real game started in this process through the same runner
// the executable uses, played by the bot and checked after every step, quit and started again
// as a player would. What the bot knows between runs (its books, its figures, the calendar it
// has moved) lives in a journal file in the data folder, so a run killed at any moment is
// continued by the next one on the same folder.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Bot {

struct Goal {
  int rooms = 0;           // rooms to claim, the tutorial room included (0: every room of the design list)
  int treasureHunts = 2;   // at least this many treasure hunts opened
  int dailyDays = 7;       // days with the daily bonus claimed and a daily challenge played
};

struct BotOptions {
  std::string dataDir;
  uint64_t seed = 1;
  // Random waits between actions (from none to long idles), extra taps on whatever takes taps,
  // pause, focus loss and quit at random moments.
  bool adversarial = false;
  // Game seconds this run may play before it stops where it is (0: until the goal is reached).
  double runSeconds = 0;
  // A bound on the whole game's game seconds, over every run on the folder.
  double maxGameSeconds = 6 * 3600;
  Goal goal;
  int width = 540, height = 960;
  // false: error lines outside the expected list are listed in the report instead of failing.
  bool failOnErrorLines = true;
  // Failures are listed and the run goes on (to see how far the game gets); the first one is
  // still the report's failure.
  bool keepGoing = false;
  // Controls under advertisements (the screen audit) fail the run; otherwise they are listed.
  bool strictAudit = false;
  // The phone is online: the connectivity check's look-ups succeed, so the no-internet panel
  // stays away on machines without a name server. false leaves the machine's own look-ups.
  bool online = true;
  // Each step as it is taken ("12.5 s: tap Canvas/Home/Pnl/BtnPlay").
  std::function<void(const std::string&)> trace;
  // Called after every step; lets a test look at the running game (read only).
  std::function<void()> afterStep;
};

struct Figures {
  int runs = 0;            // game starts
  int resumedAfterKill = 0;  // runs that found the last one ended without a quit
  int quits = 0;           // quits the bot made (the app's pause, focus loss and quit)
  int steps = 0;
  double gameSeconds = 0;
  int roomsPlayed = 0;     // rooms claimed on the end screen, the tutorial room included
  int treasureHunts = 0;
  int dailyBonusDays = 0;
  int dailyChallengePlays = 0;
  int dailyDays = 0;       // calendar days with a bonus claimed and a challenge played
  int daysMoved = 0;
  int stuckStates = 0;
  int ledgerMismatches = 0;
  int ledgerMatched = 0;
  nlohmann::json ToJson() const;
  void FromJson(const nlohmann::json& j);
};

struct Report {
  bool ok = true;
  bool goalReached = false;
  std::string failure;  // "seed 7, step 812 (1043.2 s): ledger: ... \nseen: ..."
  std::vector<std::string> failures;  // with keepGoing: every failure, in order
  std::vector<std::string> errorLines;  // with failOnErrorLines off: the unexpected ones seen
  std::vector<std::string> auditProblems;  // controls seen under advertisements
  Figures figures;
};

// Plays the folder until the goal, the run's time or a failure.
Report Play(const BotOptions& options);

// The journal's file in a data folder.
std::string JournalPath(const std::string& dataDir);

}  // namespace Bot
