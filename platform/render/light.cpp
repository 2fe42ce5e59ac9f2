/*
 * Puts a light on the render service's list while it is enabled and takes its direction from the
 * transform's forward axis.
 */
#include "platform/render/light.h"

#include "platform/engine/game_object.h"
#include "platform/engine/type_registry.h"
#include "platform/render/render_service.h"

namespace Engine {

Vector3 Light::direction() const { return transform()->forward(); }
void Light::OnEnable() { RenderService::Get().Add(this); }
void Light::OnDisable() { RenderService::Get().Remove(this); }

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::Light, "Engine.Light")
