#include "game/player/MotionCapture_Data.h"

void MotionCapture_Data::Follow() const {
  nox::Transform& f = *follower;
  const nox::Transform& t = *target;
  f.SetPosition(t.position());
  f.SetRotation(t.rotation());
}
