#pragma once
// The game's content check: every content file (platform/content/content_check.h) and the
// resources the code loads by name.
#include <vector>

#include "platform/content/content_check.h"

namespace Scripts {

std::vector<Engine::ContentProblem> CheckGameContent();

}  // namespace Scripts
