/*
 * Registers both clipping components under the names they are given here.
 */
#include "platform/ui/mask.h"

ENGINE_REGISTER_COMPONENT(Engine::Mask, "Engine.Mask")
ENGINE_REGISTER_COMPONENT(Engine::RectMask2D, "Engine.RectMask2D")
