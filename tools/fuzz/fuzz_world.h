#pragma once
// One engine world for a fuzz target's whole run: in-memory preferences, a pinned device clock and
// the log kept quiet, so the code under test runs as in the game without a window.
#include "frame/clock_date_time.h"
#include "platform/engine/context.h"
#include "platform/engine/log.h"

namespace Fuzz {

inline Engine::Context& World() {
  static Engine::Context* world = [] {
    Engine::LogCapture::Get().SetEcho(false);
    Engine::ContextOptions options;
    options.inMemoryPrefs = true;
    options.headless = true;
    auto* ctx = new Engine::Context(options);
    Engine::DeviceClock::Get().Pin(Engine::DateTime::At(2026, 6, 15, 12, 0, 0), 7 * 60);
    return ctx;
  }();
  return *world;
}

// Emptied at the end of every input: libFuzzer runs its leak check after any input that leaves
// more allocations than it frees, and a growing log would make that every input.
inline void ForgetLog() { Engine::LogCapture::Get().Clear(); }

}  // namespace Fuzz
