/*
 * Builds a Material from JSON text on top of the defaults, so a member left out keeps its default.
 * Each read is handed its JSON path, such as "/floats/_Dissolve", for naming the place.
 */
#include "engine/render/MaterialFile.h"

#include "engine/render/JsonReader.h"

namespace nox {

std::shared_ptr<Material> ParseMaterial(const std::string& file, std::string_view text) {
  JsonReader in(file);
  OrderedJson root = JsonReader::Parse(file, text);
  in.Object(root, "");
  auto m = std::make_shared<Material>();
  m->path = file;
  m->shader = in.String(root, "shader", m->shader, "");
  if (auto it = root.find("color"); it != root.end()) m->color = in.AsColor(*it, "/color");
  if (auto it = root.find("floats"); it != root.end()) {
    in.Object(*it, "/floats");
    for (const auto& [name, value] : it->items()) m->SetFloat(name, in.AsFloat(value, "/floats/" + name));
  }
  return m;
}

}  // namespace nox
