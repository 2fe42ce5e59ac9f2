#include "platform/engine/component.h"

#include "platform/engine/context.h"
#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"

namespace Engine {

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

std::string Component::GetName() const { return gameObject_ ? gameObject_->name() : std::string(); }

const std::string& Component::name() const {
  static const std::string empty;
  return gameObject_ ? gameObject_->name() : empty;
}

const std::string& Component::tag() const {
  static const std::string untagged = "Untagged";
  return gameObject_ ? gameObject_->tag() : untagged;
}

bool Component::CompareTag(const std::string& t) const { return tag() == t; }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  Context* ctx = Context::CurrentOrNull();
  if (!ctx || !gameObject_) return;
  ctx->StructureChanged();
  for (SceneObserver* o : ctx->observers()) o->ComponentChanged(this);
  if (value) ctx->EnableComponent(this);
  else ctx->DisableComponent(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

RoutineHandle Component::StartCoroutine(Routine routine) {
  return Context::Current().StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) { Context::Current().StopRoutine(handle); }

void Component::StopAllCoroutines() { Context::Current().StopRoutinesOf(this); }

std::string Component::TypeName() const {
  if (typeInfo_) return typeInfo_->name;
  if (const TypeInfo* t = TypeRegistry::Get().FindByType(typeid(*this))) return t->name;
  return typeid(*this).name();
}

}  // namespace Engine
