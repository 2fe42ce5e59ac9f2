// Cost of one frame's interface work on a screen-sized tree: layout, drawing and a pointer ray cast.
#include <benchmark/benchmark.h>

#include "platform/device/screen.h"
#include "platform/render/overlay.h"
#include "platform/ui/ui.h"

namespace {
using namespace Engine;

// Takes the place of a real drawing target and only totals the vertices it is handed, so the draw
// benchmark times the work that leads up to painting, with no pixels written. Its size equals the
// 1080 by 1920 that Screenful sets on Screen.
class NullPainter : public Painter {
 public:
  int width() const override { return 1080; }
  int height() const override { return 1920; }
  void Clear(const Color&) override {}
  void DrawTriangles(const std::vector<PaintVertex>& v, const std::vector<uint32_t>&, const Texture2D*) override {
    vertices += v.size();
  }
  void PushClip(const Rect&) override {}
  void PopClip() override {}
  // Grows over every iteration and is not reset; its one reader is DoNotOptimize, which keeps the
  // drawing from being dropped as unused.
  size_t vertices = 0;
};

// `panels` panels in a vertical list, each with an icon, a label and a button.
struct Screenful {
  // Constructed before the constructor body runs, so the context exists when the first object is
  // created.
  Context ctx;
  GameObject* canvas = nullptr;
  explicit Screenful(int panels) {
    Screen::SetSize(1080, 1920);
    canvas = GameObject::Create("Canvas", true);
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<CanvasScaler>();
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* list = GameObject::Create("List", true);
    list->transform()->SetParent(canvas->transform(), false);
    // Anchors on opposite corners with a zero size delta make the list exactly as large as the
    // canvas.
    list->rectTransform()->SetAnchors({0, 0}, {1, 1});
    list->rectTransform()->SetSizeDelta({0, 0});
    auto* v = list->AddComponent<VerticalLayoutGroup>();
    v->childForceExpandHeight = false;
    for (int i = 0; i < panels; ++i) {
      GameObject* p = GameObject::Create("Panel", true);
      p->transform()->SetParent(list->transform(), false);
      p->AddComponent<Image>();
      // Shares the height out evenly: 20 panels get 96 each, 100 panels get 19.2.
      p->AddComponent<LayoutElement>()->preferredHeight_ = 1920.0f / panels;
      GameObject* icon = GameObject::Create("Icon", true);
      icon->transform()->SetParent(p->transform(), false);
      icon->AddComponent<Image>()->SetColor(Color::red());
      GameObject* label = GameObject::Create("Label", true);
      label->transform()->SetParent(p->transform(), false);
      label->rectTransform()->SetSizeDelta({400, 60});
      label->AddComponent<Text>()->SetText("Panel " + std::to_string(i));
      GameObject* b = GameObject::Create("Button", true);
      b->transform()->SetParent(p->transform(), false);
      b->AddComponent<Image>();
      b->AddComponent<Button>();
    }
    // One frame runs here so that first-frame work stays out of the timed loops.
    ctx.Step(1.0 / 60.0);
  }
};

void BM_LayoutPass(benchmark::State& state) {
  Screenful s(static_cast<int>(state.range(0)));
  // Nothing changes between passes, so this is the cost of a pass over an unchanged tree.
  for (auto _ : state) UISystem::Get().UpdateLayout();
}
BENCHMARK(BM_LayoutPass)->Arg(20)->Arg(100);

void BM_DrawAllCanvases(benchmark::State& state) {
  Screenful s(static_cast<int>(state.range(0)));
  NullPainter p;
  for (auto _ : state) OverlayRegistry::Get().DrawAll(p);
  benchmark::DoNotOptimize(p.vertices);
}
BENCHMARK(BM_DrawAllCanvases)->Arg(20)->Arg(100);

void BM_RaycastAll(benchmark::State& state) {
  Screenful s(static_cast<int>(state.range(0)));
  PointerEventData data(EventSystem::current());
  // The middle of the 1080 by 1920 screen.
  data.position = {540, 960};
  // Kept outside the loop so that its storage can be carried from one cast to the next.
  std::vector<RaycastResult> hits;
  for (auto _ : state) {
    EventSystem::current()->RaycastAll(data, hits);
    benchmark::DoNotOptimize(hits.data());
  }
}
BENCHMARK(BM_RaycastAll)->Arg(20)->Arg(100);

}  // namespace
