#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"

// The end of a level: an event list (a trigger zone's, as a rule) calls
// "Complete", which shows the "Level complete" banner and, `restartDelay`
// seconds later, loads the main scene again through the scene loader. Only
// the first call counts; the creature's later death in the same level cannot
// add a second reload, because the level is already on its way out.
class LevelExit : public nox::Behaviour {
 public:
  nox::Ref<nox::SceneObject> banner;
  float restartDelay = 3.0f;

  bool completed() const { return completed_; }
  void Complete();

  void Start() override;
  bool Call(std::string_view method, const nox::CallArg& arg) override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  nox::Routine Restart();

  bool completed_ = false;
};
