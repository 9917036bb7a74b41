#include "engine/services/WebBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

#include "engine/core/Engine.h"

extern char** environ;

namespace nox {
namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

WebBrowser::~WebBrowser() { Reap(false); }

WebBrowser& WebBrowser::Install(Engine& engine) {
  if (WebBrowser* b = engine.GetSystem<WebBrowser>()) return *b;
  return engine.AddSystem(std::make_unique<WebBrowser>(engine));
}

WebBrowser& WebBrowser::Of(Engine& engine) {
  if (WebBrowser* b = engine.GetSystem<WebBrowser>()) return *b;
  throw std::logic_error("no WebBrowser is installed in this engine");
}

bool WebBrowser::IsAllowed(std::string_view address) {
  if (address.empty() || address.front() == '-') return false;
  const bool web = (StartsWithNoCase(address, "https://") && address.size() > 8) ||
                   (StartsWithNoCase(address, "http://") && address.size() > 7);
  if (!web) return false;
  return std::none_of(address.begin(), address.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

bool WebBrowser::Open(std::string_view address) {
  std::string a(address);
  if (!IsAllowed(a)) {
    Fail(a, "only http and https addresses without spaces or control characters are opened");
    return false;
  }
  requests_.push_back(a);
  if (engine_.application().headless) return true;
  return Spawn(a);
}

bool WebBrowser::Spawn(const std::string& address) {
  std::string program = "xdg-open";
  std::vector<char*> argv{program.data(), const_cast<char*>(address.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Fail(address, std::string("starting xdg-open failed: ") + std::strerror(rc));
    return false;
  }
  children_.push_back({pid, address});
  return true;
}

void WebBrowser::Fail(const std::string& address, const std::string& reason) {
  engine_.log().Error("cannot open '" + address + "': " + reason);
  failures_.push_back({address, reason});
}

void WebBrowser::EndFrame() {
  if (!children_.empty()) Reap(false);
}

void WebBrowser::Reap(bool block) {
  std::erase_if(children_, [&](const Child& child) {
    int status = 0;
    pid_t r = waitpid(child.pid, &status, block ? 0 : WNOHANG);
    if (r == 0) return false;
    if (r == child.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
      Fail(child.address, "xdg-open ended with a failure (status " + std::to_string(status) + ")");
    return true;
  });
}

}  // namespace nox
