#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/scenes/LoadSceneMode.h"

namespace nox {
class Scene;
}

// Asks for consent once, then loads the main scene behind the loading
// screen; reloads it on request for the rest of the run. Lives on the
// surviving game-manager object, with its loading screen beneath it.
class ScenesLoader : public nox::Behaviour {
 public:
  static const nox::Ref<ScenesLoader>& Instance() { return instance; }

  // Shows the loading screen and starts loading the main scene in place of
  // the open ones; returns at once.
  void LoadMainScene();
  // Makes `scene` the main scene and skips the consent window: a start in a
  // named scene from the command line. Called before the loader's Start.
  void StartIn(std::string scene);
  // Hides the loading screen once a scene has finished loading.
  void OnSceneLoaded(nox::Scene& scene, nox::LoadSceneMode mode);

  void Awake() override;
  void Start() override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  nox::Routine ConsentRoutine();
  bool Agreed() const;

  std::string mainScene = "Level 1";
  bool skipConsent_ = false;
  nox::Ref<nox::SceneObject> privacyWindow;
  nox::Ref<nox::SceneObject> loadingScreen;

  static nox::Ref<ScenesLoader> instance;
};
