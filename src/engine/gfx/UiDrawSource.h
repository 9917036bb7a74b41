#pragma once
#include <string>
#include <deque>

#include "engine/gfx/DrawSource.h"
#include "engine/ui/Label.h"

namespace nox {

class Canvas;
class Image;
class Transform;
struct TextDraw;

// Draws the user interface: screen canvases by sorting order, each one's
// active elements in hierarchy order (children over their parents, later
// siblings over earlier ones); images as rects in screen pixels with their
// fill, labels as text in their rectangle. World canvases' labels are drawn
// at their place in the world, always facing the viewer.
class UiDrawSource : public DrawSource {
 public:
  void Collect(Engine& engine, DrawList& list) override;

 private:
  void Walk(const Transform& t, bool world, DrawList& list);
  void AddImage(const Image& image, DrawList& list);
  void AddLabel(const Label& label, bool world, DrawList& list);
  std::string& NextText();

  // Texts of this frame's labels; a deque, so the draw list's views into
  // earlier ones stay valid as it grows.
  std::deque<std::string> texts_;
  size_t used_ = 0;
  std::vector<Label::Run> runs_;
  std::vector<Canvas*> order_;
};

}  // namespace nox
