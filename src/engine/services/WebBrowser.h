#pragma once
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace nox {

class Engine;

// Opens web addresses in the system's browser. Only http and https
// addresses are accepted, and none that begins with "-", is not valid UTF-8,
// holds control characters, spaces (Unicode ones too) or format characters
// (zero-width ones, bidirectional overrides), or names a user before the
// host ("https://example.com@other.example/"). The browser is started as `xdg-open <address>` by
// posix_spawnp with an argument array, never through a shell, so nothing in
// an address can run a command. Problems are logged, never thrown.
//
// Every accepted address is recorded in requests(); a headless engine only
// records it, so tests see what would have opened.
class WebBrowser final : public EngineSystem {
 public:
  explicit WebBrowser(Engine& engine) : engine_(engine) {}
  ~WebBrowser() override;
  static WebBrowser& Install(Engine& engine);
  static WebBrowser& Of(Engine& engine);

  static bool IsAllowed(std::string_view address);
  // True when the address was accepted and handed on (or recorded).
  bool Open(std::string_view address);
  const std::vector<std::string>& requests() const { return requests_; }
  // Every address that could not be opened (refused, the opener not
  // started, or the opener ending with a failure), in order, with the
  // reason; a failure found after Open returned shows up at a later frame's end.
  struct Failure {
    std::string address;
    std::string reason;
  };
  const std::vector<Failure>& failures() const { return failures_; }

  // Collects the exit status of started openers and logs a failed one.
  void EndFrame() override;

 private:
  bool Spawn(const std::string& address);
  void Reap(bool block);
  void Fail(const std::string& address, const std::string& reason);

  Engine& engine_;
  std::vector<std::string> requests_;
  struct Child {
    pid_t pid;
    std::string address;
  };
  std::vector<Child> children_;
  std::vector<Failure> failures_;
};

}  // namespace nox
