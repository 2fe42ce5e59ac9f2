#pragma once
// The reward fly: coins copied at a source fly into the gold or ticket counter under a rising
// "+amount" label. Callers credit the reward 1.6 s after the fly starts and destroy the copy later.
// Two lighter forms fly the bundle's own coins out of the gold counter, or only pop the label.
#include <memory>
#include <string>
#include <vector>

#include "frame/singleton.h"
#include "platform/render/texture.h"

namespace Engine {
class Text;
class Image;
}  // namespace Engine

namespace Scripts::UI {

// Tickets, cleans and hints all fly to the ticket counter.
enum class ClaimType { Coin = 0, Ticket = 1, Clean = 1, Hint = 1 };

class ClaimCoin : public Singleton<ClaimCoin> {
 public:
  Engine::Ref<Engine::Text> txtAmount;
  Engine::Vector3 txtAmountPos{0};
  Engine::Ref<Engine::Transform> coin;
  Engine::Vector3 coinScale{1};
  std::vector<Engine::Ref<Engine::Image>> coins;
  std::vector<Engine::Vector3> position;
  Engine::Ref<Engine::Transform> targetCoin;
  Engine::Ref<Engine::Transform> targetTicket;

  template <class D>
  static void Describe(D& d);

  // Returns the copy of the bundle; a zero `scale` keeps the bundle's own scale.
  Engine::GameObject* Claim(Engine::Transform* from, ClaimType type, Engine::Transform* parent, Engine::Vector3 scale,
                            Engine::RectTransform* rect, std::shared_ptr<Engine::Sprite> icon, int amount);
  // The bundle's coins fly from the gold counter to `to` under "{prefix}{amount}".
  void CustomClaim(Engine::Transform* to, const std::string& prefix, int amount);
  // Only the label pops at the gold counter.
  void TxtAmount(const std::string& prefix, int amount);

 protected:
  void Awake() override;
  void Start() override;

 private:
  void RecordRest();
  void AnimateLabel(Engine::Text* label, const std::string& text);
  bool recorded_ = false;
};

}  // namespace Scripts::UI
