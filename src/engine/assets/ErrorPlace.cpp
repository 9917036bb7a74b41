/*
 * Builds the text that tells which object and component an error belongs to. One ObjectLabel
 * overload takes the name and id out of a JSON entry and hands them to the other, which joins
 * them. LabelPointer steps through a pointer with ReadIndex, puts a label after an index and
 * copies the rest of the pointer unchanged.
 */
#include "engine/assets/ErrorPlace.h"

#include <nlohmann/json.hpp>

namespace nox {
namespace {

std::string Shown(std::string name) {
  constexpr size_t kLongest = 40;
  if (name.size() > kLongest) {
    // The limit counts bytes. If a two-byte letter fills bytes 39 and 40, the cut steps back from
    // 40 to 39, so the whole letter goes.
    size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 letter
    name.resize(cut);
    name += "...";
  }
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return name;
}

// Reads "/<key>/<index>" at `at`, moving `at` past it.
bool ReadIndex(std::string_view pointer, std::string_view key, size_t& at, size_t& index) {
  const std::string head = "/" + std::string(key) + "/";
  if (pointer.substr(at, head.size()) != head) return false;
  size_t p = at + head.size(), value = 0;
  const size_t first = p;
  // Stopping after nine digits keeps the value below 1000000000; a tenth digit then fails the
  // check below because it is not a slash.
  for (; p < pointer.size() && pointer[p] >= '0' && pointer[p] <= '9' && p - first < 9; ++p)
    value = value * 10 + static_cast<size_t>(pointer[p] - '0');
  if (p == first || (p < pointer.size() && pointer[p] != '/')) return false;
  // Written only on success, so a failed read leaves the caller's position where it was.
  at = p;
  index = value;
  return true;
}

}  // namespace

std::string ObjectLabel(const std::string& name, std::optional<int64_t> id) {
  std::string label = name.empty() ? name : Shown(name);
  if (id) label += (label.empty() ? "id " : ", id ") + std::to_string(*id);
  return label;
}

std::string ObjectLabel(const Json& entry) {
  if (!entry.is_object()) return "";
  std::string name;
  std::optional<int64_t> id;
  if (auto n = entry.find("name"); n != entry.end() && n->is_string()) name = n->get<std::string>();
  if (auto i = entry.find("id"); i != entry.end() && i->is_number_integer()) id = i->get<int64_t>();
  return ObjectLabel(name, id);
}

std::string LabelPointer(const Json& objects, std::string_view pointer, bool nameComponent) {
  size_t at = 0, i = 0, k = 0;
  if (!objects.is_array() || !ReadIndex(pointer, "objects", at, i) || i >= objects.size()) return std::string(pointer);
  const Json& o = objects[i];
  std::string out(pointer.substr(0, at));
  if (std::string label = ObjectLabel(o); !label.empty()) out += " (" + label + ")";
  // Marks how much of the pointer is already in `out`. ReadIndex may move `at` past a component
  // that gets no label, and the last append still has to copy that part.
  size_t copied = at;
  if (nameComponent && o.is_object() && ReadIndex(pointer, "components", at, k) && pointer.substr(at) != "/type") {
    auto cs = o.find("components");
    if (cs != o.end() && cs->is_array() && k < cs->size() && (*cs)[k].is_object()) {
      auto type = (*cs)[k].find("type");
      if (type != (*cs)[k].end() && type->is_string()) {
        out.append(pointer.substr(copied, at - copied)).append(" (" + Shown(type->get<std::string>()) + ")");
        copied = at;
      }
    }
  }
  return out.append(pointer.substr(copied));
}

}  // namespace nox
