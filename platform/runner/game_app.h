#pragma once
// One run of the game: the engine context, the preferences file, the first scene, and the
// headless or windowed loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/context.h"

namespace Engine {

struct AppOptions {
  bool headless = false;
  std::string dataDir;     // empty: the default persistent data folder
  std::string contentDir;  // empty: the built-in content folder
  uint64_t seed = 0;
  std::string script;
  std::string screenshot;  // headless: a PNG of the last frame when the run ends
  int width = 0, height = 0;
  bool inMemoryPrefs = false;
  bool realTimeHeadless = false;  // pace frames to the wall clock (a headless run without a script)
  double maxSeconds = 0;          // headless without a script: stop after this much game time (0: never)
};

// Bounds of --size: the screen every frame and picture is drawn at.
constexpr int kMinScreenSide = 32;
constexpr int kMaxScreenSide = 4096;
constexpr long long kMaxScreenPixels = 2160LL * 3840;

// Parses the command line; returns false (and fills `error`) on a bad argument.
bool ParseAppOptions(int argc, char** argv, AppOptions& out, std::string& error);

class GameApp {
 public:
  explicit GameApp(AppOptions options);
  ~GameApp();

  // Opens the preferences, loads the first scene of the build list.
  bool Start();
  // Runs the script (headless, as fast as possible) or, without one, frames until quit.
  int RunHeadless();
  // The pause, focus loss and quit the platform sends when the app goes away.
  void Shutdown();

  Context& context() { return *ctx_; }
  const AppOptions& options() const { return options_; }

  // Backends plug in here (the desktop window registers its loop).
  using WindowLoop = std::function<int(GameApp&)>;
  static void SetWindowLoop(WindowLoop loop);
  static bool HasWindowLoop();
  int RunWindow();
  // Offscreen picture of the current frame (set by the render backend).
  using ScreenshotFn = std::function<bool(const std::string& file)>;
  static void SetScreenshotter(ScreenshotFn fn);
  static bool Screenshot(const std::string& file);

 private:
  AppOptions options_;
  std::unique_ptr<Context> ctx_;
  bool shutDown_ = false;
};

}  // namespace Engine
