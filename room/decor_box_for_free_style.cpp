/*
 * Lets free-style items use the shared box opening and pop steps. There is no ghost or target
 * spot: an item counts as in place once it reports a grid area, and the next box is looked for
 * among the free-style ones only.
 */
#include "room/decor_box_for_free_style.h"

#include "room/new_decoration.h"
#include "screens/ui_controller.h"
#include "screens/ui_slider.h"

namespace Scripts::FreeRoom {

using namespace Engine;

void DecorBoxForFreeStyle::CollectItems() {
  decorations.clear();
  if (boxContent)
    for (Transform* child : boxContent->children())
      if (auto* item = child->gameObject()->GetComponent<Draggable>()) decorations.emplace_back(item);
}

bool DecorBoxForFreeStyle::PoppedItemInPlace() const { return decor && decor->Area() != nullptr; }

bool DecorBoxForFreeStyle::NextBoxOfMyKind() const {
  auto* driver = Decor::NewDecoration::registered();
  return driver && !driver->BoxForFreeStyles().empty();
}

Vector3 DecorBoxForFreeStyle::PlacedPos(Draggable* obj) {
  return DecorBoxBase::PlacedPos(obj ? obj->BoxCollider() : nullptr);
}

void DecorBoxForFreeStyle::SpawnDecoration() {
  if (fxPackaging) fxPackaging->Play();
  // The progress bar steps at each pop.
  if (auto* slider = UI::UIController::instance()->UISlider()) slider->UpdateSlider();
  // With three items and the index at 2, 2 + 1 >= 3 leaves the index and decor as they are.
  if (decorationIndex + 1 >= static_cast<int>(decorations.size())) return;
  ++decorationIndex;
  decor = decorations[static_cast<size_t>(decorationIndex)];
  Draggable* item = decor.get();
  if (!item) return;
  Ref<Draggable> itemRef(item);
  Ref<DecorBoxForFreeStyle> self(this);
  // Refs are captured because the item or the box may be gone when the pop lands half a second
  // later.
  PopOut(item->transform(), item->BoxCollider(), nullptr, [itemRef, self] {
    // A drop that finds no cell brings it back here, above the box.
    if (itemRef) itemRef->SetLimboPos(itemRef->transform()->position());
    if (self) self->spawned = true;
  });
}

}  // namespace Scripts::FreeRoom

ENGINE_REGISTER_COMPONENT(Scripts::FreeRoom::DecorBoxForFreeStyle, "_Scripts.FreeRoom.DecorBoxForFreeStyle")
