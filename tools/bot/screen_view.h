#pragma once
// What a player sees and can touch in one frame: the interface elements that take a tap at
// their point, the world objects under their own point (not covered by the interface), and the
// texts shown. Built only from what the engine draws and hit-tests: object paths, names, tags,
// rectangles, cameras and ray casts; never from a game component's fields.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace Bot {

struct Target {
  enum class Kind { Ui, World };
  Kind kind = Kind::Ui;
  std::string path;  // place in the loaded scenes, "Canvas/Home/BtnPlay"
  std::string name;
  std::string tag;
  Engine::Vector2 point{0};  // screen pixels, origin bottom left
  Engine::Rect rect;         // on the screen
  std::string label;         // the texts shown on it, joined by " | "
  Engine::Ref<Engine::GameObject> object;

  bool PathHas(const std::string& part) const { return path.find(part) != std::string::npos; }
};

struct ShownText {
  std::string path;
  std::string text;
  Engine::Rect rect;
};

struct ScreenView {
  std::vector<Target> taps;   // interface elements a tap at `point` reaches
  std::vector<Target> world;  // world colliders whose point shows them first
  // What the room needs a finger on (pins, trash and its boxes, deliveries, decor and its spots)
  // but lies under the interface or off the screen; `point` is where it would show.
  std::vector<Target> hidden;
  std::vector<ShownText> texts;
  // Interface elements that take taps but lie under something else: path, what covers them.
  std::vector<std::pair<std::string, std::string>> covered;
  bool eventSystemOn = false;
  bool mainCameraOn = false;
  // A room or minigame site is on screen: some world renderer is active in a loaded scene.
  bool worldShown = false;
  int screenWidth = 0, screenHeight = 0;

  // The first target whose path ends with `suffix` (or contains it, when `anywhere`).
  const Target* Tap(const std::string& suffix) const;
  const Target* TapContaining(const std::string& part) const;
  std::vector<const Target*> WorldTagged(const std::string& tag) const;
  const Target* WorldNamed(const std::string& name) const;
  // The text of a shown label whose path ends with `suffix`.
  std::optional<std::string> TextAt(const std::string& suffix) const;
  bool ShowsText(const std::string& text) const;
  // A short fingerprint of what is shown and where (positions rounded), for the progress check.
  std::string Fingerprint() const;
  // One line per target, for failure reports.
  std::string Describe(size_t maxLines = 40) const;
};

// Looks at the loaded scenes as they are after the last frame.
ScreenView Observe();

// The object at a path when it is drawn: active, not squashed to nothing, not faded out.
Engine::GameObject* FindShown(const std::string& path);
inline bool Shown(const std::string& path) { return FindShown(path) != nullptr; }
// Nothing that takes taps lies at the point: no interface element, no pin, no object with a
// collider but the room's own shell (walls, floor).
bool NothingAt(Engine::Vector2 point);
// The room's own surface is under the point (a drag there moves the view, a double tap zooms).
bool RoomSurfaceAt(Engine::Vector2 point);
// An interface element takes a finger at the point.
bool InterfaceAt(Engine::Vector2 point);
// Where a world point is on the screen through the main camera; nothing when off screen.
std::optional<Engine::Vector2> ScreenOfWorld(const Engine::Vector3& world);

}  // namespace Bot
