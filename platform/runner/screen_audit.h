#pragma once
// What a finger can reach on the screen as it is now, and whether an advertisement lies over it.
//
// A control is anything that takes taps: an active interface element with a pointer handler (an
// interactable button, switch, slider, event trigger...) and a world object that a registered
// filter names (pins, trash, decor...) or that carries a pointer handler itself. Ads are what the
// registered ad sources report: the stand-ins' banners, medium rectangle and full-screen ads, and
// the native views of the screens.
//
// A control is under an ad when an ad drawn over it overlaps its rectangle; a large control (a backdrop, a
// tap-anywhere panel, half the screen or more) only when ads hide at least half of it. Controls
// that a tap cannot reach anyway (behind a popup, with input off, under a full-screen ad) are
// listed but never count as a fault.
//
//   auto report = Engine::ScreenAudit::Run();
//   for (const std::string& p : report.Problems()) ...   // "Canvas/Home/Play is under Banner (40 %)"
//
// The script command `audit` fails naming every such control; `audit list` logs the whole report.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace Engine {
class Collider;
}

namespace Engine::ScreenAudit {

struct Ad {
  std::string name;     // "Banner", "MREC", "Native MainNative"...
  Rect rect;            // screen pixels, origin bottom left
  Ref<GameObject> object;  // taps on it and on its children belong to the ad (may be empty)
  bool fullScreen = false;  // an interstitial, rewarded or app-open ad over everything
  // Filled by the audit: where the ad draws among the interface (an ad drawn under a control
  // does not hide it). Ads outside every canvas draw over everything.
  bool drawnInCanvas = false;
  int sortingOrder = 0, depth = 0;
};

struct Control {
  std::string path;     // the object's path in its scene ("Canvas/Home/Play")
  bool world = false;   // a world object rather than an interface element
  int sortingOrder = 0, depth = 0;  // where an element draws (ads drawn after it hide it)
  Rect rect;            // on-screen part, screen pixels, origin bottom left
  Vector2 point{0};     // where a tap aims
  bool reachable = false;  // a tap at `point` reaches it, ads left out
  std::string coveredBy;   // the ad hiding most of it; empty when none overlaps
  float coveredFraction = 0;  // share of `rect` under ads (0..1)
  bool underAd = false;       // by the rule above
};

struct Report {
  std::vector<Control> controls;
  std::vector<Ad> ads;
  bool inputOn = false;       // an event system takes input now
  bool fullScreenAd = false;  // a full-screen ad is up
  // One line per reachable control under an ad ("PATH is under AD (NN %)"); none while input is
  // off or a full-screen ad is up.
  std::vector<std::string> Problems() const;
  bool ok() const { return Problems().empty(); }
  // Every control and ad, one line each.
  std::string ToText() const;
};

// The audit of the screen as last laid out.
Report Run();

// Where an object is on the screen: an interface element's rect, or a world object's collider
// (else what it draws) as the camera that draws its layer sees it; clipped to the screen.
// Nothing when it is not on screen.
std::optional<Rect> ScreenRectOf(GameObject* g);
// What a tap at `point` lands on: the top-most interface element (ads included), else the first
// world collider under it, as the camera that draws `seenBy` sees the world (the top-most camera
// there without one); null when nothing takes taps there.
GameObject* TopAt(Vector2 point, GameObject* seenBy = nullptr);
// The object a tap at `point` meant for `target` lands on instead: null when the tap reaches
// `target` (itself, a child or a parent of it) or when nothing takes taps there.
GameObject* CoveringAt(GameObject* target, Vector2 point);

// Modules add what they know. Sources are kept for the whole process; each call of Run asks
// them again, in the current context.
using AdSource = std::function<void(std::vector<Ad>&)>;
void AddAdSource(AdSource source);
// True for a world collider the game handles taps on by its own ray casts.
using WorldControlFilter = std::function<bool(Collider*)>;
void AddWorldControlFilter(WorldControlFilter filter);

}  // namespace Engine::ScreenAudit
