/*
 * Plays a level 2 room through packing and the removal pin, then prints each pin with its options
 * and prices, saves two screenshots and buys one option. Its own single expectation is that the
 * trash counts as removed after both boxes; the rest is output to be read by eye.
 */
#include <iostream>

#include "tests/room/room_fixture.h"
#include "platform/render/render_service.h"

namespace {
using namespace RoomTestSupport;
class RoomSmoke : public RoomTest {};

TEST_F(RoomSmoke, packsAndRemoves) {
  LoadGame(2, 1000, 2);
  EnterRoom(0);
  StartPlay();
  PackBox("BoxA");
  PackBox("BoxB");
  EXPECT_TRUE(Scripts::Trash::TrashManager::registered()->trashRemoved) << Bar()->newValue << LogDump();
  auto* piece = Get<Scripts::Pin>("Trash/OldDresser/Pin");
  TapPin(piece);
  RunFor(1);
  auto* driver = Scripts::Decor::NewFurniture::registered();
  for (auto& p : driver->pins) {
    auto* slot = p->ObjectType();
    std::cout << slot->gameObject()->name() << " " << (int)p->Type() << " " << p->gameObject()->activeSelf() << ":";
    // A slot offers either furniture or materials, kept in separate lists; an advertisement option
    // gets an A after its price.
    if (slot->Type() == Scripts::CustomizableObject::ObjectType::Furniture)
      for (auto& f : slot->Furnitures()) std::cout << " " << f->gameObject()->name() << "=" << f->Price() << (f->IsAds() ? "A" : "");
    else
      for (auto& f : slot->MaterialObjects()) std::cout << " " << f->gameObject()->name() << "=" << f->Price() << (f->IsAds() ? "A" : "");
    std::cout << "\n";
  }
  RenderService::Get().SaveScreenshot("/tmp/rr/pins.png");
  OpenSlot(driver->pins[2].get());
  RenderService::Get().SaveScreenshot("/tmp/rr/bar.png");
  // A button without a furnitureObject prints a dash, which avoids following a null reference.
  for (auto* b : Buttons()) std::cout << "btn " << (b->furnitureObject ? b->furnitureObject->gameObject()->name() : "-") << " kind " << (int)b->bType << " price " << b->newPrice << "\n";
  Choose(1);
  RunFor(1);
  std::cout << "gold " << manager->Gold() << " tickets " << manager->Ticket() << " pin " << (int)driver->pins[2]->Type() << "\n";
  std::cout << LogDump();
}
}  // namespace
