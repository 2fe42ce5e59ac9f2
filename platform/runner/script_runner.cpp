/*
 * Runs a script line by line against an engine context, with commands advancing the frames
 * themselves. A line's first word picks a function from one table shared by the whole process, and
 * the rest of the line goes to it as a single string. The first command to return a text ends the
 * run with the label, line number and reason.
 */
#include "platform/runner/script_runner.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/engine/log.h"

namespace Engine {

// A function-local static exists from its first use, so static initializers in other source files
// can register commands whatever order they run in.
std::map<std::string, ScriptRunner::Command>& ScriptRunner::Commands() {
  static std::map<std::string, Command> commands;
  return commands;
}

void ScriptRunner::Register(const std::string& name, Command cmd) { Commands()[name] = std::move(cmd); }

// Quotes toggle a mode rather than delimit a word: a"b c"d gives the one word ab cd. `any` marks
// that a word has begun, so an empty pair of quotes still yields an empty word.
std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false, any = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
      continue;
    }
    if (!quoted && (c == ' ' || c == '\t')) {
      if (any) out.push_back(cur);
      cur.clear();
      any = false;
      continue;
    }
    cur += c;
    any = true;
  }
  if (any) out.push_back(cur);
  return out;
}

namespace {
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// The whole text must be a number: 2s fails because strtod stops at the s. A negative value or NaN
// fails the last test.
bool ParseSeconds(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && !text.empty() && out >= 0;
}

const bool g_builtins = [] {
  ScriptRunner::Register("wait", [](ScriptRunner& r, const std::string& args) -> std::string {
    double s = 0;
    if (!ParseSeconds(Trim(args), s)) return "expected a number of seconds";
    r.RunGameSeconds(s);
    return {};
  });
  ScriptRunner::Register("log", [](ScriptRunner& r, const std::string& args) -> std::string {
    std::string text = Trim(args);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    if (text.empty()) return "expected a text";
    if (!LogCapture::Get().Contains(text, r.logCursor())) return "\"" + text + "\" was not logged";
    return {};
  });
  return true;
}();
}  // namespace

ScriptRunner::ScriptRunner(Context& ctx) : ctx_(ctx) { logCursor_ = LogCapture::Get().Count(); }

void ScriptRunner::Frame() { ctx_.Step(step); }

void ScriptRunner::RunGameSeconds(double seconds) {
  // The 1e-9 keeps rounding in the summed clock from costing an extra frame.
  double end = ctx_.clock().time + seconds - 1e-9;
  // Bounded by real frames too, so a time scale of 0 cannot hang the run.
  int64_t maxFrames = static_cast<int64_t>(seconds / step * 1000.0) + 10;
  for (int64_t i = 0; ctx_.clock().time < end && i < maxFrames && !ctx_.quitRequested(); ++i) Frame();
}

// The deadline uses unscaled time, so a paused game still times out. The predicate is tried before
// the first frame and again at the deadline.
bool ScriptRunner::RunUntil(const std::function<bool()>& pred, double maxSeconds) {
  double end = ctx_.clock().unscaledTime + maxSeconds;
  while (!pred()) {
    if (ctx_.clock().unscaledTime >= end || ctx_.quitRequested()) return pred();
    Frame();
  }
  return true;
}

ScriptRunner::Result ScriptRunner::RunFile(const std::string& file) {
  std::ifstream in(file);
  if (!in) return {false, false, file + ": cannot read the script"};
  std::stringstream ss;
  ss << in.rdbuf();
  return RunText(ss.str(), file);
}

ScriptRunner::Result ScriptRunner::RunText(const std::string& text, const std::string& label) {
  logCursor_ = LogCapture::Get().Count();
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    size_t space = t.find_first_of(" \t");
    std::string name = t.substr(0, space);
    std::string args = space == std::string::npos ? std::string() : Trim(t.substr(space + 1));
    std::string where = label + ":" + std::to_string(number) + ": " + t;
    // Handled before the table lookup, so a command registered as quit would not run from a
    // script.
    if (name == "quit") {
      if (onQuit) onQuit();
      return {true, true, {}};
    }
    auto it = Commands().find(name);
    if (it == Commands().end()) return {false, false, where + ": unknown command"};
    std::string err = it->second(*this, args);
    if (!err.empty()) return {false, false, where + ": " + err};
    if (ctx_.quitRequested()) return {true, true, {}};
  }
  return {true, false, {}};
}

}  // namespace Engine
