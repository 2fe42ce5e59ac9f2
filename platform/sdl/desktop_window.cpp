/*
 * Runs the game in an SDL window, drawing on the CPU and copying the finished frame to the
 * window's surface. Open hands the painter and a readback to the render service and hooks Present
 * into the frame's end. Loop or a script then steps the context; Present shows what was drawn and
 * passes the queued SDL events to the input system, so input, size and pause changes count from
 * the next frame. Close undoes Open even when it stopped half-way, which lets RunDesktopWindow
 * fall back to a headless run.
 */
#include "platform/sdl/desktop_window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/device/application.h"
#include "platform/device/screen.h"
#include "platform/engine/log.h"
#include "platform/input/input.h"
#include "platform/render/render_service.h"
#include "platform/render/software_painter.h"
#include "platform/runner/game_app.h"
#include "platform/runner/script_runner.h"
#include "platform/sdl/sdl_subsystems.h"

namespace Engine {

DesktopWindow::DesktopWindow(GameApp& app) : app_(app), ctx_(app.context()) {}
DesktopWindow::~DesktopWindow() { Close(); }

bool DesktopWindow::Open() {
  // Frames are drawn on the CPU: the window's surface is shown as it is, not through a GL
  // texture (which would load a GL driver, and under Mesa its compiler, for nothing).
  std::string error;
  if (!StartSdlSubsystems(SDL_INIT_VIDEO | SDL_INIT_EVENTS, &error, SDL_HINT_FRAMEBUFFER_ACCELERATION, "0")) {
    Debug::LogError("Window: SDL could not start video: " + error);
    return false;
  }
  // Set as soon as the subsystems run, so Close stops them even if a later step here fails.
  sdlStarted_ = true;
  const auto& o = app_.options();
  int w = o.width > 0 ? o.width : kDefaultWindowWidth;
  int h = o.height > 0 ? o.height : kDefaultWindowHeight;
  window_ = SDL_CreateWindow("Room Renovation", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    Debug::LogError(std::string("Window: cannot open a window: ") + SDL_GetError());
    return false;
  }
  // The surface is not kept; asking for it now makes a driver without one fail while the caller
  // can still go headless.
  if (!SDL_GetWindowSurface(window_)) {
    Debug::LogError(std::string("Window: no surface to draw on: ") + SDL_GetError());
    return false;
  }
  painter_ = std::make_unique<SoftwarePainter>(frame_);
  // On a high-DPI display the window can have more pixels than the size requested, so the frame's
  // size is read back from the window.
  FollowWindowSize();
  Debug::Log("Window: " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) + " pixels, " +
             SDL_GetCurrentVideoDriver() + " video, software painter");
  auto& rs = ctx_.Get<RenderService>();
  rs.SetPresentPainter(painter_.get());
  rs.SetPresentReadback([this](const Rect& r, Texture2D& d, int x, int y) { return CopyScreenRect(frame_, r, d, x, y); });
  hook_ = ctx_.AddFrameHook(FramePhase::FrameEnd, 1000, [this] { Present(); });
  return true;
}

// The render service holds a plain pointer to the painter, so it is detached before the painter is
// destroyed. Each handle is cleared once released, which lets the destructor call this again after
// an explicit Close.
void DesktopWindow::Close() {
  if (hook_) ctx_.RemoveFrameHook(hook_);
  hook_ = 0;
  if (auto* rs = ctx_.Find<RenderService>()) {
    rs->SetPresentPainter(nullptr);
    rs->SetPresentReadback(nullptr);
  }
  painter_.reset();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdlStarted_) StopSdlSubsystems(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  sdlStarted_ = false;
}

int DesktopWindow::Run() {
  const auto& o = app_.options();
  int rc = 0;
  if (!o.script.empty()) {
    ScriptRunner runner(ctx_);
    runner.onQuit = [this] { app_.Shutdown(); };
    auto result = runner.RunFile(o.script);
    // Taken before the result is checked, so a failed script still leaves its picture, and before
    // Shutdown, while the game is still up.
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
    // Measured in unscaled time, so slowing or pausing the game's clock does not put off the
    // limit. Zero or less means no limit.
    if (maxSeconds > 0 && ctx_.clock().unscaledTime >= maxSeconds) break;
    int fps = Application::targetFrameRate();
    if (fps <= 0) fps = 60;
    auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
    // The period is added to the planned time and not to the current one, so small oversleeps do
    // not add up. At 60 frames a second, a lag under 16.7 ms is made up by shorter sleeps, while a
    // 100 ms stall restarts the plan from now.
    next += period;
    now = clock::now();
    if (next < now - period) next = now;  // fell behind: do not rush to catch up
    std::this_thread::sleep_until(next);
  }
}

void DesktopWindow::FollowWindowSize() {
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  // A window without an area keeps the last size, so the screen and the frame never become empty.
  if (w <= 0 || h <= 0) return;
  Screen::SetSize(w, h);
  if (frame_.width() != w || frame_.height() != h) frame_.Resize(w, h);
}

// Scales by pixels per point and flips y, as SDL counts from the top. With 540x960 points on
// 1080x1920 pixels, (10, 0) becomes (20, 1919).
Vector2 DesktopWindow::ToScreen(float x, float y) const {
  int ww = 1, wh = 1, pw = 1, ph = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetWindowSizeInPixels(window_, &pw, &ph);
  float sx = ww > 0 ? float(pw) / ww : 1, sy = wh > 0 ? float(ph) / wh : 1;
  return {x * sx, static_cast<float>(ph - 1) - y * sy};
}

bool DesktopWindow::ShowFrame() {
  // Fetched for each frame, because SDL invalidates the surface when the window is resized.
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return false;
  // Frame and surface can differ in size around a resize; copying the smaller extent stays inside
  // both.
  const int w = std::min(s->w, frame_.width()), h = std::min(s->h, frame_.height());
  const uint8_t* src = frame_.pixels().data();
  const int srcPitch = frame_.width() * 4;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
  const Uint32 fmt = s->format->format;
  bool ok = true;
  if (fmt == SDL_PIXELFORMAT_XRGB8888 || fmt == SDL_PIXELFORMAT_ARGB8888) {
    // The usual X11 and Wayland layout: the red and blue bytes trade places, the screen is opaque.
    for (int y = 0; y < h; ++y) {
      const uint8_t* from = src + static_cast<size_t>(y) * srcPitch;
      // Rows are found by the surface's pitch, since they may be padded beyond w * 4 bytes.
      auto* to = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = from + x * 4;
        // The bytes 0x10, 0x20, 0x30 become 0xFF102030; the frame's own alpha is dropped.
        to[x] = 0xFF000000u | Uint32(p[0]) << 16 | Uint32(p[1]) << 8 | Uint32(p[2]);
      }
    }
  } else {
    ok = SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, src, srcPitch, fmt, s->pixels, s->pitch) == 0;
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return ok && SDL_UpdateWindowSurface(window_) == 0;
}

// A surface that keeps failing is logged once per window. Events are pumped even when nothing was
// drawn; otherwise a minimised window would never learn that it was restored.
void DesktopWindow::Present() {
  // A frame is shown only when one was drawn (none while minimised).
  if (ctx_.Get<RenderService>().presentedFrame() == ctx_.frameCount() && !ShowFrame() && !warned_) {
    Debug::LogWarning(std::string("Window: cannot show the frame: ") + SDL_GetError());
    warned_ = true;
  }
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
          // Sent only after a minimise, so the shown event of a new window or a plain maximise
          // does not resume a game that was never paused.
          if (paused_) ctx_.SendApplicationPause(false);
          paused_ = false;
          ctx_.Get<RenderService>().SetPresentPainter(painter_.get());
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        // One resize can raise both events; the second finds the frame already at the right size
        // and does not resize it again.
        case SDL_WINDOWEVENT_RESIZED: FollowWindowSize(); break;
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          ctx_.RequestQuit();
          break;
        default: break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also turns touches into mouse events and marks them with this id; they are ignored
      // here.
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
        Vector2 p = ToScreen(float(e.button.x), float(e.button.y));
        held_ = true;
        // Ctrl is read at the press only, so letting go of it during the drag does not end the
        // pinch.
        pinch_ = (SDL_GetModState() & KMOD_CTRL) != 0;
        // Finger 1 starts a quarter of the screen's width away, on the side with room for it,
        // and mirrors finger 0 about the point between them: moving away from it pinches out
        // (zoom in), towards it pinches in (zoom out).
        {
          // On a 540 wide screen the gap is 135. A press at x = 100 puts the centre at 167.5 and
          // finger 1 at 235; dragging to 90 moves finger 1 to 245. A press at 500 has no room on
          // the right, so finger 1 goes to 365.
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
      // Fed with no button held too, so finger 0 also follows a hovering mouse; finger 1 moves
      // only during a pinch.
      input.FeedPointerMove(0, p);
      if (held_ && pinch_) input.FeedPointerMove(1, Mirror(p));
      break;
    }
    case SDL_MOUSEBUTTONUP:
      // Without a press accepted above, a release is ignored, so each pointer-up has its
      // pointer-down. Both fingers of a pinch lift together.
      if (e.button.button == SDL_BUTTON_LEFT && held_) {
        Vector2 p = ToScreen(float(e.button.x), float(e.button.y));
        input.FeedPointerUp(0, p);
        if (pinch_) input.FeedPointerUp(1, Mirror(p));
        held_ = pinch_ = false;
      }
      break;
    case SDL_MOUSEWHEEL: input.FeedScroll(e.wheel.preciseY); break;
    case SDL_KEYDOWN:
      // Key repeats are skipped, so holding the key saves one picture.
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
    // Closed here because the destructor would run only after the headless run had ended, leaving
    // SDL up all through it.
    desktop.Close();
    Debug::LogWarning("Window: falling back to the headless run");
    return app.RunHeadless();
  }
  return desktop.Run();
}

namespace {
// Initialising this constant registers the window loop during static initialisation, so no other
// code has to call it; the bool exists only to give the lambda a value to initialise.
const bool g_registered = [] {
  GameApp::SetWindowLoop(RunDesktopWindow);
  return true;
}();
}  // namespace

}  // namespace Engine
