/*
 * Checks that the tracker passes its object's enabling, disabling and destruction on to listeners,
 * with a recorder keeping the order in which they fire.
 */
#include <string>
#include <vector>

#include "game/hud/TransformStateTracker.h"
#include "support/EngineTest.h"

namespace nox::test {
namespace {

class TransformStateTrackerTest : public EngineTest {
 protected:
  TransformStateTracker& Tracked(SceneObject& o) {
    auto& t = o.AddComponent<TransformStateTracker>();
    t.OnEnableEvent.AddListener([this] { rec("enable"); });
    t.OnDisableEvent.AddListener([this] { rec("disable"); });
    t.OnDestroyEvent.AddListener([this] { rec("destroy"); });
    return t;
  }
  Recorder rec;
};

TEST_F(TransformStateTrackerTest, DisableEnableAndDestroyEachFireTheirListOnce) {
  SceneObject& o = Make();
  Tracked(o);
  Frame();
  o.SetActive(false);
  o.SetActive(true);
  // Neither adding the tracker nor the first frame leaves an entry here.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"disable", "enable"}));
  rec.Clear();
  engine.Destroy(o);
  Frame();
  // Destroying an active object disables it first, so two entries come, disable before destroy.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"disable", "destroy"}));
}

TEST_F(TransformStateTrackerTest, TrackerWithoutEntriesIsHarmless) {
  SceneObject& o = Make();
  o.AddComponent<TransformStateTracker>();
  o.SetActive(false);
  engine.Destroy(o);
  Frame();
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace nox::test
