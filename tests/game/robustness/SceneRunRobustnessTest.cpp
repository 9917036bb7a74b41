// Half-valid levels: values of the right kind but odd (zero, negative,
// empty lists, references to another object), loaded through the scene
// manager and played for a while. Problems may be logged; nothing may crash.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

#include "ScratchAssets.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scenes/SceneManager.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

using OJson = nlohmann::ordered_json;

// Every design value of the level's components, as a pointer into the file.
std::vector<OJson::json_pointer> FieldValues(const OJson& level) {
  std::vector<OJson::json_pointer> out;
  for (size_t i = 0; i < level["objects"].size(); ++i) {
    const OJson& o = level["objects"][i];
    if (!o.contains("components")) continue;
    for (size_t k = 0; k < o["components"].size(); ++k) {
      const OJson& c = o["components"][k];
      if (!c.contains("fields")) continue;
      for (const auto& [name, value] : c["fields"].items())
        out.emplace_back("/objects/" + std::to_string(i) + "/components/" + std::to_string(k) + "/fields/" + name);
    }
  }
  return out;
}

// An odd value of the same kind as the one written.
OJson Odd(const OJson& v, std::mt19937& random, const std::vector<int64_t>& ids) {
  std::uniform_int_distribution<int> pick(0, 2);
  if (v.is_number_integer() && !ids.empty()) {
    std::uniform_int_distribution<size_t> any(0, ids.size() - 1);
    return pick(random) == 0 ? OJson(ids[any(random)]) : OJson(0);
  }
  if (v.is_number()) return std::array<double, 3>{0.0, -1.0, 1e-30}[static_cast<size_t>(pick(random))];
  if (v.is_array() && v.size() == 3 && v[0].is_number()) return OJson::array({0, 0, 0});
  if (v.is_array() && (v.empty() || v[0].is_object() || v[0].is_number_integer())) return OJson::array();
  if (v.is_boolean()) return !v.get<bool>();
  return v;
}

class SceneRunRobustnessTest : public GameTest {};

TEST_F(SceneRunRobustnessTest, OddButWellFormedLevelsLoadAndRun) {
  const OJson level = OJson::parse(ScratchAssets::Shipped("scenes/Level 1.json"));
  const std::vector<OJson::json_pointer> fields = FieldValues(level);
  std::vector<int64_t> ids;
  for (const OJson& o : level["objects"])
    if (o.contains("id")) ids.push_back(o["id"].get<int64_t>());
  std::mt19937 random(4242);
  ASSERT_FALSE(fields.empty());
  int played = 0;
  for (int run = 0; run < 24; ++run) {
    OJson odd = level;
    std::uniform_int_distribution<size_t> at(0, fields.size() - 1);
    std::string changed;
    for (int n = 0; n < 2; ++n) {
      const OJson::json_pointer& p = fields[at(random)];
      odd[p] = Odd(odd[p], random, ids);
      changed += p.to_string() + " = " + odd[p].dump() + "; ";
    }
    SCOPED_TRACE(changed);
    ScratchAssets scratch;
    scratch.Write("scenes/Level 1.json", odd.dump(1));
    Engine e;
    e.random().Seed(static_cast<uint64_t>(run));
    RegisterGameComponents(e.components());
    RuntimeOptions options;
    options.assetRoot = scratch.root();
    options.dataDirectory = scratch.data();
    InstallEngineRuntime(e, options);
    SceneManager::Of(e).LoadScene("Level 1");
    e.RunFrames(90, kFrame);
    // A level with an error builds nothing, so count the runs that played one.
    if (!e.FindObjectsOfType<Transform>(true).empty()) ++played;
  }
  EXPECT_GT(played, 0) << "no odd level loaded, so none was played";
}

}  // namespace
}  // namespace nox::test
