#pragma once
// Where a damaged file is kept for whoever looks at it later: "<path>.corrupt-<local time>",
// numbered when that name (or its "-wal" journal) is taken.
#include <string>

namespace Engine {

std::string AsideName(const std::string& path);

}  // namespace Engine
