#pragma once
// Every content file loads: the content is the game's own, so a file that does not build is a
// fault of the build, found here before anyone plays. Each scene of the build list is built
// (asleep: nothing of it runs), each template under Resources is built, each other JSON file must
// parse within the bounds of outside JSON, and `extra` checks what code loads by name.
#include <functional>
#include <string>
#include <vector>

namespace Engine {

struct ContentProblem {
  std::string file;    // relative to the content folder
  std::string reason;  // the errors it logged, or why it was refused
};

// Loads with the content path of the current context's application. `extra` entries run after
// the files, each returning an empty text when fine, else the problem (with the file it names).
std::vector<ContentProblem> CheckContent(
    const std::vector<std::function<ContentProblem()>>& extra = {});

}  // namespace Engine
