/*
 * Turns the running scenes into a snapshot of what a finger could reach, by testing each candidate
 * at its own screen point. Observe gathers interface controls first, then pointer triggers, texts
 * and colliders, and a shared list of objects that already have a target keeps them from being
 * listed again. Interface candidates are probed through the raycasters and compared with the
 * object that would receive the press; colliders are tested with a ray from the main camera, then
 * against the interface. The ScreenView methods only search, summarise or print the finished
 * snapshot, so a new one is needed once the game has moved.
 */
#include "tools/bot/screen_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/device/screen.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"

namespace Bot {

using namespace Engine;

namespace {

// Every raycaster's hits at a point, top-most first (what a finger there would reach), whether or
// not the event system is on at the moment.
std::vector<RaycastResult> HitsAt(Vector2 point) {
  std::vector<RaycastResult> hits;
  Context* ctx = Context::CurrentOrNull();
  if (!ctx) return hits;
  // The event system may be null here. Its own RaycastAll is preferred below because it applies
  // the ordering the game itself uses; the loop after it is the stand-by.
  EventSystem* es = EventSystem::current();
  PointerEventData data(es);
  data.position = point;
  if (es) {
    es->RaycastAll(data, hits);
    return hits;
  }
  for (BaseRaycaster* r : ctx->Get<RaycasterRegistry>().all())
    if (r->isActive()) r->Raycast(data, hits);
  // Higher priority, sorting order and depth come first, then the shorter distance. Two hits equal
  // in all four keep the order in which the raycasters gave them, so the front hit does not change
  // from call to call.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
    int pa = a.module ? a.module->priority() : 0, pb = b.module ? b.module->priority() : 0;
    if (pa != pb) return pa > pb;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.distance < b.distance;
  });
  return hits;
}

// Looks through the whole hit list, not just its front, so an interface element counts even when
// something else sorts above it.
bool UiHitAt(Vector2 point) {
  for (auto& h : HitsAt(point))
    if (h.module && h.module->isUI() && h.gameObject) return true;
  return false;
}

// The right and top edges are outside: at a width of 540, x = 539.5 is on the screen and x = 540
// is not.
bool OnScreen(Vector2 p) { return p.x >= 0 && p.y >= 0 && p.x < Screen::width() && p.y < Screen::height(); }

// The handler a press at the top-most hit would reach (click, down or trigger), as the event
// system resolves it: the first object from the hit upwards that has one.
GameObject* TapReceiver(GameObject* hit) {
  if (!hit) return nullptr;
  // The click search runs all the way up before the down search starts, so a click handler on a
  // distant parent wins over a down handler on the hit itself.
  if (GameObject* g = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit)) return g;
  if (GameObject* g = ExecuteEvents::GetEventHandler<IPointerDownHandler>(hit)) return g;
  return nullptr;
}

// Joins the enabled, non-empty texts below the object: "Play" and "3" give "Play | 3". With no
// such text the label stays empty, and Describe then prints no quotes.
std::string LabelOf(GameObject* g) {
  std::string out;
  for (Text* t : g->GetComponentsInChildren<Text>()) {
    if (!t->isActiveAndEnabled() || t->text().empty()) continue;
    if (!out.empty()) out += " | ";
    out += t->text();
  }
  return out;
}

bool Drawn(const Graphic* g) {
  if (!g->isActiveAndEnabled()) return false;
  // Fading can come from the parent groups or from the graphic's own colour, so both alphas are
  // tested; at 0.01 or less the graphic counts as not drawn.
  if (CanvasGroup::GroupAlpha(g->gameObject()) <= 0.01f) return false;
  if (g->color().a <= 0.01f) return false;
  Canvas* c = g->canvas();
  return c && c->isActiveAndEnabled();
}

// A UI element is shown at full size when no parent below its canvas is squashed to nothing.
bool Squashed(GameObject* g) {
  for (Transform* t = g->transform(); t; t = t->parent()) {
    // The walk starts at the object itself and stops at the nearest canvas before reading its
    // scale, so a canvas's own scale is not judged.
    if (t->gameObject()->GetComponent<Canvas>()) break;
    Vector3 s = t->localScale();
    // The absolute value lets a mirrored element (scale -1) pass. Depth scale is ignored, since it
    // does not change the size on screen.
    if (std::fabs(s.x) < 0.05f || std::fabs(s.y) < 0.05f) return true;
  }
  return false;
}

// Adds a tap target for g at the first probe where a press would reach g itself. An element that
// fails everywhere goes to the covered list, but only if some probe found another object in front.
void AddUiTarget(ScreenView& view, GameObject* g, std::vector<GameObject*>& seen) {
  if (std::find(seen.begin(), seen.end(), g) != seen.end()) return;
  RectTransform* rt = g->rectTransform();
  if (!rt || !g->GetComponentInParent<Canvas>() || Squashed(g)) return;
  Rect r = RectTransformUtility::ScreenRect(rt);
  if (r.width < 1 || r.height < 1) return;
  // The centre first; an element partly covered may still be reached at another point.
  Vector2 c = r.center();
  // A 100 by 50 element centred at (200,300) is tried at (200,300), (200,315), (200,285),
  // (170,300) and (230,300), all well inside its edges.
  const Vector2 probes[] = {c, {c.x, c.y + r.height * 0.3f}, {c.x, c.y - r.height * 0.3f},
                            {c.x - r.width * 0.3f, c.y}, {c.x + r.width * 0.3f, c.y}};
  std::string coveredBy;
  for (Vector2 p : probes) {
    if (!OnScreen(p)) continue;
    auto hits = HitsAt(p);
    if (hits.empty() || !hits.front().gameObject) continue;
    // The hit is often a child, such as the text on a button, so its receiver is compared with g
    // and not the hit itself. The first blocker found is the one reported.
    if (TapReceiver(hits.front().gameObject.get()) != g) {
      if (coveredBy.empty()) coveredBy = hits.front().gameObject->transform()->GetPath();
      continue;
    }
    Target t;
    t.kind = Target::Kind::Ui;
    t.path = g->transform()->GetPath();
    t.name = g->name();
    t.tag = g->tag();
    t.point = p;
    t.rect = r;
    t.label = LabelOf(g);
    t.object.Reset(g);
    view.taps.push_back(std::move(t));
    // Marked only after a point was found, so an element that failed here can still be tried by a
    // later pass.
    seen.push_back(g);
    return;
  }
  if (!coveredBy.empty()) view.covered.push_back({g->transform()->GetPath(), coveredBy});
}

// World targets carry no rectangle or label; those two fields keep their defaults.
Target WorldTarget(GameObject* g, Vector2 point) {
  Target t;
  t.kind = Target::Kind::World;
  t.path = g->transform()->GetPath();
  t.name = g->name();
  t.tag = g->tag();
  t.point = point;
  t.object.Reset(g);
  return t;
}

// Tags of the room's things a player has to reach (a "target" is a decor item's spot).
bool Needed(const std::string& tag) {
  // This list decides only what is reported as hidden. Objects with other tags that cannot be
  // reached are dropped without a trace, while reachable ones are listed whatever their tag.
  return tag == "pin" || tag == "trash" || tag == "box_trash" || tag == "box" || tag == "box_decor" ||
         tag == "decor" || tag == "target";
}

// Where the main camera shows a world point, on the screen or not.
std::optional<Vector2> Projected(const Vector3& world) {
  Camera* cam = Camera::main();
  if (!cam) return std::nullopt;
  Vector3 p = cam->WorldToScreenPoint(world);
  // At or behind the camera plane the x and y do not stand for a visible place, so there is no
  // answer.
  if (p.z <= 0) return std::nullopt;
  return Vector2(p.x, p.y);
}

Bounds WorldBounds(GameObject* g) {
  // A live collider comes first because its volume is what the ray will be tested against. Without
  // one the renderer's bounds serve, and last a zero-size box at the object's position.
  if (auto* c = g->GetComponent<Collider>(); c && c->isLive()) return c->bounds();
  if (auto* r = g->GetComponent<Renderer>()) return r->bounds();
  return Bounds(g->transform()->position(), Vector3(0));
}

}  // namespace

bool NothingAt(Vector2 point) {
  // Off the screen, or without a main camera, the answer is false: a caller looking for a free
  // spot gets a yes only when the point could be tested.
  if (!OnScreen(point)) return false;
  for (auto& h : HitsAt(point))
    if (h.gameObject) return false;
  Camera* cam = Camera::main();
  if (!cam) return false;
  RaycastHit hit;
  // A ray that meets nothing means free space. If it meets a collider, only the tags listed below
  // still count as nothing to tap.
  if (!Physics::RaycastFromScreen(*cam, point, hit) || !hit.collider) return true;
  const std::string& tag = hit.collider->gameObject()->tag();
  return tag == "Untagged" || tag == "old_room" || tag == "material_object";
}

bool InterfaceAt(Vector2 point) { return UiHitAt(point); }

bool RoomSurfaceAt(Vector2 point) {
  if (!NothingAt(point)) return false;
  Camera* cam = Camera::main();
  RaycastHit hit;
  // NothingAt is also true over empty space, so the ray is cast again to make sure that a collider
  // is really there.
  return cam && Physics::RaycastFromScreen(*cam, point, hit) && hit.collider;
}

GameObject* FindShown(const std::string& path) {
  GameObject* g = GameObject::Find(path);
  if (!g || !g->activeInHierarchy()) return nullptr;
  // Scale and fading are judged only for elements under a canvas; a world object passes as soon as
  // it is active in the hierarchy.
  if (g->rectTransform() && g->GetComponentInParent<Canvas>()) {
    if (Squashed(g) || CanvasGroup::GroupAlpha(g) <= 0.01f) return nullptr;
  }
  return g;
}

std::optional<Vector2> ScreenOfWorld(const Vector3& world) {
  Camera* cam = Camera::main();
  if (!cam) return std::nullopt;
  Vector3 p = cam->WorldToScreenPoint(world);
  if (p.z <= 0) return std::nullopt;
  Vector2 s(p.x, p.y);
  // This is the one difference from Projected, which also returns points beyond the screen edges.
  if (!OnScreen(s)) return std::nullopt;
  return s;
}

ScreenView Observe() {
  ScreenView view;
  view.screenWidth = Screen::width();
  view.screenHeight = Screen::height();
  EventSystem* es = EventSystem::current();
  view.eventSystemOn = es && es->isActiveAndEnabled();
  Camera* cam = Camera::main();
  view.mainCameraOn = cam && cam->isActiveAndEnabled();

  // Interface elements that take taps: selectables that can be pressed and pointer triggers.
  std::vector<GameObject*> seen;
  for (Selectable* s : FindObjectsOfType<Selectable>()) {
    if (!s->isActiveAndEnabled() || !s->IsInteractable()) continue;
    AddUiTarget(view, s->gameObject(), seen);
  }
  // Anything else that takes a press: the handler above a drawn graphic that catches rays.
  for (Graphic* gr : FindObjectsOfType<Graphic>()) {
    if (!gr->raycastTarget || !Drawn(gr)) continue;
    GameObject* h = TapReceiver(gr->gameObject());
    if (!h || std::find(seen.begin(), seen.end(), h) != seen.end()) continue;
    // A greyed-out button was skipped in the first pass but is found again through its graphic, so
    // it has to be refused here too.
    if (auto* sel = h->GetComponent<Selectable>(); sel && !sel->IsInteractable()) continue;
    AddUiTarget(view, h, seen);
  }
  for (EventTrigger* e : FindObjectsOfType<EventTrigger>()) {
    if (!e->isActiveAndEnabled()) continue;
    GameObject* g = e->gameObject();
    if (g->rectTransform() && g->GetComponentInParent<Canvas>()) {
      // Catches interface triggers that the graphic pass left out, for instance one whose graphic
      // is fully transparent but still catches rays.
      AddUiTarget(view, g, seen);
      continue;
    }
    // A world object with a pointer trigger (a pin): reached through the event system at the
    // point where the camera that draws its layer shows it.
    auto p = UIScript::ScreenPointOf(g);
    // With no on-screen point, the main camera's projection supplies the place to report. If that
    // fails as well, the object is left out entirely.
    if (!p || !OnScreen(*p)) {
      if (auto off = Projected(g->transform()->position()); off && Needed(g->tag()))
        view.hidden.push_back(WorldTarget(g, *off));
      continue;
    }
    auto hits = HitsAt(*p);
    if (hits.empty() || TapReceiver(hits.front().gameObject.get()) != g) {
      // Only an interface element in front makes the object hidden. One behind another world
      // object is dropped from both lists.
      if (!hits.empty() && hits.front().module && hits.front().module->isUI() && Needed(g->tag()))
        view.hidden.push_back(WorldTarget(g, *p));
      continue;
    }
    view.world.push_back(WorldTarget(g, *p));
    // Keeps the collider pass from listing the same object a second time.
    seen.push_back(g);
  }

  // Texts shown.
  for (Text* t : FindObjectsOfType<Text>()) {
    if (!Drawn(t) || t->text().empty() || Squashed(t->gameObject())) continue;
    view.texts.push_back({t->transform()->GetPath(), t->text(), RectTransformUtility::ScreenRect(t->rectTransform())});
  }

  // World objects: drawn renderers show a room or a site; colliders are what a finger can reach.
  for (Renderer* r : FindObjectsOfType<Renderer>()) {
    if (r->isActiveAndEnabled() && !r->gameObject()->GetComponentInParent<Canvas>()) {
      view.worldShown = true;
      break;
    }
  }
  if (cam) {
    for (Collider* c : FindObjectsOfType<Collider>()) {
      if (!c->isLive()) continue;
      GameObject* g = c->gameObject();
      if (g->GetComponentInParent<Canvas>()) continue;
      if (std::find(seen.begin(), seen.end(), g) != seen.end()) continue;
      // The mask has one bit per layer, so layer 5 tests 1 << 5 = 32. Objects the main camera does
      // not draw are skipped even if a ray could hit them.
      if (!(cam->cullingMask & (1 << g->layer()))) continue;
      auto p = Projected(WorldBounds(g).center);
      if (!p) continue;
      if (!OnScreen(*p)) {
        if (Needed(g->tag())) view.hidden.push_back(WorldTarget(g, *p));
        continue;
      }
      RaycastHit hit;
      if (!Physics::RaycastFromScreen(*cam, *p, hit) || !hit.collider) continue;
      // The object must be the first thing the ray meets at its centre. This comes before the
      // interface test, so an object behind another collider is not reported as hidden by the
      // interface.
      if (hit.collider->gameObject() != g) continue;
      if (UiHitAt(*p)) {
        if (Needed(g->tag())) view.hidden.push_back(WorldTarget(g, *p));
        continue;
      }
      view.world.push_back(WorldTarget(g, *p));
    }
  }
  return view;
}

const Target* ScreenView::Tap(const std::string& suffix) const {
  // The size test comes first because the subtraction is unsigned and would wrap for a path
  // shorter than the suffix. Characters are compared, not path parts, so "Play" also matches
  // "Canvas/BtnPlay". The returned pointer refers into this view and must not outlive it.
  for (auto& t : taps)
    if (t.path.size() >= suffix.size() && t.path.compare(t.path.size() - suffix.size(), suffix.size(), suffix) == 0)
      return &t;
  return nullptr;
}

const Target* ScreenView::TapContaining(const std::string& part) const {
  for (auto& t : taps)
    if (t.PathHas(part)) return &t;
  return nullptr;
}

std::vector<const Target*> ScreenView::WorldTagged(const std::string& tag) const {
  // The result is in the order Observe found the objects and points into this view's own list.
  std::vector<const Target*> out;
  for (auto& t : world)
    if (t.tag == tag) out.push_back(&t);
  return out;
}

const Target* ScreenView::WorldNamed(const std::string& name) const {
  for (auto& t : world)
    if (t.name == name) return &t;
  return nullptr;
}

std::optional<std::string> ScreenView::TextAt(const std::string& suffix) const {
  for (auto& t : texts)
    if (t.path.size() >= suffix.size() && t.path.compare(t.path.size() - suffix.size(), suffix.size(), suffix) == 0)
      return t.text;
  return std::nullopt;
}

bool ScreenView::ShowsText(const std::string& text) const {
  for (auto& t : texts)
    if (t.text.find(text) != std::string::npos) return true;
  return false;
}

std::string ScreenView::Fingerprint() const {
  std::ostringstream out;
  // Positions fall into 24-pixel cells: x = 50 gives 2 and x = 47 gives 1. Small movements inside
  // a cell leave the fingerprint unchanged.
  auto cell = [](float v) { return static_cast<int>(std::floor(v / 24.0f)); };
  // Advertisements change on their own (banners refresh, cards rotate): they are not progress.
  auto ad = [](const std::string& path) {
    // The rfind from position 0 is a starts-with test; the second name may stand anywhere in the
    // path.
    return path.rfind("Ad Placeholders", 0) == 0 || path.find("NativeAds") != std::string::npos;
  };
  for (auto& t : taps)
    if (!ad(t.path)) out << t.path << '@' << cell(t.point.x) << ',' << cell(t.point.y) << ';';
  for (auto& t : world) out << t.path << '@' << cell(t.point.x) << ',' << cell(t.point.y) << ';';
  for (auto& t : texts)
    if (!ad(t.path)) out << t.text << ';';
  // Hidden and covered entries are left out, so a change in those alone does not alter the
  // fingerprint.
  out << eventSystemOn << mainCameraOn << worldShown;
  return out.str();
}

std::string ScreenView::Describe(size_t maxLines) const {
  std::ostringstream out;
  // One budget is shared by all five lists, and the heading is not counted. When a list passes the
  // limit, each later loop stops at its first entry, and the count above maxLines brings the
  // closing dots: 41 entries at a limit of 40 print 40 lines and the dots.
  size_t lines = 0;
  char buf[64];
  out << "event system " << (eventSystemOn ? "on" : "off") << ", main camera " << (mainCameraOn ? "on" : "off")
      << ", world " << (worldShown ? "shown" : "not shown") << "\n";
  for (auto& t : taps) {
    if (++lines > maxLines) break;
    std::snprintf(buf, sizeof buf, " (%.0f,%.0f)", t.point.x, t.point.y);
    out << "  tap " << t.path << buf << (t.label.empty() ? "" : " \"" + t.label + "\"") << "\n";
  }
  for (auto& t : world) {
    if (++lines > maxLines) break;
    std::snprintf(buf, sizeof buf, " (%.0f,%.0f)", t.point.x, t.point.y);
    out << "  world " << t.path << " [" << t.tag << "]" << buf << "\n";
  }
  for (auto& t : hidden) {
    if (++lines > maxLines) break;
    std::snprintf(buf, sizeof buf, " (%.0f,%.0f)", t.point.x, t.point.y);
    out << "  out of reach " << t.path << " [" << t.tag << "]" << buf << "\n";
  }
  for (auto& c : covered) {
    if (++lines > maxLines) break;
    out << "  covered " << c.first << " by " << c.second << "\n";
  }
  for (auto& t : texts) {
    if (++lines > maxLines) break;
    out << "  text " << t.path << " \"" << t.text.substr(0, 60) << "\"\n";
  }
  if (lines > maxLines) out << "  ...\n";
  return out.str();
}

}  // namespace Bot
