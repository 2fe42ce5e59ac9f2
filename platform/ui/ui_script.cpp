#include "platform/ui/ui_script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/runner/screen_audit.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace Engine::UIScript {

namespace {
std::vector<Locator>& Locators() {
  static std::vector<Locator> all;
  return all;
}

bool ParseFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end && *end == '\0';
}

// An object at a path whatever its active state (the engine's Find sees only active ones).
GameObject* FindAny(const std::string& path) {
  size_t slash = path.find('/');
  std::string rootName = path.substr(0, slash);
  for (Scene* s : Context::Current().LoadedScenes())
    for (GameObject* root : s->GetRootGameObjects()) {
      if (root->name() != rootName) continue;
      if (slash == std::string::npos) return root;
      if (Transform* t = root->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
  return nullptr;
}

constexpr int kFinger = 0;

// The text in double quotes (built by appending: GCC 12 warns wrongly on "\"" + text).
std::string Quoted(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  out += text;
  out += '"';
  return out;
}
}  // namespace

void RegisterLocator(Locator locator) { Locators().push_back(std::move(locator)); }

std::optional<Vector2> ScreenPointOf(GameObject* g) {
  if (!g) return std::nullopt;
  if (RectTransform* rt = g->rectTransform(); rt && g->GetComponentInParent<Canvas>())
    return RectTransformUtility::ScreenCenter(rt);
  for (auto& l : Locators())
    if (auto p = l(g)) return p;
  return std::nullopt;
}

bool FingerReaches(GameObject* g) {
  auto point = ScreenPointOf(g);
  EventSystem* es = EventSystem::current();
  if (!point || !es || !es->enabled()) return false;
  PointerEventData data(es);
  data.position = *point;
  std::vector<RaycastResult> hits;
  es->RaycastAll(data, hits);
  if (hits.empty()) return false;
  GameObject* top = hits.front().gameObject.get();
  return top && (top == g || top->transform()->IsChildOf(g->transform()));
}

Vector2 ReferenceToScreen(Vector2 reference) {
  return {reference.x * Screen::width() / 1080.0f, reference.y * Screen::height() / 1920.0f};
}

GameObject* FindActive(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = "expected an object path";
    return nullptr;
  }
  if (GameObject* g = GameObject::Find(path)) return g;
  error = FindAny(path) ? Quoted(path) + " is not active" : "no object at " + Quoted(path);
  return nullptr;
}

void Tap(ScriptRunner& runner, Vector2 p) {
  InputSystem& in = InputSystem::Get();
  in.FeedPointerDown(kFinger, p);
  runner.Frame();
  in.FeedPointerUp(kFinger, p);
  runner.Frame();
}

void Drag(ScriptRunner& runner, Vector2 from, Vector2 to, double seconds) {
  InputSystem& in = InputSystem::Get();
  in.FeedPointerDown(kFinger, from);
  runner.Frame();
  int steps = std::max(1, static_cast<int>(seconds / runner.step + 0.5));
  for (int i = 1; i <= steps; ++i) {
    float t = static_cast<float>(i) / steps;
    in.FeedPointerMove(kFinger, from + (to - from) * t);
    runner.Frame();
  }
  in.FeedPointerUp(kFinger, to);
  runner.Frame();
}

namespace {
std::string PointOf(const std::string& path, Vector2& out) {
  std::string error;
  GameObject* g = FindActive(path, error);
  if (!g) return error;
  auto p = ScreenPointOf(g);
  if (!p || !std::isfinite(p->x) || !std::isfinite(p->y)) return Quoted(path) + " has no place on the screen";
  out = *p;
  return {};
}

// A finger lands on whatever is on top: a tap meant for one object that another covers fails.
std::string CoveredError(const std::string& path, GameObject* g, Vector2 p) {
  GameObject* top = ScreenAudit::CoveringAt(g, p);
  if (!top) return {};
  return "the point of " + Quoted(path) + " is covered by " + Quoted(top->transform()->GetPath());
}

bool ParseReference(const std::string& xs, const std::string& ys, Vector2& out) {
  float x = 0, y = 0;
  if (!ParseFloat(xs, x) || !ParseFloat(ys, y) || x < 0 || y < 0 || x > 1080 || y > 1920) return false;
  out = ReferenceToScreen({x, y});
  return true;
}

// Where a dragged object is drawn now: an element's rect centre, a world object's own position
// as its camera sees it (colliders are often off while an item is carried).
std::optional<Vector2> CarriedPoint(GameObject* g) {
  if (!g || !g->activeInHierarchy()) return std::nullopt;
  if (g->rectTransform() && g->GetComponentInParent<Canvas>()) return ScreenPointOf(g);
  Camera* cam = nullptr;
  for (Camera* c : Camera::allCameras())
    if (!c->targetTexture && (c->cullingMask & (1 << g->layer())) && (!cam || c->depth > cam->depth)) cam = c;
  if (!cam) return std::nullopt;
  Vector3 p = cam->WorldToScreenPoint(g->transform()->position());
  if (p.z <= 0) return std::nullopt;
  return Vector2(p.x, p.y);
}

void MoveFinger(ScriptRunner& r, Vector2 from, Vector2 to, double seconds) {
  int steps = std::max(1, static_cast<int>(seconds / r.step + 0.5));
  for (int i = 1; i <= steps; ++i) {
    InputSystem::Get().FeedPointerMove(kFinger, from + (to - from) * (static_cast<float>(i) / steps));
    r.Frame();
  }
}

// Carries `item` so that it, not the finger, ends over `target`. On the way (a quarter, then half
// of it, or two longer steps on a short way) the finger sees whether the item hangs from it, and how far off. An item that does not
// follow the finger is held by the game (it sits in a box or a slot under the finger): the finger
// goes to the target and lets go. One that follows is carried on until it is over the target, or
// until it no longer hangs where it did (it snapped into place there).
void DragOnto(ScriptRunner& r, GameObject* item, Vector2 from, Vector2 to) {
  Ref<GameObject> keep(item);
  InputSystem& in = InputSystem::Get();
  const float tolerance = 0.01f * static_cast<float>(Screen::height());
  in.FeedPointerDown(kFinger, from);
  r.Frame();
  // Steps long enough to tell an item that follows from one that stays, even on a short drag.
  Vector2 way = to - from;
  float length = glm::length(way);
  Vector2 dir = length > 0 ? way / length : Vector2(0, 1);
  float stride = std::max(length / 4, 0.05f * static_cast<float>(Screen::height()));
  Vector2 quarter = from + dir * stride, half = from + dir * (2 * stride);
  MoveFinger(r, from, quarter, 0.1);
  r.RunGameSeconds(0.1);
  auto p1 = keep ? CarriedPoint(keep.get()) : std::nullopt;
  MoveFinger(r, quarter, half, 0.1);
  r.RunGameSeconds(0.1);
  auto p2 = keep ? CarriedPoint(keep.get()) : std::nullopt;
  Vector2 step = half - quarter;
  bool follows = p1 && p2 && glm::length((*p2 - *p1) - step) <= 0.5f * glm::length(step) + tolerance;
  Vector2 offset = follows ? *p2 - half : Vector2(0);
  MoveFinger(r, half, to, 0.15);
  r.RunGameSeconds(0.15);
  Vector2 finger = to;
  for (int i = 0; follows && i < 3 && keep; ++i) {
    auto at = CarriedPoint(keep.get());
    if (!at) break;
    if (glm::length((*at - finger) - offset) > 0.5f * glm::length(offset) + tolerance) break;  // taken
    Vector2 gap = to - *at;
    if (glm::length(gap) <= tolerance) break;
    Vector2 next = finger + gap;
    next.x = std::clamp(next.x, 0.0f, static_cast<float>(Screen::width() - 1));
    next.y = std::clamp(next.y, 0.0f, static_cast<float>(Screen::height() - 1));
    MoveFinger(r, finger, next, 0.15);
    r.RunGameSeconds(0.15);
    finger = next;
  }
  in.FeedPointerUp(kFinger, finger);
  r.Frame();
}

// Two fingers about the middle of the screen, moving apart (in) or together (out).
void Pinch(ScriptRunner& r, bool in) {
  InputSystem& input = InputSystem::Get();
  Vector2 mid{Screen::width() / 2.0f, Screen::height() / 2.0f};
  float nearGap = 0.1f * Screen::width(), farGap = 0.4f * Screen::width();
  float a = in ? nearGap : farGap, b = in ? farGap : nearGap;
  input.FeedPointerDown(0, mid - Vector2(a / 2, 0));
  input.FeedPointerDown(1, mid + Vector2(a / 2, 0));
  r.Frame();
  const int steps = 18;
  for (int i = 1; i <= steps; ++i) {
    float gap = a + (b - a) * static_cast<float>(i) / steps;
    input.FeedPointerMove(0, mid - Vector2(gap / 2, 0));
    input.FeedPointerMove(1, mid + Vector2(gap / 2, 0));
    r.Frame();
  }
  input.FeedPointerUp(0, mid - Vector2(b / 2, 0));
  input.FeedPointerUp(1, mid + Vector2(b / 2, 0));
  r.Frame();
}

std::string RectText(const Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.0f, %.0f, %.0fx%.0f)", r.x, r.y, r.width, r.height);
  return buf;
}

// Input reaches `top`: the event system is on, and no interactable flag holds its button back.
bool TakesTapsOn(GameObject* top) {
  EventSystem* es = EventSystem::current();
  if (top->rectTransform() && (!es || !es->isActiveAndEnabled())) return false;
  for (Transform* t = top->transform(); t; t = t->parent())
    if (auto* sel = t->gameObject()->GetComponent<Selectable>(); sel && sel->isActiveAndEnabled())
      return sel->IsInteractable();
  return true;
}

// An element with a ray-cast target of its own, or a world object with a live collider.
bool TakesTapsItself(GameObject* g) {
  for (auto* graphic : g->GetComponents<Graphic>())
    if (graphic->isActiveAndEnabled() && graphic->raycastTarget) return true;
  for (auto* c : g->GetComponents<Collider>())
    if (c->isLive()) return true;
  return false;
}

// One line per active object under `root`, indented by depth: its screen rectangle and what a
// tap at its middle reaches.
void TreeLines(GameObject* root, int depth, std::string& out) {
  if (!root->activeInHierarchy()) return;
  out += std::string(static_cast<size_t>(depth) * 2, ' ') + root->name();
  if (auto rect = ScreenAudit::ScreenRectOf(root)) {
    out += " " + RectText(*rect);
    GameObject* top = ScreenAudit::TopAt(rect->center(), root);
    GameObject* cover = ScreenAudit::CoveringAt(root, rect->center());
    if (!TakesTapsItself(root))
      out += top ? " takes no taps; a tap there lands on " + Quoted(top->transform()->GetPath()) : " takes no taps";
    else if (cover)
      out += " covered by " + Quoted(cover->transform()->GetPath());
    else
      out += " a tap reaches it";
  }
  out += "\n";
  Transform* t = root->transform();
  for (int i = 0; i < t->childCount(); ++i) TreeLines(t->GetChild(i)->gameObject(), depth + 1, out);
}
}  // namespace

void RegisterCommands() {
  ScriptRunner::Register("tap", [](ScriptRunner& r, const std::string& args) -> std::string {
    auto words = SplitWords(args);
    if (words.size() != 1) return "expected: tap PATH";
    Vector2 p;
    if (std::string e = PointOf(words[0], p); !e.empty()) return e;
    if (std::string e = CoveredError(words[0], GameObject::Find(words[0]), p); !e.empty()) return e;
    Tap(r, p);
    return {};
  });
  ScriptRunner::Register("tapxy", [](ScriptRunner& r, const std::string& args) -> std::string {
    auto words = SplitWords(args);
    Vector2 p;
    if (words.size() != 2) return "expected: tapxy X Y";
    if (!ParseReference(words[0], words[1], p)) return "expected: tapxy X Y, a point of the 1080x1920 reference canvas";
    Tap(r, p);
    return {};
  });
  ScriptRunner::Register("dragxy", [](ScriptRunner& r, const std::string& args) -> std::string {
    auto words = SplitWords(args);
    Vector2 a, b;
    if (words.size() != 4 || !ParseReference(words[0], words[1], a) || !ParseReference(words[2], words[3], b))
      return "expected: dragxy X1 Y1 X2 Y2, points of the 1080x1920 reference canvas";
    Drag(r, a, b, 0.3);
    return {};
  });
  ScriptRunner::Register("drag", [](ScriptRunner& r, const std::string& args) -> std::string {
    auto words = SplitWords(args);
    if (words.size() != 2) return "expected: drag PATH PATH";
    Vector2 a, b;
    if (std::string e = PointOf(words[0], a); !e.empty()) return e;
    if (std::string e = PointOf(words[1], b); !e.empty()) return e;
    GameObject* item = GameObject::Find(words[0]);
    if (std::string e = CoveredError(words[0], item, a); !e.empty()) return e;
    DragOnto(r, item, a, b);
    return {};
  });
  ScriptRunner::Register("press", [](ScriptRunner& r, const std::string& args) -> std::string {
    auto words = SplitWords(args);
    float seconds = 0;
    if (words.size() != 2 || !ParseFloat(words[1], seconds) || seconds < 0 || seconds > 60)
      return "expected: press PATH SECONDS (up to 60)";
    Vector2 p;
    if (std::string e = PointOf(words[0], p); !e.empty()) return e;
    if (std::string e = CoveredError(words[0], GameObject::Find(words[0]), p); !e.empty()) return e;
    InputSystem::Get().FeedPointerDown(kFinger, p);
    r.Frame();
    r.RunGameSeconds(seconds);
    InputSystem::Get().FeedPointerUp(kFinger, p);
    r.Frame();
    return {};
  });
  ScriptRunner::Register("zoom", [](ScriptRunner& r, const std::string& args) -> std::string {
    auto words = SplitWords(args);
    if (words.size() != 1 || (words[0] != "IN" && words[0] != "OUT")) return "expected: zoom IN|OUT";
    Pinch(r, words[0] == "IN");
    return {};
  });
  ScriptRunner::Register("visible", [](ScriptRunner&, const std::string& args) -> std::string {
    auto words = SplitWords(args);
    if (words.size() != 1) return "expected: visible PATH";
    std::string error;
    GameObject* g = FindActive(words[0], error);
    if (!g) return error;
    auto rect = ScreenAudit::ScreenRectOf(g);
    if (!rect || rect->width < 2 || rect->height < 2) return Quoted(words[0]) + " is active but has no place on the screen";
    return {};
  });
  ScriptRunner::Register("until", [](ScriptRunner& r, const std::string& args) -> std::string {
    auto words = SplitWords(args);
    float seconds = 0;
    if (words.size() != 2 || !ParseFloat(words[1], seconds) || seconds < 0) return "expected: until PATH SECONDS";
    std::string path = words[0];
    bool ok = r.RunUntil([&] { return GameObject::Find(path) != nullptr; }, seconds);
    if (!ok) return Quoted(path) + " did not become active within " + words[1] + " s";
    return {};
  });
  ScriptRunner::Register("ready", [](ScriptRunner& r, const std::string& args) -> std::string {
    auto words = SplitWords(args);
    float seconds = 0;
    if (words.size() != 2 || !ParseFloat(words[1], seconds) || seconds < 0) return "expected: ready PATH SECONDS";
    std::string path = words[0];
    auto takesTaps = [&] {
      GameObject* g = GameObject::Find(path);
      if (!g) return false;
      auto rect = ScreenAudit::ScreenRectOf(g);
      if (!rect || rect->width < 2 || rect->height < 2) return false;
      GameObject* top = ScreenAudit::TopAt(rect->center(), g);
      return top && !ScreenAudit::CoveringAt(g, rect->center()) && TakesTapsOn(top);
    };
    // Taps it takes for a moment (a button scaling in, a panel sliding past) do not count: it must
    // keep taking them for half a second.
    double since = -1;
    auto settled = [&] {
      if (!takesTaps()) {
        since = -1;
        return false;
      }
      double now = r.context().clock().time;
      if (since < 0) since = now;
      return now - since >= 0.5;
    };
    if (!r.RunUntil(settled, seconds)) return Quoted(path) + " did not take taps within " + words[1] + " s";
    return {};
  });
  ScriptRunner::Register("untilgone", [](ScriptRunner& r, const std::string& args) -> std::string {
    auto words = SplitWords(args);
    float seconds = 0;
    if (words.size() != 2 || !ParseFloat(words[1], seconds) || seconds < 0) return "expected: untilgone PATH SECONDS";
    std::string path = words[0];
    bool ok = r.RunUntil([&] { return GameObject::Find(path) == nullptr; }, seconds);
    if (!ok) return Quoted(path) + " was still active after " + words[1] + " s";
    return {};
  });
  ScriptRunner::Register("tree", [](ScriptRunner&, const std::string& args) -> std::string {
    auto words = SplitWords(args);
    if (words.size() > 1) return "expected: tree [PATH]";
    std::string out;
    if (words.empty()) {
      for (Scene* s : Context::Current().LoadedScenes())
        for (GameObject* root : s->GetRootGameObjects()) TreeLines(root, 0, out);
    } else {
      std::string error;
      GameObject* g = FindActive(words[0], error);
      if (!g) return error;
      TreeLines(g, 0, out);
    }
    Debug::Log("tree " + (words.empty() ? std::string("(all scenes)") : words[0]) + ":\n" + out);
    return {};
  });
}

namespace {
const bool g_commands = [] {
  RegisterCommands();
  return true;
}();
}  // namespace

}  // namespace Engine::UIScript
