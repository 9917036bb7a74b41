#pragma once
// Trigger overlaps, found outside Bullet. Every collider has an entry here:
// its world shape, padded bounds and pairing rules, in one dense array. Pairs
// of entries whose padded bounds meet (at least one a trigger) are kept from
// step to step, sorted by key, and found again only for entries that left
// their padding; each step tests the kept pairs exactly and reports enter,
// stay and leave in key order.
//
// Bullet's broadphase holds no trigger pairs: walking its pair cache cost a
// chain of pointers per pair, keeping those pairs cost Bullet about as much,
// and every walking body re-placed in Bullet's tree was tested against the
// large volumes around it. Internal to the physics library.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/physics/internal/Geometry.h"
#include "engine/physics/internal/PhysicsEvent.h"

class btCollisionObject;

namespace nox {
class WorkerPool;
}

namespace nox::detail {

class TriggerPairs {
 public:
  // What the search for pairs reads comes first, within one cache line.
  struct Entry {
    bool live = false;
    bool trigger = false;
    bool fixed = false;          // level geometry, or a trigger on a static object
    uint32_t id = 0;             // the collider's creation order: orders the pairs
    Vector3 lo, hi;              // padded world bounds
    int owner = 0;               // id of the body it moves with, 0 for none
    int group = 0, mask = 0;     // its layer bit, and the layers it meets
    btCollisionObject* object = nullptr;
    WorldShape shape;
  };
  // Decides the pairs the closed forms cannot (or every pair, when asked to).
  using Narrow = bool (*)(void* context, const Entry& a, const Entry& b);

  uint32_t Add(Collider* collider, uint32_t id);
  // Removes the entry and its pairs, with a leave for each that overlapped.
  void Remove(uint32_t slot, EventList& out);
  void SetRules(uint32_t slot, btCollisionObject* object, int owner, int group, int mask, bool trigger, bool fixed);
  void SetMask(uint32_t slot, int mask);
  // A new pose: `lo` and `hi` are the shape's own bounds.
  void SetShape(uint32_t slot, const WorldShape& shape, Vector3 lo, Vector3 hi);

  // Work a step may share out: the pool, and from how much work up.
  struct Sharing {
    WorkerPool* pool = nullptr;
    size_t minPairs = 0;        // pairs to test, for the tests to be shared out
    size_t minMovedPerSlice = 0;  // moved entries per slice of the search for their pairs
  };
  // Tests the pairs at the current shapes and appends enter, stay and leave
  // reports in key order. With a pool of several threads the search for moved
  // entries' pairs and the closed-form tests are shared out; `narrow` is only
  // ever called on this thread.
  void Step(bool analytic, Narrow narrow, void* context, EventList& out, const Sharing& sharing);

  const Entry& entry(uint32_t slot) const { return entries_[slot]; }
  // Starts loading what SetShape reads and writes of the entry: a hint.
  void Prefetch(uint32_t slot) const;
  // Live trigger entries whose padded bounds meet the box, or the ray from
  // `origin` along the unit `direction` for `length`, in slot order.
  void TriggersInBox(Vector3 lo, Vector3 hi, std::vector<uint32_t>& out) const;
  void TriggersOnRay(Vector3 origin, Vector3 direction, float length, std::vector<uint32_t>& out) const;

  size_t overlaps() const { return overlaps_; }
  size_t candidates() const { return pairs_.size(); }

 private:
  // Sixteen bytes: a crowd keeps a hundred thousand of them, read and
  // written again every step.
  struct Pair {
    uint64_t key;
    uint32_t a;                 // slots; `a` has the smaller id
    uint32_t b : 31;
    uint32_t overlapping : 1;
  };
  using PairList = std::vector<Pair, NoInitAllocator<Pair>>;
  // What the pass over the pairs reads of each entry, apart, so that a pair
  // of spheres or of a sphere and a capsule costs one cache line a side.
  struct Hot {
    Collider* collider = nullptr;
    Vector3 p0;
    Vector3 axis;       // a capsule's p1 - p0, and its squared length:
    float axisSq = 0;   // worked out once a pose, not once a pair
    float radius = 0;
    WorldShape::Kind kind = WorldShape::kNone;
    bool moved = false;  // its padding or its rules changed since the last step
    uint32_t shapedFor = 0;  // the step a new shape was given for (an unchanged pair keeps its verdict)
  };
  struct Cells {
    int x0, z0, x1, z1;
  };
  // A uniform grid over x and z (levels are wide rather than tall) of the
  // padded bounds, one per layer for triggers and one per layer for solids;
  // kept from step to step, only moved entries change cells. A search for an
  // entry's pairs walks only the grids of layers its own layer meets: a
  // crowd's range volumes do not walk past each other's, nor bolts past
  // them. Entries spanning many cells, or with bounds far out, are kept in a
  // list and compared with everything.
  struct Node {
    uint32_t slot, next;
  };
  struct Grid {
    std::vector<uint32_t> heads;  // per bucket: its first node
    std::vector<uint32_t> large;
    int group = 0;       // the layer bit of its entries
    bool trigger = false;
    uint32_t count = 0;  // entries placed in it
  };
  struct Placement {
    Cells cells{};
    uint8_t grid = 0;  // 0 none, else 1 + index into grids_
    bool large = false;
  };

  void MarkMoved(uint32_t slot);
  bool CellsOf(const Entry& e, Cells& c) const;
  uint32_t Bucket(int x, int z) const;
  // The grid of the entry's layer and kind, made when first needed.
  uint8_t GridOf(const Entry& e);
  bool GridStale() const;
  void Rebuild();
  void Place(uint32_t slot);
  void Unplace(uint32_t slot);
  void PlaceMoved();
  // Stamps that keep one query from visiting an entry twice; a shared-out
  // search has a set per slice.
  struct Stamps {
    std::vector<uint32_t> stamp;
    uint32_t query = 0;
  };
  // A slice of the moved entries searched on a worker: its stamps and what it found, sorted.
  struct Slice {
    Stamps stamps;
    PairList found;
    PairList scratch;  // for its sort
  };
  static void SortByKey(PairList& pairs, PairList& scratch);
  void FindFresh(const Sharing& sharing);
  void FindFreshShared(WorkerPool& pool, size_t slices);
  void MergeSlices(WorkerPool& pool, size_t slices);
  void MergeSlicePart(size_t part, size_t slices);
  void NoteStates();
  void PrefetchSecond(const Pair& p) const;
  void TestPairs(bool analytic, Narrow narrow, void* context, EventList& out);
  void TestPairsShared(bool analytic, Narrow narrow, void* context, EventList& out, WorkerPool& pool, size_t grain);
  // A part of the key range in the shared-out pass: where its pairs begin in
  // pairs_ and fresh_ (its merged pairs and its reports begin at their sum in
  // work_ and staged_), how many it merged and how many of them need
  // Bullet's test; then how many reports and kept pairs it wrote, its
  // overlaps, and where its reports and kept pairs go in the step's lists.
  struct Part {
    size_t kept = 0, fresh = 0, count = 0, undecided = 0;
    size_t reports = 0, keptCount = 0, overlaps = 0;
    size_t reportsAt = 0, keptAt = 0;
  };
  void SplitParts(size_t parts);
  void MergePart(size_t part, bool analytic);
  void SettlePart(size_t part);
  void NoteRuns(size_t begin, size_t end);
  struct Run {
    uint32_t begin = 0, count = 0;
  };
  std::pair<size_t, size_t> RunOf(uint32_t slot) const;
  // Where a pass over the pairs writes, in key order: the reports, the pairs
  // kept for the next step and the run of each entry among them.
  struct Writer {
    PhysicsEvent* ev;
    Pair* keep;
    Pair* begin;                // next_'s first pair
    Pair* runBegin = nullptr;   // the open run's first pair, of entry runSlot
    uint32_t runSlot = ~0u;
    size_t overlaps = 0;
  };
  Writer StartWriting(EventList& out, size_t most);
  void CloseRun(Writer& w);
  void StartQueries(Stamps& stamps, size_t count) const;
  // `all`: every grid that may hold a partner, whatever the layers: the
  // removal of an entry whose rules may have changed since the last step
  // looks everywhere, so that no pair of its entry escapes its leave.
  template <class F>
  void ForEachNear(uint32_t k, Stamps& stamps, F&& f, bool all = false) const;
  void Consider(uint32_t k, uint32_t j, PairList& out) const;
  bool Overlap(uint32_t a, uint32_t b, bool analytic, Narrow narrow, void* context) const;
  bool Unchanged(const Pair& p) const;
  void Settle(Writer& w, Pair p, bool now, Collider* a, Collider* b);
  void Finish(EventList& out, Writer& w);
  // The closed-form verdict of a pair: kNo, kYes, or kUndecided when it needs `narrow`.
  uint8_t Closed(uint32_t a, uint32_t b, bool analytic) const;

  std::vector<Entry> entries_;
  std::vector<Hot> hot_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> released_;  // removed since the last step: their dead pairs still name them
  std::vector<size_t> leaving_;     // Remove's scratch
  std::vector<uint32_t> moved_;
  PairList pairs_;   // sorted by key
  PairList fresh_;   // the moved entries' pairs, found anew
  PairList next_;
  // The shared-out pass: the pairs to decide in key order (the kept pairs that
  // only leave among them), part by part, and each one's verdict.
  PairList work_;
  std::vector<uint8_t, NoInitAllocator<uint8_t>> verdicts_;
  std::vector<Part> parts_;
  EventList staged_;  // the parts' reports, each from its first place on
  std::vector<uint8_t, NoInitAllocator<uint8_t>> states_;  // per slot, for TestPairs (see NoteStates)
  size_t overlaps_ = 0;
  size_t live_ = 0;

  float cellSize_ = 0;        // 0: no grid yet
  uint32_t bucketMask_ = 0;
  size_t builtFor_ = 0;       // live entries when the grid was built
  uint32_t steps_ = 0;
  std::vector<Grid> grids_;   // by layer and kind, in the order first needed
  std::vector<Node> nodes_;
  uint32_t freeNode_ = ~0u;
  std::vector<Placement> placed_;
  Stamps stamps_;               // for the queries on the calling thread
  std::vector<Slice> slices_;   // kept from step to step for their room
  PairList merged_;             // scratch of the fresh pairs' sort
  // The slices' merge, per part of the key range and slice: where the part's
  // pairs begin in the slice's list (one row more for the lists' ends), and
  // the part's next pair in it.
  std::vector<size_t> cuts_, heads_;
  std::vector<Run> runs_;       // per slot: its run of pairs_ (see RunOf)
};

}  // namespace nox::detail
