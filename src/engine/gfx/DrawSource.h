#pragma once

namespace nox {

class Engine;
struct DrawList;

// Something that adds to the frame's draw list: the scene's renderers and
// UI, a debug overlay, a test's fixed picture.
class DrawSource {
 public:
  virtual ~DrawSource() = default;
  virtual void Collect(Engine& engine, DrawList& list) = 0;
};

}  // namespace nox
