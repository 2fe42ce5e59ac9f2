// The game: a window where a display exists, otherwise the headless run.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/log.h"
#include "platform/runner/game_app.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
Engine::GameApp* g_app = nullptr;
void OnSignal(int) {
  g_stop = 1;
  if (g_app) g_app->context().RequestQuit();
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && std::string(driver) == "dummy") return false;
  return (x && *x) || (w && *w);
}
}  // namespace

int main(int argc, char** argv) {
  Engine::AppOptions options;
  std::string error;
  if (!Engine::ParseAppOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  bool window = !options.headless && HasDisplay() && Engine::GameApp::HasWindowLoop();
  if (!options.headless && !window) {
    std::fprintf(stderr, "No display found: running headless (stop with Ctrl+C).\n");
    options.headless = true;
    if (options.script.empty()) options.realTimeHeadless = true;
  }
  Engine::GameApp app(options);
  g_app = &app;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  if (!app.Start()) {
    std::fprintf(stderr, "The game could not start; see the errors above.\n");
    return 1;
  }
  int rc = window ? app.RunWindow() : app.RunHeadless();
  g_app = nullptr;
  return rc;
}
