/*
 * Registers the component under its content name; it adds no behaviour.
 */
#include "room/replace_material_object.h"

ENGINE_REGISTER_COMPONENT(Scripts::ReplaceMaterialObject, "_Scripts.ReplaceMaterialObject")
