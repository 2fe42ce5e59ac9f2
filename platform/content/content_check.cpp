/*
 * Builds the content files one after another and collects what went wrong as a list of problems.
 * Errors come back through the log: the code notes the log position before a build and gathers the
 * error lines added since, so a file that builds yet logs an error is still reported. The build
 * list is read first, because it decides which files are built as scenes. The extra checks run
 * after the files, through the same log position.
 */
#include "platform/content/content_check.h"

#include <algorithm>
#include <filesystem>

#include "platform/content/content_loader.h"
#include "platform/device/application.h"
#include "platform/engine/context.h"
#include "platform/engine/log.h"
#include "platform/json/json_limits.h"

namespace Engine {

namespace {

namespace fs = std::filesystem;

// The error-level lines logged since `cursor`, one after another.
std::string ErrorsSince(size_t cursor) {
  std::string out;
  for (const LogEntry& e : LogCapture::Get().Since(cursor)) {
    if (e.level != LogLevel::Error) continue;
    if (!out.empty()) out += "; ";
    out += e.text;
  }
  return out;
}

// A scene has "objects" and a plain data file has none of these keys, so neither is built as a
// template.
bool IsTemplate(const nlohmann::json& j) {
  return j.is_object() && !j.contains("objects") &&
         (j.contains("components") || j.contains("children") || j.contains("instance"));
}

}  // namespace

std::vector<ContentProblem> CheckContent(const std::vector<std::function<ContentProblem()>>& extra) {
  std::vector<ContentProblem> problems;
  const fs::path root = Application::contentPath();
  Context& ctx = Context::Current();

  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  // The directory walk has no set order; sorting keeps the problems in the same order from run to
  // run.
  std::sort(files.begin(), files.end());
  if (files.empty()) problems.push_back({root.string(), "no content files"});

  std::string why;
  nlohmann::json build = JsonLimits::ParseFile((root / "build.json").string(), &why, JsonLimits::kMaxContentBytes);
  std::vector<std::string> scenes;
  if (build.is_object() && build.contains("scenes") && build["scenes"].is_array()) {
    // Names in the build list carry no extension: "Scenes/Main" becomes "Scenes/Main.json", the
    // form `relative` takes below.
    for (const auto& s : build["scenes"])
      if (s.is_string()) scenes.push_back(s.get<std::string>() + ".json");
  } else {
    problems.push_back({"build.json", why.empty() ? "no scene build list" : why});
  }

  for (const fs::path& path : files) {
    const std::string relative = fs::relative(path, root).generic_string();
    nlohmann::json j = JsonLimits::ParseFile(path.string(), &why, JsonLimits::kMaxContentBytes);
    if (j.is_discarded()) {
      problems.push_back({relative, why});
      continue;
    }
    const size_t cursor = LogCapture::Get().Count();
    bool built = true;
    if (std::find(scenes.begin(), scenes.end(), relative) != scenes.end()) {
      Scene* scene = ctx.CreateScene("(content check)", path.string(), -1);
      built = ContentLoader::LoadSceneInto(path.string(), scene);
      ctx.UnloadSceneNow(scene);
    } else if (relative.rfind("Resources/", 0) == 0 && IsTemplate(j)) {
      // Cuts the 10 characters of "Resources/" and the 5 of ".json": "Resources/UI/Button.json"
      // has 24, which leaves the 9 of "UI/Button".
      std::string resource = relative.substr(10, relative.size() - 10 - 5);
      built = ContentLoader::LoadTemplate(resource) != nullptr;
      ContentLoader::UnloadTemplate(resource);
    }
    std::string errors = ErrorsSince(cursor);
    if (!built || !errors.empty()) problems.push_back({relative, errors.empty() ? "it does not build" : errors});
  }
  for (const std::string& scene : scenes)
    if (!fs::exists(root / scene)) problems.push_back({scene, "the build list names a scene that is not there"});

  for (const auto& check : extra) {
    const size_t cursor = LogCapture::Get().Count();
    ContentProblem p = check();
    std::string errors = ErrorsSince(cursor);
    // A check can fail by its return, by logging, or both; with both, the texts are joined as
    // "reason; errors".
    if (!p.reason.empty() || !errors.empty())
      problems.push_back({p.file, p.reason.empty() ? errors : p.reason + (errors.empty() ? "" : "; " + errors)});
  }
  ctx.Step(0);  // templates let go are destroyed at the end of a frame
  return problems;
}

}  // namespace Engine
