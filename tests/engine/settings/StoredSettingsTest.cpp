#include "engine/settings/StoredSettings.h"

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "support/EngineTest.h"
#include "support/Files.h"

namespace nox::test {
namespace {

namespace fs = std::filesystem;

// A base, so that the folder outlives the engine: a store whose last save
// failed tries again when the engine goes.
struct SettingsFolder {
  ScratchDir scratch{"settings"};
};

class StoredSettingsTest : protected SettingsFolder, public EngineTest {
 protected:
  StoredSettingsTest() {
    file = dir / StoredSettings::kFileName;
  }
  void WriteFile(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
  size_t Warnings() { return engine.log().Count(LogLevel::Warning); }

  fs::path dir = scratch.path(), file;
};

TEST_F(StoredSettingsTest, ValuesSurviveARestart) {
  {
    StoredSettings s(engine.log(), dir);
    EXPECT_EQ(s.GetInt("agree_privacy_policy"), 0);
    EXPECT_FALSE(s.HasKey("agree_privacy_policy"));
    s.SetInt("agree_privacy_policy", 1);
    s.SetFloat("volume", 0.25f);
    s.SetString("name", "Nox \"goo\"\n");
    s.SetInt("gone", 3);
    s.DeleteKey("gone");
    EXPECT_TRUE(s.Save());
  }
  StoredSettings again(engine.log(), dir);
  EXPECT_EQ(again.GetInt("agree_privacy_policy"), 1);
  EXPECT_FLOAT_EQ(again.GetFloat("volume"), 0.25f);
  EXPECT_EQ(again.GetString("name"), "Nox \"goo\"\n");
  EXPECT_FALSE(again.HasKey("gone"));
  EXPECT_EQ(again.GetInt("volume", 7), 7);  // another type reads as the default
  EXPECT_EQ(Warnings(), 0u);
}

TEST_F(StoredSettingsTest, AChangeIsWrittenAtTheEndOfTheFrame) {
  StoredSettings& s = engine.AddSystem(std::make_unique<StoredSettings>(engine.log(), dir));
  s.SetInt("agree_privacy_policy", 5);
  EXPECT_FALSE(fs::exists(file));
  Frame();
  StoredSettings reader(engine.log(), dir);
  EXPECT_EQ(reader.GetInt("agree_privacy_policy"), 5);
}

TEST_F(StoredSettingsTest, BrokenFilesAreMovedAsideAndPlayGoesOnWithDefaults) {
  std::string random(512, '\0');
  engine.random().Seed(7);
  for (char& c : random) c = static_cast<char>(engine.random().Range(0, 256));
  const std::string valid = R"({"ints": {"agree_privacy_policy": 1}, "floats": {}, "strings": {}})";
  const std::string cases[] = {
      valid.substr(0, valid.size() / 2),                      // truncated mid-write by something else
      random,                                                 // random bytes
      "",                                                     // empty
      R"({"ints": {"agree_privacy_policy": "yes"}})",         // wrong type
      R"({"ints": {"agree_privacy_policy": 99999999999}})",  // out of range
      R"([1, 2, 3])",
  };
  for (const std::string& bytes : cases) {
    engine.log().Clear();
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteFile(bytes);
    StoredSettings s(engine.log(), dir);
    EXPECT_EQ(s.GetInt("agree_privacy_policy"), 0);
    ASSERT_EQ(Warnings(), 1u);
    EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, file.string()));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadFile(fs::path(file.string() + ".corrupt")), bytes);  // kept for the user
    s.SetInt("agree_privacy_policy", 1);
    EXPECT_TRUE(s.Save());
    EXPECT_EQ(StoredSettings(engine.log(), dir).GetInt("agree_privacy_policy"), 1);
  }
}

TEST_F(StoredSettingsTest, ASecondBrokenFileDoesNotReplaceTheFirstSetAside) {
  WriteFile("first");
  StoredSettings(engine.log(), dir);
  WriteFile("second");
  StoredSettings(engine.log(), dir);
  EXPECT_EQ(ReadFile(file.string() + ".corrupt"), "first");
  EXPECT_EQ(ReadFile(file.string() + ".corrupt-1"), "second");
}

// A crash between writing the temporary file and renaming it leaves the
// temporary behind; the real file is what counts.
TEST_F(StoredSettingsTest, ALeftoverTemporaryFileIsIgnored) {
  {
    StoredSettings s(engine.log(), dir);
    s.SetInt("agree_privacy_policy", 1);
    s.Save();
  }
  std::ofstream(file.string() + ".tmp", std::ios::binary) << R"({"ints": {"agree_pri)";
  StoredSettings s(engine.log(), dir);
  EXPECT_EQ(s.GetInt("agree_privacy_policy"), 1);
  EXPECT_EQ(Warnings(), 0u);
  s.SetInt("other", 2);
  EXPECT_TRUE(s.Save());
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

// A full disk: the write of the new contents fails part way. The old file
// must stay whole, one warning is given, and play goes on.
TEST_F(StoredSettingsTest, AFailedWriteKeepsTheOldFile) {
  StoredSettings s(engine.log(), dir);
  s.SetInt("agree_privacy_policy", 1);
  ASSERT_TRUE(s.Save());
  const std::string before = ReadFile(file);

  s.SetString("big", std::string(4096, 'x'));
  auto old = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool ok = s.Save();
  const bool again = s.Save();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old);

  EXPECT_FALSE(ok);
  EXPECT_FALSE(again);
  EXPECT_EQ(Warnings(), 1u);
  EXPECT_EQ(ReadFile(file), before);
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
  EXPECT_TRUE(s.Save());  // room again: the pending change goes out
  EXPECT_EQ(StoredSettings(engine.log(), dir).GetString("big").size(), 4096u);
}

TEST_F(StoredSettingsTest, AnUnwritableFolderIsAWarningNotACrash) {
  std::ofstream(dir / "sub") << "a file where the folder should be";
  StoredSettings& s = engine.AddSystem(std::make_unique<StoredSettings>(engine.log(), dir / "sub"));
  s.SetInt("agree_privacy_policy", 1);
  EXPECT_FALSE(s.Save());
  Frames(3);  // no retry storm: one warning for the run of failures
  EXPECT_EQ(Warnings(), 1u);
  EXPECT_EQ(s.GetInt("agree_privacy_policy"), 1);  // the value is still there for this run
}

// Text that is not UTF-8 (a name typed through a broken keyboard layer, a
// truncated copy) cannot go into the JSON file: refused with one warning,
// and neither the frame's save nor the closing one throws.
TEST_F(StoredSettingsTest, TextThatIsNotUtf8IsRefusedAndNoSaveThrows) {
  {
    StoredSettings s(engine.log(), dir);
    s.SetString("player_name", "Zo\xc3\xab");  // valid: kept
    for (const char* bad : {"\xff", "ab\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80"}) {
      s.SetString("nick", bad);
      s.SetInt(bad, 1);
    }
    EXPECT_EQ(Warnings(), 10u);
    EXPECT_FALSE(s.HasKey("nick"));
    EXPECT_NO_THROW(EXPECT_TRUE(s.Save()));
    s.SetInt("agree_privacy_policy", 1);
  }  // the closing save
  StoredSettings again(engine.log(), dir);
  EXPECT_EQ(again.GetString("player_name"), "Zo\xc3\xab");
  EXPECT_EQ(again.GetInt("agree_privacy_policy"), 1);
  EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, "setting 'nick' was not stored: its text is not valid UTF-8"));
  EXPECT_TRUE(engine.log().Contains(LogLevel::Warning, "setting '\\xff' was not stored: its name is not valid UTF-8"));
}

TEST(StoredSettingsDirectory, FollowsTheOverrideThenXdgThenHome) {
  EXPECT_EQ(StoredSettings::DirectoryFrom("/t/data", "/x", "/home/u"), fs::path("/t/data"));
  EXPECT_EQ(StoredSettings::DirectoryFrom(nullptr, "/x", "/home/u"), fs::path("/x/nox"));
  EXPECT_EQ(StoredSettings::DirectoryFrom("", "", "/home/u"), fs::path("/home/u/.local/share/nox"));
  EXPECT_EQ(StoredSettings::DirectoryFrom(nullptr, "relative", "/home/u"), fs::path("/home/u/.local/share/nox"));
}

}  // namespace
}  // namespace nox::test
