#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace nox {

enum class ImageType { Simple = 0, Filled = 1 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

// A coloured rectangle, optionally with a sprite, that a filled image shows
// only in part: fillAmount (kept within 0 to 1) of it from the fill origin
// (0: left or bottom, 1: right or top; for radial fills the start angle in
// quarter turns from the top, clockwise).
class Image : public Graphic {
 public:
  std::string sprite;  // asset path, or empty for a plain rectangle
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float value);

  void VisitFields(FieldVisitor& v) override;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace nox
