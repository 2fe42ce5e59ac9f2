#pragma once
// Script commands that drive the interface the way a finger does (through the input service):
//   tap PATH                 press and release at the middle of the active object at PATH; fails
//                            naming the object that covers that point, when another one does
//   tapxy X Y                press and release at a point of the 1080x1920 reference canvas
//                            (origin bottom left)
//   dragxy X1 Y1 X2 Y2       press at the first point, move to the second over 0.3 s, release
//   drag PATH PATH           carry the first object so that it (not the finger) ends over the second
//   press PATH SECONDS       a long press
//   zoom IN|OUT              a two-finger pinch about the middle of the screen
//   until PATH SECONDS       run until the object at PATH is active; fail after the bound
//   visible PATH             fail unless the object at PATH is active and takes up room on the screen
//   ready PATH SECONDS       run until a tap on the object at PATH would reach it and has for half a
//                            second: on screen, input on, nothing over it, its button interactable;
//                            fail after the bound
//   untilgone PATH SECONDS   run until the object at PATH is gone or inactive; fail after the bound
//   tree [PATH]              log the active objects under PATH (every scene without one) with their
//                            screen rectangles and what a tap at their middle reaches
// PATH is an object path such as "Canvas/Home/Play". UI elements map to the centre of their rect;
// other objects go through the registered locators (a camera module projects world objects).
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/engine.h"
#include "platform/runner/script_runner.h"

namespace Engine::UIScript {

// Screen point for an object that is not a UI element; return nothing to pass.
using Locator = std::function<std::optional<Vector2>(GameObject*)>;
void RegisterLocator(Locator locator);

// Screen point of an object (UI rect centre or a locator's answer); nothing when none applies.
std::optional<Vector2> ScreenPointOf(GameObject* g);
// A finger at the object's screen point lands on it or on one of its children: the event system
// is on and its first ray-cast hit is that object.
bool FingerReaches(GameObject* g);
// Reference-canvas point (1080x1920) to screen pixels.
Vector2 ReferenceToScreen(Vector2 reference);
// The active object at a path, or an error text naming the path.
GameObject* FindActive(const std::string& path, std::string& error);

// Finger helpers used by the commands and by tests: each runs frames through the runner.
void Tap(ScriptRunner& runner, Vector2 screenPoint);
void Drag(ScriptRunner& runner, Vector2 from, Vector2 to, double seconds = 0.3);

// Makes sure the commands are registered (they register from a static initialiser too).
void RegisterCommands();

}  // namespace Engine::UIScript
