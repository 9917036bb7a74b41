#pragma once
#include <string>

namespace nox {

// Frames per second averaged over windows of half a second, so the figure
// on screen is steady enough to read.
class FpsCounter {
 public:
  void AddFrame(double seconds);
  double fps() const { return fps_; }
  // "60 fps"; rebuilt only when the figure changes.
  const std::string& text() const { return text_; }

 private:
  double elapsed_ = 0.0;
  int frames_ = 0;
  double fps_ = 0.0;
  std::string text_ = "-- fps";
};

}  // namespace nox
