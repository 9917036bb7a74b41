#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/JsonValues.h"

namespace nox {

// How an object is named in an error: "Crate, id 19", "Crate" or "id 19";
// empty for an entry with neither. Names are cut to a readable length and
// stripped of control characters.
std::string ObjectLabel(const Json& entry);
std::string ObjectLabel(const std::string& name, std::optional<int64_t> id);

// A JSON pointer into a scene or template file with the object it passes
// named after its index ("/objects/6 (Crate, id 19)/components/0"), and the
// component's class after its index when `nameComponent` is set and the
// pointer does not end at the component's "type". `objects` is the file's
// "objects" array; a pointer elsewhere comes back as it is.
std::string LabelPointer(const Json& objects, std::string_view pointer, bool nameComponent);

}  // namespace nox
