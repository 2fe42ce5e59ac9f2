// The game: a window where a display exists, otherwise the headless run.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <string>
#include <vector>

#include "frame/game_content.h"
#include "platform/content/content_loader.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/runner/game_app.h"
#include "platform/web/web_request.h"

namespace {
// main does one of two jobs: the content check, which returns before any option is parsed, or a
// run of the game. A run parses its options, settles on window or headless, then starts the app
// and hands over to a loop whose result becomes the exit code. Options that do not parse exit with
// 2, a failed start with 1.
volatile std::sig_atomic_t g_stop = 0;
Engine::GameApp* g_app = nullptr;
void OnSignal(int) {
  g_stop = 1;
  if (g_app) g_app->context().RequestQuit();
}

// An empty variable counts as unset, and the dummy driver overrides both displays: DISPLAY=":0"
// with SDL_VIDEODRIVER=dummy gives false.
bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && std::string(driver) == "dummy") return false;
  return (x && *x) || (w && *w);
}
}  // namespace

// --check-content: builds every content file and names each one that does not build.
int CheckContent() {
  Engine::ContextOptions options;
  options.inMemoryPrefs = true;
  options.headless = true;
  Engine::Context ctx(options);
  Engine::LogCapture::Get().SetMinEchoLevel(Engine::LogLevel::Error);
  std::vector<Engine::ContentProblem> problems = Scripts::CheckGameContent();
  for (const auto& p : problems) std::fprintf(stderr, "content: %s: %s\n", p.file.c_str(), p.reason.c_str());
  std::fprintf(stderr, "%zu content problem(s)\n", problems.size());
  return problems.empty() ? 0 : 1;
}

int main(int argc, char** argv) {
  Engine::Web::LeaveUnusedTlsUnstarted();
  // Matched only as the sole argument; beside others it goes on to ParseAppOptions.
  if (argc == 2 && std::string(argv[1]) == "--check-content") return CheckContent();
  // --qa adds the hidden testing panel; the engine's own options are the rest.
  bool qa = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::string(argv[i]) == "--qa")
      qa = true;
    else
      args.push_back(argv[i]);
  }
  Engine::AppOptions options;
  std::string error;
  if (!Engine::ParseAppOptions(static_cast<int>(args.size()), args.data(), options, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  bool window = !options.headless && HasDisplay() && Engine::GameApp::HasWindowLoop();
  if (!options.headless && !window) {
    std::fprintf(stderr, "No display found: running headless (stop with Ctrl+C).\n");
    options.headless = true;
    // Reached only when headless was not asked for. A scripted run keeps the pace its options gave
    // it.
    if (options.script.empty()) options.realTimeHeadless = true;
  }
  Engine::GameApp app(options);
  // Set before the handlers are installed, so the first signal already finds the app.
  g_app = &app;
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  if (!app.Start()) {
    std::fprintf(stderr, "The game could not start; see the errors above.\n");
    return 1;
  }
  if (qa) {
    // A missing panel is logged and the game still runs.
    if (Engine::GameObject* prefab = Engine::ContentLoader::LoadTemplate("QA/QC"))
      Engine::Instantiate(prefab)->SetName("QC");
    else
      Engine::Debug::LogError("--qa: the QA panel template QA/QC could not be loaded");
  }
  int rc = window ? app.RunWindow() : app.RunHeadless();
  // Cleared while app still exists, so a signal during its destruction finds null.
  g_app = nullptr;
  return rc;
}
