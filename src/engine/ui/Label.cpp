/*
 * Cuts tagged text into runs that each have one look, in a single pass. GetRuns keeps a current
 * style, emits the text gathered so far at each tag and then changes the style; plainText joins
 * the same runs, so both agree on what counts as a tag.
 */
#include "engine/ui/Label.h"

#include <cstdlib>

#include "engine/core/FieldVisitor.h"

namespace nox {
namespace {

// Reads two hex digits per channel: "#ff8000" gives 1, about 0.5 and 0, with alpha left at 1.
// `out` is untouched on failure.
bool ParseHexColor(std::string_view s, Color& out) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    char buf[3] = {s[i + 1], s[i + 2], 0};
    char* end = nullptr;
    long v = std::strtol(buf, &end, 16);
    if (end != buf + 2) return false;
    c[i / 2] = static_cast<float>(v) / 255.0f;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

}  // namespace

void Label::GetRuns(std::vector<Run>& out) const {
  out.clear();
  Run style{"", color, fontSize, false, false};
  // Stacks of outer values let colours and sizes nest. Bold and italic are plain flags, so the
  // first closing tag ends them.
  std::vector<Color> colors;
  std::vector<float> sizes;
  auto flush = [&out, &style] {
    if (!style.text.empty()) out.push_back(style);
    style.text.clear();
  };
  for (size_t i = 0; i < text_.size(); ++i) {
    // A '<' with no '>' after it is ordinary text.
    size_t close = richText && text_[i] == '<' ? text_.find('>', i) : std::string::npos;
    if (close == std::string::npos) {
      style.text += text_[i];
      continue;
    }
    std::string_view tag(text_.data() + i + 1, close - i - 1);
    // Must come before the style changes, so that earlier text keeps its old look.
    flush();
    if (tag == "b") style.bold = true;
    else if (tag == "/b") style.bold = false;
    else if (tag == "i") style.italic = true;
    else if (tag == "/i") style.italic = false;
    else if (tag.starts_with("color=")) {
      Color c;
      if (ParseHexColor(tag.substr(6), c)) colors.push_back(style.color), style.color = c;
    } else if (tag == "/color" && !colors.empty()) {
      style.color = colors.back();
      colors.pop_back();
    } else if (tag.starts_with("size=")) {
      sizes.push_back(style.size);
      // Copied to a string because strtof needs a terminator, which a view lacks.
      style.size = std::strtof(std::string(tag.substr(5)).c_str(), nullptr);
    } else if (tag == "/size" && !sizes.empty()) {
      style.size = sizes.back();
      sizes.pop_back();
    }
    // Jumps to the '>', and the loop's increment steps past it.
    i = close;
  }
  flush();
}

std::string Label::plainText() const {
  std::vector<Run> runs;
  GetRuns(runs);
  std::string s;
  for (const Run& r : runs) s += r.text;
  return s;
}

void Label::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  v.Field("text", text_);
  v.Field("fontSize", fontSize);
  v.Field("alignment", alignment);
  v.Field("richText", richText);
}

}  // namespace nox
