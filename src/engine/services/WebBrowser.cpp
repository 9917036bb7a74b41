/*
 * Checks web addresses and hands the accepted ones to xdg-open as child processes. Open runs the
 * checks, records the address and calls Spawn unless the engine is headless. Started children stay
 * in a list until Reap, called at each frame's end, has collected their exit status. Refusals,
 * failed starts and failed exits all end up in Fail.
 */
#include "engine/services/WebBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Utf8.h"

// Handed to posix_spawnp so that the opener inherits this process's environment.
extern char** environ;

namespace nox {
namespace {

// Only `s` is lowered, so the prefix must be given in lower case. The cast matters because
// std::tolower is undefined for negative char values.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Characters that hide what an address says: Unicode spaces, C1 controls,
// and format characters (soft hyphen, zero-width ones, bidirectional overrides).
bool IsHidden(char32_t c) {
  if (c <= 0x20 || (c >= 0x7f && c <= 0xa0)) return true;
  if (c == 0xad || c == 0x61c || c == 0x180e || c == 0x1680 || c == 0x3000 || c == 0xfeff) return true;
  if (c >= 0x600 && c <= 0x605) return true;
  if (c == 0x6dd || c == 0x70f || c == 0x8e2) return true;
  if (c >= 0x2000 && c <= 0x200f) return true;  // spaces, zero-width, marks
  if (c >= 0x2028 && c <= 0x202f) return true;  // separators, embeddings, overrides
  if (c >= 0x205f && c <= 0x206f) return true;  // joiners, invisible operators, isolates
  if (c >= 0xfff9 && c <= 0xfffb) return true;
  if (c == 0x110bd || c == 0x110cd || (c >= 0x1d173 && c <= 0x1d17a)) return true;
  return c == 0xe0001 || (c >= 0xe0020 && c <= 0xe007f);
}

// "user@host" before the host makes an address read as one site and open another.
bool HasUserInfo(std::string_view address) {
  // The address must contain "://", which IsAllowed has checked by then. Only the part up to the
  // first '/', '?' or '#' counts, so "host/x?m=a@b" is accepted and "a@host/x" is not.
  size_t start = address.find("://") + 3;
  size_t end = address.find_first_of("/?#", start);
  std::string_view authority = address.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  return authority.find('@') != std::string_view::npos;
}

}  // namespace

// Does not wait: openers still running are left to go on. A failure found here is still logged, so
// the engine's log must exist at this point.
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
  // The sizes are those of the prefixes, so a bare scheme with nothing after it is refused.
  const bool web = (StartsWithNoCase(address, "https://") && address.size() > 8) ||
                   (StartsWithNoCase(address, "http://") && address.size() > 7);
  if (!web || HasUserInfo(address)) return false;
  std::vector<char32_t> chars;
  // Decoding first lets IsHidden compare whole code points; the single bytes of a multi-byte
  // character would fall into the wrong ranges.
  if (!DecodeUtf8(address, &chars)) return false;
  return std::none_of(chars.begin(), chars.end(), IsHidden);
}

bool WebBrowser::Open(std::string_view address) {
  std::string a(address);
  if (!IsAllowed(a)) {
    Fail(a,
         "only http and https addresses in UTF-8, without spaces, control or format characters and without a user "
         "name before the host are opened");
    return false;
  }
  // Recorded before the start is tried, so an address whose opener fails to start is listed both
  // here and in failures().
  requests_.push_back(a);
  if (engine_.application().headless) return true;
  return Spawn(a);
}

bool WebBrowser::Spawn(const std::string& address) {
  std::string program = "xdg-open";
  // The array must end with a null pointer. The const_cast is there because posix_spawnp takes
  // non-const strings, though it does not change them.
  std::vector<char*> argv{program.data(), const_cast<char*>(address.c_str()), nullptr};
  pid_t pid = 0;
  // The error number is the return value, not errno, hence strerror(rc) below.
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
    // With WNOHANG a result of 0 means the child is still running, so it is kept for a later
    // frame. In any other case the entry goes, since a collected pid may be given to an unrelated
    // process.
    pid_t r = waitpid(child.pid, &status, block ? 0 : WNOHANG);
    if (r == 0) return false;
    // Being killed by a signal counts as a failure too. The status reported is the raw wait
    // status, so on Linux exit code 3 shows as 768.
    if (r == child.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
      Fail(child.address, "xdg-open ended with a failure (status " + std::to_string(status) + ")");
    return true;
  });
}

}  // namespace nox
