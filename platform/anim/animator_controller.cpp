/*
 * Turns an authored animator description into a checked controller ready to play: names become
 * indexes and hashes, whole-vector curves become one scalar curve per axis, and events are put in
 * time order. Load reads the JSON record and hands it to Build, which runs a Builder over the
 * parameters first and the layers after them. The first problem found stops the build, and the
 * half-filled controller is dropped in favour of an error text. Custom curve properties sit in a
 * registry shared by the whole program, so a property must be registered before a controller that
 * names it is built.
 */
#include "platform/anim/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/anim/animator.h"
#include "platform/content/content_loader.h"

namespace Engine {

// ---- event arguments ------------------------------------------------------------------------

void FieldCodec<AnimEventArg>::Read(const Json& j, AnimEventArg& v, ReadContext& ctx) {
  // Integers also count as numbers in JSON, so the integer test has to come before the general
  // one: 2 stays an int, while 2.5 becomes a float. Null means no argument.
  if (j.is_null()) v.value = std::monostate{};
  else if (j.is_boolean()) v.value = j.get<bool>();
  else if (j.is_number_integer()) v.value = j.get<int>();
  else if (j.is_number()) v.value = j.get<float>();
  else if (j.is_string()) v.value = j.get<std::string>();
  else ctx.Fail("an event argument is a number, a text or true/false");
}

// The type held by the variant picks the JSON type. With none of the four held the result is null,
// which Read turns back into the empty value.
OrderedJson FieldCodec<AnimEventArg>::Write(const AnimEventArg& v, WriteContext&) {
  if (auto* i = std::get_if<int>(&v.value)) return *i;
  if (auto* f = std::get_if<float>(&v.value)) return detail::FloatToJson(*f);
  if (auto* b = std::get_if<bool>(&v.value)) return *b;
  if (auto* s = std::get_if<std::string>(&v.value)) return *s;
  return nullptr;
}

// ---- properties -----------------------------------------------------------------------------

namespace {

// A static inside the function is built on first use, so registrations made by static initialisers
// elsewhere work whatever order they run in.
std::map<std::string, AnimatedPropertySetter>& CustomProperties() {
  static std::map<std::string, AnimatedPropertySetter> m;
  return m;
}

using Channel = AnimatorController::Channel;

// Widening a float keeps its binary error: 0.1f becomes about 0.1000000015. Rounding to six
// decimals gives the double nearest to the authored 0.1.
double Exact(float f) { return std::round(static_cast<double>(f) * 1e6) / 1e6; }

// Channels of a built-in property name; empty when it is not one.
std::vector<Channel> BuiltInChannels(const std::string& property) {
  struct Vec {
    const char* name;
    Channel x;
  } vecs[] = {{"localPosition", Channel::PosX}, {"localEulerAngles", Channel::RotX}, {"localScale", Channel::ScaleX}};
  // Relies on X, Y and Z of each group being neighbours in the Channel enum. "localScale" gives
  // ScaleX and the two after it; "localScale.y" gives only ScaleX + 1, which is ScaleY.
  for (const Vec& v : vecs) {
    std::string base = v.name;
    int first = static_cast<int>(v.x);
    if (property == base) return {v.x, static_cast<Channel>(first + 1), static_cast<Channel>(first + 2)};
    for (int axis = 0; axis < 3; ++axis)
      if (property == base + "." + "xyz"[axis]) return {static_cast<Channel>(first + axis)};
  }
  if (property == "active") return {Channel::Active};
  return {};
}

}  // namespace

// Registering a name again assigns into the same map entry, so curves already built with it use
// the new setter too.
void RegisterAnimatedProperty(const std::string& name, AnimatedPropertySetter setter) {
  CustomProperties()[name] = std::move(setter);
}

// The pointer stays valid while other names are added, because map entries do not move. Built
// curves depend on this, as they keep it for their lifetime.
const AnimatedPropertySetter* FindAnimatedProperty(const std::string& name) {
  auto& m = CustomProperties();
  auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

// A stepped curve holds the value of the last key at or before t. With keys (0, 0) and (0.25, 1),
// t = 0.2 gives 0 and t = 0.25 gives 1. Before the first key its value applies, and of several
// keys at one time the last wins.
float AnimatorController::Curve::Evaluate(float t) const {
  if (!step) return curve.Evaluate(t);
  const auto& keys = curve.keys();
  if (keys.empty()) return 0;
  float v = keys.front().value;
  for (const Keyframe& k : keys) {
    if (k.time > t) break;
    v = k.value;
  }
  return v;
}

// ---- building -------------------------------------------------------------------------------

namespace {

// Fills `out` in place while checking the description. Each step returns false through Fail, and
// callers pass that straight up.
struct Builder {
  const AnimControllerDesc& desc;
  std::string error;
  AnimatorController& out;

  // Keeps the first message only, and returns false so that a check can fail in one statement.
  bool Fail(const std::string& what) {
    if (error.empty()) error = what;
    return false;
  }

  // Splits one authored curve into a scalar curve per channel, all sharing the key times.
  // "localScale" has three channels, so each key needs four numbers [t, x, y, z] and three curves
  // are added to `into`.
  bool Curves(const AnimCurveDesc& c, const std::string& at, std::vector<AnimatorController::Curve>& into) {
    std::string where = at + ", curve '" + c.path + ":" + c.property + "'";
    std::vector<Channel> channels = BuiltInChannels(c.property);
    const AnimatedPropertySetter* setter = nullptr;
    if (channels.empty()) {
      setter = FindAnimatedProperty(c.property);
      if (!setter) return Fail(where + ": unknown property");
      channels = {Channel::Custom};
    }
    if (c.interpolation != "linear" && c.interpolation != "smooth" && c.interpolation != "constant")
      return Fail(where + ": interpolation is linear, smooth or constant");
    if (c.keys.empty()) return Fail(where + ": no keys");
    size_t width = 1 + channels.size();
    for (size_t k = 0; k < c.keys.size(); ++k) {
      if (c.keys[k].size() != width)
        return Fail(where + ": key " + std::to_string(k) + " needs " + std::to_string(width) + " numbers");
      // Equal times are allowed and make a jump. Falling times are refused because stepped
      // evaluation stops at the first key later than t.
      if (k > 0 && c.keys[k][0] < c.keys[k - 1][0]) return Fail(where + ": keys out of time order");
    }
    for (size_t ch = 0; ch < channels.size(); ++ch) {
      AnimatorController::Curve curve;
      curve.path = c.path;
      curve.channel = channels[ch];
      curve.property = c.property;
      curve.setter = setter;
      // "active" is on or off, so it steps even when the authored interpolation says otherwise.
      curve.step = c.interpolation == "constant" || channels[ch] == Channel::Active;
      auto& keys = curve.curve.keys();
      // Zero tangents are what "smooth" wants, and stepped curves never read them; only "linear"
      // replaces them below.
      for (auto& k : c.keys) keys.push_back({k[0], k[1 + ch], 0, 0});
      if (c.interpolation == "linear") {
        for (size_t i = 0; i + 1 < keys.size(); ++i) {
          float dt = keys[i + 1].time - keys[i].time;
          // Both ends of a segment get its slope, which makes it straight: (0, 0) to (0.5, -90)
          // gives -180 on each side. Two keys at the same time get slope 0 instead of a division
          // by zero.
          float slope = dt > 0 ? (keys[i + 1].value - keys[i].value) / dt : 0.0f;
          keys[i].outTangent = slope;
          keys[i + 1].inTangent = slope;
        }
      }
      into.push_back(std::move(curve));
    }
    return true;
  }

  // Builds the states before the transitions, since the default state and both ends of a
  // transition are looked up by name among the finished states.
  bool Layer(const AnimLayerDesc& l, AnimatorController::Layer& layer) {
    layer.name = l.name;
    if (l.states.empty()) return Fail("layer '" + l.name + "' has no states");
    for (const AnimStateDesc& s : l.states) {
      std::string at = "state '" + s.name + "'";
      if (s.name.empty()) return Fail("a state of layer '" + l.name + "' has no name");
      for (auto& other : layer.states)
        if (other.name == s.name) return Fail(at + " appears twice");
      // Written as a negated test so that NaN is refused as well.
      if (!(s.length > 0)) return Fail(at + ": length must be above 0");
      if (s.speed < 0) return Fail(at + ": speed below 0");
      AnimatorController::State st;
      st.name = s.name;
      st.nameHash = Animator::StringToHash(s.name);
      st.fullPathHash = Animator::StringToHash(l.name + "." + s.name);
      st.length = Exact(s.length);
      st.speed = s.speed;
      st.loop = s.loop;
      for (auto& c : s.curves)
        if (!Curves(c, at, st.curves)) return false;
      for (auto& e : s.events) {
        if (e.function.empty()) return Fail(at + ": an event has no function");
        // Both sides are still the authored floats here, so an event placed exactly at the end of
        // the state passes.
        if (e.time < 0 || e.time > s.length) return Fail(at + ": event '" + e.function + "' lies outside the state");
        st.events.push_back({Exact(e.time), e.function, e.argument.value});
      }
      // The stable sort keeps events with equal times in authored order.
      std::stable_sort(st.events.begin(), st.events.end(),
                       [](const auto& a, const auto& b) { return a.time < b.time; });
      layer.states.push_back(std::move(st));
    }
    auto stateIndex = [&](const std::string& name) {
      for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
      return -1;
    };
    // Without a named default the index stays 0, the first state.
    if (!l.defaultState.empty()) {
      layer.defaultState = stateIndex(l.defaultState);
      if (layer.defaultState < 0) return Fail("default state '" + l.defaultState + "' does not exist");
    }
    std::vector<AnimatorController::Transition> any, own;
    for (const AnimTransitionDesc& t : l.transitions) {
      std::string at = "transition '" + t.from + "' -> '" + t.to + "'";
      AnimatorController::Transition tr;
      // Here -1 stands for any state, but stateIndex also returns it for an unknown name, so the
      // next check has to look at the text again.
      tr.from = t.from == "Any" ? -1 : stateIndex(t.from);
      if (t.from != "Any" && tr.from < 0) return Fail(at + ": unknown state '" + t.from + "'");
      tr.to = stateIndex(t.to);
      if (tr.to < 0) return Fail(at + ": unknown state '" + t.to + "'");
      std::vector<AnimConditionDesc> conds = t.conditions;
      // The shorthand trigger becomes an ordinary condition, placed ahead of the listed ones.
      if (!t.trigger.empty()) conds.insert(conds.begin(), {t.trigger, true});
      for (auto& c : conds) {
        int p = out.FindParameter(c.parameter);
        if (p < 0) return Fail(at + ": unknown parameter '" + c.parameter + "'");
        if (out.parameters[static_cast<size_t>(p)].type == AnimatorController::ParamType::Trigger && !c.value)
          return Fail(at + ": a trigger condition cannot ask for false");
        tr.conditions.push_back({p, c.value});
      }
      tr.exitTime = t.exitTime;
      tr.toSelf = t.toSelf;
      // Exit time 0 counts as given; only a negative one means none.
      if (tr.conditions.empty() && tr.exitTime < 0) return Fail(at + ": needs a condition or an exit time");
      (tr.from < 0 ? any : own).push_back(std::move(tr));
    }
    // Transitions from "Any" go first whatever their place in the file; within each group the
    // authored order stays.
    layer.transitions = std::move(any);
    layer.transitions.insert(layer.transitions.end(), own.begin(), own.end());
    return true;
  }

  // Parameters must come before layers, because conditions are stored as indexes into the finished
  // parameter list.
  bool Run() {
    for (auto& p : desc.parameters) {
      if (p.name.empty()) return Fail("a parameter has no name");
      if (out.FindParameter(p.name) >= 0) return Fail("parameter '" + p.name + "' appears twice");
      AnimatorController::Parameter param;
      param.name = p.name;
      param.hash = Animator::StringToHash(p.name);
      if (p.type == "Trigger") param.type = AnimatorController::ParamType::Trigger;
      else if (p.type == "Bool") param.type = AnimatorController::ParamType::Bool;
      else return Fail("parameter '" + p.name + "': type is Trigger or Bool");
      param.defaultBool = p.defaultBool;
      out.parameters.push_back(param);
    }
    std::vector<AnimLayerDesc> layers = desc.layers;
    // States at the top level become layer 0, ahead of those in "layers". This layer keeps the
    // default name "Base Layer", which is part of its states' full path hashes.
    if (!desc.states.empty()) {
      AnimLayerDesc top;
      top.defaultState = desc.defaultState;
      top.states = desc.states;
      top.transitions = desc.transitions;
      layers.insert(layers.begin(), top);
    } else if (!desc.transitions.empty() || !desc.defaultState.empty()) {
      return Fail("transitions and a default state at the top level need states there");
    }
    if (layers.empty()) return Fail("no states");
    for (auto& l : layers) {
      out.layers.emplace_back();
      if (!Layer(l, out.layers.back())) return false;
    }
    return true;
  }
};

}  // namespace

// `error` may be null when the caller does not need the reason.
std::shared_ptr<AnimatorController> AnimatorController::Build(const AnimControllerDesc& desc, std::string* error) {
  auto c = std::make_shared<AnimatorController>();
  Builder b{desc, {}, *c};
  if (!b.Run()) {
    if (error) *error = b.error;
    return nullptr;
  }
  return c;
}

// Only a failed Build is logged here; when the record cannot be read, the function just returns
// null.
std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& path) {
  AnimControllerDesc desc;
  if (!ContentLoader::ReadRecordAsset(path, DescribeType<AnimControllerDesc>(), &desc)) return nullptr;
  std::string error;
  auto c = Build(desc, &error);
  if (!c) Debug::LogError("Content error: animator controller '" + path + "': " + error);
  return c;
}

// The index returned is the one that Condition::parameter holds.
int AnimatorController::FindParameter(const std::string& name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(int hash) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].hash == hash) return static_cast<int>(i);
  return -1;
}

// A layer outside the range gives -1, just like an unknown state.
int AnimatorController::FindState(int layer, const std::string& name) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const Layer& l = layers[static_cast<size_t>(layer)];
  for (size_t i = 0; i < l.states.size(); ++i)
    if (l.states[i].name == name || l.name + "." + l.states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindStateByHash(int layer, int hash) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const Layer& l = layers[static_cast<size_t>(layer)];
  for (size_t i = 0; i < l.states.size(); ++i)
    if (l.states[i].nameHash == hash || l.states[i].fullPathHash == hash) return static_cast<int>(i);
  return -1;
}

namespace {
// The constant exists to run the registration during static initialisation, so that requests for
// this asset type reach Load.
const bool kControllerLoaderRegistered = [] {
  Resources::RegisterLoader(typeid(AnimatorController),
                            [](const std::string& path) -> std::shared_ptr<Asset> { return AnimatorController::Load(path); });
  return true;
}();
}  // namespace

}  // namespace Engine
