/*
 * Registers LightController with the engine under its component name.
 */
#include "room/light_controller.h"

ENGINE_REGISTER_COMPONENT(Scripts::LightController, "_Scripts.LightController")
