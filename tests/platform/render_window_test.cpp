// The desktop window under SDL's dummy video driver: sizes, the mouse as fingers, focus and
// pause, drawing and reading back the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/device/screen.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_service.h"
#include "platform/runner/game_app.h"
#include "platform/sdl/desktop_window.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace Engine;

// Drives a GameApp and its DesktopWindow with SDL events built by hand. An event goes straight to
// Handle(); size, focus and closing show at once, while touches and mouse state are read after a
// Step(), which runs one frame. Drawing is checked through a screenshot and through the window's
// own surface. AppEvents records the pause and focus callbacks in the order they arrive.
class AppEvents : public Component {
 public:
  std::vector<std::string> seen;

 protected:
  void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
  void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before Open(), since SDL picks its driver when video starts; the 1 replaces a
    // value already set.
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // never a real window from a test
    // The screen size is shared by the whole process, so it is saved before the app and window
    // change it.
    savedW_ = Screen::width();
    savedH_ = Screen::height();
    dir_ = TestSupport::MakeTempDir("rr-window");
    AppOptions o;
    o.dataDir = dir_.string();
    o.inMemoryPrefs = true;
    o.width = 300;
    o.height = 500;
    app_ = std::make_unique<GameApp>(o);
    window_ = std::make_unique<DesktopWindow>(*app_);
    ASSERT_TRUE(window_->Open());
  }
  void TearDown() override {
    // The window was built on a reference to the app, so it goes first.
    window_.reset();
    app_.reset();
    Screen::SetSize(savedW_, savedH_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Coordinates are SDL's, from the top left. Any type but motion is filled in as a left button
  // event.
  SDL_Event Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  void Step() { app_->context().Step(1.0 / 60); }
  InputSystem& input() { return app_->context().Get<InputSystem>(); }

  std::filesystem::path dir_;
  std::unique_ptr<GameApp> app_;
  std::unique_ptr<DesktopWindow> window_;
  int savedW_ = 0, savedH_ = 0;
};

TEST_F(WindowTest, screenFollowsTheWindow) {
  EXPECT_EQ(Screen::width(), 300);
  EXPECT_EQ(Screen::height(), 500);
  SDL_SetWindowSize(window_->window(), 320, 480);
  // The test hands over the event itself, as nothing here pumps SDL's queue.
  window_->Handle(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
  EXPECT_EQ(Screen::width(), 320);
  EXPECT_EQ(Screen::height(), 480);
}

TEST_F(WindowTest, leftButtonIsFingerZeroFromTheBottomLeft) {
  window_->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  Step();
  ASSERT_EQ(input().touchCount(), 1);
  // Rows flip within 0..499: 499 - 20 = 479.
  EXPECT_EQ(input().GetTouch(0).position, Vector2(10, 479));
  EXPECT_TRUE(input().GetMouseButtonDown(0));
  window_->Handle(Mouse(SDL_MOUSEMOTION, 30, 25));
  Step();
  EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Moved);
  // From (10, 479) to (30, 474): down on the window is negative y.
  EXPECT_EQ(input().GetTouch(0).deltaPosition, Vector2(20, -5));
  window_->Handle(Mouse(SDL_MOUSEBUTTONUP, 30, 25));
  Step();
  // An ended touch is still listed for the frame in which it ends.
  EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(input().GetMouseButtonUp(0));
  // Moving with no button held only moves the mouse.
  window_->Handle(Mouse(SDL_MOUSEMOTION, 100, 0));
  Step();
  EXPECT_EQ(input().touchCount(), 0);
  EXPECT_EQ(input().mousePosition(), Vector3(100, 499, 0));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  // A fractional scroll must come through unrounded and keep its sign.
  wheel.wheel.preciseY = -1.5f;
  window_->Handle(wheel);
  Step();
  EXPECT_FLOAT_EQ(input().mouseScrollDelta().y, -1.5f);
}

TEST_F(WindowTest, ctrlDragIsAPinchThatOpensAndClosesAboutAPointBesideThePress) {
  // Pressed at (100, 100) of a 300-wide window: finger 1 starts 75 px to the right.
  SDL_SetModState(KMOD_LCTRL);
  window_->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
  SDL_SetModState(KMOD_NONE);  // the pinch lasts until the button goes up
  Step();
  ASSERT_EQ(input().touchCount(), 2);
  // 100 + 75 across and 499 - 100 = 399 up.
  EXPECT_EQ(input().GetTouch(1).position, Vector2(175, 399));
  auto gap = [&] { return glm::length(input().GetTouch(0).position - input().GetTouch(1).position); };
  EXPECT_FLOAT_EQ(gap(), 75);
  // Away from finger 1 the fingers open, towards it they close: a pinch both ways.
  window_->Handle(Mouse(SDL_MOUSEMOTION, 80, 100));
  Step();
  EXPECT_EQ(input().GetTouch(0).fingerId, 0);
  EXPECT_EQ(input().GetTouch(1).fingerId, 1);
  // Finger 0 moved 20 px away and the gap grew by 40, from 75 to 115: finger 1 moves as far the
  // other way. 20 px towards it gives 75 - 40 = 35.
  EXPECT_FLOAT_EQ(gap(), 115);
  window_->Handle(Mouse(SDL_MOUSEMOTION, 120, 100));
  Step();
  EXPECT_FLOAT_EQ(gap(), 35);
  window_->Handle(Mouse(SDL_MOUSEBUTTONUP, 120, 100));
  Step();
  EXPECT_EQ(input().GetTouch(1).phase, TouchPhase::Ended);
  // One frame shows the fingers as ended; the next drops them.
  Step();
  EXPECT_EQ(input().touchCount(), 0);
  // Near the right edge finger 1 goes to the left of the press.
  SDL_SetModState(KMOD_LCTRL);
  window_->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 280, 100));
  SDL_SetModState(KMOD_NONE);
  Step();
  ASSERT_EQ(input().touchCount(), 2);
  // 280 + 75 = 355 would be outside the 300 px window, so it is 280 - 75 = 205.
  EXPECT_EQ(input().GetTouch(1).position, Vector2(205, 399));
  window_->Handle(Mouse(SDL_MOUSEBUTTONUP, 280, 100));
  Step();
}

TEST_F(WindowTest, focusAndMinimiseReachTheGame) {
  auto* probe = GameObject::Create("probe")->AddComponent<AppEvents>();
  // Minimised and restored are each sent twice, yet the game must hear one pause and one resume.
  for (Uint8 e : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED,
                  SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED})
    window_->Handle(WindowEvent(e));
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
  window_->Handle(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_EQ(RenderService::Get().presentPainter(), nullptr) << "a minimised window is not drawn";
  window_->Handle(WindowEvent(SDL_WINDOWEVENT_RESTORED));
  EXPECT_NE(RenderService::Get().presentPainter(), nullptr);
  EXPECT_FALSE(window_->closed());
  // Closing both marks the window and asks the app to quit.
  window_->Handle(WindowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(window_->closed());
  EXPECT_TRUE(app_->context().quitRequested());
}

TEST_F(WindowTest, framesAreDrawnIntoTheWindowAndReadBack) {
  GameObject* g = GameObject::Create("cam");
  g->transform()->SetPosition({0, 0, -10});
  auto* cam = g->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::SolidColor;
  cam->backgroundColor = Color(0, 1, 0, 1);
  Step();
  // Equal only if the frame just stepped was also drawn.
  EXPECT_EQ(RenderService::Get().lastRenderedFrame(), app_->context().frameCount());
  std::string file = (dir_ / "window.png").string();
  ASSERT_TRUE(GameApp::Screenshot(file));
  Texture2D shot;
  ASSERT_TRUE(shot.LoadPng(file));
  EXPECT_EQ(shot.width(), 300);
  EXPECT_EQ(shot.height(), 500);
  Color c = shot.GetPixel(150, 250);
  EXPECT_NEAR(c.g, 1, 0.01f);
  EXPECT_NEAR(c.r, 0, 0.01f);
}

// The window shows the painter's frame through its surface: rows from the top, each colour in
// its own channel, and at the new size once the window is resized.
TEST_F(WindowTest, theWindowSurfaceShowsTheFrameAsDrawn) {
  // Cameras draw in order of depth, so the later ones paint over the red one. Their rects are
  // fractions of the screen from the bottom left.
  auto camera = [](const char* name, float depth, Rect rect, Color c) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetPosition({0, 0, -10});
    auto* cam = g->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = c;
    cam->depth = depth;
    cam->rect = rect;
  };
  camera("whole", 0, {0, 0, 1, 1}, Color(1, 0, 0, 1));
  camera("bottom", 1, {0, 0, 1, 0.25f}, Color(0, 0, 1, 1));
  camera("left", 2, {0, 0.5f, 0.1f, 0.5f}, Color(0, 1, 0, 1));
  struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
  };
  auto shown = [&](int x, int yFromTop) {
    // Fetched anew for each read because SDL drops the old surface when the window is resized.
    SDL_Surface* s = SDL_GetWindowSurface(window_->window());
    Uint8 r = 0, g = 0, b = 0;
    // -1 matches no colour, so a missing surface or a point outside it fails the comparison.
    if (!s || x >= s->w || yFromTop >= s->h) return Rgb{-1, -1, -1};
    // Rows are pitch bytes apart, which may be more than width times pixel size.
    const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(yFromTop) * s->pitch;
    Uint32 px = 0;
    std::memcpy(&px, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    // Goes by the surface's own format, so the check holds whatever its channel order.
    SDL_GetRGB(px, s->format, &r, &g, &b);
    return Rgb{r, g, b};
  };
  const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
  struct Case {
    int w, h;
  };
  // The second size is wider and shorter, so a stale width or height would show.
  for (Case c : {Case{300, 500}, Case{360, 420}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SDL_SetWindowSize(window_->window(), c.w, c.h);
    window_->Handle(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    Step();
    SDL_Surface* s = SDL_GetWindowSurface(window_->window());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, c.w);
    EXPECT_EQ(s->h, c.h);
    EXPECT_EQ(shown(c.w / 2, 2), red) << "top";
    // At 300x500 this is (299, 248), above the blue band, which starts at row 375.
    EXPECT_EQ(shown(c.w - 1, c.h / 2 - 2), red) << "upper right";
    // At 300x500 this is (1, 125), inside the green strip of columns 0..29 and rows 0..249. Drawn
    // upside down, it would be red here.
    EXPECT_EQ(shown(1, c.h / 4), green) << "upper left";
    EXPECT_EQ(shown(c.w / 2, c.h - 2), blue) << "bottom";
    EXPECT_EQ(shown(c.w - 1, c.h - 1), blue) << "bottom right corner";
  }
}

}  // namespace
