/*
 * Connects the material parser to the asset database. Text that cannot be read gives null; a parse
 * error is reported to the context with its place and also gives null.
 */
#include "engine/render/RenderAssets.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/render/JsonReader.h"
#include "engine/render/MaterialFile.h"

namespace nox {

void RegisterRenderAssets(AssetDatabase& database) {
  database.RegisterLoader(".mat.json", "material", [](AssetLoadContext& ctx) -> std::shared_ptr<Asset> {
    std::optional<std::string> text = ctx.ReadText();
    if (!text) return nullptr;
    try {
      return ParseMaterial(ctx.path, *text);
    } catch (const AssetFileError& e) {
      ctx.Error(e.where(), e.message());
      return nullptr;
    }
  });
}

}  // namespace nox
