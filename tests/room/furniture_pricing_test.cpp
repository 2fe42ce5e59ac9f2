// Prices and the result of a room: which option is free, which costs gold, which is the
// advertisement option, per level and slot count; the reward's rounding, the percent and its
// targets (by name for furniture, by shader, colour and texture for surfaces).
#include <algorithm>
#include <cmath>
#include <set>

#include "room/customizable_object.h"
#include "room/furniture.h"
#include "room/material_change.h"
#include "room/material_object.h"
#include "room/new_furniture.h"
#include "room/pin.h"
#include "room/room.h"
#include "tests/room/room_fixture.h"

namespace {
using namespace RoomTestSupport;
using Scripts::CustomizableObject;
using Scripts::Decor::Furniture;
using Scripts::Decor::MaterialObject;
using Scripts::Decor::NewFurniture;

// A room built in code: slots of furniture ('f') and surfaces ('s') with three options each.
struct BuiltRoom {
  GameObject* root = nullptr;
  NewFurniture* driver = nullptr;
  // Slots keep the order of the letters given to Build, so the tests can address one by its index,
  // as in slots[3] for the fourth letter.
  std::vector<CustomizableObject*> slots;
};

// LoadGame has to come before Build, because Build already runs the frame that prices the options
// and the prices depend on the loaded level.
class PricingTest : public RoomTest {
 protected:
  // Every letter other than 's' gives a furniture slot. Each slot gets a pin and three options,
  // and all slots hang under one "Furnitures" object that also carries the driver.
  BuiltRoom Build(const std::string& kinds) {
    BuiltRoom r;
    r.root = GameObject::Create("Built");
    r.root->AddComponent<Scripts::Room>();
    GameObject* furn = GameObject::Create("Furnitures");
    furn->transform()->SetParent(r.root->transform(), false);
    int i = 0;
    for (char k : kinds) {
      bool surface = k == 's';
      GameObject* slot = GameObject::Create("Slot" + std::to_string(i++));
      slot->SetTag(surface ? "material" : "furniture");
      slot->transform()->SetParent(furn->transform(), false);
      GameObject* pin = GameObject::Create("Pin");
      pin->transform()->SetParent(slot->transform(), false);
      pin->AddComponent<Scripts::Pin>();
      for (int o = 0; o < 3; ++o) {
        // The name joins slot and option numbers, such as "Slot2_1" for the second option of the
        // third slot. The percent test relies on this pattern to make a target that matches by
        // name only.
        GameObject* opt = GameObject::Create(slot->name() + "_" + std::to_string(o));
        opt->transform()->SetParent(slot->transform(), false);
        opt->SetTag(surface ? "material" : "furniture");
        // The 7 lies outside the gold bands used here, so it shows whether pricing has overwritten
        // an option or left it alone.
        if (surface) opt->AddComponent<MaterialObject>()->price = 7;
        else opt->AddComponent<Furniture>()->price = 7;
      }
      auto* c = slot->AddComponent<CustomizableObject>();
      c->SetType(surface ? CustomizableObject::ObjectType::MaterialObject : CustomizableObject::ObjectType::Furniture);
      r.slots.push_back(c);
    }
    // The driver is added last, when the slots, pins and options it works on are all in place
    // below the same object.
    r.driver = furn->AddComponent<NewFurniture>();
    Step();  // the first frame prices the options
    return r;
  }
  // One shape for both kinds of option, so the price checks need not know whether a slot holds
  // furniture or materials.
  struct Priced {
    int price;
    bool ads;
  };
  // A built slot holds only one kind of option, so one of the two loops adds nothing and the index
  // in the result is the option's own index in the slot.
  static std::vector<Priced> Options(CustomizableObject* s) {
    std::vector<Priced> out;
    for (auto& f : s->Furnitures()) out.push_back({f->Price(), f->IsAds()});
    for (auto& m : s->MaterialObjects()) out.push_back({m->Price(), m->IsAds()});
    return out;
  }
  // Gives the index of the first advertisement option, or -1 when the slot has none.
  static int AdsAt(CustomizableObject* s) {
    auto o = Options(s);
    for (size_t i = 0; i < o.size(); ++i)
      if (o[i].ads) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(PricingTest, adsSlotCountsRoundHalfToEven) {
  struct Case {
    int slots, a, b;
  } cases[] = {{1, 1, 0}, {5, 4, 0}, {6, 5, 0}, {7, 6, 1}, {10, 8, 1}, {19, 15, 2}, {31, 25, 2}, {32, 26, 3}, {0, 0, 0}};
  for (const auto& c : cases) {
    // Starting at -1 makes an output that was never written fail, even where 0 is expected.
    int a = -1, b = -1;
    NewFurniture::AdsCounts(c.slots, a, b);
    EXPECT_EQ(a, c.a) << c.slots << " slots";
    EXPECT_EQ(b, c.b) << c.slots << " slots";
  }
}

TEST_F(PricingTest, priceBandSkipsTheAdvertisementText) {
  struct Case {
    const char *f1, *f2, *f3;
    // The advertisement text may stand in any of the three columns, and the other two give the
    // band in their order. "05" counts as such a text too, so a leading zero decides and not the
    // value. A row without one gives the band 0 to 0.
    int from, to;
  } cases[] = {{"0", "50", "75", 50, 75}, {"40", "0", "60", 40, 60}, {"40", "60", "0", 40, 60},
               {"40", "50", "60", 0, 0}, {"05", "30", "45", 30, 45}};
  for (const auto& c : cases) {
    Scripts::LevelPrice row;
    row.furniture1 = c.f1;
    row.furniture2 = c.f2;
    row.furniture3 = c.f3;
    int from = -1, to = -1;
    NewFurniture::PriceBand(row, from, to);
    EXPECT_EQ(from, c.from) << c.f1 << "/" << c.f2 << "/" << c.f3;
    EXPECT_EQ(to, c.to) << c.f1 << "/" << c.f2 << "/" << c.f3;
  }
}

TEST_F(PricingTest, levelZeroIsFree) {
  LoadGame(0);
  EnterRoom(-1);
  for (auto& s : Scripts::Decor::NewFurniture::registered()->furnitureCustomizableObjects)
    for (auto o : Options(s.get())) {
      EXPECT_EQ(o.price, 0);
      EXPECT_FALSE(o.ads);
    }
}

TEST_F(PricingTest, levelOnePricesComeInGroupsOfThreeWithoutRepeat) {
  LoadGame(1);
  BuiltRoom r = Build("ffsfs");
  std::vector<int> prices;
  for (auto* s : r.slots)
    for (auto o : Options(s)) {
      EXPECT_FALSE(o.ads);
      EXPECT_GE(o.price, 40);
      EXPECT_LE(o.price, 60);
      prices.push_back(o.price);
    }
  ASSERT_EQ(prices.size(), 15u);
  // Each slot adds three prices in a row, so a group is one slot's options. Prices may repeat
  // between slots, only not within a group.
  for (size_t g = 0; g < prices.size(); g += 3) {
    std::set<int> group(prices.begin() + static_cast<long>(g), prices.begin() + static_cast<long>(g) + 3);
    EXPECT_EQ(group.size(), 3u) << "options " << g + 1 << " to " << g + 3;
  }
}

TEST_F(PricingTest, levelTwoAdvertisementOptionsBySlotCount) {
  // Row of level 2: "50", "75", "0": gold prices from 50 to 75, the advertisement option at 0.
  struct Case {
    const char* kinds;
    // The counts agree with AdsCounts: 6 slots give 5 and 0, 7 give 6 and 1, and 1 gives 1 and 0.
    int withAds, atZero;
  } cases[] = {{"ffsfss", 5, 0}, {"fsfffsf", 6, 1}, {"f", 1, 0}};
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    LoadGame(2);
    BuiltRoom r = Build(c.kinds);
    int withAds = 0, atZero = 0;
    for (auto* s : r.slots) {
      int at = AdsAt(s);
      auto o = Options(s);
      for (size_t i = 0; i < o.size(); ++i) {
        // For a slot without an advertisement option, at is -1 and matches no index, so all three
        // of its prices must lie in the gold band.
        if (static_cast<int>(i) == at) {
          EXPECT_EQ(o[i].price, 0) << "the advertisement price of the row";
        } else {
          EXPECT_GE(o[i].price, 50);
          EXPECT_LE(o[i].price, 75);
        }
      }
      if (at < 0) continue;
      ++withAds;
      if (at == 0) {
        ++atZero;
      } else if (s->Type() == CustomizableObject::ObjectType::Furniture) {
        // Only furniture is held to the second place; a surface may have its advertisement option
        // at any index.
        EXPECT_EQ(at, 1) << c.kinds;
      }
    }
    EXPECT_EQ(withAds, c.withAds) << c.kinds;
    EXPECT_EQ(atZero, c.atZero) << c.kinds;
  }
}

TEST_F(PricingTest, aRowWithoutAdvertisementTextPricesEveryGoldOptionAtZero) {
  LoadGame(2);
  auto table = std::make_shared<Scripts::LevelPriceList>();
  // The rows are copied into a new table, so the edits below stay out of the one the manager held.
  // The swap must precede Build, which prices the options.
  table->levelPrices = manager->levelPriceList->levelPrices;
  table->levelPrices[1].furniture1 = "40";
  table->levelPrices[1].furniture2 = "50";
  table->levelPrices[1].furniture3 = "60";
  manager->levelPriceList = table;
  BuiltRoom r = Build("fsf");
  for (auto* s : r.slots)
    for (auto o : Options(s)) EXPECT_EQ(o.price, o.ads ? 7 : 0) << "the advertisement option keeps its price";
}

TEST_F(PricingTest, goldFromARateRoundsTheSinglePrecisionProductHalfToEven) {
  struct Case {
    float rate;
    int price, gold;
  } cases[] = {{0.25f, 10, 2}, {0.35f, 10, 4}, {0.05f, 10, 0}, {0.15f, 10, 2}, {0.3f, 55, 16}, {0, 80, 0}};
  for (const auto& c : cases) EXPECT_EQ(NewFurniture::GoldFromRate(c.rate, c.price), c.gold) << c.rate << " x " << c.price;
}

// Call order matters here: Build, then the targets and materials, then ChooseAll, and
// LoadFurnitureActive last, since it works out the result from what is chosen by then.
class ResultTest : public PricingTest {
 protected:
  // Chooses option `o` of every built slot: furniture shows it, a surface takes its material.
  void ChooseAll(BuiltRoom& r, int o) {
    for (auto* s : r.slots) {
      if (s->Type() == CustomizableObject::ObjectType::Furniture) {
        s->Furnitures()[static_cast<size_t>(o)]->gameObject()->SetActive(true);
      } else {
        // The chosen material goes onto a separate child with its own renderer, which the test
        // later finds through the slot to check the surface by itself.
        GameObject* surface = GameObject::Create("Surface");
        surface->SetTag("material_object");
        surface->transform()->SetParent(s->transform(), false);
        surface->AddComponent<MeshRenderer>();
        surface->AddComponent<Scripts::Decor::MaterialChange>()->Change(s->MaterialObjects()[static_cast<size_t>(o)].get());
      }
    }
  }
  static std::shared_ptr<Material> Coloured(Color c) {
    auto m = std::make_shared<Material>(Shader::Find("Standard"));
    m->SetColor(c);
    return m;
  }
};

TEST_F(ResultTest, percentCountsNamesForFurnitureAndEqualMaterialsForSurfaces) {
  LoadGame(0);
  BuiltRoom r = Build("fffss");
  auto* room = r.root->GetComponent<Scripts::Room>();
  // Targets: two chosen pieces by themselves, one by another object of the same name, and one
  // that is not chosen; two surface materials, one equal to a chosen one up to 1e-6 in red.
  GameObject* twin = GameObject::Create("Slot2_1");
  room->listFurniture = {Ref<GameObject>(r.slots[0]->Furnitures()[1]->gameObject()),
                         Ref<GameObject>(r.slots[1]->Furnitures()[1]->gameObject()), Ref<GameObject>(twin)};
  auto red = Coloured({0.8f, 0.2f, 0.2f, 1});
  r.slots[3]->MaterialObjects()[1]->material = red;
  // This blue has no equal among the targets, and the green target below has no equal among the
  // choices, so the fifth slot adds nothing to the percent.
  r.slots[4]->MaterialObjects()[1]->material = Coloured({0.2f, 0.2f, 0.8f, 1});
  room->listMaterials = {Coloured({0.8f + 1e-6f, 0.2f, 0.2f, 1}), Coloured({0.1f, 0.9f, 0.1f, 1})};
  ChooseAll(r, 1);
  r.driver->LoadFurnitureActive();
  EXPECT_EQ(r.driver->furniture.size(), 5u);
  EXPECT_FLOAT_EQ(manager->completePercent, 4.0f / 5.0f * 100.0f) << "3 pieces and the red surface of 5 targets";
  EXPECT_EQ(manager->goldReward, 0) << "no reward at level 0";
  EXPECT_EQ(manager->investment, 0);
  EXPECT_TRUE(room->CheckMaterial(r.slots[3]->GetComponentInChildren<MeshRenderer>()->gameObject()));
  // The colour equals the chosen red and this becomes the only target, so the shader alone can
  // make the check fail.
  auto other = Coloured({0.8f, 0.2f, 0.2f, 1});
  other->SetShader(Shader::Find("Unlit/Color"));
  room->listMaterials = {other};
  EXPECT_FALSE(room->CheckMaterial(r.slots[3]->GetComponentInChildren<MeshRenderer>()->gameObject()))
      << "another shader is another material";
}

TEST_F(ResultTest, aRoomWithoutTargetsEndsAtZeroNotNaN) {
  LoadGame(3);
  BuiltRoom r = Build("fs");
  ChooseAll(r, 0);
  r.driver->LoadFurnitureActive();
  // With both target lists empty, a plain division of matches by targets would be 0 / 0, which is
  // NaN in floating point.
  EXPECT_FALSE(std::isnan(manager->completePercent));
  EXPECT_EQ(manager->completePercent, 0.0f);
  EXPECT_GT(manager->investment, 0);
  float lose = r.driver->lastLoseRate();
  const auto* row = manager->levelPriceList->RowForLevel(3);
  // The row holds percentages and the rate is a fraction, hence the factor of 100; the small
  // margin absorbs single-precision error.
  EXPECT_GE(lose * 100, row->loseMin - 1e-3f);
  EXPECT_LE(lose * 100, row->loseMax + 1e-3f);
  int expect = 0;
  for (auto& g : r.driver->furniture) {
    int price = g->GetComponent<Furniture>() ? g->GetComponent<Furniture>()->Price()
                                             : g->GetComponent<Scripts::Decor::MaterialChange>()->Price();
    // Rounding is done per piece, not on the sum: at a rate of 0.25, two pieces of 10 earn 2 + 2 =
    // 4, although a quarter of 20 is 5.
    expect += static_cast<int>(std::nearbyint(lose * static_cast<float>(price)));
  }
  EXPECT_EQ(manager->goldReward, expect) << "nothing matches: every piece earns the lose rate";
}

}  // namespace
