/*
 * Reads and writes the journal as one JSON object. Load gives nothing both for a file it cannot
 * open and for an unusable one, and only the second sets the error text; missing keys take
 * defaults. Save writes beside the target and renames at the end.
 */
#include "tools/bot/journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace Bot {

namespace {
constexpr size_t kMaxJournalBytes = 1 << 20;
}

std::optional<Journal> Journal::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.size() > kMaxJournalBytes) {
    error = "the bot's journal " + path + " is larger than 1 MiB";
    return std::nullopt;
  }
  // The false turns parse exceptions off: broken text comes back as a discarded value, tested
  // below.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "the bot's journal " + path + " is not a JSON object";
    return std::nullopt;
  }
  Journal out;
  out.exists = true;
  out.cleanExit = j.value("cleanExit", true);
  out.clockTicks = j.value("clockTicks", int64_t{0});
  out.dayIndex = j.value("dayIndex", 0);
  out.ledger = j.value("ledger", nlohmann::json());
  out.figures = j.value("figures", nlohmann::json());
  out.player = j.value("player", nlohmann::json());
  return out;
}

bool Journal::Save(const std::string& path, std::string& error) const {
  nlohmann::json j;
  j["cleanExit"] = cleanExit;
  j["clockTicks"] = clockTicks;
  j["dayIndex"] = dayIndex;
  j["ledger"] = ledger;
  j["figures"] = figures;
  j["player"] = player;
  std::string text = j.dump(1);
  std::string tmp = path + ".new";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    error = "cannot write " + tmp;
    return false;
  }
  size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from done until the whole text is
  // out.
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ::close(fd);
      error = "cannot write " + tmp;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  // The rename comes after the complete write; a failure before it leaves the file at path as it
  // was.
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path;
    return false;
  }
  return true;
}

}  // namespace Bot
