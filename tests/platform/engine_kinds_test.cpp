// Every registered component type carries the kind flags of what it is, and the layout
// interfaces found by those flags are the ones a cast finds.
#include <gtest/gtest.h>

#include "platform/engine/type_registry.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui.h"
#include "tests/support/engine_fixture.h"

namespace {
using namespace Engine;

// Types come from the registry the fixture sets up, so no component needs a game object here.
class EngineKindsTest : public TestSupport::EngineTest {};

// Each instantiation has the same signature, which lets the table below store it as a plain
// function pointer next to the flag it is compared with.
template <class T>
bool Is(Component* c) {
  return dynamic_cast<T*>(c) != nullptr;
}

TEST_F(EngineKindsTest, everyRegisteredTypeCarriesTheKindsOfWhatItIs) {
  struct Kind {
    const char* name;
    uint32_t bit;
    bool (*is)(Component*);
  };
  const Kind kinds[] = {
      {"transform", kKindTransform, Is<Transform>},
      {"rect transform", kKindRectTransform, Is<RectTransform>},
      {"collider", kKindCollider, Is<Collider>},
      {"graphic", kKindGraphic, Is<Graphic>},
      {"image", kKindImage, Is<Image>},
      {"text", kKindText, Is<Text>},
      {"canvas", kKindCanvas, Is<Canvas>},
      {"canvas scaler", kKindCanvasScaler, Is<CanvasScaler>},
      {"canvas group", kKindCanvasGroup, Is<CanvasGroup>},
      {"mask", kKindMask, Is<Mask>},
      {"rect mask", kKindRectMask2D, Is<RectMask2D>},
      {"layout element", kKindLayoutElement, Is<LayoutElement>},
      {"layout group", kKindLayoutGroup, Is<LayoutGroup>},
      {"content size fitter", kKindContentSizeFitter, Is<ContentSizeFitter>},
      {"aspect ratio fitter", kKindAspectRatioFitter, Is<AspectRatioFitter>},
  };
  int types = 0, layoutTypes = 0;
  for (const TypeInfo* info : TypeRegistry::Get().All()) {
    // Entries with no create function cannot be instantiated here, so they are skipped and not
    // counted.
    if (!info->create) continue;
    std::unique_ptr<Component> c = info->create();
    ASSERT_TRUE(c) << info->name;
    ++types;
    // Equality checks both directions: a flag that is missing and a flag set on a type that is not
    // of that kind both fail. A type that casts to two rows must carry both bits.
    for (const Kind& k : kinds) EXPECT_EQ(c->IsKind(k.bit), k.is(c.get())) << info->name << " as a " << k.name;
    Component* raw = c.get();
    // Pointers are compared, not just null against non-null. With multiple inheritance an
    // interface part can lie at another address than the component, so the lookup has to return
    // the same adjusted pointer as the cast.
    EXPECT_EQ(LayoutParts::Element(raw), dynamic_cast<ILayoutElement*>(raw)) << info->name;
    EXPECT_EQ(LayoutParts::Controller(raw), dynamic_cast<ILayoutController*>(raw)) << info->name;
    EXPECT_EQ(LayoutParts::IsSelfController(raw), dynamic_cast<ILayoutSelfController*>(raw) != nullptr) << info->name;
    EXPECT_EQ(LayoutParts::Ignorer(raw), dynamic_cast<ILayoutIgnorer*>(raw)) << info->name;
    if (dynamic_cast<ILayoutElement*>(raw) || dynamic_cast<ILayoutController*>(raw)) {
      ++layoutTypes;
      EXPECT_TRUE(raw->IsKind(LayoutParts::kKinds)) << info->name << " is not seen as a layout change";
    }
  }
  // These lower bounds keep the loop from passing on an empty or barely filled registry.
  EXPECT_GT(types, 100) << "the game's components are registered too";
  EXPECT_GE(layoutTypes, 8);
  // Transforms are made with their objects, not through the registry.
  GameObject* plain = GameObject::Create("Plain");
  // The second argument asks for a rect transform in place of a plain one.
  GameObject* rect = GameObject::Create("Rect", true);
  EXPECT_TRUE(plain->transform()->IsKind(kKindTransform));
  EXPECT_FALSE(plain->transform()->isRect());
  EXPECT_EQ(plain->rectTransform(), nullptr);
  EXPECT_TRUE(rect->transform()->isRect());
  EXPECT_EQ(rect->rectTransform(), dynamic_cast<RectTransform*>(rect->transform()));
}

}  // namespace
