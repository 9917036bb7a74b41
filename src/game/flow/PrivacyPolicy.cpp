#include "game/flow/PrivacyPolicy.h"

#include "engine/core/Engine.h"
#include "engine/services/WebBrowser.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Label.h"

void PrivacyPolicy::OnPrivacyPolicy() { Open(privacy_policy_url, "privacy policy"); }

void PrivacyPolicy::OnTermsOfUse() { Open(terms_of_use_url, "terms of use"); }

// Failures come in from the browser service, some frames after the press
// (the opener can fail after it started).
void PrivacyPolicy::Update() {
  auto* browser = engine().GetSystem<nox::WebBrowser>();
  if (!browser || browser->failures().size() == failuresSeen_) return;
  failuresSeen_ = browser->failures().size();
  const std::string& address = browser->failures().back().address;
  if (nox::Label* label = messageLabel.get()) {
    label->richText = false;
    label->SetText("The browser could not be opened. Please visit " + address);
  }
}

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
  v.Field("messageLabel", messageLabel);
}
