#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Rig.h"

namespace nox {

// Readers of the animation asset files. Each raises AssetFileError naming
// the file and the JSON pointer of the first problem.
//
// Clip:
//   { "length": 1, "loop": true,
//     "curves": [ { "bone": "LeftUpperArm", "rotation": [[0, [0, 0, 10]], [0.5, [0, 0, -10]]],
//                   "position": [[t, [x, y, z]], ...], "scale": [[t, [x, y, z]], ...] } ],
//     "events": [ { "time": 0.5, "function": "OnAnimationEvent", "string": "step" } ] }
//   Rotations are Euler degrees [x, y, z] or quaternions [x, y, z, w]; key
//   times rise. An event takes at most one of "string", "float", "int" or
//   "transform" (a bone name). The bone "" is the animated object (root motion).
std::shared_ptr<AnimationClip> ParseAnimationClip(const std::string& file, std::string_view text);

// Controller:
//   { "parameters": [ { "name": "movement", "type": "bool", "default": false },
//                     { "name": "shot", "type": "trigger" } ],
//     "states": [ { "name": "idle", "clip": "animations/humanoid/idle.anim.json", "speed": 1 } ],
//     "defaultState": "idle",
//     "transitions": [ { "from": "idle" or "any", "to": "walk",
//                        "conditions": [ { "parameter": "movement", "mode": "if" } ],
//                        "exitTime": 0.9, "duration": 0.1, "canTransitionToSelf": false } ] }
//   Types: "float", "int", "bool", "trigger". Modes: "if", "ifNot",
//   "greater", "less", "equals", "notEqual" (with "threshold").
//   `loadClip` resolves a state's clip path; it may throw.
using ClipLoader = std::function<std::shared_ptr<AnimationClip>(const std::string& path)>;
std::shared_ptr<AnimatorController> ParseAnimatorController(const std::string& file, std::string_view text,
                                                            const ClipLoader& loadClip);

// Rig:
//   { "bones": [ { "name": "Hips", "parent": "", "position": [0, 1, 0], "rotation": [0, 0, 0],
//                  "part": { "mesh": "box", "size": [0.3, 0.2, 0.2], "center": [0, 0, 0], "color": "#202020" } } ],
//     "human": { "Hips": "Hips", "LeftUpperArm": "LeftArm", ... } }
//   Parents come before their children; names are unique.
std::shared_ptr<Rig> ParseRig(const std::string& file, std::string_view text);

}  // namespace nox
