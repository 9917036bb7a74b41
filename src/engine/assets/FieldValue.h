#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace nox {

// The parsed design values of one component, kept as a tape: one entry per
// field hook in the order the class's VisitFields calls them. Copying the
// tape onto a fresh component of the same class replays the values without
// looking up any name, which keeps template copies cheap.

// A reference within the same file: the slot of the object or component it
// names in the copy being made (objects first, then components), or -1.
struct LocalRef {
  int slot = -1;
};

// The argument of an event-list call: none, a string, a number, a
// reference within the file, or a point.
using EventArg = std::variant<std::monostate, std::string, float, int, LocalRef, Vector3>;

// One entry of an event list: call `method` on the target with `arg`.
struct EventCall {
  int targetSlot = -1;
  std::string method;
  EventArg arg;
};

// An event list written in the file. Unwritten lists keep what the
// constructor put in them and have no entry of this kind.
struct EventValue {
  bool written = false;
  std::vector<EventCall> calls;
};

// A list of this many elements; the elements' own entries follow it.
struct ListSize {
  size_t size = 0;
};

using FieldValue = std::variant<bool, int, float, std::string, Vector2, Vector3, Quaternion, Color, LocalRef,
                                std::shared_ptr<Asset>, EventValue, ListSize>;

using FieldTape = std::vector<FieldValue>;

}  // namespace nox
