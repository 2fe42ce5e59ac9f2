/*
 * Writes one fixed debug line for each press on its object.
 */
#include "frame/click_logger.h"

void TestClick::OnPointerDown(Engine::PointerEventData&) { Engine::Debug::Log("Native---- on click"); }

ENGINE_REGISTER_COMPONENT(TestClick, "TestClick")
