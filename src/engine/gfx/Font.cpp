/*
 * Bakes a TrueType file into one coverage bitmap plus glyph metrics, then lays out, measures and
 * wraps text from those metrics. Until a Load succeeds there are no glyphs, so Layout adds nothing
 * and Measure gives 0. Wrapping alternates LineLength, which finds a line's end, with SkipBreak,
 * which steps over the break.
 */
#include "engine/gfx/Font.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

namespace nox {

bool Font::Load(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot open the font file";
    return false;
  }
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  atlas_.assign(static_cast<size_t>(kAtlasWidth) * kAtlasHeight, 0);
  std::vector<stbtt_bakedchar> baked(kCount);
  int rows = data.empty() ? 0
                          : stbtt_BakeFontBitmap(data.data(), 0, kBakeSize, atlas_.data(), kAtlasWidth,
                                                 kAtlasHeight, kFirst, kCount, baked.data());
  if (rows == 0 || data.empty()) {
    error = path + ": not a usable TrueType font";
    return false;
  }
  glyphs_.clear();
  for (const stbtt_bakedchar& b : baked) glyphs_.push_back({b.x0, b.y0, b.x1, b.y1, b.xoff, b.yoff, b.xadvance});
  // Baked offsets count downward from the baseline, so a capital's top is negative until negated.
  capHeight_ = -Glyph('H').yoff;
  return true;
}

const Font::Baked& Font::Glyph(char c) const {
  int i = static_cast<unsigned char>(c) - kFirst;
  // Each byte of a multi-byte UTF-8 character lands here, giving one '?' per byte.
  if (i < 0 || i >= kCount) i = '?' - kFirst;
  return glyphs_[static_cast<size_t>(i)];
}

void Font::Layout(std::string_view text, float x, float baseline, float pixelSize, std::vector<GlyphQuad>& out) const {
  if (glyphs_.empty()) return;
  const float s = pixelSize / kBakeSize;
  for (char c : text) {
    const Baked& g = Glyph(c);
    if (g.x1 > g.x0) {
      float left = x + g.xoff * s;
      float top = baseline - g.yoff * s;
      // Atlas rows run downward while screen y runs up, so v0 at the quad's bottom takes y1.
      out.push_back({left, top - (g.y1 - g.y0) * s, left + (g.x1 - g.x0) * s, top,
                     g.x0 / float(kAtlasWidth), g.y1 / float(kAtlasHeight), g.x1 / float(kAtlasWidth),
                     g.y0 / float(kAtlasHeight)});
    }
    x += g.xadvance * s;
  }
}

float Font::Measure(std::string_view text, float pixelSize) const {
  if (glyphs_.empty()) return 0.0f;
  float w = 0.0f;
  for (char c : text) w += Glyph(c).xadvance;
  return w * pixelSize / kBakeSize;
}

size_t Font::LineLength(std::string_view text, float pixelSize, float maxWidth) const {
  if (pixelSize <= 0.0f || glyphs_.empty()) return text.size();
  // In baked units, so advances add up unscaled: 200 pixels at size 20 become 400.
  const float limit = maxWidth * kBakeSize / pixelSize;
  float w = 0.0f;
  size_t lastSpace = std::string_view::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') return i;
    if (c == ' ') lastSpace = i;
    w += Glyph(c).xadvance;
    // Trailing spaces may overhang the limit, since the break drops them.
    if (w > limit && c != ' ') {
      if (lastSpace != std::string_view::npos) return lastSpace;
      return i > 0 ? i : 1;
    }
  }
  return text.size();
}

size_t Font::SkipBreak(std::string_view text, size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  // One line feed only, so "a\n\nb" keeps its empty middle line.
  if (at < text.size() && text[at] == '\n') ++at;
  return at;
}

}  // namespace nox
