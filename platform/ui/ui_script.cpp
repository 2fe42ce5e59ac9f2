#include "platform/ui/ui_script.h"

#include <cstdlib>
#include <sstream>

#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/engine/log.h"
#include "platform/ui/canvas.h"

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
  if (!p) return Quoted(path) + " has no place on the screen";
  out = *p;
  return {};
}

// A finger lands on whatever is on top; say so when that is not the element asked for.
void WarnIfCovered(const std::string& path, GameObject* g, Vector2 p) {
  EventSystem* es = EventSystem::current();
  if (!es || !g->rectTransform()) return;
  PointerEventData data(es);
  data.position = p;
  std::vector<RaycastResult> hits;
  es->RaycastAll(data, hits);
  GameObject* top = hits.empty() ? nullptr : hits.front().gameObject.get();
  if (top && (top == g || top->transform()->IsChildOf(g->transform()))) return;
  Debug::LogWarning("tap " + path + ": the point is covered by " +
                    (top ? Quoted(top->transform()->GetPath()) : std::string("nothing that takes taps")));
}
}  // namespace

void RegisterCommands() {
  ScriptRunner::Register("tap", [](ScriptRunner& r, const std::string& args) -> std::string {
    auto words = SplitWords(args);
    if (words.size() != 1) return "expected: tap PATH";
    Vector2 p;
    if (std::string e = PointOf(words[0], p); !e.empty()) return e;
    WarnIfCovered(words[0], GameObject::Find(words[0]), p);
    Tap(r, p);
    return {};
  });
  ScriptRunner::Register("tapxy", [](ScriptRunner& r, const std::string& args) -> std::string {
    auto words = SplitWords(args);
    float x = 0, y = 0;
    if (words.size() != 2 || !ParseFloat(words[0], x) || !ParseFloat(words[1], y)) return "expected: tapxy X Y";
    if (x < 0 || y < 0 || x > 1080 || y > 1920) return "point outside the 1080x1920 reference canvas";
    Tap(r, ReferenceToScreen({x, y}));
    return {};
  });
  ScriptRunner::Register("drag", [](ScriptRunner& r, const std::string& args) -> std::string {
    auto words = SplitWords(args);
    if (words.size() != 2) return "expected: drag PATH PATH";
    Vector2 a, b;
    if (std::string e = PointOf(words[0], a); !e.empty()) return e;
    if (std::string e = PointOf(words[1], b); !e.empty()) return e;
    Drag(r, a, b, 0.3);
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
}

namespace {
const bool g_commands = [] {
  RegisterCommands();
  return true;
}();
}  // namespace

}  // namespace Engine::UIScript
