#pragma once
// Scripted play for tests and QA: one command per line, run against a live engine.
//   wait SECONDS   run frames for that much game time
//   log TEXT       fail unless TEXT was logged since the script began
//   quit           the app's pause, focus loss and quit, in that order; ends the run
// Other commands (tap, drag, until, shot...) are registered by the modules that make them
// possible. Blank lines and lines starting with '#' are skipped.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/context.h"

namespace Engine {

class ScriptRunner {
 public:
  struct Result {
    bool ok = true;
    bool quit = false;
    std::string error;  // "file:line: command: reason"
  };
  // A command gets the rest of the line and returns an empty text on success, else the reason.
  using Command = std::function<std::string(ScriptRunner&, const std::string& args)>;

  explicit ScriptRunner(Context& ctx);
  static void Register(const std::string& name, Command cmd);

  Result RunFile(const std::string& file);
  Result RunText(const std::string& text, const std::string& label);

  // Helpers for commands.
  Context& context() { return ctx_; }
  void Frame();                       // one frame at the fixed step
  void RunGameSeconds(double seconds);
  bool RunUntil(const std::function<bool()>& pred, double maxSeconds);
  size_t logCursor() const { return logCursor_; }
  // The app's own shutdown sequence (pause, focus loss, quit).
  std::function<void()> onQuit;
  double step = 1.0 / 60.0;

 private:
  static std::map<std::string, Command>& Commands();
  Context& ctx_;
  size_t logCursor_ = 0;
};

// Splits "a b c" into words; a word may be quoted with double quotes.
std::vector<std::string> SplitWords(const std::string& text);

}  // namespace Engine
