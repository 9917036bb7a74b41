#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"

namespace nox {
class Label;
}

// The consent window: its buttons open the two documents and record the
// player's agreement. When the browser cannot open a document, the window's
// message label (optional) says so and names the address, so the player can
// read it elsewhere.
class PrivacyPolicy : public nox::Behaviour {
 public:
  nox::Ref<nox::Label> messageLabel;

  void OnPrivacyPolicy();
  void OnTermsOfUse();
  void AgreeClick();

  void Update() override;
  bool Call(std::string_view method, const nox::CallArg& arg) override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  void Open(const std::string& url, const char* what);

  std::string privacy_policy_url;
  std::string terms_of_use_url;
  size_t failuresSeen_ = 0;
};
