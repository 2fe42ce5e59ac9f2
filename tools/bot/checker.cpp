#include "tools/bot/checker.h"

#include <sqlite3.h>

#include <unistd.h>

#include <filesystem>

#include "minigame/minigame_data.h"
#include "minigame/save_load_system.h"
#include "platform/engine/log.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/runner/screen_audit.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"

namespace Bot {

using namespace Engine;

Wallet StoredWallet() {
  return {PlayerPrefs::GetInt("PlayerData.Gold", 0), PlayerPrefs::GetInt("PlayerData.Ticket", 0),
          PlayerPrefs::GetInt("PlayerData.GoldBeforeBuyNewRoom", 0)};
}

const std::vector<std::string>& ExpectedErrorLines() {
  // Lines the game's facade writes at error level as part of its normal tracing.
  static const std::vector<std::string> lines = {
      "CanShowAdsIngame : ", "Time Inter : ", "Time Banner : ", "Show banner Collapsible",
      "Hide banner Collapsible", "=====Mrec Show MAX!=====", "=====Mrec Hide MAX!=====",
      // The mediation stand-in's start-up trace, and its answer when no interstitial has loaded.
      "Init Adjust Complete!", "Interstitial ad is not ready yet.",
      // The connectivity check's own lines when a host look-up fails (a machine offline).
      "HAhahahahah: ", "Time Out!"};
  return lines;
}

std::optional<std::string> CheckStoredFiles(const std::string& dataDir) {
  namespace fs = std::filesystem;
  fs::path prefs = fs::path(dataDir) / kPrefsFileName;
  std::error_code ec;
  if (fs::exists(prefs, ec)) {
    // A kill in the middle of a write leaves a journal beside the file, which the next open rolls
    // back: that takes a writable file, so a copy of the two is checked instead (the folder
    // stays as the game left it).
    fs::path checked = prefs;
    fs::path copyDir;
    for (const char* side : {"-journal", "-wal"}) {
      fs::path extra = prefs.string() + side;
      if (!fs::exists(extra, ec)) continue;
      if (copyDir.empty()) {
        copyDir = fs::temp_directory_path(ec) / ("rr-bot-prefs-" + std::to_string(::getpid()));
        fs::remove_all(copyDir, ec);
        fs::create_directories(copyDir, ec);
        checked = copyDir / prefs.filename();
        fs::copy_file(prefs, checked, fs::copy_options::overwrite_existing, ec);
      }
      fs::copy_file(extra, checked.string() + side, fs::copy_options::overwrite_existing, ec);
    }
    struct Cleanup {
      fs::path dir;
      ~Cleanup() {
        std::error_code e;
        if (!dir.empty()) fs::remove_all(dir, e);
      }
    } cleanup{copyDir};
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(checked.c_str(), &db, copyDir.empty() ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE,
                             nullptr);
    std::string problem;
    if (rc != SQLITE_OK) {
      problem = "cannot be opened: " + std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    } else {
      sqlite3_busy_timeout(db, 2000);
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
        problem = "cannot be checked: " + std::string(sqlite3_errmsg(db));
      } else {
        if (sqlite3_step(st) != SQLITE_ROW) problem = "quick_check gave no answer";
        else if (std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) != "ok")
          problem = "is damaged: " + std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
      }
      if (problem.empty()) {
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &st, nullptr) != SQLITE_OK ||
            sqlite3_step(st) != SQLITE_ROW)
          problem = "has no readable prefs table: " + std::string(sqlite3_errmsg(db));
        sqlite3_finalize(st);
      }
    }
    if (db) sqlite3_close(db);
    if (!problem.empty()) return "the preferences file " + prefs.string() + " " + problem;
  }
  if (Nolu::SaveLoadSystem::HasKey("MinigameData")) {
    size_t cursor = LogCapture::Get().Count();
    auto data = Nolu::SaveLoadSystem::Load<Nolu::MinigameData>("MinigameData");
    if (!data) {
      std::string why;
      for (auto& e : LogCapture::Get().Since(cursor)) why += " " + e.text;
      return "the minigame save is there but does not open:" + why;
    }
  }
  return std::nullopt;
}

void Checker::BeginSession(double now) {
  logCursor_ = LogCapture::Get().Count();
  lastChange_ = now;
  lastPrint_.clear();
}

std::optional<std::string> Checker::CheckLog() {
  auto entries = LogCapture::Get().Since(logCursor_);
  logCursor_ += entries.size();
  for (auto& e : entries) {
    if (e.level != LogLevel::Error) continue;
    bool expected = false;
    for (auto& line : ExpectedErrorLines())
      if (e.text.rfind(line, 0) == 0) expected = true;
    if (expected) continue;
    ++errors_;
    if (!limits_.failOnErrorLines) {
      seenErrors_.insert(e.text);
      continue;
    }
    return "an error was logged: \"" + e.text + "\"";
  }
  return std::nullopt;
}

std::optional<std::string> Checker::CheckCamera(const ScreenView& view, double now) {
  // Something of the world is active outside the interface: an enabled main camera draws it.
  // A scene change passes through a moment without one (under its loading screen); a lost
  // camera stays lost.
  if (!view.worldShown || view.mainCameraOn) {
    cameraOffSince_ = -1;
    return std::nullopt;
  }
  if (cameraOffSince_ < 0) cameraOffSince_ = now;
  if (now - cameraOffSince_ < kCameraGraceSeconds) return std::nullopt;
  return "a room is on screen but no enabled main camera draws it (for " +
         std::to_string(static_cast<int>(now - cameraOffSince_)) + " s of game time)";
}

std::optional<std::string> Checker::AfterStep(const ScreenView& view, double now) {
  if (auto f = CheckLog()) return f;
  if (auto f = ledger_.Check(StoredWallet(), now)) {
    ++mismatches_;
    return "ledger: " + *f;
  }
  if (auto f = CheckCamera(view, now)) return f;
  std::string print = view.Fingerprint();
  if (print != lastPrint_) {
    lastPrint_ = std::move(print);
    lastChange_ = now;
    // A new sight: is anything a finger needs under an advertisement?
    for (const std::string& p : ScreenAudit::Run().Problems()) {
      // One line per control and ad, whatever share of it is covered this time.
      std::string key = p.substr(0, p.rfind(" ("));
      if (audit_.insert(key).second && limits_.failOnAudit) return "screen audit: " + p;
    }
  } else if (now - lastChange_ > limits_.stuckSeconds) {
    ++stuck_;
    lastChange_ = now;
    return "stuck: nothing changed on screen for " + std::to_string(static_cast<int>(limits_.stuckSeconds)) +
           " s of game time";
  }
  return std::nullopt;
}

}  // namespace Bot
