#pragma once
// The checks the bot runs after every step: progress, the camera over a room, the currency
// ledger, the error log and the stored files. A failure names the seed, the step and what the
// bot saw.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/bot/ledger.h"
#include "tools/bot/screen_view.h"

namespace Bot {

// The stored currencies, read from the preferences store the game uses.
Wallet StoredWallet();

// Error lines the stand-ins write on purpose (a missing service answered by a stand-in); any
// other error line is a failure.
const std::vector<std::string>& ExpectedErrorLines();

// Opens the stored files the way a fresh start would, without changing them: the preferences
// database (read-only, integrity checked; a copy when a kill left a journal to roll back) and
// the minigame save. Returns a failure text.
std::optional<std::string> CheckStoredFiles(const std::string& dataDir);

struct CheckLimits {
  double stuckSeconds = 60;  // nothing changes on screen for this long: stuck
  bool failOnErrorLines = true;  // false: unexpected error lines are only collected
  bool failOnAudit = false;      // controls under ads fail the step (else they are listed)
};

class Checker {
 public:
  Checker(Ledger& ledger, CheckLimits limits = {}) : ledger_(ledger), limits_(limits) {}

  // Starts watching a session: the log from now on, the screen from `now`.
  void BeginSession(double now);
  // After a step; returns the failure, if any (the first one found).
  std::optional<std::string> AfterStep(const ScreenView& view, double now);
  // The progress clock restarts (the bot moved the calendar or restarted the game).
  void Touch(double now) { lastChange_ = now; }
  int stuckStates() const { return stuck_; }
  int ledgerMismatches() const { return mismatches_; }
  int errorLines() const { return errors_; }
  const std::set<std::string>& seenErrors() const { return seenErrors_; }
  // What the screen audit found on the screens seen: "PATH is under AD (NN %)".
  const std::set<std::string>& auditProblems() const { return audit_; }

 private:
  std::optional<std::string> CheckLog();
  std::optional<std::string> CheckCamera(const ScreenView& view, double now);

  Ledger& ledger_;
  CheckLimits limits_;
  size_t logCursor_ = 0;
  std::string lastPrint_;
  double lastChange_ = 0;
  double cameraOffSince_ = -1;  // since when a world shows with no main camera on
  static constexpr double kCameraGraceSeconds = 15;
  int stuck_ = 0, mismatches_ = 0, errors_ = 0;
  std::set<std::string> seenErrors_;
  std::set<std::string> audit_;
};

}  // namespace Bot
