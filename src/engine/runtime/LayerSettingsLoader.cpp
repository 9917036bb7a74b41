#include "engine/runtime/LayerSettingsLoader.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetLoadContext.h"
#include "engine/core/Log.h"
#include "engine/physics/LayerTable.h"

namespace nox {

namespace {

struct LayerSettings final : Asset {
  LayerTable table;
};

}  // namespace

void RegisterLayerSettingsLoader(AssetDatabase& database) {
  database.RegisterLoader("layers.json", "layer settings", [](AssetLoadContext& ctx) -> std::shared_ptr<Asset> {
    std::optional<std::string> text = ctx.ReadText();
    if (!text) return nullptr;
    auto settings = std::make_shared<LayerSettings>();
    Log problems;
    // The table skips bad entries and logs each; any of them is an error in the file.
    bool ok = settings->table.LoadJson(*text, problems, ctx.file);
    const std::string prefix = ctx.file + ": ";  // the error report names the file itself
    for (const LogEntry& e : problems.entries())
      if (e.level == LogLevel::Error)
        ctx.Error("", e.message.rfind(prefix, 0) == 0 ? e.message.substr(prefix.size()) : e.message);
    return ok && problems.Count(LogLevel::Error) == 0 ? settings : nullptr;
  });
}

}  // namespace nox
