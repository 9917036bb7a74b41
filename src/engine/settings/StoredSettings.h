#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/EngineSystem.h"

namespace nox {

class Engine;
class Log;

// Persistent key-value settings (integers, floats, strings) kept in one
// file, settings.json in the user's data directory. Values are written at
// the end of a frame in which one changed, and when the store goes away.
//
// Writes are atomic: the new contents go to a temporary file beside the
// real one, are flushed to disk, and replace it by rename, so a crash or a
// full disk leaves the old file or the new one, never a torn one. A file
// that cannot be read or parsed gives one warning naming it, is moved aside
// (kept for the user, never overwritten) and play goes on with defaults.
// A key or text that is not valid UTF-8 is refused with a warning, and no
// save throws: a failed one is a warning and a false result.
class StoredSettings final : public EngineSystem {
 public:
  using Value = std::variant<int, float, std::string>;
  static constexpr const char* kFileName = "settings.json";

  StoredSettings(Log& log, std::filesystem::path directory);
  ~StoredSettings() override;
  // Adds a store to the engine (in `directory`, or DefaultDirectory()), or returns the one there.
  static StoredSettings& Install(Engine& engine, std::optional<std::filesystem::path> directory = std::nullopt);
  // The installed store; raises std::logic_error if there is none.
  static StoredSettings& Of(Engine& engine);

  // $NOX_DATA_DIR, else $XDG_DATA_HOME/nox, else ~/.local/share/nox.
  static std::filesystem::path DefaultDirectory();
  // The same rule on given values (null or empty means unset).
  static std::filesystem::path DirectoryFrom(const char* noxDataDir, const char* xdgDataHome, const char* home);

  // Reads give the default when the key is absent or holds another type.
  int GetInt(std::string_view key, int fallback = 0) const { return Get<int>(key, fallback); }
  float GetFloat(std::string_view key, float fallback = 0.0f) const { return Get<float>(key, fallback); }
  std::string GetString(std::string_view key, std::string fallback = {}) const { return Get<std::string>(key, std::move(fallback)); }
  bool HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
  void SetInt(std::string_view key, int value) { Set(key, value); }
  void SetFloat(std::string_view key, float value) { Set(key, value); }
  void SetString(std::string_view key, std::string value) { Set(key, std::move(value)); }
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes now if anything changed; false (with a warning) if it could not.
  bool Save();
  void EndFrame() override;

  const std::filesystem::path& file() const { return file_; }
  // True while the latest changes could not be written (they live on only
  // until the run ends).
  bool writeFailed() const { return failed_; }

 private:
  template <class T>
  T Get(std::string_view key, T fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : fallback;
  }
  void Set(std::string_view key, Value value);
  void Load();
  bool Parse(const std::string& text, std::string& why);
  void SetAside(const std::string& why);
  std::string Serialise() const;
  bool WriteAtomically(const std::string& text, std::string& why) const;

  Log& log_;
  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
  bool writable_ = true;      // false when a broken file could not be moved aside
  bool failed_ = false;       // the last write failed; wait for a change before trying again
  bool warnedWrite_ = false;  // one warning per run of failed writes
};

}  // namespace nox
