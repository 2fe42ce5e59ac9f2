// The progress records as an MS-NRBF object graph: member names, order and types are those of the
// save file, so the runtime that reads it finds the same classes.
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "minigame/minigame_data.h"
#include "platform/nrbf/binding.h"

namespace Nolu {

namespace {

using namespace Engine::Nrbf;

// The game's code library, named the same in every file.
constexpr std::string_view kGameLibrary = "RoomRenovation.Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr std::string_view kMinigameDataClass = "Nolu.MinigameData";
constexpr std::string_view kRoomDataClass = "Nolu.RoomData";
constexpr std::string_view kSiteDataClass = "Nolu.SiteData";
constexpr std::string_view kItemDataClass = "Nolu.ItemData";
constexpr std::string_view kDrawersDataClass = "Nolu.DrawersData";
constexpr std::string_view kEPlaceClass = "Nolu.EPlace";

const std::string& GameLibrary() {
  static const std::string library(kGameLibrary);
  return library;
}

TypeInfo Int32Type() { return TypeInfo::MakePrimitive(PrimitiveType::Int32); }
TypeInfo BooleanType() { return TypeInfo::MakePrimitive(PrimitiveType::Boolean); }
TypeInfo GameClassType(std::string_view name) { return TypeInfo::MakeClass(std::string(name), GameLibrary()); }
TypeInfo ListType(std::string_view itemClass) {
  return TypeInfo::MakeSystemClass(ListClassName(itemClass, GameLibrary()));
}

class Encoder {
 public:
  Graph Run(const MinigameData& data) {
    ClassObject root{std::string(kMinigameDataClass), GameLibrary(), false, {}};
    root.Add("currentPlayRoomId", Int32Type(), static_cast<int32_t>(data.currentPlayRoomId))
        .Add("currentPlayRoomData", GameClassType(kRoomDataClass), Room(data.currentPlayRoomData));
    graph_.root = graph_.AddClass(std::move(root));
    return std::move(graph_);
  }

 private:
  Value Room(const std::shared_ptr<RoomData>& room) {
    if (!room) return Null{};
    ClassObject object{std::string(kRoomDataClass), GameLibrary(), false, {}};
    object.Add("currentPlaySiteId", Int32Type(), static_cast<int32_t>(room->currentPlaySiteId))
        .Add("siteDatas", ListType(kSiteDataClass), SiteList(room->siteDatas))
        .Add("bonusItemDatas", ListType(kItemDataClass), ItemList(room->bonusItemDatas))
        .Add("allSitesCompleted", BooleanType(), room->allSitesCompleted)
        .Add("completed", BooleanType(), room->completed);
    return graph_.AddClass(std::move(object));
  }

  Handle SiteList(const List<std::shared_ptr<SiteData>>& list) {
    return AddClassList(graph_, list, std::string(kSiteDataClass), GameLibrary(), empty_,
                        [this](const std::shared_ptr<SiteData>& site) { return Item(site); });
  }

  Handle ItemList(const List<std::shared_ptr<ItemData>>& list) {
    return AddClassList(graph_, list, std::string(kItemDataClass), GameLibrary(), empty_,
                        [this](const std::shared_ptr<ItemData>& item) { return Item(item); });
  }

  Handle DrawersList(const List<std::shared_ptr<DrawersData>>& list) {
    return AddClassList(graph_, list, std::string(kDrawersDataClass), GameLibrary(), empty_,
                        [this](const std::shared_ptr<DrawersData>& drawers) { return Drawers(drawers); });
  }

  Value Drawers(const std::shared_ptr<DrawersData>& drawers) {
    if (!drawers) return Null{};
    if (auto known = records_.find(drawers.get()); known != records_.end()) return known->second;
    ClassObject object{std::string(kDrawersDataClass), GameLibrary(), false, {}};
    object.Add("IsOpened", BooleanType(), drawers->IsOpened);
    Handle h = graph_.AddClass(std::move(object));
    records_.emplace(drawers.get(), h);
    return h;
  }

  // One record object is one object of the graph, however many lists hold it.
  Value Item(const std::shared_ptr<ItemData>& item) {
    if (!item) return Null{};
    if (auto known = records_.find(item.get()); known != records_.end()) return known->second;
    Handle h = graph_.Add(std::monostate{});
    records_.emplace(item.get(), h);

    ClassObject object{{}, GameLibrary(), false, {}};
    if (const auto* site = dynamic_cast<const SiteData*>(item.get())) {
      object.name = kSiteDataClass;
      object.Add("completed", BooleanType(), site->completed)
          .Add("placed", BooleanType(), site->placed)
          .Add("drawersDatas", ListType(kDrawersDataClass), DrawersList(site->drawersDatas))
          .Add("itemDatas", ListType(kItemDataClass), ItemList(site->itemDatas));
    } else {
      object.name = kItemDataClass;
    }
    object.Add("itemId", TypeInfo::MakeString(), strings_.Get(graph_, item->itemId))
        .Add("currentSize", Vector2IntType(), AddVector2Int(graph_, item->currentSize))
        .Add("worldPos", Vector3Type(), AddVector3(graph_, item->worldPos))
        .Add("angles", Vector3Type(), AddVector3(graph_, item->angles))
        .Add("selfRotated", BooleanType(), item->selfRotated)
        .Add("placeStatus", GameClassType(kEPlaceClass),
             AddEnum(graph_, std::string(kEPlaceClass), GameLibrary(), static_cast<int32_t>(item->placeStatus)));
    graph_.Get(h) = std::move(object);
    return h;
  }

  Graph graph_;
  StringTable strings_;
  EmptyArrays empty_;
  std::unordered_map<const void*, Handle> records_;
};

// A member read into a field: a missing member keeps the field's default, a member of another type
// refuses the record.
template <typename T, typename F>
bool Field(const ClassObject& object, std::string_view name, F& field) {
  if (!object.Find(name)) return true;
  std::optional<T> v = ReadPrimitive<T>(object, name);
  if (!v) return false;
  field = static_cast<F>(*v);
  return true;
}

class Decoder {
 public:
  explicit Decoder(const Graph& graph) : graph_(graph) {}

  std::shared_ptr<MinigameData> Run() {
    const ClassObject* root = graph_.ClassAt(graph_.root);
    if (!root || root->name != kMinigameDataClass) return nullptr;
    auto data = std::make_shared<MinigameData>();
    if (!Field<int32_t>(*root, "currentPlayRoomId", data->currentPlayRoomId)) return nullptr;
    if (const Member* room = root->Find("currentPlayRoomData")) {
      // The controller counts on a room record; a file without one is not a progress.
      data->currentPlayRoomData = Room(room->value);
      if (!data->currentPlayRoomData) return nullptr;
    }
    return data;
  }

 private:
  std::shared_ptr<RoomData> Room(const Value& value) {
    const ClassObject* object = graph_.ClassAt(value);
    if (!object || object->name != kRoomDataClass) return nullptr;
    auto room = std::make_shared<RoomData>();
    if (!Field<int32_t>(*object, "currentPlaySiteId", room->currentPlaySiteId) ||
        !Field<bool>(*object, "allSitesCompleted", room->allSitesCompleted) ||
        !Field<bool>(*object, "completed", room->completed)) {
      return nullptr;
    }
    if (const Member* m = object->Find("siteDatas")) {
      auto sites = ReadClassList<std::shared_ptr<SiteData>>(graph_, m->value, kSiteDataClass,
                                                            [this](const Value& v) { return Site(v); });
      if (!sites) return nullptr;
      room->siteDatas = std::move(*sites);
    }
    if (const Member* m = object->Find("bonusItemDatas")) {
      auto items = ItemList(m->value);
      if (!items) return nullptr;
      room->bonusItemDatas = std::move(*items);
    }
    return room;
  }

  std::optional<List<std::shared_ptr<ItemData>>> ItemList(const Value& value) {
    return ReadClassList<std::shared_ptr<ItemData>>(graph_, value, kItemDataClass,
                                                    [this](const Value& v) { return Item(v); });
  }

  std::optional<std::shared_ptr<SiteData>> Site(const Value& value) {
    std::optional<std::shared_ptr<ItemData>> item = Item(value);
    if (!item) return std::nullopt;
    if (!*item) return std::shared_ptr<SiteData>();
    auto site = std::dynamic_pointer_cast<SiteData>(*item);
    if (!site) return std::nullopt;  // a plain item where a site belongs
    return site;
  }

  // An item or site record; nullptr for a null item, nullopt when it does not read.
  std::optional<std::shared_ptr<ItemData>> Item(const Value& value) {
    if (std::holds_alternative<Null>(value)) return std::shared_ptr<ItemData>();
    const Handle* h = std::get_if<Handle>(&value);
    const ClassObject* object = graph_.ClassAt(value);
    if (!h || !object) return std::nullopt;
    if (auto known = items_.find(h->index); known != items_.end()) return known->second;
    // A record inside itself has no place in a progress.
    if (!open_.insert(h->index).second) return std::nullopt;

    std::shared_ptr<ItemData> item;
    if (object->name == kSiteDataClass) {
      auto site = std::make_shared<SiteData>(std::string());
      if (!Field<bool>(*object, "completed", site->completed) || !Field<bool>(*object, "placed", site->placed)) {
        return std::nullopt;
      }
      if (const Member* m = object->Find("drawersDatas")) {
        auto drawers = ReadClassList<std::shared_ptr<DrawersData>>(graph_, m->value, kDrawersDataClass,
                                                                   [this](const Value& v) { return Drawers(v); });
        if (!drawers) return std::nullopt;
        site->drawersDatas = std::move(*drawers);
      }
      if (const Member* m = object->Find("itemDatas")) {
        auto items = ItemList(m->value);
        if (!items) return std::nullopt;
        site->itemDatas = std::move(*items);
      }
      item = site;
    } else if (object->name == kItemDataClass) {
      item = std::make_shared<ItemData>(std::string());
    } else {
      return std::nullopt;
    }
    if (!ItemFields(*object, *item)) return std::nullopt;
    open_.erase(h->index);
    items_.emplace(h->index, item);
    return item;
  }

  bool ItemFields(const ClassObject& object, ItemData& item) {
    if (object.Find("itemId")) {
      std::optional<std::string> id = ReadString(graph_, object, "itemId");
      if (!id) return false;
      item.itemId = std::move(*id);
    }
    if (const Member* m = object.Find("currentSize")) {
      auto size = ReadVector2Int(graph_, m->value);
      if (!size) return false;
      item.currentSize = *size;
    }
    if (const Member* m = object.Find("worldPos")) {
      auto pos = ReadVector3(graph_, m->value);
      if (!pos) return false;
      item.worldPos = *pos;
    }
    if (const Member* m = object.Find("angles")) {
      auto angles = ReadVector3(graph_, m->value);
      if (!angles) return false;
      item.angles = *angles;
    }
    if (!Field<bool>(object, "selfRotated", item.selfRotated)) return false;
    if (const Member* m = object.Find("placeStatus")) {
      auto status = ReadEnum(graph_, m->value);
      if (!status) return false;
      item.placeStatus = static_cast<EPlace>(*status);
    }
    return true;
  }

  std::optional<std::shared_ptr<DrawersData>> Drawers(const Value& value) {
    if (std::holds_alternative<Null>(value)) return std::shared_ptr<DrawersData>();
    const Handle* h = std::get_if<Handle>(&value);
    const ClassObject* object = graph_.ClassAt(value);
    if (!h || !object || object->name != kDrawersDataClass) return std::nullopt;
    if (auto known = drawers_.find(h->index); known != drawers_.end()) return known->second;
    auto drawers = std::make_shared<DrawersData>();
    if (!Field<bool>(*object, "IsOpened", drawers->IsOpened)) return std::nullopt;
    drawers_.emplace(h->index, drawers);
    return drawers;
  }

  const Graph& graph_;
  std::unordered_map<uint32_t, std::shared_ptr<ItemData>> items_;  // shared records stay shared
  std::unordered_map<uint32_t, std::shared_ptr<DrawersData>> drawers_;
  std::unordered_set<uint32_t> open_;
};

}  // namespace

Engine::Nrbf::Graph ToNrbfGraph(const MinigameData& data) { return Encoder().Run(data); }

std::shared_ptr<MinigameData> FromNrbfGraph(const Engine::Nrbf::Graph& graph, std::type_identity<MinigameData>) {
  return Decoder(graph).Run();
}

}  // namespace Nolu
