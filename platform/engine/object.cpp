#include "platform/engine/object.h"

namespace Engine {

namespace {
std::atomic<int> g_nextInstanceId{1};
}

// Positive ids for live objects, in creation order.
Object::Object() : instanceId_(g_nextInstanceId.fetch_add(1)), life_(std::make_shared<Life>()) { life_->object = this; }

Object::~Object() { ClearLife(); }

int Object::ReserveInstanceId() { return g_nextInstanceId.fetch_add(1); }

}  // namespace Engine
