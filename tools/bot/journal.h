#pragma once
// What the bot keeps between runs on a data folder: its books, its figures, the calendar it has
// moved, and whether the last run ended with a quit. Written whole to a new file that then
// replaces the old one, so a kill at any moment leaves the last complete journal.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace Bot {

struct Journal {
  bool exists = false;
  bool cleanExit = true;      // the last run quit (or never started)
  int64_t clockTicks = 0;     // the local time the game's clock showed when last written
  int dayIndex = 0;           // days moved so far
  nlohmann::json ledger;      // Ledger::ToJson
  nlohmann::json figures;     // Figures::ToJson
  nlohmann::json player;      // what the player remembers (the day's plan)

  static std::optional<Journal> Load(const std::string& path, std::string& error);
  bool Save(const std::string& path, std::string& error) const;
};

}  // namespace Bot
