/*
 * Parses the JSON text of animation clips, animator controllers and rigs into assets. Each parser
 * walks down from the root, and the small readers above them carry the path of the value at hand,
 * such as "/curves/0/rotation/2", so a failure names its place. Names are resolved while reading,
 * which fixes the order: a controller's parameters and states come before its transitions, and a
 * rig's bones before its humanoid roles. The first failure ends the parse, so a half-read asset is
 * not returned.
 */
#include "engine/animation/AnimationFiles.h"

#include <set>

#include "engine/render/JsonReader.h"

namespace nox {
namespace {

using J = OrderedJson;

// Reads one channel's keys; `read` turns the second element into the channel's value, so vectors
// and rotations share the same checks.
template <class Key, class Read>
std::vector<Key> ReadKeys(const JsonReader& in, const J& v, const std::string& path, Read read) {
  in.Array(v, path);
  std::vector<Key> keys;
  for (size_t i = 0; i < v.size(); ++i) {
    std::string at = JsonReader::Join(path, i);
    if (!v[i].is_array() || v[i].size() != 2) in.Fail(at, "expected a key [time, value]");
    Key k;
    k.time = in.AsFloat(v[i][0], JsonReader::Join(at, 0));
    k.value = read(v[i][1], JsonReader::Join(at, 1));
    // Sampling finds keys by binary search, which needs them sorted. Equal times pass and make a
    // jump: 0, 1, 1 is accepted, while 0, 1, 0.5 fails at index 2.
    if (!keys.empty() && k.time < keys.back().time) in.Fail(at, "key times must rise");
    keys.push_back(k);
  }
  return keys;
}

BoneCurve ReadCurve(const JsonReader& in, const J& v, const std::string& path) {
  in.Object(v, path);
  BoneCurve c;
  c.bone = in.RequiredString(v, "bone", path);
  auto vec = [&in](const J& x, const std::string& p) { return in.AsVector3(x, p); };
  auto rot = [&in](const J& x, const std::string& p) { return in.AsRotation(x, p); };
  // A channel missing from the file stays empty, the same as one given an empty array, and so
  // leaves that part of the bone alone.
  if (auto it = v.find("position"); it != v.end()) c.position = ReadKeys<Vector3Key>(in, *it, path + "/position", vec);
  if (auto it = v.find("rotation"); it != v.end()) c.rotation = ReadKeys<RotationKey>(in, *it, path + "/rotation", rot);
  if (auto it = v.find("scale"); it != v.end()) c.scale = ReadKeys<Vector3Key>(in, *it, path + "/scale", vec);
  return c;
}

AnimationEvent ReadEvent(const JsonReader& in, const J& v, const std::string& path) {
  in.Object(v, path);
  AnimationEvent e;
  e.time = in.AsFloat(in.Member(v, "time", path), path + "/time");
  e.function = in.RequiredString(v, "function", path);
  // Each argument found overwrites e.arg, so the count is what tells one argument from several:
  // "float" together with "int" gives 2 and fails instead of letting the last one win. With none,
  // the kind stays None.
  int args = 0;
  if (v.contains("string")) e.arg = AnimationEventArg::String, e.stringParameter = in.RequiredString(v, "string", path), ++args;
  // The bone's name travels in stringParameter, which a string argument uses too; e.arg tells the
  // two apart.
  if (v.contains("transform"))
    e.arg = AnimationEventArg::Transform, e.stringParameter = in.RequiredString(v, "transform", path), ++args;
  if (v.contains("float")) e.arg = AnimationEventArg::Float, e.floatParameter = in.Float(v, "float", 0, path), ++args;
  if (v.contains("int")) e.arg = AnimationEventArg::Int, e.intParameter = in.Int(v, "int", 0, path), ++args;
  if (args > 1) in.Fail(path, "an event takes one argument: \"string\", \"float\", \"int\" or \"transform\"");
  return e;
}

AnimatorParameterType ReadParameterType(const JsonReader& in, const std::string& s, const std::string& path) {
  if (s == "float") return AnimatorParameterType::Float;
  if (s == "int") return AnimatorParameterType::Int;
  if (s == "bool") return AnimatorParameterType::Bool;
  if (s == "trigger") return AnimatorParameterType::Trigger;
  // Fail does not return, so the readers that end in it need no value for an unknown name.
  in.Fail(path, "unknown parameter type \"" + s + "\" (float, int, bool or trigger)");
}

AnimatorConditionMode ReadMode(const JsonReader& in, const std::string& s, const std::string& path) {
  static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
      {"if", AnimatorConditionMode::If},           {"ifNot", AnimatorConditionMode::IfNot},
      {"greater", AnimatorConditionMode::Greater}, {"less", AnimatorConditionMode::Less},
      {"equals", AnimatorConditionMode::Equals},   {"notEqual", AnimatorConditionMode::NotEqual}};
  for (const auto& [name, mode] : kModes)
    if (s == name) return mode;
  in.Fail(path, "unknown condition mode \"" + s + "\"");
}

// Transitions and the default state refer to states by index, so the states must already be in the
// controller when this is called.
int StateIndex(const JsonReader& in, const AnimatorController& c, const std::string& name, const std::string& path) {
  int i = c.FindState(name);
  if (i < 0) in.Fail(path, "no state named \"" + name + "\"");
  return i;
}

AnimatorTransition ReadTransition(const JsonReader& in, const AnimatorController& c, const J& v,
                                  const std::string& path) {
  in.Object(v, path);
  AnimatorTransition t;
  std::string from = in.RequiredString(v, "from", path);
  // "any" is taken before the state names are searched, so a state called "any" can be the goal of
  // a transition but cannot be singled out as its start.
  t.from = from == "any" ? AnimatorTransition::kAnyState : StateIndex(in, c, from, path + "/from");
  t.to = StateIndex(in, c, in.RequiredString(v, "to", path), path + "/to");
  // The presence of the field decides, not its value: an "exitTime" of 0 still counts as one,
  // while the fallback of 1 below is stored with hasExitTime false.
  t.hasExitTime = v.contains("exitTime");
  t.exitTime = in.Float(v, "exitTime", 1.0f, path);
  t.duration = in.Float(v, "duration", 0.0f, path);
  t.canTransitionToSelf = in.Bool(v, "canTransitionToSelf", false, path);
  if (auto it = v.find("conditions"); it != v.end()) {
    in.Array(*it, path + "/conditions");
    for (size_t i = 0; i < it->size(); ++i) {
      std::string at = path + "/conditions/" + std::to_string(i);
      const J& cv = in.Object((*it)[i], at);
      AnimatorCondition cond;
      std::string param = in.RequiredString(cv, "parameter", at);
      // Conditions keep the parameter's index, so the parameters must have been read before any
      // transition.
      cond.parameter = c.FindParameter(param);
      if (cond.parameter < 0) in.Fail(at + "/parameter", "no parameter named \"" + param + "\"");
      // A condition that gives just a parameter uses mode "if" with threshold 0.
      cond.mode = ReadMode(in, in.String(cv, "mode", "if", at), at + "/mode");
      cond.threshold = in.Float(cv, "threshold", 0.0f, at);
      t.conditions.push_back(cond);
    }
  }
  // Something has to say when to leave the state. A transition with just "from" and "to" fails,
  // and so does one with an empty "conditions" array; adding "exitTime" makes either valid.
  if (t.conditions.empty() && !t.hasExitTime) in.Fail(path, "a transition needs conditions or an exit time");
  return t;
}

MeshKind ReadMesh(const JsonReader& in, const std::string& s, const std::string& path) {
  static const std::pair<const char*, MeshKind> kMeshes[] = {{"box", MeshKind::Box},
                                                             {"sphere", MeshKind::Sphere},
                                                             {"capsule", MeshKind::Capsule},
                                                             {"cylinder", MeshKind::Cylinder},
                                                             {"plane", MeshKind::Plane}};
  for (const auto& [name, kind] : kMeshes)
    if (s == name) return kind;
  in.Fail(path, "unknown mesh \"" + s + "\" (box, sphere, capsule, cylinder or plane)");
}

}  // namespace

std::shared_ptr<AnimationClip> ParseAnimationClip(const std::string& file, std::string_view text) {
  JsonReader in(file);
  J root = JsonReader::Parse(file, text);
  in.Object(root, "");
  auto clip = std::make_shared<AnimationClip>();
  clip->path = file;
  clip->length = in.Float(root, "length", 1.0f, "");
  // A length of exactly zero is allowed; WrapTime then samples such a clip at time 0.
  if (clip->length < 0.0f) in.Fail("/length", "a clip cannot be shorter than zero");
  clip->loop = in.Bool(root, "loop", false, "");
  if (auto it = root.find("curves"); it != root.end()) {
    in.Array(*it, "/curves");
    for (size_t i = 0; i < it->size(); ++i) clip->curves.push_back(ReadCurve(in, (*it)[i], "/curves/" + std::to_string(i)));
  }
  if (auto it = root.find("events"); it != root.end()) {
    in.Array(*it, "/events");
    for (size_t i = 0; i < it->size(); ++i) clip->events.push_back(ReadEvent(in, (*it)[i], "/events/" + std::to_string(i)));
  }
  // Must follow the reading of the curves, since it prepares a slerp for each neighbouring pair of
  // rotation keys it finds there.
  clip->PrepareSampling();
  return clip;
}

std::shared_ptr<AnimatorController> ParseAnimatorController(const std::string& file, std::string_view text,
                                                            const ClipLoader& loadClip) {
  JsonReader in(file);
  J root = JsonReader::Parse(file, text);
  in.Object(root, "");
  auto c = std::make_shared<AnimatorController>();
  c->path = file;
  if (auto it = root.find("parameters"); it != root.end()) {
    in.Array(*it, "/parameters");
    for (size_t i = 0; i < it->size(); ++i) {
      std::string at = "/parameters/" + std::to_string(i);
      const J& pv = in.Object((*it)[i], at);
      AnimatorParameter p;
      p.name = in.RequiredString(pv, "name", at);
      // Checked before the parameter is added, so the search sees just the earlier ones.
      // Conditions find parameters by name, and a repeated name would be ambiguous.
      if (c->FindParameter(p.name) >= 0) in.Fail(at + "/name", "parameter \"" + p.name + "\" is defined twice");
      p.type = ReadParameterType(in, in.RequiredString(pv, "type", at), at + "/type");
      // Defaults are held as a float whatever the parameter's type: true becomes 1, false becomes
      // 0 and a number is taken as it stands. Without the field the parameter keeps its initial
      // value.
      if (auto d = pv.find("default"); d != pv.end())
        p.defaultValue = d->is_boolean() ? (d->get<bool>() ? 1.0f : 0.0f) : in.AsFloat(*d, at + "/default");
      c->parameters.push_back(p);
    }
  }
  const J& states = in.Array(in.Member(root, "states", ""), "/states");
  if (states.empty()) in.Fail("/states", "a controller needs at least one state");
  for (size_t i = 0; i < states.size(); ++i) {
    std::string at = "/states/" + std::to_string(i);
    const J& sv = in.Object(states[i], at);
    AnimatorState s;
    s.name = in.RequiredString(sv, "name", at);
    if (c->FindState(s.name) >= 0) in.Fail(at + "/name", "state \"" + s.name + "\" is defined twice");
    s.speed = in.Float(sv, "speed", 1.0f, at);
    std::string clipPath = in.String(sv, "clip", "", at);
    // A state may go without a clip; a missing or empty "clip" leaves s.clip null and the loader
    // is not called.
    if (!clipPath.empty()) {
      // The loader may fail by throwing or by returning null. Both end as an error at this state's
      // "/clip", the first with the loader's own message added.
      try {
        s.clip = loadClip(clipPath);
      } catch (const std::exception& e) {
        in.Fail(at + "/clip", "clip \"" + clipPath + "\" could not be loaded: " + e.what());
      }
      if (!s.clip) in.Fail(at + "/clip", "clip \"" + clipPath + "\" could not be loaded");
    }
    c->states.push_back(std::move(s));
  }
  // Resolved after the loop above, so the default can be any state in the file, not just an
  // earlier one.
  if (root.contains("defaultState"))
    c->defaultState = StateIndex(in, *c, in.RequiredString(root, "defaultState", ""), "/defaultState");
  // Read last, because a transition looks up both states and parameters; the list keeps the order
  // of the file.
  if (auto it = root.find("transitions"); it != root.end()) {
    in.Array(*it, "/transitions");
    for (size_t i = 0; i < it->size(); ++i)
      c->transitions.push_back(ReadTransition(in, *c, (*it)[i], "/transitions/" + std::to_string(i)));
  }
  return c;
}

std::shared_ptr<Rig> ParseRig(const std::string& file, std::string_view text) {
  JsonReader in(file);
  J root = JsonReader::Parse(file, text);
  in.Object(root, "");
  auto rig = std::make_shared<Rig>();
  rig->path = file;
  std::set<std::string> names;
  const J& bones = in.Array(in.Member(root, "bones", ""), "/bones");
  for (size_t i = 0; i < bones.size(); ++i) {
    std::string at = "/bones/" + std::to_string(i);
    const J& bv = in.Object(bones[i], at);
    SkeletonBone b;
    b.name = in.RequiredString(bv, "name", at);
    // insert reports false in `second` when the name is already in the set, so one call both
    // checks and records it.
    if (!names.insert(b.name).second) in.Fail(at + "/name", "bone \"" + b.name + "\" is defined twice");
    b.parent = in.String(bv, "parent", "", at);
    // The bone itself is added at the end of the loop, so the search sees just those before it.
    // That rules out cycles and a bone being its own parent, and puts parents ahead of their
    // children: "Spine" with parent "Hips" is valid only after "Hips". An empty parent makes a
    // root.
    if (!b.parent.empty() && !rig->FindBone(b.parent))
      in.Fail(at + "/parent", "parent \"" + b.parent + "\" must be a bone listed before this one");
    if (auto it = bv.find("position"); it != bv.end()) b.position = in.AsVector3(*it, at + "/position");
    if (auto it = bv.find("rotation"); it != bv.end()) b.rotation = in.AsRotation(*it, at + "/rotation");
    if (auto it = bv.find("scale"); it != bv.end()) b.scale = in.AsVector3(*it, at + "/scale");
    if (auto it = bv.find("part"); it != bv.end()) {
      std::string pat = at + "/part";
      const J& pv = in.Object(*it, pat);
      // The presence of "part" is enough: an empty object gives a box with the part's initial
      // size, center, rotation and color.
      b.hasPart = true;
      b.part.mesh = ReadMesh(in, in.String(pv, "mesh", "box", pat), pat + "/mesh");
      if (auto s = pv.find("size"); s != pv.end()) b.part.size = in.AsVector3(*s, pat + "/size");
      if (auto s = pv.find("center"); s != pv.end()) b.part.center = in.AsVector3(*s, pat + "/center");
      if (auto s = pv.find("rotation"); s != pv.end()) b.part.rotation = in.AsRotation(*s, pat + "/rotation");
      if (auto s = pv.find("color"); s != pv.end()) b.part.color = in.AsColor(*s, pat + "/color");
    }
    rig->skeleton.push_back(std::move(b));
  }
  if (auto it = root.find("human"); it != root.end()) {
    in.Object(*it, "/human");
    for (const auto& [role, bone] : it->items()) {
      std::string at = "/human/" + role;
      int index = -1;
      // The role's position in HumanBodyBones becomes its slot in rig->human, and stopping at
      // Count keeps the index within the named roles. A role that matches none of them leaves -1
      // and fails.
      for (int r = 0; r < static_cast<int>(HumanBodyBones::Count); ++r)
        if (role == HumanBodyBoneName(static_cast<HumanBodyBones>(r))) index = r;
      if (index < 0) in.Fail(at, "unknown humanoid role \"" + role + "\"");
      // The kind is tested first, so the name is taken only from a string. All bones are read by
      // now, so a role may name any of them; roles left out of the file keep their initial entry.
      if (!bone.is_string() || !rig->FindBone(bone.get<std::string>()))
        in.Fail(at, "expected the name of a bone of this rig");
      rig->human[index] = bone.get<std::string>();
    }
  }
  return rig;
}

}  // namespace nox
