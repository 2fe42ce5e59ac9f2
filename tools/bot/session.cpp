/*
 * Runs the game in this process as a series of launches on one data folder, with the calendar,
 * books, figures and player state carried between them in the journal. Go loads the journal, then
 * alternates Launch, a loop of StepOnce, and Quit until the goal, a time limit or a failure. Each
 * step looks at the screen, lets the player act, looks again and has the checker judge the result.
 * Game time advances only through Frame, which the finger calls. The journal is marked as not
 * cleanly ended before the game starts and as clean only at the end of Quit, which is how a kill
 * is recognised.
 */
#include "tools/bot/session.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>

#include "frame/clock_date_time.h"
#include "platform/engine/log.h"
#include "platform/runner/game_app.h"
#include "platform/web/host_lookup.h"
#include "tools/bot/checker.h"
#include "tools/bot/finger.h"
#include "tools/bot/journal.h"
#include "tools/bot/ledger.h"
#include "tools/bot/player.h"
#include "tools/bot/screen_view.h"

namespace Bot {

using namespace Engine;

// The key names must match those in FromJson: a key renamed on one side only would read back as
// zero in the next run.
nlohmann::json Figures::ToJson() const {
  return {{"runs", runs},
          {"resumedAfterKill", resumedAfterKill},
          {"quits", quits},
          {"steps", steps},
          {"gameSeconds", gameSeconds},
          {"roomsPlayed", roomsPlayed},
          {"treasureHunts", treasureHunts},
          {"dailyBonusDays", dailyBonusDays},
          {"dailyChallengePlays", dailyChallengePlays},
          {"dailyDays", dailyDays},
          {"daysMoved", daysMoved},
          {"stuckStates", stuckStates},
          {"ledgerMismatches", ledgerMismatches},
          {"ledgerMatched", ledgerMatched}};
}

void Figures::FromJson(const nlohmann::json& j) {
  // Anything but an object, such as the null of a new journal, leaves the figures as they are. In
  // an object, a missing key sets its figure to zero.
  if (!j.is_object()) return;
  runs = j.value("runs", 0);
  resumedAfterKill = j.value("resumedAfterKill", 0);
  quits = j.value("quits", 0);
  steps = j.value("steps", 0);
  gameSeconds = j.value("gameSeconds", 0.0);
  roomsPlayed = j.value("roomsPlayed", 0);
  treasureHunts = j.value("treasureHunts", 0);
  dailyBonusDays = j.value("dailyBonusDays", 0);
  dailyChallengePlays = j.value("dailyChallengePlays", 0);
  dailyDays = j.value("dailyDays", 0);
  daysMoved = j.value("daysMoved", 0);
  stuckStates = j.value("stuckStates", 0);
  ledgerMismatches = j.value("ledgerMismatches", 0);
  ledgerMatched = j.value("ledgerMatched", 0);
}

std::string JournalPath(const std::string& dataDir) {
  return (std::filesystem::path(dataDir) / "bot-journal.json").string();
}

namespace {

// The calendar a fresh folder starts on: today at ten in the morning, so that a day of play
// never crosses midnight by itself; days pass only when the bot moves them.
int64_t FirstMorning() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // The C calendar counts years from 1900 and months from 0, so March arrives as 2 and is passed
  // on as 3.
  return DateTime::At(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, 10, 0, 0).Ticks();
}

// Keeps references to the options and the report, so both must outlive it. One Run spans many
// launches: the books and journal stay, while the app, finger, player and checker are built anew
// for each.
class Run {
 public:
  Run(const BotOptions& o, Report& report) : o_(o), report_(report) {}

  void Go() {
    std::string error;
    std::filesystem::create_directories(o_.dataDir);
    auto loaded = Journal::Load(JournalPath(o_.dataDir), error);
    // Stops before anything is launched, and Fail writes nothing while there is no app, so a
    // journal that could not be read stays on disk as it was.
    if (!error.empty()) return Fail(error, "");
    bool fresh = !loaded;
    if (loaded) journal_ = *loaded;
    else journal_.clockTicks = FirstMorning();
    Figures& f = report_.figures;
    f.FromJson(journal_.figures);
    if (journal_.exists && !journal_.ledger.is_null()) ledger_.FromJson(journal_.ledger);
    if (journal_.exists && !journal_.cleanExit) ++f.resumedAfterKill;
    bool resumed = journal_.exists && !journal_.cleanExit;
    // The run limit counts from here, the overall limit from the very first run. With 5000 s in
    // the journal and runSeconds at 600, this run stops at about 5600 s.
    double start = f.gameSeconds;

    while (report_.ok) {
      if (!Launch(fresh, resumed)) return;
      // Both flags describe only the first launch; later turns of the loop follow a quit made by
      // this same run.
      fresh = false;
      resumed = false;
      bool quit = false;
      while (report_.ok && !quit) {
        if (!StepOnce()) return;
        // Tested before the time limits, so a goal reached on the last allowed step still counts.
        if (player_->goalReached()) {
          report_.goalReached = true;
          Quit();
          return;
        }
        if (o_.runSeconds > 0 && f.gameSeconds - start >= o_.runSeconds) {
          Quit();
          return;
        }
        if (f.gameSeconds >= o_.maxGameSeconds)
          return Fail("the whole game was not done within " + std::to_string(static_cast<int>(o_.maxGameSeconds)) +
                          " s of game time (rooms " + std::to_string(f.roomsPlayed) + ", treasure hunts " +
                          std::to_string(f.treasureHunts) + ", daily days " + std::to_string(f.dailyDays) + ")",
                      Observe().Describe());
        if (player_->request() != Player::Request::None) quit = true;
      }
      // A quit the player asked for (at a random moment, or to come back on another day).
      bool nextDay = player_->request() == Player::Request::NextDay;
      // The request is read and the new day announced before Quit, because Quit stores the
      // player's state and then destroys the player.
      if (nextDay) player_->NewDay();
      Quit();
      if (nextDay) {
        // This has to follow Quit, which overwrites the ticks with the device clock. The time of
        // day is dropped and 600 minutes are added: leaving at 14:25 on the 3rd gives 10:00 on the
        // 4th. The Save below puts the moved date on disk.
        journal_.clockTicks = DateTime(journal_.clockTicks).Date().AddDays(1).AddMinutes(600).Ticks();
        ++journal_.dayIndex;
        ++f.daysMoved;
        Save();
      }
    }
  }

 private:
  double Now() const { return app_ ? app_->context().clock().unscaledTime : 0; }

  bool Launch(bool fresh, bool resumed) {
    Figures& f = report_.figures;
    // Runs before the app exists, so it judges the files as the last session left them.
    if (auto bad = CheckStoredFiles(o_.dataDir)) {
      Fail(*bad, "");
      return false;
    }
    AppOptions ao;
    ao.headless = true;
    ao.dataDir = o_.dataDir;
    // Each launch gets its own repeatable seed: seed 2 after three earlier runs gives 2000009. The
    // bot's generator below is seeded from the same two numbers, so both need the run count before
    // it is raised.
    ao.seed = o_.seed * 1000003ULL + static_cast<uint64_t>(f.runs);
    ao.width = o_.width;
    ao.height = o_.height;
    app_ = std::make_unique<GameApp>(ao);
    if (o_.online)
      Web::HostResolver::Get().UseStandIn([](const std::string&) {
        Web::LookupResult r;
        r.resolved = true;
        return r;
      });
    // The device's calendar where the bot left it; it runs on with the game's own clock.
    DeviceClock::Get().SetLocal(DateTime(journal_.clockTicks));
    rng_.seed(o_.seed * 7919ULL + static_cast<uint64_t>(f.runs) * 104729ULL + 17);
    ++f.runs;
    // Read before Start, while the stored values are still those of the previous session.
    Wallet stored = StoredWallet();
    if (fresh) {
      ledger_.Open(stored);
    } else {
      // What the last session (quit or killed) left stored is checked before this one changes it;
      // then only what had to happen stays open.
      if (auto failure = ledger_.Check(stored, 0)) {
        ++f.ledgerMismatches;
        Fail("ledger, at the start after " + std::string(resumed ? "a kill" : "a quit") + ": " + *failure, "");
        return false;
      }
      ledger_.NewSession(Now());
    }
    // A start evens the gold with its restore point (a room bought and not finished comes back).
    ledger_.Add({0, "the start of the game (a room bought and not finished is given back)", 0, 0, RestoreRule::EvenUp,
                 false, Now() + 30, 0, 0});
    // Every gesture or wait moves the game on through this callback, so the finger must exist
    // before the player that uses it.
    finger_ = std::make_unique<Finger>([this] { Frame(); });
    player_ = std::make_unique<Player>(*finger_, rng_, ledger_, f, o_, [this] { return Now(); }, *app_);
    player_->Load(journal_.player);
    player_->persist_ = [this] { Save(); };
    CheckLimits limits;
    limits.failOnErrorLines = o_.failOnErrorLines;
    limits.failOnAudit = o_.strictAudit;
    checker_ = std::make_unique<Checker>(ledger_, limits);
    // The new checker keeps its own running counts, so the amounts already added to the figures
    // start again from zero.
    countedStuck_ = countedMismatches_ = 0;
    // Saved before Start, so that a kill at any later moment, even during loading, leaves the mark
    // for the next run to find.
    journal_.cleanExit = false;
    Save();
    if (!app_->Start()) {
      Fail("the game did not start", "");
      return false;
    }
    checker_->BeginSession(Now());
    return true;
  }

  void Frame() {
    // A fixed step makes game time independent of how fast the machine is: 60 frames are one game
    // second.
    app_->context().Step(kStep);
    report_.figures.gameSeconds += kStep;
  }

  bool StepOnce() {
    Figures& f = report_.figures;
    // The player acts on the first look, while the watch and the checker get the second, taken
    // after the action has run its frames.
    ScreenView before = Observe();
    std::string did = player_->Step(before);
    ++f.steps;
    ScreenView after = Observe();
    player_->Watch(after);
    if (o_.trace && !did.empty()) {
      char buf[48];
      std::snprintf(buf, sizeof buf, "%9.2f s  ", f.gameSeconds);
      // An idle step shows what is on screen, once for each new sight.
      if (did.find("nothing to act on") != std::string::npos) {
        std::string print = before.Fingerprint();
        // A standing screen is described once; the full description comes again only when the
        // fingerprint changes.
        if (print != lastIdlePrint_) {
          lastIdlePrint_ = print;
          o_.trace(buf + did + "\n" + before.Describe());
        }
      } else {
        o_.trace(buf + did);
      }
    }
    auto failure = checker_->AfterStep(after, Now());
    for (auto& m : ledger_.TakeMatches())
      if (o_.trace) o_.trace("            books: " + m);
    if (failure) {
      // The checker's counts only give totals, so the difference is added: a total of 3 with 2
      // already counted adds 1.
      f.stuckStates += checker_->stuckStates() - countedStuck_;
      f.ledgerMismatches += checker_->ledgerMismatches() - countedMismatches_;
      countedStuck_ = checker_->stuckStates();
      countedMismatches_ = checker_->ledgerMismatches();
      Fail(*failure + " (after: " + did + ")", after.Describe());
      if (!o_.keepGoing || report_.failures.size() > 200) return false;
      // With keepGoing the flag is raised again, otherwise Fail would ignore the next failure and
      // the loops in Go would end. Play lowers it at the end.
      report_.ok = true;
    }
    if (o_.afterStep) o_.afterStep();
    // The game as a whole moves on: a room, a day, a reward now and then.
    int milestones = f.roomsPlayed + f.treasureHunts + f.dailyBonusDays + f.dailyChallengePlays + f.daysMoved + f.runs;
    if (milestones != lastMilestones_) {
      lastMilestones_ = milestones;
      lastMilestoneAt_ = f.gameSeconds;
    } else if (f.gameSeconds - lastMilestoneAt_ > kNoProgressSeconds) {
      // Starting the wait again spaces the reports: a game that stays stuck fails once per further
      // 1200 s, not on every step.
      lastMilestoneAt_ = f.gameSeconds;
      Fail("no progress: nothing was finished in " + std::to_string(static_cast<int>(kNoProgressSeconds)) +
               " s of game time (no room, reward or day)",
           after.Describe());
      if (!o_.keepGoing) return false;
      report_.ok = true;
    }
    if (const char* at = std::getenv("RR_BOT_SHOT_AT"); at && f.gameSeconds >= std::atof(at) && !shotTaken_) {
      // The flag is not reset between launches, so one Run takes one picture. Text that is not a
      // number reads as 0 and takes it on the first step.
      shotTaken_ = true;
      GameApp::Screenshot("/tmp/bot-shot.png");
      o_.trace ? o_.trace("SHOT\n" + after.Describe(300)) : void();
    }
    // Copied before the save so that the journal holds the current count. Saving happens after 20
    // steps, or at once when the player has news to keep.
    f.ledgerMatched = ledger_.matched();
    if (++sinceSave_ >= 20 || player_->dirty()) Save();
    return true;
  }

 public:
  void KeepErrors() {
    // Quit calls this before it destroys the checker; the call in Play covers runs that ended
    // without a quit and does nothing after one.
    if (!checker_) return;
    for (auto& e : checker_->seenErrors())
      if (std::find(report_.errorLines.begin(), report_.errorLines.end(), e) == report_.errorLines.end())
        report_.errorLines.push_back(e);
    for (auto& e : checker_->auditProblems())
      if (std::find(report_.auditProblems.begin(), report_.auditProblems.end(), e) == report_.auditProblems.end())
        report_.auditProblems.push_back(e);
  }

 private:
  void Quit() {
    if (!app_) return;
    KeepErrors();
    // The clock is read while the app still runs. The player is stored after the shutdown and then
    // released before the app it was given. The clean mark comes last, so a kill during the
    // shutdown still counts as a kill.
    journal_.clockTicks = DeviceClock::Get().Now().Ticks();
    app_->Shutdown();
    ++report_.figures.quits;
    journal_.player = player_->Save();
    player_.reset();
    checker_.reset();
    finger_.reset();
    app_.reset();
    journal_.cleanExit = true;
    Save();
  }

  void Save() {
    sinceSave_ = 0;
    // Without an app the stored ticks are kept, which lets Go set the next morning and save it.
    if (app_) journal_.clockTicks = DeviceClock::Get().Now().Ticks();
    journal_.ledger = ledger_.ToJson();
    journal_.figures = report_.figures.ToJson();
    if (player_) {
      journal_.player = player_->Save();
      player_->ClearDirty();
    }
    std::string error;
    if (!journal_.Save(JournalPath(o_.dataDir), error)) Fail(error, "");
  }

  void Fail(const std::string& what, const std::string& seen) {
    // Only the first failure is taken until the flag is raised again, so one problem does not
    // bring a chain of reports.
    if (!report_.ok) return;
    report_.ok = false;
    bool first = report_.failures.empty();
    std::ostringstream out;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", report_.figures.gameSeconds);
    out << "seed " << o_.seed << ", step " << report_.figures.steps << " (" << buf << " s of game time): " << what;
    if (!seen.empty()) out << "\nseen:\n" << seen;
    report_.failures.push_back(out.str());
    if (o_.trace) o_.trace("FAILURE " + out.str());
    if (first) report_.failure = out.str();
    if (app_) {
      // Keep the journal honest for a look afterwards; the run ends here.
      journal_.ledger = ledger_.ToJson();
      journal_.figures = report_.figures.ToJson();
      std::string error;
      // Writes the journal directly, since Save calls Fail on an error. An error here is dropped,
      // as the failure is already recorded.
      journal_.Save(JournalPath(o_.dataDir), error);
    }
  }

  static constexpr double kStep = 1.0 / 60.0;
  const BotOptions& o_;
  Report& report_;
  Journal journal_;
  Ledger ledger_;
  std::mt19937_64 rng_;
  // Members are destroyed in reverse order, so the checker, player and finger go before the app,
  // and the books and generator go after them.
  std::unique_ptr<GameApp> app_;
  std::unique_ptr<Finger> finger_;
  std::unique_ptr<Player> player_;
  std::unique_ptr<Checker> checker_;
  int sinceSave_ = 0;
  bool shotTaken_ = false;
  static constexpr double kNoProgressSeconds = 1200;
  // The -1 cannot equal a real sum, so the first step always sets the starting time, also when a
  // continued game begins with many seconds.
  int lastMilestones_ = -1;
  double lastMilestoneAt_ = 0;
  int countedStuck_ = 0, countedMismatches_ = 0;
  std::string lastIdlePrint_;
};

}  // namespace

Report Play(const BotOptions& options) {
  Report report;
  Run run(options, report);
  run.Go();
  run.KeepErrors();
  // With keepGoing the flag may be true again by now, so the list of failures decides the result,
  // and its first entry is the one reported.
  if (!report.failures.empty()) {
    report.ok = false;
    report.failure = report.failures.front();
  }
  return report;
}

}  // namespace Bot
