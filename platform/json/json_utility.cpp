/*
 * Turns JSON values into text, and fills a described record from JSON text. Read parses within the
 * limits, insists on an object at the top, then lets ReadFields and the deferred work fill the
 * record, logging each failure and returning false.
 */
#include "platform/json/json_utility.h"

#include "platform/engine/log.h"
#include "platform/json/json_limits.h"

namespace Engine {

namespace {
class LenientRead : public ReadContext {
 public:
  GameObject* ResolveObject(const std::string&) override { return nullptr; }
  bool lenient() const override { return true; }
};
}  // namespace

std::string JsonUtility::Dump(const OrderedJson& j, bool pretty) { return pretty ? j.dump(4) : j.dump(); }

// A failure part way can leave `obj` half filled, which is why FromJsonOverwrite passes a copy.
bool JsonUtility::Read(const std::string& text, const TypeInfo& info, void* obj) {
  std::string why;
  Json parsed = JsonLimits::Parse<Json>(text, &why);
  if (parsed.is_discarded()) {
    // Matches the exact wording set by JsonLimits::Parse; change both together.
    Debug::LogError(why == "it is not valid JSON" ? std::string("JSON parse error: the text is not valid JSON")
                                                  : "JSON parse error: the text is refused: " + why);
    return false;
  }
  if (!parsed.is_object()) {
    Debug::LogError("JSON parse error: expected an object");
    return false;
  }
  LenientRead ctx;
  ctx.file = "JSON";
  try {
    ReadFields(info, obj, parsed, ctx);
    ctx.RunDeferred();
  } catch (const ContentError& e) {
    Debug::LogError("JSON parse error: " + e.message);
    return false;
  } catch (const std::exception& e) {
    Debug::LogError(std::string("JSON parse error: ") + e.what());
    return false;
  }
  return true;
}

}  // namespace Engine
