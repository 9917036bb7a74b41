#include "game/flow/ScenesLoader.h"

#include "engine/core/Engine.h"
#include "engine/scenes/SceneManager.h"
#include "engine/settings/StoredSettings.h"

nox::Ref<ScenesLoader> ScenesLoader::instance;

namespace {
constexpr const char* kConsentKey = "agree_privacy_policy";
}

void ScenesLoader::Awake() {
  if (instance) {
    SetEnabled(false);
    engine().Destroy(*this);
    return;
  }
  instance = this;
}

void ScenesLoader::Start() { StartRoutine(ConsentRoutine()); }

bool ScenesLoader::Agreed() const {
  return nox::StoredSettings::Of(engine()).GetInt(kConsentKey, 0) != 0;
}

nox::Routine ScenesLoader::ConsentRoutine() {
  // The subscription stays for the whole run; it goes through a reference
  // so that a loader which has been removed is never called.
  nox::SceneManager::Of(engine()).sceneLoaded += [self = nox::Ref<ScenesLoader>(this)](nox::Scene& scene,
                                                                                      nox::LoadSceneMode mode) {
    if (ScenesLoader* loader = self.get()) loader->OnSceneLoaded(scene, mode);
  };
  privacyWindow->SetActive(!skipConsent_ && !Agreed());
  // The consent window writes the setting; it is looked at once a frame,
  // after drawing. With consent stored, loading starts at once.
  while (!skipConsent_ && !Agreed()) co_await nox::WaitForEndOfFrame{};
  privacyWindow->SetActive(false);
  LoadMainScene();
}

void ScenesLoader::StartIn(std::string scene) {
  mainScene = std::move(scene);
  skipConsent_ = true;
}

void ScenesLoader::LoadMainScene() {
  loadingScreen->SetActive(true);
  nox::SceneManager::Of(engine()).LoadSceneAsync(mainScene, nox::LoadSceneMode::Single);
}

void ScenesLoader::OnSceneLoaded(nox::Scene&, nox::LoadSceneMode) { loadingScreen->SetActive(false); }

void ScenesLoader::VisitFields(nox::FieldVisitor& v) {
  v.Field("mainScene", mainScene, nox::kFieldSceneName);
  v.Field("privacyWindow", privacyWindow, nox::kFieldRequired);
  v.Field("loadingScreen", loadingScreen, nox::kFieldRequired);
}
