/*
 * Stores keyframes that evaluation searches by time, so they must be in ascending time order.
 */
#pragma once
// Animation curves: keys with tangents, evaluated as cubic Hermite segments.
#include <vector>

namespace Engine {

struct Keyframe {
  // Tangents are value per unit of time: inTangent shapes the segment ending here, outTangent the
  // one starting here.
  float time = 0, value = 0, inTangent = 0, outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {}
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;
  bool empty() const { return keys_.empty(); }
  int length() const { return static_cast<int>(keys_.size()); }
  const std::vector<Keyframe>& keys() const { return keys_; }
  // Edits made through this bypass AddKey's ordering, so the caller must keep times ascending.
  std::vector<Keyframe>& keys() { return keys_; }
  void AddKey(float time, float value);

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace Engine
