// Damaged settings files: each is moved aside with one warning, play goes
// on with defaults, and the next save writes a file that reads back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Mutations.h"
#include "ScratchAssets.h"
#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "support/Files.h"

namespace nox::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kValid =
    "{\"ints\": {\"agree_privacy_policy\": 1, \"level\": 3}, \"floats\": {\"volume\": 0.75},"
    " \"strings\": {\"name\": \"nox\"}}\n";

class StoredSettingsRobustnessTest : public ::testing::Test {
 protected:
  // Writes the text as the settings file, opens a store on it and checks
  // the outcome: either a clean read, or the file kept aside whole.
  void Check(const Mutant& m) {
    SCOPED_TRACE(m.what);
    const fs::path dir = scratch.data() / std::to_string(++run);
    fs::create_directories(dir);
    const fs::path file = dir / StoredSettings::kFileName;
    { std::ofstream(file, std::ios::binary) << m.text; }
    Log log;
    {
      StoredSettings store(log, dir);
      const bool setAside = !fs::exists(file);
      EXPECT_EQ(log.Count(LogLevel::Warning), setAside ? 1u : 0u);
      if (setAside) {
        EXPECT_EQ(ReadFile(fs::path(file.string() + ".corrupt")), m.text) << "the damaged file was not kept whole";
        EXPECT_FALSE(store.HasKey("agree_privacy_policy"));
        EXPECT_NE(log.entries().front().message.find(file.string()), std::string::npos);
      }
      store.SetInt("after", 5);
      EXPECT_TRUE(store.Save());
    }
    Log again;
    StoredSettings reread(again, dir);
    EXPECT_EQ(again.Count(LogLevel::Warning), 0u) << "the saved file does not read back";
    EXPECT_EQ(reread.GetInt("after"), 5);
  }

  ScratchAssets scratch;
  int run = 0;
};

TEST_F(StoredSettingsRobustnessTest, BrokenTextIsSetAsideAndAFreshFileWritten) {
  Mutations mutations(99);
  for (const Mutant& m : mutations.Text(kValid, -1, 60, -1)) Check(m);
}

TEST_F(StoredSettingsRobustnessTest, WrongValuesAreSetAsideOrReadCleanly) {
  Mutations mutations(5);
  for (const Mutant& m : mutations.Json(kValid, -1)) Check(m);
}

// Values that parse as JSON of the right kind yet cannot be what was stored.
TEST_F(StoredSettingsRobustnessTest, OutOfRangeNumbersAreRefused) {
  for (const char* text : {R"({"ints": {"a": 18446744073709551615}})", R"({"ints": {"a": 9223372036854775808}})",
                           R"({"ints": {"a": 4294967296}})", R"({"floats": {"a": 1e300}})"}) {
    SCOPED_TRACE(text);
    const fs::path dir = scratch.data() / std::to_string(++run);
    fs::create_directories(dir);
    { std::ofstream(dir / StoredSettings::kFileName) << text; }
    Log log;
    StoredSettings store(log, dir);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_FALSE(store.HasKey("a"));
  }
}

}  // namespace
}  // namespace nox::test
