/*
 * Registers MaterialObject with the engine under its component name.
 */
#include "room/material_object.h"

ENGINE_REGISTER_COMPONENT(Scripts::Decor::MaterialObject, "_Scripts.Decor.MaterialObject")
