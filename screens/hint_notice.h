#pragma once
// A notice panel that pops in and stays 3 s ("Pack old stuff into box").
#include <string>

#include "frame/singleton.h"

namespace Engine {
class Text;
class Image;
class Camera;
}  // namespace Engine

namespace Scripts::UI {

class HintNotice : public Singleton<HintNotice> {
 public:
  Engine::Ref<Engine::Camera> mainCamera;
  Engine::Ref<Engine::Text> txt;
  Engine::Ref<Engine::Image> pnlHintNotice;

  template <class D>
  static void Describe(D& d);

  void ShowNotice(const std::string& mess);
  // Ends the panel's animation at once, hidden.
  void HideNotice();

 protected:
  void Awake() override;
};

}  // namespace Scripts::UI
