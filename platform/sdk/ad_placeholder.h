#pragma once
// What the ad network stand-ins put on the screen: a full-screen placeholder for interstitial,
// rewarded and app-open ads (it takes every touch; a close button appears once the ad has run),
// and boxes for banners and medium rectangles. Everything is drawn with the interface toolkit on
// a canvas of its own, created at run time and kept across scene loads, above every game canvas.
// Headless runs draw it too, so screenshots show the ads.
//
// Positions are screen pixels from the top-left corner. The stand-in device is a phone 411 dp
// wide: its density follows the screen width (the height, 731 dp, on screens wider than 9:16).
//
// Settings: the "ad_placeholder" section of sdk_settings.json, then the environment:
//   "close": "button" | "auto"   RR_ADS_CLOSE      how a full-screen ad ends once it has run: the
//                                                 player presses its close button, or it closes
//                                                 by itself (the default of headless runs)
//   "auto_close_after": seconds  RR_ADS_AUTO_CLOSE  how long the close button waits in auto mode
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace Engine {
class Text;
class Image;
}

namespace Engine::ScreenAudit {
struct Ad;
}

namespace Engine::Sdk {

class AdPlaceholder : public Service {
 public:
  enum class CloseMode { Button, Auto };
  struct Settings {
    CloseMode close = CloseMode::Button;
    double autoCloseAfter = 1;  // seconds of real time
  };

  struct FullScreenSpec {
    std::string network;    // who shows it ("Mediation", "Second network")
    std::string format;     // "Interstitial", "Rewarded", "App open"
    std::string placement;  // as the game asked for it; may be empty
    double seconds = 5;     // real time before the close button
    Color accent{0.2f, 0.45f, 0.85f, 1};
    std::function<void()> onRan;      // the ad has run its length (a reward is earned here)
    std::function<void()> onClosed;   // the close button was pressed (or the auto close came)
    std::function<void()> onClicked;  // a tap on the ad itself
  };

  struct BoxSpec {
    std::string title;
    std::string detail;
    Rect rect;  // screen pixels, x and y of the top-left corner
    Color background{0.5f, 0.5f, 0.5f, 1};
    Color accent{0.2f, 0.45f, 0.85f, 1};
    std::function<void()> onClicked;
  };

  explicit AdPlaceholder(Context& ctx);
  ~AdPlaceholder() override;
  static AdPlaceholder& Get() { return Context::Current().Get<AdPlaceholder>(); }

  Settings& settings() { return settings_; }

  // A new full-screen ad on top of the others; its id.
  int ShowFullScreen(FullScreenSpec spec);
  // Takes it away without calling anything.
  void RemoveFullScreen(int id);
  int fullScreenCount() const { return static_cast<int>(screens_.size()); }
  bool closeButtonShowing() const;
  // The texts on the top full-screen ad, one line each (empty when there is none).
  std::string fullScreenText() const;
  // Presses the top ad's close button, as a finger would; false when no close button shows.
  bool PressClose();
  // Taps the top ad's card.
  bool TapFullScreen();

  // A box, hidden until shown; its id.
  int AddBox(BoxSpec spec);
  void SetBoxVisible(int id, bool visible);
  void SetBoxRect(int id, const Rect& rect);
  void SetBoxText(int id, const std::string& title, const std::string& detail);
  void SetBoxBackground(int id, const Color& colour);
  // A button at the box's top-right corner (a collapse or close button); empty text removes it.
  void SetBoxButton(int id, const std::string& text, std::function<void()> onPressed);
  void RemoveBox(int id);
  bool BoxVisible(int id) const;
  Rect BoxRect(int id) const;
  std::string BoxText(int id) const;
  bool PressBoxButton(int id);
  bool TapBox(int id);

  // What is on screen now, for the screen audit: the visible boxes and the full-screen ads.
  void ListAds(std::vector<ScreenAudit::Ad>& out) const;

  // The canvas object (null before anything was shown).
  GameObject* root() const { return root_.get(); }

  // The stand-in phone: density = the smaller of screen width / 411.43 dp and height / 731.43 dp,
  // never below 1; never a tablet.
  static float Density();
  static bool IsTablet() { return false; }

  static constexpr int kSortingOrder = 30000;

 private:
  struct Screen {
    int id = 0;
    FullScreenSpec spec;
    double shownAt = 0;
    double ranAt = -1;
    Ref<GameObject> object;
    Ref<Text> countdown;
    Ref<GameObject> closeButton;
  };
  struct Box {
    int id = 0;
    BoxSpec spec;
    Ref<GameObject> object;
    Ref<Text> title;
    Ref<Text> detail;
    Ref<Image> background;
    Ref<GameObject> button;
    std::function<void()> onButton;
  };

  GameObject* EnsureRoot();
  void Tick();
  void Close(int id);
  void BuildBoxButton(Box& b, const std::string& text);
  Screen* FindScreen(int id);
  Box* FindBox(int id);
  const Box* FindBox(int id) const;

  Context& ctx_;
  Settings settings_;
  int hook_ = 0;
  int nextId_ = 1;
  Ref<GameObject> root_;
  std::vector<Screen> screens_;  // bottom to top
  std::map<int, Box> boxes_;
};

}  // namespace Engine::Sdk
