#include "game/flow/PrivacyPolicy.h"

#include "engine/core/Engine.h"
#include "engine/services/WebBrowser.h"
#include "engine/settings/StoredSettings.h"

void PrivacyPolicy::OnPrivacyPolicy() { Open(privacy_policy_url, "privacy policy"); }

void PrivacyPolicy::OnTermsOfUse() { Open(terms_of_use_url, "terms of use"); }

void PrivacyPolicy::AgreeClick() {
  nox::StoredSettings::Of(engine()).SetInt("agree_privacy_policy", 1);
  sceneObject().SetActive(false);
}

// Addresses come from the assets; the browser service accepts only http and
// https and starts the opener without a shell, so no address can run a command.
void PrivacyPolicy::Open(const std::string& url, const char* what) {
  if (url.empty()) {
    engine().log().Warning(std::string("PrivacyPolicy on '") + sceneObject().name + "': the " + what +
                           " address is empty; nothing opened");
    return;
  }
  nox::WebBrowser::Of(engine()).Open(url);
}

bool PrivacyPolicy::Call(std::string_view method, const nox::CallArg&) {
  if (method == "OnPrivacyPolicy") OnPrivacyPolicy();
  else if (method == "OnTermsOfUse") OnTermsOfUse();
  else if (method == "AgreeClick") AgreeClick();
  else return false;
  return true;
}

void PrivacyPolicy::VisitFields(nox::FieldVisitor& v) {
  v.Field("privacy_policy_url", privacy_policy_url);
  v.Field("terms_of_use_url", terms_of_use_url);
}
