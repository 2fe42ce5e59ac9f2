#pragma once
// Draws the world: at the render phase of a frame, when there is somewhere to draw (a window,
// or a capture asked for), each enabled camera by depth: cleared with its background, then its
// meshes (flat-shaded by the directional lights plus ambient, ordered back to front), then its
// sprites, lines and particles; cameras with a target texture draw into it instead. The user
// interface's overlays come last.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/context.h"
#include "platform/engine/math.h"
#include "platform/render/painter.h"
#include "platform/render/software_painter.h"
#include "platform/render/texture.h"

namespace Engine {

class Camera;
class Renderer;
class Light;
class ParticleSystem;

struct RenderStats {
  int cameras = 0;
  int renderers = 0;       // renderers drawn, summed over cameras
  int triangles = 0;       // triangles handed to painters
  int64_t frame = 0;       // frame count of the last draw
};

// Copies a rectangle (pixels from the bottom left) of a picture of the screen into `dest` at
// (destX, destY); the parts outside either are left alone.
bool CopyScreenRect(const Texture2D& screen, const Rect& source, Texture2D& dest, int destX, int destY);

class RenderService : public Service {
 public:
  explicit RenderService(Context& ctx);
  ~RenderService() override;
  static RenderService& Get() { return Context::Current().Get<RenderService>(); }

  // ---- registration (the components do this when enabled and disabled) ----------------------
  void Add(Camera* c);
  void Remove(Camera* c);
  void Add(Renderer* r);
  void Remove(Renderer* r);
  void Add(Light* l);
  void Remove(Light* l);
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p);
  // Enabled cameras in the order they were enabled.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<Renderer*>& renderers() const { return renderers_; }

  // ---- drawing --------------------------------------------------------------------------
  // The window's painter: with one set, every frame is drawn into it at the render phase.
  void SetPresentPainter(Painter* p) { present_ = p; }
  Painter* presentPainter() const { return present_; }
  // How the window reads back its current frame (rectangle in pixels from the bottom left).
  using Readback = std::function<bool(const Rect& source, Texture2D& dest, int destX, int destY)>;
  void SetPresentReadback(Readback fn) { readback_ = std::move(fn); }
  // The frame last drawn into the window's painter.
  int64_t presentedFrame() const { return presentedFrame_; }

  // The whole frame: render-texture cameras, screen cameras by depth, then the overlays.
  void RenderFrame(Painter& target);
  // One camera into a painter (its clear included); `isScreen` draws opaque backgrounds.
  void RenderCamera(Camera& cam, Painter& target, bool isScreen);
  // One camera into its own target texture.
  void RenderToTexture(Camera& cam);
  // The frame drawn offscreen, w x h pixels.
  std::shared_ptr<Texture2D> RenderOffscreen(int w, int h);

  // Pixels of the frame as the screen shows it now: read from the window after it drew this
  // frame, otherwise drawn offscreen at the screen size (once per frame).
  bool ReadScreenPixels(const Rect& source, Texture2D& dest, int destX, int destY);
  // The whole screen as a new texture.
  std::shared_ptr<Texture2D> CaptureScreen();
  // Writes the screen to a PNG file.
  bool SaveScreenshot(const std::string& file);

  Color ambientLight{0.42f, 0.42f, 0.45f, 1};
  const RenderStats& lastStats() const { return stats_; }
  int64_t lastRenderedFrame() const { return lastFrame_; }

  // A soft round dot for particles without a texture.
  const Texture2D* particleTexture();

 private:
  void OnRenderPhase();

  Context& ctx_;
  int hook_ = 0;
  Painter* present_ = nullptr;
  Readback readback_;
  std::vector<Camera*> cameras_;
  std::vector<Renderer*> renderers_;
  std::vector<Light*> lights_;
  std::vector<ParticleSystem*> particles_;
  RenderStats stats_;
  int64_t lastFrame_ = 0;
  int64_t presentedFrame_ = -1;  // frame drawn into the window
  std::shared_ptr<Texture2D> offscreen_;
  int64_t offscreenFrame_ = -1;
  std::unique_ptr<Texture2D> dot_;
  bool inRender_ = false;
  SoftwarePainter::Path texturePath_ = SoftwarePainter::Path::Fast;
};

}  // namespace Engine
