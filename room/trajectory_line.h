#pragma once
// The dotted arc of the drag tutorials: a quadratic curve from one point to another, bowed
// upwards by `offsetY`.
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/renderer.h"

namespace Scripts {

class TrajectoryLine : public Engine::Component {
 public:
  Engine::Ref<Engine::LineRenderer> line;
  std::vector<Engine::Vector3> pointList;
  float vertexCount = 12;
  float offsetY = 0.2f;

  template <class D>
  static void Describe(D& d) {
    d.Field("vertexCount", &TrajectoryLine::vertexCount);
    d.Field("offsetY", &TrajectoryLine::offsetY);
  }

  // 21 points; past `vertexCount` they all lie on pos2.
  void SimulateTrajectory(Engine::Vector3 pos1, Engine::Vector3 pos2);
  void ShowLine();
  void HideLine();

 protected:
  void Awake() override;
};

}  // namespace Scripts
