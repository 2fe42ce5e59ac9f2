/*
 * Builds a texture cameras draw into from a size and depth, and registers a loader that reads the
 * same description from a content record.
 */
#include "platform/render/render_texture.h"

#include "platform/content/content_loader.h"

namespace Engine {

RenderTexture::RenderTexture(int w, int h, int depth) {
  // Sizes are raised to at least 1, since IsCreated() needs both above zero: 0 by 512 becomes 1 by
  // 512.
  desc_.width = w > 0 ? w : 1;
  desc_.height = h > 0 ? h : 1;
  desc_.depthBufferBits = depth;
  Create();
}

bool RenderTexture::Create() {
  if (!IsCreated()) {
    Resize(desc_.width, desc_.height);
    Fill(Color::clear());
  }
  return IsCreated();
}

namespace {
// content/Resources/<path>.json: {"width": 512, "height": 512, "depth": 24}
const bool g_loader = [] {
  Resources::RegisterLoader(typeid(RenderTexture), [](const std::string& path) -> std::shared_ptr<Asset> {
    RenderTextureDescriptor d;
    if (!ContentLoader::ReadRecordAsset(path, DescribeType<RenderTextureDescriptor>(), &d)) return nullptr;
    return RenderTexture::Create(d);
  });
  return true;
}();
}  // namespace

}  // namespace Engine
