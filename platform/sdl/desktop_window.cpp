#include "platform/sdl/desktop_window.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/device/application.h"
#include "platform/device/screen.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/render/render_service.h"
#include "platform/runner/game_app.h"
#include "platform/runner/script_runner.h"
#include "platform/sdl/sdl_painter.h"

namespace Engine {

DesktopWindow::DesktopWindow(GameApp& app) : app_(app), ctx_(app.context()) {}
DesktopWindow::~DesktopWindow() { Close(); }

bool DesktopWindow::Open() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Debug::LogError(std::string("Window: SDL could not start video: ") + SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  const auto& o = app_.options();
  int w = o.width > 0 ? o.width : kDefaultWindowWidth;
  int h = o.height > 0 ? o.height : kDefaultWindowHeight;
  window_ = SDL_CreateWindow("Room Renovation", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    Debug::LogError(std::string("Window: cannot open a window: ") + SDL_GetError());
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    Debug::LogError(std::string("Window: no renderer: ") + SDL_GetError());
    return false;
  }
  painter_ = std::make_unique<SdlPainter>(renderer_);
  FollowWindowSize();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  Debug::Log("Window: " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) + " pixels, " +
             SDL_GetCurrentVideoDriver() + " video, " + (info.name ? info.name : "unknown") + " renderer");
  auto& rs = ctx_.Get<RenderService>();
  rs.SetPresentPainter(painter_.get());
  rs.SetPresentReadback([this](const Rect& r, Texture2D& d, int x, int y) { return painter_->Read(r, d, x, y); });
  hook_ = ctx_.AddFrameHook(FramePhase::FrameEnd, 1000, [this] { Present(); });
  return true;
}

void DesktopWindow::Close() {
  if (hook_) ctx_.RemoveFrameHook(hook_);
  hook_ = 0;
  if (auto* rs = ctx_.Find<RenderService>()) {
    rs->SetPresentPainter(nullptr);
    rs->SetPresentReadback(nullptr);
  }
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  renderer_ = nullptr;
  window_ = nullptr;
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  sdlStarted_ = false;
}

int DesktopWindow::Run() {
  const auto& o = app_.options();
  int rc = 0;
  if (!o.script.empty()) {
    ScriptRunner runner(ctx_);
    runner.onQuit = [this] { app_.Shutdown(); };
    auto result = runner.RunFile(o.script);
    if (!o.screenshot.empty()) GameApp::Screenshot(o.screenshot);
    if (!result.ok) {
      Debug::LogError("Script failed: " + result.error);
      rc = 1;
    }
  } else {
    Loop();
    if (!o.screenshot.empty()) GameApp::Screenshot(o.screenshot);
  }
  app_.Shutdown();
  return rc;
}

void DesktopWindow::Loop() {
  using clock = std::chrono::steady_clock;
  const double maxSeconds = app_.options().maxSeconds;
  auto last = clock::now();
  auto next = last;
  while (!closed_ && !ctx_.quitRequested()) {
    auto now = clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    ctx_.Step(dt);
    if (maxSeconds > 0 && ctx_.clock().unscaledTime >= maxSeconds) break;
    int fps = Application::targetFrameRate();
    if (fps <= 0) fps = 60;
    auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
    next += period;
    now = clock::now();
    if (next < now - period) next = now;  // fell behind: do not rush to catch up
    std::this_thread::sleep_until(next);
  }
}

void DesktopWindow::FollowWindowSize() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (w > 0 && h > 0) Screen::SetSize(w, h);
}

Vector2 DesktopWindow::ToScreen(float x, float y) const {
  int ww = 1, wh = 1, pw = 1, ph = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  float sx = ww > 0 ? float(pw) / ww : 1, sy = wh > 0 ? float(ph) / wh : 1;
  return {x * sx, static_cast<float>(ph - 1) - y * sy};
}

void DesktopWindow::Present() {
  SDL_RenderPresent(renderer_);
  painter_->EndFrame();
  ctx_.Get<RenderService>().MarkPresented();
  PumpEvents();
}

void DesktopWindow::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
}

void DesktopWindow::Handle(const SDL_Event& e) {
  auto& input = ctx_.Get<InputSystem>();
  switch (e.type) {
    case SDL_QUIT:
      closed_ = true;
      ctx_.RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: ctx_.SendApplicationFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: ctx_.SendApplicationFocus(false); break;
        case SDL_WINDOWEVENT_MINIMIZED:
          if (!paused_) ctx_.SendApplicationPause(true);
          paused_ = true;
          // Nothing to show while minimised: frames go on without drawing.
          ctx_.Get<RenderService>().SetPresentPainter(nullptr);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          if (paused_) ctx_.SendApplicationPause(false);
          paused_ = false;
          ctx_.Get<RenderService>().SetPresentPainter(painter_.get());
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: FollowWindowSize(); break;
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          ctx_.RequestQuit();
          break;
        default: break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
        Vector2 p = ToScreen(float(e.button.x), float(e.button.y));
        held_ = true;
        pinch_ = (SDL_GetModState() & KMOD_CTRL) != 0;
        // Finger 1 starts a quarter of the screen's width away, on the side with room for it,
        // and mirrors finger 0 about the point between them: moving away from it pinches out
        // (zoom in), towards it pinches in (zoom out).
        {
          float gap = 0.25f * static_cast<float>(Screen::width());
          float side = p.x + gap < static_cast<float>(Screen::width()) ? 1.0f : -1.0f;
          pinchCentre_ = p + Vector2(side * gap / 2, 0);
        }
        input.FeedPointerDown(0, p);
        if (pinch_) input.FeedPointerDown(1, Mirror(p));
      }
      break;
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      Vector2 p = ToScreen(float(e.motion.x), float(e.motion.y));
      input.FeedPointerMove(0, p);
      if (held_ && pinch_) input.FeedPointerMove(1, Mirror(p));
      break;
    }
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && held_) {
        Vector2 p = ToScreen(float(e.button.x), float(e.button.y));
        input.FeedPointerUp(0, p);
        if (pinch_) input.FeedPointerUp(1, Mirror(p));
        held_ = pinch_ = false;
      }
      break;
    case SDL_MOUSEWHEEL: input.FeedScroll(e.wheel.preciseY); break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) {
        auto file = std::filesystem::path(Application::persistentDataPath()) /
                    ("screenshot-" + std::to_string(++shots_) + ".png");
        if (GameApp::Screenshot(file.string())) Debug::Log("Screenshot saved: " + file.string());
      }
      break;
    default: break;
  }
}

int RunDesktopWindow(GameApp& app) {
  DesktopWindow desktop(app);
  if (!desktop.Open()) {
    desktop.Close();
    Debug::LogWarning("Window: falling back to the headless run");
    return app.RunHeadless();
  }
  return desktop.Run();
}

namespace {
const bool g_registered = [] {
  GameApp::SetWindowLoop(RunDesktopWindow);
  return true;
}();
}  // namespace

}  // namespace Engine
