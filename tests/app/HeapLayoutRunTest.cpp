// A run repeats itself whatever the allocator does: the game played by the
// bot in a process of its own, as it comes and under allocator settings that
// move where blocks land (no per-thread cache of freed blocks, a smaller one,
// a padded heap), writes the same trace byte for byte. Seed 7 once finished
// in one and not in another, because the physics followed where Bullet's
// blocks happened to lie.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/EngineTest.h"
#include "support/Files.h"

extern char** environ;

namespace nox::app {
namespace {

int RunGame(const std::vector<std::string>& args, const std::string& extraEnv) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("GLIBC_TUNABLES=", 0) != 0) env.emplace_back(*e);
  if (!extraEnv.empty()) env.push_back(extraEnv);
  std::vector<char*> argv{const_cast<char*>(NOX_EXECUTABLE)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, NOX_EXECUTABLE, &quiet, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HeapLayoutRunTest, TheAllocatorsSettingsChangeNothingOfARun) {
  test::ScratchDir scratch{"heap-layout"};
  std::vector<std::string> traces;
  for (const char* tunables : {"", "GLIBC_TUNABLES=glibc.malloc.tcache_count=0", "GLIBC_TUNABLES=glibc.malloc.tcache_max=64",
                               "GLIBC_TUNABLES=glibc.malloc.top_pad=1000000"}) {
    const auto trace = scratch.path() / ("run" + std::to_string(traces.size()) + ".jsonl");
    ASSERT_EQ(RunGame({"--headless", "--autopilot", "--seed", "7", "--seconds", "300", "--data-dir",
                       (scratch.path() / "data").string(), "--trace", trace.string()},
                      tunables),
              0);
    traces.push_back(Read(trace));
  }
  ASSERT_FALSE(traces[0].empty());
  for (size_t i = 1; i < traces.size(); ++i) EXPECT_TRUE(traces[i] == traces[0]) << "run " << i << " differs";
}

}  // namespace
}  // namespace nox::app
