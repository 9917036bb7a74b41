#include "engine/runtime/LayerSettingsLoader.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetLoadContext.h"
#include <fstream>
#include <sstream>

#include "engine/core/JsonNesting.h"
#include "engine/core/Log.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/PhysicsWorld.h"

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
    if (!JsonNesting::Within(*text)) {
      ctx.Error("", "not valid JSON: " + JsonNesting::TooDeep());
      return nullptr;
    }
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

void LoadProjectLayers(PhysicsWorld& physics, const std::filesystem::path& file, Log& log) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (in && !JsonNesting::Within(text.str())) {
    log.Error(file.string() + ": not valid JSON: " + JsonNesting::TooDeep());
    return;
  }
  physics.LoadLayerSettings(file.string());  // reports a missing file itself
}

}  // namespace nox
