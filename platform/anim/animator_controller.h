#pragma once
// Animation state machines authored as content: content/Resources/<path>.json.
//
//   {"parameters": [{"name": "Open", "type": "Trigger"}, {"name": "Shown", "type": "Bool", "default": false}],
//    "defaultState": "Idle",
//    "states": [
//      {"name": "Idle", "length": 1, "loop": true},
//      {"name": "Open", "length": 0.5, "speed": 1,
//       "curves": [{"path": "Lid", "property": "localEulerAngles.x", "keys": [[0, 0], [0.5, -90]]},
//                  {"path": "", "property": "localScale", "keys": [[0, 0, 0, 1], [0.5, 1, 1, 1]],
//                   "interpolation": "smooth"},
//                  {"path": "Glow", "property": "active", "keys": [[0, 0], [0.25, 1]]}],
//       "events": [{"time": 0.5, "function": "OnOpened", "argument": 2}]}],
//    "transitions": [{"from": "Idle", "to": "Open", "trigger": "Open"},
//                    {"from": "Open", "to": "Idle", "exitTime": 1},
//                    {"from": "Any", "to": "Idle", "conditions": [{"parameter": "Shown", "value": false}]}]}
//
// Several layers: "layers": [{"name": "Base", "defaultState": .., "states": [..], "transitions": [..]}].
// Properties: localPosition, localEulerAngles, localScale (whole, keys [t, x, y, z], or one axis
// ".x"), active, alpha (a canvas group's, else a graphic's or sprite's colour alpha) and any
// property registered with RegisterAnimatedProperty. Curves are linear between keys unless "interpolation" is "smooth" (flat tangents) or
// "constant" (steps); "active" always steps. Event arguments are a number, text or true/false.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace Engine {

// A bound argument of an animation event, read from any JSON scalar.
struct AnimEventArg {
  MethodArg value;
};
template <>
struct FieldCodec<AnimEventArg> {
  static void Read(const Json& j, AnimEventArg& v, ReadContext& ctx);
  static OrderedJson Write(const AnimEventArg& v, WriteContext&);
  static void Clone(const AnimEventArg& s, AnimEventArg& d, CloneContext&) { d = s; }
};

struct AnimCurveDesc {
  std::string path;
  std::string property;
  std::vector<std::vector<float>> keys;
  std::string interpolation = "linear";
  template <class D>
  static void Describe(D& d) {
    d.Field("path", &AnimCurveDesc::path);
    d.Field("property", &AnimCurveDesc::property);
    d.Field("keys", &AnimCurveDesc::keys);
    d.Field("interpolation", &AnimCurveDesc::interpolation);
  }
};

struct AnimEventDesc {
  float time = 0;
  std::string function;
  AnimEventArg argument;
  template <class D>
  static void Describe(D& d) {
    d.Field("time", &AnimEventDesc::time);
    d.Field("function", &AnimEventDesc::function);
    d.Field("argument", &AnimEventDesc::argument);
  }
};

struct AnimStateDesc {
  std::string name;
  float length = 1;
  float speed = 1;
  bool loop = false;
  std::vector<AnimCurveDesc> curves;
  std::vector<AnimEventDesc> events;
  template <class D>
  static void Describe(D& d) {
    d.Field("name", &AnimStateDesc::name);
    d.Field("length", &AnimStateDesc::length);
    d.Field("speed", &AnimStateDesc::speed);
    d.Field("loop", &AnimStateDesc::loop);
    d.Field("curves", &AnimStateDesc::curves);
    d.Field("events", &AnimStateDesc::events);
  }
};

struct AnimConditionDesc {
  std::string parameter;
  bool value = true;  // a trigger is true when set
  template <class D>
  static void Describe(D& d) {
    d.Field("parameter", &AnimConditionDesc::parameter);
    d.Field("value", &AnimConditionDesc::value);
  }
};

struct AnimTransitionDesc {
  std::string from;  // a state, or "Any"
  std::string to;
  std::string trigger;  // shorthand for one trigger condition
  std::vector<AnimConditionDesc> conditions;
  float exitTime = -1;  // normalised time at which the transition may fire; below 0: none
  bool toSelf = false;  // an "Any" transition may re-enter the current state
  template <class D>
  static void Describe(D& d) {
    d.Field("from", &AnimTransitionDesc::from);
    d.Field("to", &AnimTransitionDesc::to);
    d.Field("trigger", &AnimTransitionDesc::trigger);
    d.Field("conditions", &AnimTransitionDesc::conditions);
    d.Field("exitTime", &AnimTransitionDesc::exitTime);
    d.Field("toSelf", &AnimTransitionDesc::toSelf);
  }
};

struct AnimLayerDesc {
  std::string name = "Base Layer";
  std::string defaultState;
  std::vector<AnimStateDesc> states;
  std::vector<AnimTransitionDesc> transitions;
  template <class D>
  static void Describe(D& d) {
    d.Field("name", &AnimLayerDesc::name);
    d.Field("defaultState", &AnimLayerDesc::defaultState);
    d.Field("states", &AnimLayerDesc::states);
    d.Field("transitions", &AnimLayerDesc::transitions);
  }
};

struct AnimParameterDesc {
  std::string name;
  std::string type = "Trigger";  // Trigger or Bool
  bool defaultBool = false;
  template <class D>
  static void Describe(D& d) {
    d.Field("name", &AnimParameterDesc::name);
    d.Field("type", &AnimParameterDesc::type);
    d.Field("default", &AnimParameterDesc::defaultBool);
  }
};

struct AnimControllerDesc {
  std::vector<AnimParameterDesc> parameters;
  std::vector<AnimLayerDesc> layers;
  // One layer written at the top level.
  std::string defaultState;
  std::vector<AnimStateDesc> states;
  std::vector<AnimTransitionDesc> transitions;
  template <class D>
  static void Describe(D& d) {
    d.Field("parameters", &AnimControllerDesc::parameters);
    d.Field("layers", &AnimControllerDesc::layers);
    d.Field("defaultState", &AnimControllerDesc::defaultState);
    d.Field("states", &AnimControllerDesc::states);
    d.Field("transitions", &AnimControllerDesc::transitions);
  }
};

// Writes one animated scalar to an object (the object at the curve's path).
using AnimatedPropertySetter = std::function<void(GameObject* target, float value)>;
// Adds a property that curves may name ("alpha"); later registrations replace earlier ones.
void RegisterAnimatedProperty(const std::string& name, AnimatedPropertySetter setter);
const AnimatedPropertySetter* FindAnimatedProperty(const std::string& name);

class AnimatorController : public Asset {
 public:
  enum class ParamType { Trigger, Bool };
  // Built-in channels; Custom uses `setter`.
  enum class Channel { PosX, PosY, PosZ, RotX, RotY, RotZ, ScaleX, ScaleY, ScaleZ, Active, Custom };

  struct Parameter {
    std::string name;
    int hash = 0;
    ParamType type = ParamType::Trigger;
    bool defaultBool = false;
  };
  struct Curve {
    std::string path;
    Channel channel = Channel::Custom;
    std::string property;  // for logs and custom setters
    const AnimatedPropertySetter* setter = nullptr;
    AnimationCurve curve;
    bool step = false;
    float Evaluate(float t) const;
  };
  // Times are kept to the microsecond as written, in double: float 0.1 is not 6 frames of 1/60.
  struct Event {
    double time = 0;
    std::string function;
    MethodArg argument;
  };
  struct State {
    std::string name;
    int nameHash = 0;
    int fullPathHash = 0;
    double length = 1;
    float speed = 1;
    bool loop = false;
    std::vector<Curve> curves;
    std::vector<Event> events;  // by time
  };
  struct Condition {
    int parameter = -1;
    bool value = true;
  };
  struct Transition {
    int from = -1;  // -1: any state
    int to = 0;
    std::vector<Condition> conditions;
    float exitTime = -1;
    bool toSelf = false;
  };
  struct Layer {
    std::string name;
    int defaultState = 0;
    std::vector<State> states;
    std::vector<Transition> transitions;  // "Any" ones first, then in authored order
  };

  std::vector<Parameter> parameters;
  std::vector<Layer> layers;

  // Null with `error` set when the description does not hold together.
  static std::shared_ptr<AnimatorController> Build(const AnimControllerDesc& desc, std::string* error);
  // Reads content/Resources/<path>.json; logs a content error naming the file when it is bad.
  static std::shared_ptr<AnimatorController> Load(const std::string& path);

  int FindParameter(const std::string& name) const;
  int FindParameter(int hash) const;
  // State index in the layer by name ("Open" or "Base Layer.Open") or by hash; -1 when none.
  int FindState(int layer, const std::string& name) const;
  int FindStateByHash(int layer, int hash) const;
};

}  // namespace Engine
