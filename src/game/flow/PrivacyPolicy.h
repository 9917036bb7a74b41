#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"

// The consent window: its buttons open the two documents and record the
// player's agreement.
class PrivacyPolicy : public nox::Behaviour {
 public:
  void OnPrivacyPolicy();
  void OnTermsOfUse();
  void AgreeClick();

  bool Call(std::string_view method, const nox::CallArg& arg) override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  void Open(const std::string& url, const char* what);

  std::string privacy_policy_url;
  std::string terms_of_use_url;
};
