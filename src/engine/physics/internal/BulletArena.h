#pragma once
// Bullet's memory, handed out from one reserved address range in the order it
// is asked for. Bullet's broadphase reshapes its trees by comparing node
// addresses, so with blocks from the general heap a run's physics (and every
// result after it) changed with whatever else the process had allocated: an
// open trace file, an allocator setting. From this range the addresses, and so
// the trees, follow only Bullet's own sequence of requests on the main thread.
//
// Bullet's allocation hook is process-wide, so this is too; it is installed
// when the program starts. Blocks asked for by other threads, with an alignment
// above 16, or once the range is used up come from the general heap.
#include <cstddef>

namespace nox::detail {

// Called when a physics world is made: with no Bullet block alive, the range
// starts again from its first address, so each world of a process (a test's
// second run) meets the same addresses as the first.
void BulletArenaWorldCreated();
struct BulletArenaUser {
  BulletArenaUser() { BulletArenaWorldCreated(); }
};

struct BulletArenaState {
  bool active = false;  // false when the range could not be reserved
  size_t liveBlocks = 0;
  size_t usedBytes = 0;  // of the range, free blocks included
};
BulletArenaState BulletArenaNow();

}  // namespace nox::detail
