/*
 * Holds typed settings in a map and mirrors the whole map to one JSON file. Construction loads the
 * file, Set, DeleteKey and DeleteAll change only memory, and EndFrame or the destructor hands
 * pending changes to Save, which serialises everything and swaps the file in. Three flags steer
 * this: dirty_ marks changes not yet on disk, failed_ holds EndFrame back until the next change,
 * and writable_ turns false when a broken file had to stay in place.
 */
#include "engine/settings/StoredSettings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/JsonNesting.h"
#include "engine/core/Utf8.h"

namespace nox {
namespace {

using Json = nlohmann::ordered_json;

// An unsigned value above the int64 range would read back negative, so the
// sign of the stored kind is checked before the range.
bool FitsInt(const Json& v) {
  // The limit is widened to unsigned, so 2147483647 passes and 2147483648 is refused without a
  // signed conversion.
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
  return v.is_number_integer() && v.get<int64_t>() >= std::numeric_limits<int>::min() &&
         v.get<int64_t>() <= std::numeric_limits<int>::max();
}

// A number beyond float range would become infinity, which this file never holds.
bool FitsFloat(const Json& v) {
  // Compared as a double, because narrowing 1e39 to float first would lose the very overflow being
  // tested for.
  return v.is_number() && std::fabs(v.get<double>()) <= std::numeric_limits<float>::max();
}

bool IsSet(const char* s) { return s && *s; }

// Bytes outside printable ASCII as \xNN, so a warning shows a broken name.
std::string Printable(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (char c : s) {
    // Where char is signed, a byte such as 0xc3 is negative and would index kHex out of bounds
    // without this cast.
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

// Call it straight after the failing call, before another one can overwrite errno.
std::string Errno() { return std::strerror(errno); }

// A single write may take only part of the text, so the loop moves on by the count returned. An
// interrupted call is repeated; a count of zero is a failure, which keeps the loop from spinning.
bool WriteAll(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

StoredSettings::StoredSettings(Log& log, std::filesystem::path directory)
    : log_(log), file_(std::move(directory) / kFileName) {
  // Runs in the body because Load needs log_, file_ and the flags' initial values already in
  // place, and may set writable_ to false.
  Load();
}

StoredSettings::~StoredSettings() {
  // Tests dirty_ alone, so changes whose last write failed get one more try here.
  if (dirty_) Save();  // Save never throws
}

StoredSettings& StoredSettings::Install(Engine& engine, std::optional<std::filesystem::path> directory) {
  // An existing store wins, and `directory` is then ignored.
  if (StoredSettings* s = engine.GetSystem<StoredSettings>()) return *s;
  return engine.AddSystem(std::make_unique<StoredSettings>(engine.log(), directory.value_or(DefaultDirectory())));
}

StoredSettings& StoredSettings::Of(Engine& engine) {
  if (StoredSettings* s = engine.GetSystem<StoredSettings>()) return *s;
  throw std::logic_error("no StoredSettings is installed in this engine");
}

std::filesystem::path StoredSettings::DefaultDirectory() {
  return DirectoryFrom(std::getenv("NOX_DATA_DIR"), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::filesystem::path StoredSettings::DirectoryFrom(const char* noxDataDir, const char* xdgDataHome, const char* home) {
  if (IsSet(noxDataDir)) return noxDataDir;
  // The XDG rule: a relative value is invalid and ignored.
  if (IsSet(xdgDataHome) && xdgDataHome[0] == '/') return std::filesystem::path(xdgDataHome) / "nox";
  if (IsSet(home)) return std::filesystem::path(home) / ".local/share/nox";
  // Last resort, relative to the working directory.
  return std::filesystem::path(".nox");
}

void StoredSettings::Set(std::string_view key, Value value) {
  // The file is UTF-8 JSON: a key or text that is not valid UTF-8 could not
  // be written, so it is refused here rather than failing every later save.
  const std::string* text = std::get_if<std::string>(&value);
  if (!IsValidUtf8(key) || (text && !IsValidUtf8(*text))) {
    log_.Warning("setting '" + Printable(key) + "' was not stored: " +
                 (IsValidUtf8(key) ? "its text" : "its name") + " is not valid UTF-8");
    return;
  }
  auto it = values_.find(key);
  // Equality of variants includes the type, so int 1 replaced by float 1 is a change, while
  // storing an equal value again causes no write.
  if (it != values_.end() && it->second == value) return;
  if (it == values_.end()) values_.emplace(std::string(key), std::move(value));
  else it->second = std::move(value);
  dirty_ = true;
  // New contents deserve a new attempt, so EndFrame may save again after an earlier failure.
  failed_ = false;
}

void StoredSettings::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
  failed_ = false;
}

void StoredSettings::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
  failed_ = false;
}

void StoredSettings::EndFrame() {
  // Without the failed_ test a full disk would mean another write attempt at the end of every
  // frame.
  if (dirty_ && !failed_) Save();
}

void StoredSettings::Load() {
  std::error_code ec;
  // A missing file leaves ec clear and ends here. An error while looking is not taken for a first
  // run: it goes on to the open below.
  if (!std::filesystem::exists(file_, ec) && !ec) return;  // first run
  std::ifstream in(file_, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  std::string why;
  if (!in || in.bad()) why = "cannot be read";
  else if (Parse(text.str(), why)) return;
  // Parse fills values_ as it goes, so a file that fails halfway has left entries behind; they are
  // dropped to start from defaults.
  values_.clear();
  SetAside(why);
}

// Accepts the file as a whole or not at all: one unknown section or ill-typed value fails it. A
// section may be absent, and a key found in two sections keeps the value read last.
bool StoredSettings::Parse(const std::string& text, std::string& why) {
  if (!JsonNesting::Within(text)) {
    why = "is not a valid settings file";
    return false;
  }
  // With exceptions off, malformed text comes back as a discarded value, tested next.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    why = "is not a valid settings file";
    return false;
  }
  for (const auto& [section, entries] : doc.items()) {
    if (!entries.is_object() || (section != "ints" && section != "floats" && section != "strings")) {
      why = "has an unknown section '" + section + "'";
      return false;
    }
    for (const auto& [key, v] : entries.items()) {
      // Each section accepts only its own kind, so 3.5 under "ints" fails the file. Null under
      // "floats" stands for NaN, since JSON has no number for it and the library writes null.
      if (section == "ints" && FitsInt(v))
        values_[key] = v.get<int>();
      else if (section == "floats" && (FitsFloat(v) || v.is_null()))
        values_[key] = v.is_null() ? std::numeric_limits<float>::quiet_NaN() : v.get<float>();
      else if (section == "strings" && v.is_string())
        values_[key] = v.get<std::string>();
      else {
        why = "has a bad value for '" + key + "' in '" + section + "'";
        return false;
      }
    }
  }
  return true;
}

void StoredSettings::SetAside(const std::string& why) {
  std::filesystem::path aside = file_;
  aside += ".corrupt";
  // Looks for a free name so earlier copies survive: settings.json.corrupt, then
  // settings.json.corrupt-1, settings.json.corrupt-2 and so on.
  for (int n = 1; std::filesystem::exists(aside); ++n) {
    aside = file_;
    aside += ".corrupt-" + std::to_string(n);
  }
  std::error_code ec;
  std::filesystem::rename(file_, aside, ec);
  if (ec) {
    // From here on Save refuses to write, since its rename would replace the file the user still
    // has.
    writable_ = false;
    log_.Warning("settings file '" + file_.string() + "' " + why + " and cannot be moved aside (" + ec.message() +
                 "); playing with defaults and leaving it untouched");
    return;
  }
  log_.Warning("settings file '" + file_.string() + "' " + why + "; moved to '" + aside.string() +
               "', playing with defaults");
}

// Sorts the values into three sections by type, which is how Parse learns the type again. All
// three are written even when empty.
std::string StoredSettings::Serialise() const {
  Json doc = {{"ints", Json::object()}, {"floats", Json::object()}, {"strings", Json::object()}};
  for (const auto& [key, v] : values_) {
    if (const int* i = std::get_if<int>(&v)) doc["ints"][key] = *i;
    else if (const float* f = std::get_if<float>(&v)) doc["floats"][key] = *f;
    else doc["strings"][key] = std::get<std::string>(v);
  }
  // dump throws on text that is not valid UTF-8; Set keeps such text out and Save catches what is
  // thrown.
  return doc.dump(2) + "\n";
}

// On failure dirty_ stays set, so the changes remain in memory for a later call. An explicit call
// tries again even while failed_ is set.
bool StoredSettings::Save() {
  if (!dirty_) return true;
  std::string why;
  std::string text;
  try {
    // If this throws, text stays empty and the write below is skipped; a successful result is
    // never empty, as it ends in a newline.
    text = Serialise();
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (!writable_) why = "the unreadable file in its place is kept";
  else if (!text.empty() && WriteAtomically(text, why)) {
    dirty_ = false;
    warnedWrite_ = false;
    return true;
  }
  failed_ = true;
  // Only a successful write clears warnedWrite_, so repeated failures log once.
  if (!warnedWrite_) log_.Warning("settings file '" + file_.string() + "' could not be written: " + why);
  warnedWrite_ = true;
  return false;
}

bool StoredSettings::WriteAtomically(const std::string& text, std::string& why) const {
  std::error_code ec;
  // An error here is not checked, because the open below then fails and supplies the reason.
  std::filesystem::create_directories(file_.parent_path(), ec);
  // Same directory as the target, as rename replaces atomically only within one file system.
  std::filesystem::path temp = file_;
  temp += ".tmp";
  // Truncation discards a temporary left by an interrupted run, and 0600 limits access to the
  // owner.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = Errno();
    return false;
  }
  // Contents must reach the disk before the rename; otherwise a crash could leave the real name on
  // incomplete data.
  bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
  if (!ok) why = Errno();
  // Closes even after a failed write so the descriptor is not leaked, and keeps the first error as
  // the reason.
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = Errno();
  }
  if (ok && ::rename(temp.c_str(), file_.c_str()) != 0) {
    ok = false;
    why = Errno();
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself is made durable by flushing the directory.
  int dir = ::open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Failure to flush the directory is ignored: the new file is already in place.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace nox
