#include "engine/services/WebBrowser.h"

#include <algorithm>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/EngineTest.h"
#include "support/Files.h"

namespace nox::test {
namespace {

namespace fs = std::filesystem;

TEST_F(EngineTest, OnlyPlainWebAddressesAreAccepted) {
  struct Case {
    const char* address;
    bool allowed;
  };
  const Case cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com", true},
      {"HTTPS://example.com", true},
      {"https://x/$(touch${IFS}pwned)", true},  // harmless: no shell ever sees it
      {"https://x/$(touch pwned)", false},      // raw spaces are not part of an address
      {"", false},
      {"https://", false},
      {"-https://example.com", false},
      {"--help", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"example.com", false},
      {"https://x/\nrm -rf ~", false},
      {"https://x/ a", false},
      {"https://x/\x7f", false},
      {"https://example.com/caf\xc3\xa9?q=\xe4\xb8\xad", true},  // UTF-8 letters are fine
      {"https://x/\xff", false},                                 // not UTF-8
      {"https://x/\xc3", false},                                 // cut short
      {"https://x/\xc0\xaf", false},                            // overlong '/'
      {"https://x/\xc2\x85", false},                            // next-line control
      {"https://x/\xc2\xa0" "a", false},                        // no-break space
      {"https://x/\xe2\x80\x8b", false},                       // zero-width space
      {"https://x/\xe2\x80\xae/moc.elgoog", false},            // right-to-left override
      {"https://x/\xe2\x81\xa6", false},                       // left-to-right isolate
      {"https://x/\xef\xbb\xbf", false},                       // byte-order mark
      {"https://x/\xe3\x80\x80", false},                       // ideographic space
      {"https://example.com@other.example/", false},          // user before the host
      {"https://user:pw@example.com", false},
      {"https://example.com/@user", true},                    // '@' in the path names no user
      {"https://example.com?to=a@b", true},
  };
  WebBrowser& browser = WebBrowser::Install(engine);
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(browser.Open(c.address), c.allowed) << c.address;
    if (c.allowed) expected.push_back(c.address);
  }
  EXPECT_EQ(browser.requests(), expected);  // headless: recorded, nothing started
  EXPECT_EQ(Errors(), static_cast<size_t>(std::count_if(std::begin(cases), std::end(cases),
                                                       [](const Case& c) { return !c.allowed; })));  // one each
}

// A windowed run starts the real opener. A stand-in xdg-open on PATH writes
// the arguments it got, which shows the address arrives as one untouched
// argument and nothing in it ran.
class SpawnTest : public EngineTest {
 protected:
  SpawnTest() {
    // Written whole and then renamed, so the test never reads a half-written file.
    std::ofstream(dir / "xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$NOX_TEST_OUT.part\"\n"
                                       "mv \"$NOX_TEST_OUT.part\" \"$NOX_TEST_OUT\"\n";
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    setenv("NOX_TEST_OUT", (dir / "args").c_str(), 1);
    engine.application().headless = false;
  }
  ~SpawnTest() override {
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("NOX_TEST_OUT");
  }
  std::string WaitForArgs() {
    for (int i = 0; i < 500 && !fs::exists(dir / "args"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Frame();
    }
    for (int i = 0; i < 50; ++i) Frame();
    return ReadFile(dir / "args");
  }

  ScratchDir scratch{"browser"};
  fs::path dir = scratch.path();
  std::string oldPath;
};

TEST_F(SpawnTest, AddressReachesTheOpenerAsOneArgumentAndRunsNothing) {
  const fs::path cwd = fs::current_path();
  fs::current_path(dir);
  WebBrowser& browser = WebBrowser::Install(engine);
  const std::string address = "https://x/$(touch${IFS}pwned)`touch${IFS}pwned2`;touch&pwned3";
  EXPECT_TRUE(browser.Open(address));
  const std::string args = WaitForArgs();
  fs::current_path(cwd);
  EXPECT_EQ(args, "[" + address + "]\n");
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  EXPECT_FALSE(fs::exists(dir / "pwned2"));
  EXPECT_FALSE(fs::exists(dir / "pwned3"));
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(SpawnTest, AMissingOpenerIsLoggedNotThrown) {
  setenv("PATH", dir.c_str(), 1);
  fs::remove(dir / "xdg-open");
  WebBrowser& browser = WebBrowser::Install(engine);
  EXPECT_FALSE(browser.Open("https://example.com"));
  EXPECT_TRUE(engine.log().Contains(LogLevel::Error, "starting xdg-open failed"));
  ASSERT_EQ(browser.failures().size(), 1u);
  EXPECT_EQ(browser.failures()[0].address, "https://example.com");
}

}  // namespace
}  // namespace nox::test
