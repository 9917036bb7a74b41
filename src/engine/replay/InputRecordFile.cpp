/*
 * Writes an input recording as text and reads it back. ToText and FromText convert in memory; Save
 * and Load add only the file access, so both share one format. The reader skips empty lines and #
 * lines, wants the header first, then takes settings and frames, and stops at the first error with
 * its line number.
 */
#include "engine/replay/InputRecordFile.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace nox {
namespace {

std::string Float(float v) {
  char buf[32];
  // Nine significant digits tell any two floats apart; the six that %g gives by default would
  // merge close ones.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

const char* Code(InputEvent::Kind k) {
  switch (k) {
    case InputEvent::Kind::KeyDown: return "kd";
    case InputEvent::Kind::KeyUp: return "ku";
    case InputEvent::Kind::PointerDown: return "pd";
    case InputEvent::Kind::PointerMove: return "pm";
    case InputEvent::Kind::PointerUp: return "pu";
  }
  return "?";
}

bool ParseFloat(const std::string& token, float& out) {
  try {
    size_t used = 0;
    // stof throws on an empty or out-of-range token, caught below, and stops early at trailing
    // text: "1.5x" uses 3 of its 4 characters and is refused.
    out = std::stof(token, &used);
    // "nan" and "inf" read as floats, but no frame time or pointer position is one.
    return used == token.size() && std::isfinite(out);
  } catch (...) {
    return false;
  }
}

// Reads one frame line's events after the frame number and duration.
bool ParseEvents(std::istringstream& in, InputFrame& frame, std::string& what) {
  std::string code;
  while (in >> code) {
    InputEvent e{InputEvent::Kind::KeyDown, KeyCode::None, {}};
    if (code == "kd" || code == "ku") {
      std::string name;
      in >> name;
      auto key = KeyCodeFromName(name);
      if (!key) {
        what = "unknown key \"" + name + "\"";
        return false;
      }
      e.kind = code == "kd" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      e.key = *key;
    } else if (code == "pd" || code == "pm" || code == "pu") {
      std::string x, y;
      in >> x >> y;
      // A missing number leaves its string empty, which ParseFloat refuses, so "pd 120" fails
      // here.
      if (!ParseFloat(x, e.position.x) || !ParseFloat(y, e.position.y)) {
        what = "a pointer event needs two numbers";
        return false;
      }
      e.kind = code == "pd" ? InputEvent::Kind::PointerDown
               : code == "pm" ? InputEvent::Kind::PointerMove
                              : InputEvent::Kind::PointerUp;
    } else {
      what = "unknown event \"" + code + "\"";
      return false;
    }
    frame.events.push_back(e);
  }
  return true;
}

// True when only blanks are left on the line.
bool AtEnd(std::istringstream& in) {
  in >> std::ws;
  return in.eof();
}

// A seed is a plain unsigned number: the stream would wrap "-1" around.
bool ReadSeed(std::istringstream& in, uint64_t& seed) {
  in >> std::ws;
  // A value too large for 64 bits fails the read, and AtEnd refuses leftovers as in "42x".
  return std::isdigit(in.peek()) && (in >> seed) && AtEnd(in);
}

}  // namespace

std::string InputRecordFile::ToText() const {
  std::string out = "nox-input 1\nseed " + std::to_string(seed) + "\nscreen " + std::to_string(screenWidth) + " " +
                    std::to_string(screenHeight) + "\n";
  // Left out when empty, since FromText refuses a scene or assets line without a name.
  if (!scene.empty()) out += "scene " + scene + "\n";
  if (!assets.empty()) out += "assets " + assets + "\n";
  for (size_t i = 0; i < frames.size(); ++i) {
    out += std::to_string(i + 1) + " " + Float(frames[i].dt);
    for (const InputEvent& e : frames[i].events) {
      out += ' ';
      out += Code(e.kind);
      if (e.kind == InputEvent::Kind::KeyDown || e.kind == InputEvent::Kind::KeyUp)
        out += " " + std::string(KeyCodeName(e.key));
      else
        out += " " + Float(e.position.x) + " " + Float(e.position.y);
    }
    out += '\n';
  }
  return out;
}

bool InputRecordFile::FromText(const std::string& text, const std::string& name, std::string& error) {
  // Filled apart and moved over this object only at the end, so an error midway leaves it as it
  // was.
  InputRecordFile parsed;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    error = name + ":" + std::to_string(number) + ": " + what;
    return false;
  };
  bool header = false;
  while (std::getline(lines, line)) {
    // Counted before the skip below, so that errors give the true line of the file.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string first;
    in >> first;
    // Once the header is read, settings may come in any order, even between frames; a repeated one
    // replaces the earlier value.
    if (!header) {
      int version = 0;
      if (first != "nox-input" || !(in >> version) || version != 1) return fail("not a nox input recording (version 1)");
      header = true;
    } else if (first == "seed") {
      if (!ReadSeed(in, parsed.seed)) return fail("seed needs a whole number");
    } else if (first == "scene" || first == "assets") {
      // The rest of the line, which may hold spaces ("Level 1").
      std::string value;
      std::getline(in >> std::ws, value);
      if (value.empty()) return fail(first + " needs a name");
      (first == "scene" ? parsed.scene : parsed.assets) = value;
    } else if (first == "screen") {
      if (!(in >> parsed.screenWidth >> parsed.screenHeight) || !AtEnd(in))
        return fail("screen needs a width and a height");
    } else {
      InputFrame frame;
      std::string dt, what;
      in >> dt;
      // A missing, repeated or swapped frame line shows up here: after two frames only "3" is
      // accepted, not even "03".
      if (first != std::to_string(parsed.frames.size() + 1))
        return fail("expected frame " + std::to_string(parsed.frames.size() + 1) + ", found \"" + first + "\"");
      if (!ParseFloat(dt, frame.dt) || frame.dt < 0) return fail("the frame duration must be a number of seconds");
      if (!ParseEvents(in, frame, what)) return fail(what);
      parsed.frames.push_back(std::move(frame));
    }
  }
  if (!header) return fail("empty file, not a nox input recording");
  *this = std::move(parsed);
  return true;
}

bool InputRecordFile::Save(const std::string& path, std::string& error) const {
  // Binary mode keeps the newlines as written on every platform.
  std::ofstream out(path, std::ios::binary);
  out << ToText();
  out.close();
  // Checked after close, as buffered text may fail to reach the file only then; a failed open
  // shows here too.
  if (!out) {
    error = path + ": cannot write the input recording";
    return false;
  }
  return true;
}

bool InputRecordFile::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the input recording";
    return false;
  }
  std::stringstream text;
  // An empty file gives empty text, which FromText refuses for want of a header.
  text << in.rdbuf();
  return FromText(text.str(), path, error);
}

}  // namespace nox
