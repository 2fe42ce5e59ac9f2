// The player bot as a command: plays the game on a data folder, headless, and exits with 0 when
// the run ended clean (its goal reached, or its time used up), 1 naming the failure.
//
//   rr_bot --data-dir DIR [--seed N] [--adversarial] [--run-seconds S] [--trace] [--report FILE]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/engine/log.h"
#include "platform/runner/game_app.h"
#include "tools/bot/session.h"

namespace {

// Exit code 2 keeps a wrong command line apart from a run that failed, which gives 1.
int Usage(const std::string& error) {
  std::fprintf(stderr,
               "%s\nusage: rr_bot --data-dir DIR [--seed N] [--adversarial] [--run-seconds S] "
               "[--max-game-seconds S] [--rooms N] [--days N] [--hunts N] [--rooms-only] [--trace] [--report FILE] "
               "[--strict-audit] [--keep-going] [--list-errors] [--verbose] [--size WxH]\n",
               error.c_str());
  return 2;
}

// Takes the text only when all of it was read as a number of 0 or more: 12.5 passes, 12x and -1 do
// not, and nan fails the comparison.
bool Number(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end && *end == '\0' && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  Bot::BotOptions options;
  std::string report;
  bool trace = false, verbose = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Steps i on to the option's value, so the loop does not read it as an option of its own; call
    // it once per option. Null when the command line ends there. A following word counts as the
    // value even when it begins with dashes.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    double n = 0;
    if (a == "--data-dir") {
      const char* v = value();
      if (!v) return Usage("--data-dir needs a folder");
      options.dataDir = v;
    } else if (a == "--seed") {
      const char* v = value();
      char* end = nullptr;
      // The test for null comes first, so strtoull is not given one; then the comma operator
      // stores the seed and sets end before end is examined. Text left over, as in 12x, is
      // refused.
      if (!v || (options.seed = std::strtoull(v, &end, 10), !end || *end)) return Usage("--seed needs a whole number");
    } else if (a == "--adversarial") {
      options.adversarial = true;
    } else if (a == "--run-seconds") {
      const char* v = value();
      if (!v || !Number(v, n)) return Usage("--run-seconds needs a number");
      options.runSeconds = n;
    } else if (a == "--max-game-seconds") {
      const char* v = value();
      if (!v || !Number(v, n)) return Usage("--max-game-seconds needs a number");
      options.maxGameSeconds = n;
    } else if (a == "--days") {
      const char* v = value();
      if (!v || !Number(v, n)) return Usage("--days needs a number");
      // Counts are read as numbers and cut down: 2.9 becomes 2.
      options.goal.dailyDays = static_cast<int>(n);
    } else if (a == "--hunts") {
      const char* v = value();
      if (!v || !Number(v, n)) return Usage("--hunts needs a number");
      options.goal.treasureHunts = static_cast<int>(n);
    } else if (a == "--rooms") {
      const char* v = value();
      if (!v || !Number(v, n)) return Usage("--rooms needs a number");
      options.goal.rooms = static_cast<int>(n);
    } else if (a == "--size") {
      // Bounded as the game's own --size is.
      const char* v = value();
      if (!v) return Usage("--size needs WIDTHxHEIGHT");
      // A small command line of its own, program name first, hence the count of 3 below. Only
      // width and height are copied out of the scratch options.
      const char* args[] = {"rr_bot", "--size", v};
      Engine::AppOptions size;
      std::string error;
      if (!Engine::ParseAppOptions(3, const_cast<char**>(args), size, error)) return Usage(error);
      options.width = size.width;
      options.height = size.height;
    } else if (a == "--trace") {
      trace = true;
    } else if (a == "--strict-audit") {
      options.strictAudit = true;
    } else if (a == "--keep-going") {
      options.keepGoing = true;
    } else if (a == "--list-errors") {
      options.failOnErrorLines = false;
    } else if (a == "--verbose") {
      verbose = true;
    } else if (a == "--report") {
      const char* v = value();
      if (!v) return Usage("--report needs a file");
      report = v;
    } else {
      return Usage("unknown argument: " + a);
    }
  }
  // Tested after the loop, so the folder may stand anywhere among the options.
  if (options.dataDir.empty()) return Usage("--data-dir is needed");
  // The game's own log goes to stderr only with --verbose; the checker reads it either way.
  Engine::LogCapture::Get().SetEcho(verbose);
  if (trace) options.trace = [](const std::string& line) { std::fprintf(stdout, "%s\n", line.c_str()); };

  Bot::Report r = Bot::Play(options);
  // Written for a failed run too. The outcome is added to the same object as the figures, beside
  // their own keys.
  if (!report.empty()) {
    nlohmann::json j = r.figures.ToJson();
    j["ok"] = r.ok;
    j["goalReached"] = r.goalReached;
    j["failure"] = r.failure;
    j["auditProblems"] = r.auditProblems;
    std::ofstream out(report);
    out << j.dump(2) << "\n";
  }
  const auto& f = r.figures;
  // The first word is done when the goal was reached, clean when the run was ok without that, and
  // FAILED otherwise.
  std::fprintf(stdout,
               "%s: %d runs (%d after a kill), %d quits, %d steps, %.0f game s, %d rooms, %d treasure hunts, "
               "%d daily days, %d stuck, %d ledger mismatches\n",
               r.ok ? (r.goalReached ? "done" : "clean") : "FAILED", f.runs, f.resumedAfterKill, f.quits, f.steps,
               f.gameSeconds, f.roomsPlayed, f.treasureHunts, f.dailyDays, f.stuckStates, f.ledgerMismatches);
  // Several failures are listed one by one; a single one is printed from r.failure, so that it
  // does not appear twice.
  if (r.failures.size() > 1) {
    for (auto& fail : r.failures) std::fprintf(stdout, "%s\n", fail.c_str());
  } else if (!r.ok) {
    std::fprintf(stdout, "%s\n", r.failure.c_str());
  }
  // Both lists are printed for a good run too and do not change the exit code here.
  for (auto& e : r.errorLines) std::fprintf(stdout, "error line: %s\n", e.c_str());
  for (auto& e : r.auditProblems) std::fprintf(stdout, "screen audit: %s\n", e.c_str());
  std::fflush(stdout);
  return r.ok ? 0 : 1;
}
