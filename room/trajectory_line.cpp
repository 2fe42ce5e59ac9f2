/*
 * Samples a quadratic curve into points and hands them to the LineRenderer cached in Awake;
 * showing and hiding only toggle that renderer.
 */
#include "room/trajectory_line.h"

namespace Scripts {

using namespace Engine;

void TrajectoryLine::Awake() { line.Reset(GetComponent<LineRenderer>()); }

void TrajectoryLine::SimulateTrajectory(Vector3 pos1, Vector3 pos2) {
  // This is the control point, not the peak: with offsetY 0.2 the curve rises only 0.1 above the
  // straight line at t = 0.5.
  Vector3 mid = (pos1 + pos2) * 0.5f + Vector3(0, offsetY, 0);
  std::vector<Vector3> points;
  for (int i = 0; i <= 20; ++i) {
    // With vertexCount 12, i = 6 gives 0.5 and i = 12 to 20 all give 1; zero skips the division.
    float t = vertexCount != 0 ? Mathf::Clamp01(static_cast<float>(i) / vertexCount) : 1.0f;
    Vector3 a = glm::mix(pos1, mid, t), b = glm::mix(mid, pos2, t);
    points.push_back(glm::mix(a, b, t));
  }
  pointList = points;
  if (line) {
    line->useWorldSpace = true;
    line->SetPositions(pointList);
  }
}

void TrajectoryLine::ShowLine() {
  if (line) line->SetEnabled(true);
}

void TrajectoryLine::HideLine() {
  if (line) line->SetEnabled(false);
}

}  // namespace Scripts

ENGINE_REGISTER_COMPONENT(Scripts::TrajectoryLine, "_Scripts.TrajectoryLine")
