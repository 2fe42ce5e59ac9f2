#pragma once
// The treasure hunt after every seventh room. Handed out by the hub; the treasure hunt fills it in.
#include "platform/engine/engine.h"

namespace Scripts::UI {

class UITreaSureHunt : public Engine::Component {};

}  // namespace Scripts::UI
