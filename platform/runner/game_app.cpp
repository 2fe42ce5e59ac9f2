/*
 * Turns command-line options into a running game and drives it to its end. ParseAppOptions fills
 * AppOptions, the constructor applies paths and screen size before it creates the context, Start
 * loads scene 0, and RunHeadless or RunWindow steps frames. A backend plugs its window loop and
 * screenshot function into two process-wide slots; without a loop, RunWindow falls back to the
 * headless one. Shutdown sends the closing events once, whichever path reaches it first.
 */
#include "platform/runner/game_app.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/device/application.h"
#include "platform/device/screen.h"
#include "platform/engine/log.h"
#include "platform/runner/script_runner.h"
#include "platform/scene/scene_manager.h"

namespace Engine {

namespace {
// A function-local static is built on first use, so a backend can fill the slot even from its own
// static initialiser.
GameApp::WindowLoop& WindowLoopSlot() {
  static GameApp::WindowLoop loop;
  return loop;
}
GameApp::ScreenshotFn& ScreenshotSlot() {
  static GameApp::ScreenshotFn fn;
  return fn;
}
}  // namespace

namespace {
// WIDTHxHEIGHT in pixels, each side and the whole picture bounded: every frame and picture is
// drawn at this size, so a huge one would run the machine out of memory.
bool ParseSize(const std::string& text, int& w, int& h, std::string& error) {
  long long x = 0, y = 0;
  int used = 0;
  // %n stores how many characters were read and is not counted in the result. Comparing it with
  // the length refuses trailing text: "540x960px" matches both numbers but stops at 7 of 9.
  if (std::sscanf(text.c_str(), "%lldx%lld%n", &x, &y, &used) != 2 || used != static_cast<int>(text.size())) {
    error = "--size needs WIDTHxHEIGHT, such as 540x960";
    return false;
  }
  // The sides are tested first, so the product is at most 4096 * 4096 and cannot overflow. That
  // square, 16777216 pixels, still fails the total limit of 8294400.
  if (x < kMinScreenSide || y < kMinScreenSide || x > kMaxScreenSide || y > kMaxScreenSide ||
      x * y > kMaxScreenPixels) {
    error = "--size " + text + " is out of range: each side " + std::to_string(kMinScreenSide) + " to " +
            std::to_string(kMaxScreenSide) + " pixels, at most " + std::to_string(kMaxScreenPixels) +
            " pixels in all (2160x3840)";
    return false;
  }
  w = static_cast<int>(x);
  h = static_cast<int>(y);
  return true;
}
}  // namespace

// Stops at the first bad argument, with the options before it already stored in `o`. Help takes
// the same path: it returns false with the usage text in `error`.
bool ParseAppOptions(int argc, char** argv, AppOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as this option's value and moves i past it, so the loop does not
    // read it as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--content-dir") {
      if (!value(o.contentDir)) return false;
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      char* end = nullptr;
      o.seed = std::strtoull(v.c_str(), &end, 10);
      // Parsing must end at the terminator: "12a" stops at the 'a' and is refused.
      if (!end || *end) {
        error = "--seed needs a whole number";
        return false;
      }
    } else if (a == "--size") {
      if (!value(v)) return false;
      if (!ParseSize(v, o.width, o.height, error)) return false;
    } else if (a == "--seconds") {
      if (!value(v)) return false;
      o.maxSeconds = std::strtod(v.c_str(), nullptr);
    } else if (a == "--real-time") {
      o.realTimeHeadless = true;
    } else if (a == "--help" || a == "-h") {
      error = "usage: room_renovation [--headless] [--data-dir DIR] [--script FILE] [--seed N] [--screenshot FILE.png] "
              "[--size WxH] [--seconds S] [--real-time]";
      return false;
    } else {
      error = "unknown argument: " + a;
      return false;
    }
  }
  return true;
}

// The data path is set first and then read back for the context, so both use the same folder. A
// width of 0 keeps the screen's current size.
GameApp::GameApp(AppOptions options) : options_(std::move(options)) {
  if (!options_.dataDir.empty()) Application::SetPersistentDataPath(options_.dataDir);
  else Application::SetPersistentDataPath(Application::DefaultPersistentDataPath());
  if (!options_.contentDir.empty()) Application::SetContentPath(options_.contentDir);
  if (options_.width > 0) Screen::SetSize(options_.width, options_.height);
  ContextOptions co;
  co.headless = options_.headless;
  co.dataDir = Application::persistentDataPath();
  co.inMemoryPrefs = options_.inMemoryPrefs;
  co.seed = options_.seed;
  ctx_ = std::make_unique<Context>(co);
}

GameApp::~GameApp() {
  // The closing events need a live context, so they go out before it is destroyed.
  Shutdown();
  ctx_.reset();
}

bool GameApp::Start() {
  auto& scenes = SceneManager::Get();
  if (scenes.sceneCountInBuildSettings() == 0) {
    Debug::LogError("No scenes in the build list; nothing to start.");
    return false;
  }
  return scenes.LoadScene(0) != nullptr;
}

int GameApp::RunHeadless() {
  if (!options_.script.empty()) {
    ScriptRunner runner(*ctx_);
    // A quit inside the script sends the closing events right away; the later Shutdown calls then
    // do nothing.
    runner.onQuit = [this] { Shutdown(); };
    auto result = runner.RunFile(options_.script);
    // Taken before the result is checked, so a failed script still leaves a picture of where it
    // stopped.
    if (!options_.screenshot.empty()) Screenshot(options_.screenshot);
    if (!result.ok) {
      Debug::LogError("Script failed: " + result.error);
      return 1;
    }
    Shutdown();
    return 0;
  }
  using clock = std::chrono::steady_clock;
  auto next = clock::now();
  const double step = 1.0 / 60.0;
  while (!ctx_->quitRequested()) {
    ctx_->Step(step);
    // Measured in unscaled game time, not wall time: at 1/60 s a step, a limit of 2 ends the run
    // after about 120 frames, however fast they go.
    if (options_.maxSeconds > 0 && ctx_->clock().unscaledTime >= options_.maxSeconds) break;
    if (options_.realTimeHeadless) {
      // The deadline advances from the previous deadline, not from now, so one slow frame is made
      // up by shorter sleeps and the pace does not drift.
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
  }
  if (!options_.screenshot.empty()) Screenshot(options_.screenshot);
  Shutdown();
  return 0;
}

void GameApp::Shutdown() {
  if (shutDown_ || !ctx_) return;
  // Set before the events go out, so a handler that ends up here again returns at once.
  shutDown_ = true;
  ctx_->SendApplicationPause(true);
  ctx_->SendApplicationFocus(false);
  ctx_->SendApplicationQuit();
}

void GameApp::SetWindowLoop(WindowLoop loop) { WindowLoopSlot() = std::move(loop); }
bool GameApp::HasWindowLoop() { return static_cast<bool>(WindowLoopSlot()); }
int GameApp::RunWindow() { return WindowLoopSlot() ? WindowLoopSlot()(*this) : RunHeadless(); }
void GameApp::SetScreenshotter(ScreenshotFn fn) { ScreenshotSlot() = std::move(fn); }
bool GameApp::Screenshot(const std::string& file) {
  if (!ScreenshotSlot()) {
    Debug::LogError("Screenshot: no renderer is available");
    return false;
  }
  return ScreenshotSlot()(file);
}

}  // namespace Engine
