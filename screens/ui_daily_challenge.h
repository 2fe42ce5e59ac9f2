#pragma once
// The daily-challenge board. Handed out by the hub; the daily challenge fills it in.
#include "platform/engine/engine.h"

namespace Scripts::UI {

class UIDailyChallenge : public Engine::Component {};

}  // namespace Scripts::UI
