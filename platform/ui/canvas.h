#pragma once
// Screen-space canvases, their scaler, canvas groups, and the UI system that lays out, draws
// (through the overlay registry) and ray-casts every enabled canvas.
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <memory>
#include <vector>

#include "platform/ui/enum_field.h"
#include "platform/engine/engine.h"
#include "platform/render/painter.h"
#include "platform/ui/event_system.h"

namespace Engine {

class Graphic;
class Mask;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// A root canvas covers the whole screen: its rect is the screen size divided by its scale factor,
// so element positions in its space are reference-canvas units and its world space is screen pixels.
class Canvas : public Component {
 public:
  static constexpr uint32_t kKind = kKindCanvas;
  Canvas() { AddKind(kKind); }
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  // A nested canvas draws with its own sorting order instead of in its parent's hierarchy order.
  bool overrideSorting = false;
  bool pixelPerfect = false;

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The sorting order this canvas draws and ray-casts with (its own when root or overriding).
  int EffectiveSortingOrder() const;
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float s) { scaleFactor_ = s > 0 ? s : 1; }
  RectTransform* rectTransform() const { return gameObject()->rectTransform(); }
  // Sizes the root canvas's rect to the screen (done every frame; call after changing the scale).
  void UpdateRootRect();

  // Lays out every canvas now (layout groups, fitters, scalers).
  static void ForceUpdateCanvases();

  template <class D>
  static void Describe(D& d) {
    d.Field("renderMode", &Canvas::renderMode);
    d.Field("sortingOrder", &Canvas::sortingOrder);
    d.Field("overrideSorting", &Canvas::overrideSorting);
    d.Field("pixelPerfect", &Canvas::pixelPerfect);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool HasFrameUpdate() const override { return false; }

 private:
  float scaleFactor_ = 1;
};

// Scales a root canvas so the reference resolution fits the screen.
class CanvasScaler : public Component {
 public:
  static constexpr uint32_t kKind = kKindCanvasScaler;
  CanvasScaler() { AddKind(kKind); }
  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  float scaleFactor = 1;  // ConstantPixelSize
  Vector2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // 0 matches the width, 1 the height, in between a logarithmic blend.
  float matchWidthOrHeight = 0.5f;
  float referencePixelsPerUnit = 100;

  // The scale this scaler gives for a screen size.
  float ComputeScale(Vector2 screenSize) const;
  // Applies the scale to the canvas on the same object.
  void Handle();

  template <class D>
  static void Describe(D& d) {
    d.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    d.Field("scaleFactor", &CanvasScaler::scaleFactor);
    d.Field("referenceResolution", &CanvasScaler::referenceResolution);
    d.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    d.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    d.Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
  }

 protected:
  void OnEnable() override { Handle(); }
};

// Alpha and interaction switches for a whole subtree.
class CanvasGroup : public Component {
 public:
  static constexpr uint32_t kKind = kKindCanvasGroup;
  CanvasGroup() { AddKind(kKind); }
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  float GetAlpha() const { return alpha; }
  void SetAlpha(float a) { alpha = Mathf::Clamp01(a); }

  template <class D>
  static void Describe(D& d) {
    d.Field("alpha", &CanvasGroup::alpha);
    d.Field("interactable", &CanvasGroup::interactable);
    d.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    d.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  }

  // Combined state of the groups above an object (the object's own included).
  static float GroupAlpha(const GameObject* g);
  static bool GroupsAllowInteraction(const GameObject* g);
  static bool GroupsBlockRaycasts(const GameObject* g);

 protected:
  bool HasLifecycle() const override { return false; }
};

// Screen point of a world point in the canvas's space (the root canvas's world space is screen pixels).
namespace RectTransformUtility {
// True when the screen point lies inside the element's rect (rotation and scale included).
bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint);
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, Vector2& localPoint);
Vector2 WorldToScreenPoint(const Vector3& worldPoint);
// Axis-aligned screen rectangle around the element's world corners.
Rect ScreenRect(const RectTransform* rect);
// Centre of the element on the screen.
Vector2 ScreenCenter(const RectTransform* rect);
}  // namespace RectTransformUtility

// A graphic as drawn in one frame: where it sits in the draw order and the clip over it.
struct DrawItem {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;  // the canvas it draws with
  int sortingOrder = 0;
  int depth = 0;             // global draw index within the frame
  bool clipped = false;
  Rect clip;                 // screen pixels, when clipped
  float alpha = 1;           // canvas-group alpha
  bool blocksRaycasts = true;
};

// The context service behind canvases: keeps the list of enabled canvases, lays out what changed
// after LateUpdate, processes the event system before Update, draws them as one overlay and
// serves the UI raycaster. The order of what is drawn (and ray-cast) is kept between calls until
// an object, component, parent or canvas order changes; what moves each frame (alpha, clips) is
// read fresh on every use.
class UISystem : public Service, public SceneObserver {
 public:
  explicit UISystem(Context& ctx);
  ~UISystem() override;
  static UISystem& Get() { return Context::Current().Get<UISystem>(); }

  void AddCanvas(Canvas* c);
  void RemoveCanvas(Canvas* c);
  // Enabled canvases that draw on their own (roots and overriding nested ones), in draw order.
  std::vector<Canvas*> SortedDrawRoots() const;

  // Scalers and root rects of every canvas, then the layout of whatever changed.
  void UpdateLayout();
  // Has the next layout pass redo the layout around `t` (see LayoutRebuilder::MarkLayoutForRebuild).
  void MarkLayout(Transform* t);
  // Changes waiting for the next pass.
  size_t pendingLayoutCount() const { return pending_.size(); }
  // Subtrees laid out since the start (an idle frame adds none).
  uint64_t layoutPasses() const { return layoutPasses_; }
  // The draw list of this frame, back to front (also what ray casts walk, front to back).
  std::vector<DrawItem> BuildDrawList();
  // Draws every canvas into the painter (the overlay registry calls this).
  void Draw(Painter& painter);
  // UI hits under a screen point, top-most first.
  void RaycastGraphics(Vector2 screenPoint, std::vector<RaycastResult>& out, BaseRaycaster* module);
  // Times the draw order was walked again since the start (it is kept while nothing changes).
  uint64_t drawOrderBuilds() const { return drawOrderBuilds_; }

  // Order of the UI in the overlay registry.
  static constexpr int kOverlayOrder = 100;

 private:
  struct Entry {
    Canvas* canvas;
    uint64_t order;  // enabling order breaks ties between equal sorting orders
  };
  // One object of the draw walk, in walk order (parents before children).
  struct WalkNode {
    GameObject* object;
    int level;                 // 0 for a canvas's own object
    uint32_t firstGraphic, graphicCount;  // into walkGraphics_
    uint32_t firstGroup, groupCount;      // into walkGroups_
    uint32_t firstMask, maskCount;        // Mask components, into walkMasks_
    bool clips;                // has an enabled Mask or RectMask2D
  };
  struct WalkRoot {
    Canvas* canvas;
    int sortingOrder;
    uint32_t firstNode, nodeCount;
  };
  // The canvas fields the walk's shape depends on, as they were when it was made.
  struct CanvasSeen {
    Canvas* canvas;
    int sortingOrder;
    bool overrideSorting;
    RenderMode renderMode;
  };

  void SceneChanged() { drawOrderStale_ = true; }
  // SceneObserver
  void RectResized(RectTransform* rect) override { MarkLayout(rect); }
  void HierarchyChanged(Transform* t) override;
  void ComponentChanged(Component* c) override;

  // Lays out the pending roots (and, when verifying, checks the result against a full pass).
  void RunLayoutPass();
  void ClearPendingSeen();
  void VerifyLayout();
  bool DrawOrderCurrent() const;
  void RebuildDrawOrder();
  // Fills `out` from the kept walk with this moment's alpha, clips and depths.
  void EvaluateDrawList(std::vector<DrawItem>& out);
  // The walk done from scratch, as a check on the kept one.
  std::vector<DrawItem> WalkDrawListFresh();
  const std::vector<DrawItem>& CurrentDrawList();

  Context& ctx_;
  std::vector<Entry> canvases_;
  uint64_t nextOrder_ = 1;
  std::vector<int> hooks_;
  int overlayId_ = 0;
  std::unique_ptr<BaseRaycaster> raycaster_;

  std::vector<Ref<Transform>> pending_;
  uint64_t layoutPasses_ = 0;
  std::unordered_set<const void*> pendingSeen_;

  bool drawOrderStale_ = true;
  uint64_t drawOrderVersion_ = 0;
  uint64_t drawOrderBuilds_ = 0;
  std::vector<WalkRoot> walkRoots_;
  std::vector<WalkNode> walkNodes_;
  std::vector<Graphic*> walkGraphics_;
  std::vector<CanvasGroup*> walkGroups_;
  std::vector<Mask*> walkMasks_;
  std::vector<CanvasSeen> canvasesSeen_;
  std::vector<DrawItem> drawList_;
};

}  // namespace Engine

ENGINE_ENUM_FIELD_NAMES(Engine::RenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace")
ENGINE_ENUM_FIELD_NAMES(Engine::CanvasScaler::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize", "ConstantPhysicalSize")
ENGINE_ENUM_FIELD_NAMES(Engine::CanvasScaler::ScreenMatchMode, "MatchWidthOrHeight", "Expand", "Shrink")
