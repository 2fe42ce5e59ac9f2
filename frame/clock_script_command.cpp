// days N: the device's clock moves N whole days on (back for a negative N), as a player changing
// the phone's date would, so a script can reach tomorrow's daily bonus or a missed day.
#include <cstdlib>
#include <string>

#include "frame/clock_date_time.h"
#include "platform/runner/script_runner.h"

namespace {

const bool g_days = [] {
  Engine::ScriptRunner::Register("days", [](Engine::ScriptRunner&, const std::string& args) -> std::string {
    auto words = Engine::SplitWords(args);
    char* end = nullptr;
    long n = words.size() == 1 ? std::strtol(words[0].c_str(), &end, 10) : 0;
    if (words.size() != 1 || !end || *end || n < -3650 || n > 3650) return "expected: days N (a whole number, at most 3650 either way)";
    auto& clock = Engine::DeviceClock::Get();
    clock.SetLocal(clock.Now().AddDays(static_cast<double>(n)));
    return {};
  });
  return true;
}();

}  // namespace
