#pragma once
#include <cstdint>

namespace nox {

// Liveness record shared by an object and every reference to it. The object
// clears `alive` when it is destroyed; the block itself lives until the last
// reference lets go, so a reference never dangles, even one held in a static
// that outlives the engine. Single-threaded by design: the engine runs on one
// thread and so do the counts.
struct LifeBlock {
  uint32_t refs = 0;
  bool alive = true;
};

// Base of everything a reference can name: scene objects and components.
class Object {
 public:
  Object() : life_(new LifeBlock) {}
  virtual ~Object() {
    life_->alive = false;
    if (life_->refs == 0) delete life_;
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  LifeBlock* lifeBlock() const { return life_; }
  // False once destruction has been requested (the object still exists until
  // the end of the frame).
  bool destroyRequested() const { return destroyRequested_; }

 private:
  LifeBlock* life_;

 protected:
  friend class Engine;
  // Last, so that a derived class's first small fields fill the padding after it.
  bool destroyRequested_ = false;
};

}  // namespace nox
