/*
 * Lists the controls a player could tap on the current screen and measures how much of them ads
 * cover. Run gathers ads from the registered sources, builds the interface draw list, gives canvas
 * ads their place in it, then collects interface and world controls and compares their rectangles
 * in screen pixels. Reachability is tested with ads taken out of the hits, so a control blocked
 * only by an ad still counts and can be reported. TopAt and CoveringAt answer the simpler question
 * of what lies at a point, ads included. The script command "audit" turns the report's problems
 * into a failure text.
 */
#include "platform/runner/screen_audit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/device/screen.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/runner/script_runner.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"

namespace Engine::ScreenAudit {

namespace {

// Built on first use, so sources can be added during static initialisation in whatever order files
// are initialised.
std::vector<AdSource>& AdSources() {
  static std::vector<AdSource> all;
  return all;
}
std::vector<WorldControlFilter>& WorldFilters() {
  static std::vector<WorldControlFilter> all;
  return all;
}

// A control larger than this share of the screen is a backdrop or a tap-anywhere panel.
constexpr float kLargeShare = 0.5f;

// Negative sides count as zero; otherwise two of them would multiply to a positive area.
float Area(const Rect& r) { return std::max(0.0f, r.width) * std::max(0.0f, r.height); }

// Rectangles that do not meet give a zero size, never a negative one: x spans 0 to 10 and 20 to 30
// yield a width of max(0, 10 - 20) = 0.
Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect ScreenRectNow() { return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

// Share of `r` that the ads hide: the ads' rectangles are cut into a grid of their edges, so
// overlapping ads count once.
bool DrawsOver(const Ad& ad, const Control& c) {
  // An ad outside the canvases is taken to lie above everything, and a world control to lie below
  // every ad. Only two canvas items are compared, by sorting order and then by depth.
  if (!ad.drawnInCanvas || c.world) return true;
  if (ad.sortingOrder != c.sortingOrder) return ad.sortingOrder > c.sortingOrder;
  return ad.depth > c.depth;
}

// Returns 0 to 1 and leaves `mostBy` untouched when nothing covers the control. The name is that
// of the ad with the largest single overlap; on a tie the earlier ad stays.
float CoveredShare(const Control& c, const std::vector<Ad>& ads, std::string& mostBy) {
  const Rect& r = c.rect;
  float area = Area(r);
  if (area <= 0) return 0;
  std::vector<Rect> parts;
  float best = 0;
  for (const Ad& ad : ads) {
    // Full-screen ads are left out here; the report carries them in a flag of its own.
    if (ad.fullScreen || !DrawsOver(ad, c)) continue;
    Rect part = Intersect(r, ad.rect);
    float a = Area(part);
    if (a <= 0) continue;
    parts.push_back(part);
    if (a > best) {
      best = a;
      mostBy = ad.name;
    }
  }
  if (parts.empty()) return 0;
  // The edges of all the overlaps form the grid. Repeated edges are harmless, as they only make
  // cells of zero area.
  std::vector<float> xs, ys;
  for (const Rect& p : parts) {
    xs.insert(xs.end(), {p.xMin(), p.xMax()});
    ys.insert(ys.end(), {p.yMin(), p.yMax()});
  }
  std::sort(xs.begin(), xs.end());
  std::sort(ys.begin(), ys.end());
  float covered = 0;
  for (size_t i = 0; i + 1 < xs.size(); ++i)
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
      // No edge runs through a cell, so its midpoint decides for the whole of it. On a control 100
      // wide, ads over 0 to 60 and 40 to 100 give cells of 40, 20 and 40: 100 in all, not 120.
      Vector2 mid{(xs[i] + xs[i + 1]) / 2, (ys[j] + ys[j + 1]) / 2};
      for (const Rect& p : parts)
        if (mid.x >= p.xMin() && mid.x <= p.xMax() && mid.y >= p.yMin() && mid.y <= p.yMax()) {
          covered += (xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
          // One covering ad is enough; going on would count the cell again.
          break;
        }
    }
  // Rounding in the sums could push the share slightly above 1.
  return std::min(1.0f, covered / area);
}

// True when either object is an ancestor of the other, so a hit on a button's label counts for the
// button. Siblings are not related.
bool Related(GameObject* a, GameObject* b) {
  if (!a || !b) return false;
  return a->transform()->IsChildOf(b->transform()) || b->transform()->IsChildOf(a->transform());
}

bool IsAdObject(GameObject* g, const std::vector<Ad>& ads) {
  for (const Ad& ad : ads)
    if (ad.object && g->transform()->IsChildOf(ad.object->transform())) return true;
  return false;
}

// The object that answers a tap on `g`: the nearest one upwards with a pointer handler.
GameObject* TapHandler(GameObject* g) {
  for (Transform* t = g->transform(); t; t = t->parent()) {
    GameObject* o = t->gameObject();
    if (ExecuteEvents::CanHandleEvent<IPointerClickHandler>(o) || ExecuteEvents::CanHandleEvent<IPointerDownHandler>(o) ||
        ExecuteEvents::CanHandleEvent<IPointerUpHandler>(o) || ExecuteEvents::CanHandleEvent<IBeginDragHandler>(o) ||
        ExecuteEvents::CanHandleEvent<IDragHandler>(o))
      return o;
  }
  return nullptr;
}

// A handler without a Selectable takes taps. With several, one that is active but not interactable
// is enough to refuse them; disabled ones have no say.
bool TakesTaps(GameObject* handler) {
  for (auto* s : handler->GetComponents<Selectable>())
    if (s->isActiveAndEnabled() && !s->IsInteractable()) return false;
  return true;
}

// Interface hits at a point, top-most first, without the ads.
std::vector<RaycastResult> UiHits(Vector2 p, const std::vector<Ad>& ads) {
  std::vector<RaycastResult> hits;
  UISystem::Get().RaycastGraphics(p, hits, nullptr);
  // Hits on ads are removed so that the caller learns what a tap would reach if the ads were not
  // there.
  std::erase_if(hits, [&](const RaycastResult& h) { return !h.gameObject || IsAdObject(h.gameObject.get(), ads); });
  return hits;
}

// The camera a world object is seen through: the top-most screen camera that draws its layer.
Camera* CameraFor(GameObject* g) {
  Camera* best = nullptr;
  for (Camera* c : Camera::allCameras()) {
    // Cameras that draw into a texture are skipped, as their picture has no direct place on the
    // screen. The mask has one bit per layer: layer 3 tests the value 8.
    if (c->targetTexture || !(c->cullingMask & (1 << g->layer()))) continue;
    if (!best || c->depth > best->depth) best = c;
  }
  return best;
}

// Projects the eight corners of the box and takes the rectangle around them, which may be larger
// than the visible shape.
bool ProjectBounds(Camera* cam, const Bounds& b, Rect& out) {
  Vector3 lo = b.min(), hi = b.max();
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i choose the low or high side per axis: i = 5 is high x, low y, high
    // z.
    Vector3 c{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    Vector3 s = cam->WorldToScreenPoint(c);
    // A corner level with or behind the camera has no usable screen position, so the whole box is
    // given up.
    if (s.z <= 0) return false;
    x0 = std::min(x0, s.x);
    y0 = std::min(y0, s.y);
    x1 = std::max(x1, s.x);
    y1 = std::max(y1, s.y);
  }
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

// Where each ad's top-most graphic draws, for ads that live in a canvas.
void PlaceAdsInDrawOrder(std::vector<Ad>& ads, const std::vector<DrawItem>& items) {
  for (Ad& ad : ads) {
    if (!ad.object) continue;
    for (const DrawItem& item : items) {
      if (!item.graphic->isActiveAndEnabled() || !item.graphic->transform()->IsChildOf(ad.object->transform())) continue;
      // Keeps the greatest pair of sorting order and depth: (2, 1) beats (1, 9). The first graphic
      // found is taken unconditionally, since the ad has no place before it.
      if (!ad.drawnInCanvas || item.sortingOrder > ad.sortingOrder ||
          (item.sortingOrder == ad.sortingOrder && item.depth > ad.depth)) {
        ad.sortingOrder = item.sortingOrder;
        ad.depth = item.depth;
      }
      ad.drawnInCanvas = true;
    }
  }
}

// Walks the draw list and adds one control per tap handler, however many graphics it has. The ads
// must be gathered already, as they are filtered out here.
void AddUiControls(Report& report, const std::vector<DrawItem>& items) {
  std::vector<GameObject*> seen;
  Rect screen = ScreenRectNow();
  for (const DrawItem& item : items) {
    Graphic* g = item.graphic;
    if (!g->raycastTarget || !item.blocksRaycasts || !g->isActiveAndEnabled()) continue;
    if (IsAdObject(g->gameObject(), report.ads)) continue;
    GameObject* handler = TapHandler(g->gameObject());
    if (!handler || std::find(seen.begin(), seen.end(), handler) != seen.end()) continue;
    // Recorded before the tests below, so a handler turned down once is not tried again through
    // its other graphics.
    seen.push_back(handler);
    if (!TakesTaps(handler)) continue;
    // The handler's own rectangle is preferred to that of the graphic that led to it; a handler
    // without one borrows the graphic's.
    RectTransform* rt = handler->rectTransform() ? handler->rectTransform() : g->rectTransform();
    Rect r = Intersect(RectTransformUtility::ScreenRect(rt), screen);
    // A control partly scrolled out of a mask counts only for its visible part, and the point
    // tapped is the centre of that part.
    if (item.clipped) r = Intersect(r, item.clip);
    if (Area(r) < 1) continue;
    Control c;
    c.path = handler->transform()->GetPath();
    c.rect = r;
    c.point = r.center();
    c.sortingOrder = item.sortingOrder;
    c.depth = item.depth;
    auto hits = UiHits(c.point, report.ads);
    // The front-most hit must belong to the handler; a panel from elsewhere in the hierarchy lying
    // on top makes it unreachable.
    c.reachable = !hits.empty() && Related(hits.front().gameObject.get(), handler);
    report.controls.push_back(std::move(c));
  }
}

// Does for colliders what AddUiControls does for graphics. An object with several colliders is
// listed once, by the first one met.
void AddWorldControls(Report& report) {
  Rect screen = ScreenRectNow();
  std::vector<GameObject*> seen;
  for (Collider* col : PhysicsWorld::Get().Live(~0)) {
    GameObject* g = col->gameObject();
    bool wanted = TapHandler(g) != nullptr;
    // Filters can only add objects: a collider without a tap handler is wanted as soon as one
    // filter accepts it.
    for (auto& f : WorldFilters())
      if (!wanted && f(col)) wanted = true;
    if (!wanted || std::find(seen.begin(), seen.end(), g) != seen.end()) continue;
    seen.push_back(g);
    Camera* cam = CameraFor(g);
    Rect r;
    if (!cam || !cam->gameObject()->activeInHierarchy() || !ProjectBounds(cam, col->bounds(), r)) continue;
    Vector3 centre = cam->WorldToScreenPoint(col->bounds().center);
    r = Intersect(r, screen);
    // The tap point is the projected centre of the whole box, not of its visible part, so an
    // object whose centre is off the screen is left out even if an edge shows.
    if (Area(r) < 1 || !screen.Contains({centre.x, centre.y})) continue;
    Control c;
    c.path = g->transform()->GetPath();
    c.world = true;
    c.rect = r;
    c.point = {centre.x, centre.y};
    // Any interface hit at the point, ads aside, takes the tap before the world does, so
    // `reachable` keeps its default. Otherwise the ray must strike this object or a relative
    // first.
    if (UiHits(c.point, report.ads).empty()) {
      RaycastHit hit;
      c.reachable = Physics::RaycastFromScreen(*cam, c.point, hit) && Related(hit.gameObject(), g);
    }
    report.controls.push_back(std::move(c));
  }
}

// Rounds to a whole number, so 0.125 reads "13 %" and a sliver below half a percent reads "0 %".
std::string Percent(float f) { return std::to_string(static_cast<int>(std::lround(f * 100))) + " %"; }

std::string RectText(const Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.0f, %.0f, %.0fx%.0f)", r.x, r.y, r.width, r.height);
  return buf;
}

}  // namespace

// Gives the visible part of an object in screen pixels, or nothing when it is inactive, off the
// screen or without a shape. Objects under a Canvas use their RectTransform; the rest are
// projected through their camera.
std::optional<Rect> ScreenRectOf(GameObject* g) {
  if (!g || !g->activeInHierarchy()) return std::nullopt;
  Rect screen = ScreenRectNow(), r;
  if (RectTransform* rt = g->rectTransform(); rt && g->GetComponentInParent<Canvas>()) {
    r = Intersect(RectTransformUtility::ScreenRect(rt), screen);
  } else {
    Camera* cam = CameraFor(g);
    Bounds b(g->transform()->position(), Vector3(0));
    // A live collider wins over the renderer because it is the part that can be hit.
    if (auto* c = g->GetComponent<Collider>(); c && c->isLive()) b = c->bounds();
    else if (auto* rd = g->GetComponent<Renderer>(); rd && rd->enabled()) b = rd->bounds();
    else return std::nullopt;  // a group: its parts have places of their own
    if (!cam || !ProjectBounds(cam, b, r)) return std::nullopt;
    r = Intersect(r, screen);
  }
  // A degenerate transform can yield infinities or NaN, which must not reach callers as a
  // position.
  if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height) || Area(r) <= 0)
    return std::nullopt;
  return r;
}

GameObject* TopAt(Vector2 point, GameObject* seenBy) {
  std::vector<RaycastResult> hits;
  UISystem::Get().RaycastGraphics(point, hits, nullptr);
  // The interface lies over the world, so its front hit settles the matter. Ads are not filtered
  // here.
  if (!hits.empty()) return hits.front().gameObject.get();
  // The world as the camera that draws `seenBy` sees it, else as the top-most camera there.
  Camera* best = seenBy && !seenBy->rectTransform() ? CameraFor(seenBy) : nullptr;
  if (!best)
    for (Camera* c : Camera::allCameras())
      if (!c->targetTexture && c->gameObject()->activeInHierarchy() && c->pixelRect().Contains(point) &&
          (!best || c->depth > best->depth))
        best = c;
  RaycastHit hit;
  if (best && Physics::RaycastFromScreen(*best, point, hit)) return hit.gameObject();
  return nullptr;
}

GameObject* CoveringAt(GameObject* target, Vector2 point) {
  // Passing the target makes the world test use the camera that draws it. Null means that nothing
  // was hit or that the hit is related to the target.
  GameObject* top = TopAt(point, target);
  return top && !Related(top, target) ? top : nullptr;
}

void AddAdSource(AdSource source) { AdSources().push_back(std::move(source)); }
void AddWorldControlFilter(WorldControlFilter filter) { WorldFilters().push_back(std::move(filter)); }

// The order matters: ads first, since both collectors filter by them, then their place in the draw
// list, which CoveredShare needs in order to tell what lies on top.
Report Run() {
  Report report;
  EventSystem* es = EventSystem::current();
  report.inputOn = es && es->isActiveAndEnabled();
  for (auto& source : AdSources()) source(report.ads);
  for (const Ad& ad : report.ads) report.fullScreenAd = report.fullScreenAd || ad.fullScreen;
  std::vector<DrawItem> items = UISystem::Get().BuildDrawList();
  PlaceAdsInDrawOrder(report.ads, items);
  AddUiControls(report, items);
  AddWorldControls(report);
  float screenArea = Area(ScreenRectNow());
  for (Control& c : report.controls) {
    c.coveredFraction = CoveredShare(c, report.ads, c.coveredBy);
    bool large = screenArea > 0 && Area(c.rect) >= kLargeShare * screenArea;
    // A small control is flagged at the slightest overlap, a large one only when half hidden. On a
    // 1000x2000 screen, a banner 100 high hides 5 % of a full-screen panel, which passes, while a
    // button it merely touches is flagged.
    c.underAd = large ? c.coveredFraction >= 0.5f : c.coveredFraction > 0;
  }
  return report;
}

std::vector<std::string> Report::Problems() const {
  std::vector<std::string> out;
  // With input off or a full-screen ad up, the controls behind are not meant to be tapped now, so
  // there is nothing to report.
  if (!inputOn || fullScreenAd) return out;
  for (const Control& c : controls)
    if (c.reachable && c.underAd) out.push_back(c.path + " is under " + c.coveredBy + " (" + Percent(c.coveredFraction) + ")");
  return out;
}

// Lists unreachable controls too, unlike Problems, and names the ad with the largest overlap even
// where the share is too small to flag.
std::string Report::ToText() const {
  std::string out = std::string("input ") + (inputOn ? "on" : "off") + (fullScreenAd ? ", a full-screen ad is up" : "") + "\n";
  for (const Ad& ad : ads) out += "ad " + ad.name + " " + RectText(ad.rect) + "\n";
  for (const Control& c : controls) {
    out += (c.world ? "world " : "ui ") + c.path + " " + RectText(c.rect) + (c.reachable ? " reachable" : " unreachable");
    if (!c.coveredBy.empty()) out += ", " + Percent(c.coveredFraction) + " under " + c.coveredBy;
    out += "\n";
  }
  return out;
}

namespace {
// Registers the command during static initialisation. The text it returns is the failure message,
// and an empty one means success.
const bool g_command = [] {
  // audit        fails naming every reachable control under an ad
  // audit list   logs the whole report as well
  ScriptRunner::Register("audit", [](ScriptRunner&, const std::string& args) -> std::string {
    auto words = SplitWords(args);
    // Accepts no word or exactly "list"; anything else is answered with the expected form before
    // an audit is run.
    if (!words.empty() && (words.size() != 1 || words[0] != "list")) return "expected: audit [list]";
    Report report = Run();
    // Logged before the problems are examined, so the full list is there for a passing audit as
    // well as a failing one.
    if (!words.empty()) Debug::Log("audit:\n" + report.ToText());
    auto problems = report.Problems();
    if (problems.empty()) return {};
    std::string text;
    for (const auto& p : problems) text += (text.empty() ? "" : "; ") + p;
    return text;
  });
  return true;
}();
}  // namespace

}  // namespace Engine::ScreenAudit
