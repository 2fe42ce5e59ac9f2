#pragma once
// The end-of-room screen. Handed out by the hub; the end screen fills it in.
#include "platform/engine/engine.h"

namespace Scripts::UI {

class UIEnd : public Engine::Component {};

}  // namespace Scripts::UI
