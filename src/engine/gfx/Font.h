#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nox {

struct GlyphQuad {
  float x0, y0, x1, y1;  // screen pixels, y up
  float u0, v0, u1, v1;
};

// A TrueType font baked once into a coverage bitmap (printable ASCII),
// laid out at any pixel size by scaling the baked glyphs.
class Font {
 public:
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // False, with the file and reason in `error`, when the font cannot be read.
  bool Load(const std::string& path, std::string& error);

  int atlasWidth() const { return kAtlasWidth; }
  int atlasHeight() const { return kAtlasHeight; }
  const std::vector<uint8_t>& atlas() const { return atlas_; }

  // Appends one quad per visible character of a line whose baseline starts
  // at (x, baseline). Characters outside the baked range show as '?'.
  void Layout(std::string_view text, float x, float baseline, float pixelSize, std::vector<GlyphQuad>& out) const;
  float Measure(std::string_view text, float pixelSize) const;
  // The length of the first line of `text` no wider than maxWidth pixels:
  // broken after the last space that fits, at a line feed, or inside a word
  // wider than the whole line (at least one character, so text always
  // advances). Spaces at the break belong to neither line: skip them with
  // SkipBreak.
  size_t LineLength(std::string_view text, float pixelSize, float maxWidth) const;
  static size_t SkipBreak(std::string_view text, size_t at);
  // Calls line(text) for each line of `text` wrapped at maxWidth pixels.
  template <class F>
  void ForEachLine(std::string_view text, float pixelSize, float maxWidth, F&& line) const {
    for (size_t i = 0; i < text.size();) {
      size_t n = LineLength(text.substr(i), pixelSize, maxWidth);
      line(text.substr(i, n));
      i = SkipBreak(text, i + n);
    }
  }
  // Distance between the baselines of two lines.
  float LineHeight(float pixelSize) const { return pixelSize * 1.2f; }
  // Distance from the baseline to the top of capital letters.
  float CapHeight(float pixelSize) const { return capHeight_ * pixelSize / kBakeSize; }

 private:
  static constexpr int kAtlasWidth = 512, kAtlasHeight = 256;
  static constexpr float kBakeSize = 40.0f;
  static constexpr int kFirst = 32, kCount = 95;

  struct Baked {
    uint16_t x0, y0, x1, y1;
    float xoff, yoff, xadvance;
  };
  const Baked& Glyph(char c) const;

  std::vector<uint8_t> atlas_;
  std::vector<Baked> glyphs_;
  float capHeight_ = 0.0f;
};

}  // namespace nox
