/*
 * Provides the base class of the interface tests together with a painter that stores draw calls
 * instead of showing them. A test builds a canvas and elements, feeds finger 0 with Press, MoveTo,
 * Release or Tap, each of which also runs the frames that handle the input, and then reads the
 * controls. To check the picture it calls Draw(), which sends the registered overlays through a
 * new recorder and returns one record per draw call. Screen size is shared state, so it is set
 * before each test and again after it.
 */
#pragma once
// Shared set-up of the interface tests: a portrait screen, canvases and elements built in code,
// fingers fed through the input service, and a painter that records what it is given.
#include <gtest/gtest.h>

#include <vector>

#include "platform/device/screen.h"
#include "platform/input/input.h"
#include "platform/render/overlay.h"
#include "platform/ui/ui.h"
#include "tests/support/engine_fixture.h"

namespace UITestSupport {

using namespace Engine;

struct RecordedDraw {
  std::vector<PaintVertex> vertices;
  std::vector<uint32_t> indices;
  // Borrowed from the caller and meant for comparison; the record does not keep the texture alive.
  const Texture2D* texture = nullptr;
  bool clipped = false;
  Rect clip;

  // Axis-aligned box of the vertices.
  Rect BoundsRect() const {
    // Starts inside out, so the first vertex sets both corners. With no vertices the sizes come
    // out hugely negative, so check for an empty draw first.
    Vector2 lo(1e9f), hi(-1e9f);
    for (auto& v : vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  // Area covered by the triangles.
  float Area() const {
    float a = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
      Vector2 p = vertices[indices[i]].position, q = vertices[indices[i + 1]].position, r = vertices[indices[i + 2]].position;
      // Half the cross product of two edges, made positive so that winding does not matter: legs
      // of 100 and 50 give 2500. Triangles that overlap are counted twice.
      a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
  }
};

class RecordingPainter : public Painter {
 public:
  int width() const override { return Screen::width(); }
  int height() const override { return Screen::height(); }
  void Clear(const Color&) override {}
  void DrawTriangles(const std::vector<PaintVertex>& v, const std::vector<uint32_t>& i, const Texture2D* t) override {
    // Copies the mesh, since the caller may reuse its buffers, and notes the clip pushed last.
    // Outer clips are not intersected with it here.
    RecordedDraw d{v, i, t, !clips_.empty(), clips_.empty() ? Rect{} : clips_.back()};
    draws.push_back(std::move(d));
  }
  void PushClip(const Rect& r) override { clips_.push_back(r); }
  // Needs a matching PushClip before it, as popping an empty vector is undefined.
  void PopClip() override { clips_.pop_back(); }

  std::vector<RecordedDraw> draws;

 private:
  std::vector<Rect> clips_;
};

class UITest : public TestSupport::EngineTest {
 protected:
  void SetUp() override {
    TestSupport::EngineTest::SetUp();
    Screen::SetSize(1080, 1920);
  }
  void TearDown() override {
    TestSupport::EngineTest::TearDown();
    // Undoes any resize the test made, so that the next one does not inherit it.
    Screen::SetSize(1080, 1920);
  }

  static GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    GameObject* g = GameObject::Create(name, true);
    Canvas* c = g->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    g->AddComponent<CanvasScaler>();
    // Works out scale and size now, so that rects under the canvas can be measured before any
    // frame has run.
    c->UpdateRootRect();
    return g;
  }

  // A rect under `parent` with fixed anchors at its centre by default.
  static GameObject* MakeRect(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                              Vector2 anchorMin = {0.5f, 0.5f}, Vector2 anchorMax = {0.5f, 0.5f},
                              Vector2 pivot = {0.5f, 0.5f}) {
    GameObject* g = GameObject::Create(name, true);
    g->transform()->SetParent(parent->transform(), false);
    RectTransform* rt = g->rectTransform();
    // When both anchors are the same point, size is the real size. When they are apart, it is
    // added to the stretched span: -100 leaves a margin of 50 on each side.
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return g;
  }

  static Image* MakeImage(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                          Color color = Color::white()) {
    GameObject* g = MakeRect(name, parent, pos, size);
    Image* img = g->AddComponent<Image>();
    img->SetColor(color);
    return img;
  }

  static EventSystem* MakeEventSystem() { return GameObject::Create("EventSystem")->AddComponent<EventSystem>(); }

  // A finger down and up at a screen point, a frame each.
  void Tap(Vector2 p) {
    InputSystem::Get().FeedPointerDown(0, p);
    // Down and up each get their own frame, so that the press is handled before the release
    // arrives.
    Step();
    InputSystem::Get().FeedPointerUp(0, p);
    Step();
  }
  // Leaves finger 0 down until Release is called.
  void Press(Vector2 p) {
    InputSystem::Get().FeedPointerDown(0, p);
    Step();
  }
  void MoveTo(Vector2 p) {
    InputSystem::Get().FeedPointerMove(0, p);
    Step();
  }
  void Release(Vector2 p) {
    InputSystem::Get().FeedPointerUp(0, p);
    Step();
  }

  // Needs a current event system. Gives the first hit of the raycast, or null when the point hits
  // nothing.
  static GameObject* TopHit(Vector2 p) {
    PointerEventData data(EventSystem::current());
    data.position = p;
    std::vector<RaycastResult> hits;
    EventSystem::current()->RaycastAll(data, hits);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
  }

  // Paints without running a frame, so it shows changes made just before the call.
  static std::vector<RecordedDraw> Draw() {
    RecordingPainter p;
    OverlayRegistry::Get().DrawAll(p);
    return p.draws;
  }
};

}  // namespace UITestSupport
