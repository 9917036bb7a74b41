#include "engine/physics/internal/TriggerPairs.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "engine/core/WorkerPool.h"

namespace nox::detail {

namespace {

// Padding around an entry's bounds: a tenth of its size, at least this. A
// walking fighter then finds its pairs again every few steps, not every step.
constexpr float kMinPadding = 0.5f;
constexpr float kPaddingShare = 0.1f;
// An entry spanning more cells than this a side is compared with everything.
constexpr float kMaxCellSpan = 4.0f;
// Cell coordinates stay far inside int; entries further out are compared with everything.
constexpr float kMaxCell = 1e9f;
// How often the cell size is checked against the triggers' sizes, in steps.
constexpr uint32_t kCellCheckInterval = 64;
constexpr uint32_t kNil = ~0u;
// How far ahead the pass over the kept pairs starts loading a pair's entries.
constexpr size_t kPairsAhead = 16;
// A pair's report by (now, was): apart, left, entered, stayed.
constexpr PhysicsEvent::Kind kKinds[4] = {PhysicsEvent::kNone, PhysicsEvent::kTriggerExit,
                                          PhysicsEvent::kTriggerEnter, PhysicsEvent::kTriggerStay};
// Verdicts of the shared-out pass.
constexpr uint8_t kNo = 0, kYes = 1, kUndecided = 2, kLeaveOnly = 3, kUnchanged = 4;
// An entry's state in a step's pass: given a new pose for it, moved (its
// pairs found anew), removed.
constexpr uint8_t kShaped = 1, kMovedEntry = 2, kGone = 4;

[[gnu::always_inline]] inline bool Meet(Vector3 alo, Vector3 ahi, Vector3 blo, Vector3 bhi) {
  return alo.x <= bhi.x && blo.x <= ahi.x && alo.y <= bhi.y && blo.y <= ahi.y && alo.z <= bhi.z && blo.z <= ahi.z;
}

int FloorToInt(float v) {
  int i = static_cast<int>(v);
  return i - (static_cast<float>(i) > v);
}

uint64_t KeyOf(uint32_t idA, uint32_t idB) { return uint64_t(idA) << 32 | idB; }

bool SameCells(const auto& a, const auto& b) { return a.x0 == b.x0 && a.z0 == b.z0 && a.x1 == b.x1 && a.z1 == b.z1; }

}  // namespace

// ---- entries ----
uint32_t TriggerPairs::Add(Collider* collider, uint32_t id) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
    hot_.emplace_back();
    placed_.emplace_back();
  }
  Entry& e = entries_[slot];
  e = Entry{};
  Hot& h = hot_[slot];
  bool listed = h.moved;  // a slot freed and taken again before a step is still on the moved list
  h = Hot{};
  h.moved = listed;
  h.collider = collider;
  e.id = id;
  e.live = true;
  ++live_;
  MarkMoved(slot);
  return slot;
}

// The kept pairs in which the entry comes first, as the last step left them:
// [begin, end) of pairs_, empty when it has none. A run noted for an earlier
// entry of the slot, or for a step in which this entry had none, is told
// apart by its first pair.
std::pair<size_t, size_t> TriggerPairs::RunOf(uint32_t slot) const {
  if (slot >= runs_.size()) return {0, 0};
  const Run r = runs_[slot];
  if (r.count == 0 || size_t(r.begin) + r.count > pairs_.size()) return {0, 0};
  const Pair& first = pairs_[r.begin];
  if (first.a != slot || (first.key >> 32) != entries_[slot].id) return {0, 0};
  return {r.begin, size_t(r.begin) + r.count};
}

// The entry's pairs are found without walking them all: where it is the first
// of a pair they are its run of the sorted list, and where it is the second
// their partners share a cell of the grid with it, and each pair is looked
// up in its partner's run. The pairs themselves stay,
// marked by the dead entry, until the next step drops them; the slot is not
// given out again before then.
//
// While neither entry of a kept pair has moved since the last step, both have
// the bounds and rules the pair was found with, and each sits in the grid it
// sat in then: an unmoved entry then looks only in the grids of the layers it
// meets, and passes over unmoved partners whose bounds miss its own (a bolt
// ending among range volumes it never pairs with).
void TriggerPairs::Remove(uint32_t slot, EventList& out) {
  const Entry& self = entries_[slot];
  const uint32_t id = self.id;
  const bool steady = !hot_[slot].moved;
  leaving_.clear();
  const auto [begin, end] = RunOf(slot);
  for (size_t at = begin; at < end; ++at)
    if (pairs_[at].overlapping && hot_[pairs_[at].b].collider) leaving_.push_back(at);
  if (placed_[slot].grid != 0) {
    StartQueries(stamps_, 1);
    ForEachNear(
        slot, stamps_,
        [&](uint32_t j) {
          const Entry& o = entries_[j];
          if (o.id >= id) return;
          if (steady && !Meet(self.lo, self.hi, o.lo, o.hi) && !hot_[j].moved) return;
          const uint64_t key = KeyOf(o.id, id);
          const auto [from, to] = RunOf(j);
          auto last = pairs_.begin() + static_cast<long>(to);
          auto it = std::lower_bound(pairs_.begin() + static_cast<long>(from), last, key,
                                     [](const Pair& p, uint64_t k) { return p.key < k; });
          if (it != last && it->key == key && it->b == slot && it->overlapping) leaving_.push_back(it - pairs_.begin());
        },
        !steady);
  }
  std::sort(leaving_.begin(), leaving_.end());  // key order
  for (size_t at : leaving_) {
    Pair& p = pairs_[at];
    out.push_back({PhysicsEvent::kTriggerExit, hot_[p.a].collider, hot_[p.b].collider});
    p.overlapping = false;
    --overlaps_;
  }
  Unplace(slot);
  entries_[slot].live = false;
  entries_[slot].object = nullptr;
  hot_[slot].collider = nullptr;
  --live_;
  released_.push_back(slot);
}

void TriggerPairs::SetRules(uint32_t slot, btCollisionObject* object, int owner, int group, int mask, bool trigger,
                            bool fixed) {
  Entry& e = entries_[slot];
  e.object = object;
  e.owner = owner;
  e.group = group;
  e.mask = mask;
  e.trigger = trigger;
  e.fixed = fixed;
  MarkMoved(slot);
}

void TriggerPairs::SetMask(uint32_t slot, int mask) {
  Entry& e = entries_[slot];
  if (e.mask == mask) return;
  e.mask = mask;
  MarkMoved(slot);
}

void TriggerPairs::SetShape(uint32_t slot, const WorldShape& shape, Vector3 lo, Vector3 hi) {
  Entry& e = entries_[slot];
  e.shape = shape;
  Hot& h = hot_[slot];
  h.p0 = shape.p0;
  if (shape.kind == WorldShape::kCapsule) {
    h.axis = shape.p1 - shape.p0;
    h.axisSq = Vector3::Dot(h.axis, h.axis);
  }
  h.radius = shape.radius;
  h.kind = shape.kind;
  h.shapedFor = steps_ + 1;
  if (e.lo.x <= lo.x && e.lo.y <= lo.y && e.lo.z <= lo.z && hi.x <= e.hi.x && hi.y <= e.hi.y && hi.z <= e.hi.z)
    return;
  Vector3 size = hi - lo;
  float pad = std::max(kMinPadding, kPaddingShare * std::max({size.x, size.y, size.z}));
  Vector3 p(pad, pad, pad);
  e.lo = lo - p;
  e.hi = hi + p;
  MarkMoved(slot);
}

void TriggerPairs::Prefetch(uint32_t slot) const {
  if (slot >= entries_.size()) return;
  const char* e = reinterpret_cast<const char*>(entries_.data() + slot);
  for (size_t at = 0; at < sizeof(Entry); at += 64) __builtin_prefetch(e + at);
  __builtin_prefetch(e + sizeof(Entry) - 1);
  __builtin_prefetch(hot_.data() + slot);
}

void TriggerPairs::MarkMoved(uint32_t slot) {
  Hot& h = hot_[slot];
  if (h.moved) return;
  h.moved = true;
  moved_.push_back(slot);
}

// ---- the grid ----
bool TriggerPairs::CellsOf(const Entry& e, Cells& c) const {
  const float inv = 1.0f / cellSize_;
  float x0 = e.lo.x * inv, x1 = e.hi.x * inv, z0 = e.lo.z * inv, z1 = e.hi.z * inv;
  // Written so that NaN fails.
  if (!(x0 > -kMaxCell && x1 < kMaxCell && z0 > -kMaxCell && z1 < kMaxCell)) return false;
  if (!(x1 - x0 <= kMaxCellSpan && z1 - z0 <= kMaxCellSpan)) return false;
  c = {FloorToInt(x0), FloorToInt(z0), FloorToInt(x1), FloorToInt(z1)};
  return true;
}

uint32_t TriggerPairs::Bucket(int x, int z) const {
  uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(z) * 0x85EBCA77u;
  h ^= h >> 15;
  return h & bucketMask_;
}

// The width of an entry's padded bounds in the grid's plane, or -1 where it
// is not a usable trigger.
static float TriggerWidth(const TriggerPairs::Entry& e) {
  if (!e.live || !e.trigger) return -1;
  const float w = std::max(e.hi.x - e.lo.x, e.hi.z - e.lo.z);
  return w >= 0 && w < 1e4f ? w : -1;
}

// Cells half as wide as the triggers are on average: a trigger then covers
// about nine cells, and the search of a small entry (a bolt, a fighter's
// capsule) walks past fewer range volumes it cannot meet. Wider again while
// more than an eighth of the triggers would count as large: many bolts among
// few range volumes would otherwise pull the mean down until every volume is
// compared with everything.
static float CellSizeFor(const std::vector<TriggerPairs::Entry>& entries) {
  double sum = 0;
  size_t count = 0;
  for (const TriggerPairs::Entry& e : entries)
    if (const float w = TriggerWidth(e); w >= 0) {
      sum += w;
      ++count;
    }
  if (count == 0) return 1.0f;
  float cell = std::clamp(0.5f * static_cast<float>(sum / static_cast<double>(count)), 0.25f, 1e4f);
  for (int widen = 0; widen < 8 && cell < 1e4f; ++widen) {
    size_t large = 0;
    for (const TriggerPairs::Entry& e : entries) large += TriggerWidth(e) > kMaxCellSpan * cell;
    if (large * 8 <= count) break;
    cell = std::min(2 * cell, 1e4f);
  }
  return cell;
}

// Built anew when the world has outgrown the buckets, or the triggers' size
// has drifted far from the cells'.
bool TriggerPairs::GridStale() const {
  if (cellSize_ == 0 || live_ > 2 * builtFor_ + 64) return true;
  if (steps_ % kCellCheckInterval != 0) return false;
  float want = CellSizeFor(entries_);
  return want > 2 * cellSize_ || want < 0.5f * cellSize_;
}

void TriggerPairs::Rebuild() {
  cellSize_ = CellSizeFor(entries_);
  builtFor_ = live_;
  uint32_t buckets = 64;
  while (buckets < 8 * live_ && buckets < (1u << 24)) buckets <<= 1;
  bucketMask_ = buckets - 1;
  for (Grid& g : grids_) {
    g.heads.assign(buckets, kNil);
    g.large.clear();
    g.count = 0;
  }
  nodes_.clear();
  freeNode_ = kNil;
  for (Placement& p : placed_) p = Placement{};
  for (uint32_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].live) Place(i);
}

uint8_t TriggerPairs::GridOf(const Entry& e) {
  for (size_t i = 0; i < grids_.size(); ++i)
    if (grids_[i].group == e.group && grids_[i].trigger == e.trigger) return static_cast<uint8_t>(i);
  Grid& g = grids_.emplace_back();
  g.heads.assign(size_t(bucketMask_) + 1, kNil);
  g.group = e.group;
  g.trigger = e.trigger;
  return static_cast<uint8_t>(grids_.size() - 1);
}

void TriggerPairs::Place(uint32_t slot) {
  const Entry& e = entries_[slot];
  Placement& p = placed_[slot];
  const uint8_t index = GridOf(e);
  p.grid = static_cast<uint8_t>(1 + index);
  Grid& g = grids_[index];
  ++g.count;
  p.large = !CellsOf(e, p.cells);
  if (p.large) {
    g.large.push_back(slot);
    return;
  }
  for (int z = p.cells.z0; z <= p.cells.z1; ++z)
    for (int x = p.cells.x0; x <= p.cells.x1; ++x) {
      uint32_t& head = g.heads[Bucket(x, z)];
      uint32_t n;
      if (freeNode_ != kNil) {
        n = freeNode_;
        freeNode_ = nodes_[n].next;
      } else {
        n = static_cast<uint32_t>(nodes_.size());
        nodes_.emplace_back();
      }
      nodes_[n] = {slot, head};
      head = n;
    }
}

void TriggerPairs::Unplace(uint32_t slot) {
  Placement& p = placed_[slot];
  if (p.grid == 0) return;
  Grid& g = grids_[p.grid - 1];
  p.grid = 0;
  --g.count;
  if (p.large) {
    auto it = std::find(g.large.begin(), g.large.end(), slot);
    *it = g.large.back();
    g.large.pop_back();
    return;
  }
  for (int z = p.cells.z0; z <= p.cells.z1; ++z)
    for (int x = p.cells.x0; x <= p.cells.x1; ++x) {
      uint32_t* link = &g.heads[Bucket(x, z)];
      while (nodes_[*link].slot != slot) link = &nodes_[*link].next;
      uint32_t n = *link;
      *link = nodes_[n].next;
      nodes_[n].next = freeNode_;
      freeNode_ = n;
    }
}

// ---- finding the moved entries' pairs ----
[[gnu::always_inline]] inline void TriggerPairs::Consider(uint32_t k, uint32_t j, PairList& out) const {
  const Entry& a = entries_[k];
  const Entry& b = entries_[j];
  // The bounds first: they turn most neighbours away, from the entry's first cache line.
  if (!(a.trigger || b.trigger) || !Meet(a.lo, a.hi, b.lo, b.hi)) return;
  if (hot_[j].moved && j < k) return;  // both moved: the pair is j's to find
  if (!(a.group & b.mask) || !(b.group & a.mask)) return;
  if (a.fixed && b.fixed) return;
  if (a.owner != 0 && a.owner == b.owner) return;
  if (a.id < b.id) out.push_back({KeyOf(a.id, b.id), k, j, false});
  else out.push_back({KeyOf(b.id, a.id), j, k, false});
}

// Every live entry that may meet `k`, once each: those sharing a cell with it
// in the triggers' grids of the layers it meets (and in the solids' when `k`
// is a trigger) and the large ones of those grids, or all of them when `k` is
// large itself. Call StartQueries first.
template <class F>
void TriggerPairs::ForEachNear(uint32_t k, Stamps& stamps, F&& f, bool all) const {
  const uint32_t query = ++stamps.query;
  uint32_t* stamp = stamps.stamp.data();
  const Placement& p = placed_[k];
  if (p.large) {
    for (uint32_t j = 0; j < entries_.size(); ++j)
      if (j != k && entries_[j].live) f(j);
    return;
  }
  auto walk = [&](const Grid& g) {
    for (int z = p.cells.z0; z <= p.cells.z1; ++z)
      for (int x = p.cells.x0; x <= p.cells.x1; ++x)
        for (uint32_t n = g.heads[Bucket(x, z)]; n != kNil; n = nodes_[n].next) {
          uint32_t j = nodes_[n].slot;
          if (j == k || stamp[j] == query) continue;
          stamp[j] = query;
          f(j);
        }
    for (uint32_t j : g.large)
      if (j != k) f(j);
  };
  const Entry& e = entries_[k];
  for (const Grid& g : grids_) {
    if (g.count == 0 || !(g.trigger || e.trigger)) continue;
    if (all || (g.group & e.mask)) walk(g);
  }
}

// Room for `count` more queries' stamps.
void TriggerPairs::StartQueries(Stamps& stamps, size_t count) const {
  stamps.stamp.resize(entries_.size(), 0);
  if (stamps.query > std::numeric_limits<uint32_t>::max() - count - 1) {
    std::fill(stamps.stamp.begin(), stamps.stamp.end(), 0u);
    stamps.query = 0;
  }
}

static bool ByKey(const auto& x, const auto& y) { return x.key < y.key; }

// Sorts pairs by key, a byte at a time from the lowest (a radix sort), leaving
// out the bytes every key shares: ids stay far below 2^32, so the high bytes
// of both halves mostly do. A crowd finds tens of thousands of fresh pairs a
// step, in no order, where a comparison sort mispredicted half its branches.
// Keys are unique, so the order is the one any sort gives.
void TriggerPairs::SortByKey(PairList& pairs, PairList& scratch) {
  constexpr size_t kSmall = 256;
  const size_t n = pairs.size();
  if (n < kSmall) {
    std::sort(pairs.begin(), pairs.end(), ByKey<Pair, Pair>);
    return;
  }
  uint64_t all = ~0ull, any = 0;
  for (const Pair& p : pairs) {
    all &= p.key;
    any |= p.key;
  }
  const uint64_t varying = all ^ any;
  scratch.resize(n);
  Pair* from = pairs.data();
  Pair* to = scratch.data();
  for (int shift = 0; shift < 64; shift += 8) {
    if (((varying >> shift) & 0xff) == 0) continue;
    uint32_t start[256] = {};
    for (size_t i = 0; i < n; ++i) ++start[(from[i].key >> shift) & 0xff];
    uint32_t sum = 0;
    for (uint32_t& c : start) {
      const uint32_t count = c;
      c = sum;
      sum += count;
    }
    for (size_t i = 0; i < n; ++i) to[start[(from[i].key >> shift) & 0xff]++] = from[i];
    std::swap(from, to);
  }
  if (from != pairs.data()) pairs.swap(scratch);
}

void TriggerPairs::FindFresh(const Sharing& sharing) {
  const size_t n = moved_.size();
  WorkerPool* pool = sharing.pool;
  const size_t perSlice = std::max<size_t>(sharing.minMovedPerSlice, 1);
  const size_t slices = pool ? std::min(n / perSlice, size_t(4) * static_cast<size_t>(pool->threads())) : 0;
  if (pool && pool->threads() > 1 && slices >= 2) {
    FindFreshShared(*pool, slices);
    return;
  }
  StartQueries(stamps_, n);
  for (uint32_t k : moved_)
    if (entries_[k].live) ForEachNear(k, stamps_, [&](uint32_t j) { Consider(k, j, fresh_); });
  SortByKey(fresh_, merged_);
}

// The moved entries in slices searched on the workers, each into its own
// list, sorted there; the lists then merged on the workers too. Every pair is
// found by exactly one moved entry and keys are unique, so the result is the
// one-thread one.
void TriggerPairs::FindFreshShared(WorkerPool& pool, size_t slices) {
  const size_t n = moved_.size();
  if (slices_.size() < slices) slices_.resize(slices);
  for (size_t s = 0; s < slices; ++s) {
    StartQueries(slices_[s].stamps, n);
    slices_[s].found.clear();
  }
  pool.For(slices, 1, [this, n, slices](size_t begin, size_t end) {
    for (size_t s = begin; s < end; ++s) {
      Slice& slice = slices_[s];
      for (size_t i = n * s / slices; i < n * (s + 1) / slices; ++i) {
        const uint32_t k = moved_[i];
        if (entries_[k].live) ForEachNear(k, slice.stamps, [&](uint32_t j) { Consider(k, j, slice.found); });
      }
      SortByKey(slice.found, slice.scratch);
    }
  });
  MergeSlices(pool, slices);
}

// The slices' sorted lists into fresh_, in parts of the key range cut at keys
// of the longest list: each part takes every list's pairs of its range,
// smallest key first, into its own place (after all the pairs of the earlier
// parts).
void TriggerPairs::MergeSlices(WorkerPool& pool, size_t slices) {
  size_t total = 0, longest = 0;
  for (size_t s = 0; s < slices; ++s) {
    total += slices_[s].found.size();
    if (slices_[s].found.size() > slices_[longest].found.size()) longest = s;
  }
  fresh_.resize(total);
  if (total == 0) return;
  const PairList& cutAt = slices_[longest].found;
  cuts_.resize((slices + 1) * slices);
  heads_.resize(slices * slices);
  for (size_t t = 0; t <= slices; ++t) {
    const uint64_t key = t < slices ? cutAt[cutAt.size() * t / slices].key : 0;
    for (size_t s = 0; s < slices; ++s) {
      const PairList& found = slices_[s].found;
      cuts_[t * slices + s] =
          t == 0        ? 0
          : t == slices ? found.size()
                        : static_cast<size_t>(std::lower_bound(found.begin(), found.end(), key,
                                                               [](const Pair& p, uint64_t k) { return p.key < k; }) -
                                              found.begin());
    }
  }
  pool.For(slices, 1, [this, slices](size_t begin, size_t end) {
    for (size_t t = begin; t < end; ++t) MergeSlicePart(t, slices);
  });
}

void TriggerPairs::MergeSlicePart(size_t t, size_t slices) {
  const size_t* from = cuts_.data() + t * slices;
  const size_t* to = from + slices;
  size_t* at = heads_.data() + t * slices;
  size_t place = 0;
  for (size_t s = 0; s < slices; ++s) {
    at[s] = from[s];
    place += from[s];
  }
  Pair* out = fresh_.data() + place;
  for (;;) {
    size_t best = slices;
    uint64_t key = ~0ull;
    for (size_t s = 0; s < slices; ++s)
      if (at[s] < to[s] && slices_[s].found[at[s]].key < key) {
        key = slices_[s].found[at[s]].key;
        best = s;
      }
    if (best == slices) return;
    *out++ = slices_[best].found[at[best]++];
  }
}

// ---- the step ----
// A kept pair neither of whose shapes was given anew for this step overlaps
// as it did: Bullet's test of the same two poses gives the same answer.
bool TriggerPairs::Unchanged(const Pair& p) const {
  return hot_[p.a].shapedFor != steps_ && hot_[p.b].shapedFor != steps_;
}

// The closed form's verdict, or Bullet's where there is none.
[[gnu::always_inline]] inline bool TriggerPairs::Overlap(uint32_t i, uint32_t j, bool analytic, Narrow narrow,
                                                         void* context) const {
  const uint8_t verdict = Closed(i, j, analytic);
  return verdict == kUndecided ? narrow(context, entries_[i], entries_[j]) : verdict == kYes;
}

// A crowd's pairs are spheres against spheres and capsules: those are decided
// from the hot data alone.
[[gnu::always_inline]] inline uint8_t TriggerPairs::Closed(uint32_t i, uint32_t j, bool analytic) const {
  if (!analytic) return kUndecided;
  const Hot& a = hot_[i];
  const Hot& b = hot_[j];
  if (a.kind == WorldShape::kSphere || b.kind == WorldShape::kSphere) {
    const Hot& s = a.kind == WorldShape::kSphere ? a : b;
    const Hot& o = a.kind == WorldShape::kSphere ? b : a;
    float r = s.radius + o.radius;
    if (o.kind == WorldShape::kSphere) return (s.p0 - o.p0).sqrMagnitude() < r * r;
    if (o.kind == WorldShape::kCapsule) return PointSegmentDistanceSq(s.p0, o.p0, o.axis, o.axisSq) < r * r;
  }
  bool decided;
  bool hit = OverlapsFast(entries_[i].shape, entries_[j].shape, decided);
  return decided ? hit : kUndecided;
}

void TriggerPairs::Step(bool analytic, Narrow narrow, void* context, EventList& out, const Sharing& sharing) {
  ++steps_;
  fresh_.clear();
  if (!moved_.empty()) {
    if (GridStale()) Rebuild();
    else PlaceMoved();
    FindFresh(sharing);
  }
  runs_.resize(entries_.size());
  WorkerPool* pool = sharing.pool;
  if (pool && pool->threads() > 1 && pairs_.size() + fresh_.size() >= std::max<size_t>(sharing.minPairs, 1))
    TestPairsShared(analytic, narrow, context, out, *pool, std::max<size_t>(sharing.minPairs / 4, 1));
  else
    TestPairs(analytic, narrow, context, out);
  for (uint32_t k : moved_) hot_[k].moved = false;
  moved_.clear();
  free_.insert(free_.end(), released_.begin(), released_.end());
  released_.clear();
}

// Moved entries whose cells, grid or size class changed go to their new place.
void TriggerPairs::PlaceMoved() {
  for (uint32_t k : moved_) {
    const Entry& e = entries_[k];
    if (!e.live) continue;
    Cells c;
    const Placement& p = placed_[k];
    bool large = !CellsOf(e, c);
    const bool sameGrid = p.grid != 0 && grids_[p.grid - 1].group == e.group && grids_[p.grid - 1].trigger == e.trigger;
    if (sameGrid && p.large == large && (large || SameCells(c, p.cells))) continue;
    Unplace(k);
    Place(k);
  }
}

// The pass's outputs, sized for the most it can write and trimmed by Finish.
TriggerPairs::Writer TriggerPairs::StartWriting(EventList& out, size_t most) {
  const size_t queued = out.size();
  out.resize(queued + most);
  next_.resize(most);
  return Writer{out.data() + queued, next_.data(), next_.data()};
}

// Notes the run of kept pairs in which the open run's entry comes first.
void TriggerPairs::CloseRun(Writer& w) {
  if (w.runSlot == kNil) return;
  runs_[w.runSlot] = {static_cast<uint32_t>(w.runBegin - w.begin), static_cast<uint32_t>(w.keep - w.runBegin)};
}

// The pair's report for this step (enter, stay or leave; none while apart),
// and the pair kept for the next. Inlined: it runs once per pair. The report
// is written whatever it is and counted only when there is one, without a
// branch: the list has room for one report per pair, and a pair writes where
// the next one would.
[[gnu::always_inline]] inline void TriggerPairs::Settle(Writer& w, Pair p, bool now, Collider* a, Collider* b) {
  const unsigned was = p.overlapping;
  *w.ev = {kKinds[unsigned(now) * 2 + was], a, b};
  w.ev += unsigned(now) | was;
  p.overlapping = now;
  w.overlaps += now;
  if (p.a != w.runSlot) {
    CloseRun(w);
    w.runSlot = p.a;
    w.runBegin = w.keep;
  }
  *w.keep++ = p;
}

// Trims the reports and the kept pairs to what the pass wrote.
void TriggerPairs::Finish(EventList& out, Writer& w) {
  CloseRun(w);
  overlaps_ = w.overlaps;
  out.resize(static_cast<size_t>(w.ev - out.data()));
  next_.resize(static_cast<size_t>(w.keep - next_.data()));
  pairs_.swap(next_);
}

// What the pass over the kept pairs asks of each entry, a byte a slot, so
// that a pair asks it of both in one test.
void TriggerPairs::NoteStates() {
  states_.resize(hot_.size());
  for (size_t k = 0; k < hot_.size(); ++k) {
    const Hot& h = hot_[k];
    states_[k] = static_cast<uint8_t>((h.collider ? 0 : kGone) | (h.moved ? kMovedEntry : 0) |
                                      (h.shapedFor == steps_ ? kShaped : 0));
  }
}

// A pair's second entry is anywhere in the entries (its first is mostly the
// last pair's), and the pass over the kept pairs spent a good part of its time
// waiting on it: those of the pairs a few places ahead start loading early.
void TriggerPairs::PrefetchSecond(const Pair& p) const {
  const char* hot = reinterpret_cast<const char*>(hot_.data() + p.b);
  __builtin_prefetch(hot);
  __builtin_prefetch(hot + offsetof(Hot, kind));
  if (p.b < states_.size()) __builtin_prefetch(states_.data() + p.b);
}

// The kept pairs and the fresh ones, merged in key order and tested. A kept
// pair with a moved entry lives on only if it was found again. The reports are
// written through a pointer into a list sized for the most there can be, then
// trimmed.
void TriggerPairs::TestPairs(bool analytic, Narrow narrow, void* context, EventList& out) {
  const size_t kept = pairs_.size(), found = fresh_.size();
  Writer w = StartWriting(out, kept + found);
  NoteStates();
  size_t i = 0, f = 0;
  for (;;) {
    // The kept pairs before the next fresh one, in a loop of their own: they
    // are most of a step's pairs. No key is ~0 (a pair's ids differ).
    const uint64_t next = f < found ? fresh_[f].key : ~0ull;
    for (; i < kept && pairs_[i].key < next; ++i) {
      if (i + kPairsAhead < kept) PrefetchSecond(pairs_[i + kPairsAhead]);
      const Pair p = pairs_[i];
      const uint8_t state = states_[p.a] | states_[p.b];
      const Hot& a = hot_[p.a];
      const Hot& b = hot_[p.b];
      if (state & (kGone | kMovedEntry)) {
        // Removed: its leave already sent. Moved: it lives on only if found again.
        if (!(state & kGone) && p.overlapping) *w.ev++ = {PhysicsEvent::kTriggerExit, a.collider, b.collider};
        continue;
      }
      Settle(w, p, state & kShaped ? Overlap(p.a, p.b, analytic, narrow, context) : bool(p.overlapping), a.collider,
             b.collider);
    }
    if (f == found) break;
    Pair p = fresh_[f++];
    if (i < kept && pairs_[i].key == p.key) {
      // The same colliders; the same entries unless one was removed and added again.
      const Pair& last = pairs_[i++];
      p.overlapping = last.overlapping && last.a == p.a && last.b == p.b;
    }
    Settle(w, p, Overlap(p.a, p.b, analytic, narrow, context), hot_[p.a].collider, hot_[p.b].collider);
  }
  Finish(out, w);
}

// TestPairs shared out, for large crowds on several threads, in parts of the
// key range: the merge of kept and fresh pairs in key order with their
// closed-form verdicts (on the workers, each part into its own place in
// work_), Bullet's tests for the pairs without a closed form (on this thread,
// in key order), each part's reports and kept pairs (on the workers, into the
// part's own lists), and those lists put one after the other in key order
// with the runs of the kept pairs noted (on the workers again). Reports, pairs
// and runs come out exactly as TestPairs makes them.
void TriggerPairs::TestPairsShared(bool analytic, Narrow narrow, void* context, EventList& out, WorkerPool& pool,
                                   size_t grain) {
  const size_t total = pairs_.size() + fresh_.size();
  const size_t parts = std::max<size_t>((total + grain - 1) / grain, 1);
  SplitParts(parts);
  work_.resize(total);
  verdicts_.resize(total);
  staged_.resize(total);
  pool.For(parts, 1, [this, analytic](size_t begin, size_t end) {
    for (size_t s = begin; s < end; ++s) MergePart(s, analytic);
  });
  for (size_t s = 0; s < parts; ++s) {
    if (!parts_[s].undecided) continue;
    const size_t begin = parts_[s].kept + parts_[s].fresh, end = begin + parts_[s].count;
    for (size_t k = begin; k < end; ++k)
      if (verdicts_[k] == kUndecided)
        verdicts_[k] = narrow(context, entries_[work_[k].a], entries_[work_[k].b]) ? kYes : kNo;
  }
  pool.For(parts, 1, [this](size_t begin, size_t end) {
    for (size_t s = begin; s < end; ++s) SettlePart(s);
  });
  const size_t queued = out.size();
  size_t reports = 0, kept = 0, overlaps = 0;
  for (size_t s = 0; s < parts; ++s) {
    Part& part = parts_[s];
    part.reportsAt = queued + reports;
    part.keptAt = kept;
    reports += part.reports;
    kept += part.keptCount;
    overlaps += part.overlaps;
  }
  out.resize(queued + reports);
  next_.resize(kept);
  PhysicsEvent* to = out.data();
  pool.For(parts, 1, [this, to](size_t begin, size_t end) {
    for (size_t s = begin; s < end; ++s) {
      const Part& part = parts_[s];
      const size_t from = part.kept + part.fresh;
      std::copy_n(staged_.data() + from, part.reports, to + part.reportsAt);
      std::copy_n(work_.data() + from, part.keptCount, next_.data() + part.keptAt);
    }
  });
  pool.For(parts, 1, [this, parts](size_t begin, size_t end) {
    for (size_t s = begin; s < end; ++s) NoteRuns(next_.size() * s / parts, next_.size() * (s + 1) / parts);
  });
  overlaps_ = overlaps;
  pairs_.swap(next_);
}

// A part's reports (into its place in staged_) and the pairs it keeps (over
// its own merged pairs in work_, which it reads ahead of where it writes),
// from the merged pairs and their final verdicts, as Settle writes them.
void TriggerPairs::SettlePart(size_t s) {
  Part& part = parts_[s];
  const size_t begin = part.kept + part.fresh, end = begin + part.count;
  PhysicsEvent* ev = staged_.data() + begin;
  Pair* keep = work_.data() + begin;
  size_t overlaps = 0;
  for (size_t k = begin; k < end; ++k) {
    if (k + kPairsAhead < end) PrefetchSecond(work_[k + kPairsAhead]);
    Pair p = work_[k];
    Collider* a = hot_[p.a].collider;
    Collider* b = hot_[p.b].collider;
    const uint8_t verdict = verdicts_[k];
    if (verdict == kLeaveOnly) {
      *ev++ = {PhysicsEvent::kTriggerExit, a, b};
      continue;
    }
    const unsigned now = verdict == kUnchanged ? p.overlapping : verdict == kYes;
    const unsigned was = p.overlapping;
    *ev = {kKinds[now * 2 + was], a, b};
    ev += now | was;
    p.overlapping = now;
    overlaps += now;
    *keep++ = p;
  }
  part.reports = static_cast<size_t>(ev - (staged_.data() + begin));
  part.keptCount = static_cast<size_t>(keep - (work_.data() + begin));
  part.overlaps = overlaps;
}

// The runs of next_ that begin in [begin, end): a run that began before is
// the earlier range's, and one that goes on past the end is followed to its
// own end. Every run begins in one range, so each slot's run is written once.
void TriggerPairs::NoteRuns(size_t begin, size_t end) {
  const size_t n = next_.size();
  size_t k = begin;
  if (begin > 0)
    while (k < end && next_[k].a == next_[begin - 1].a) ++k;
  while (k < end) {
    const uint32_t slot = next_[k].a;
    const size_t first = k;
    while (k < n && next_[k].a == slot) ++k;
    runs_[slot] = {static_cast<uint32_t>(first), static_cast<uint32_t>(k - first)};
  }
}

// Cuts the key range into `parts` of about equal size, at keys of the longer
// list: part s holds the kept and fresh pairs from its first key up to the
// next part's. A kept and a fresh pair of one key fall in the same part.
void TriggerPairs::SplitParts(size_t parts) {
  const size_t kept = pairs_.size(), found = fresh_.size();
  const auto from = [](const PairList& list, uint64_t key) {
    return static_cast<size_t>(std::lower_bound(list.begin(), list.end(), key,
                                                [](const Pair& p, uint64_t k) { return p.key < k; }) -
                               list.begin());
  };
  parts_.resize(parts + 1);
  parts_[0] = Part{};
  for (size_t s = 1; s < parts; ++s) {
    const uint64_t key = kept >= found ? pairs_[kept * s / parts].key : fresh_[found * s / parts].key;
    parts_[s] = Part{};
    parts_[s].kept = from(pairs_, key);
    parts_[s].fresh = from(fresh_, key);
  }
  parts_[parts] = Part{};
  parts_[parts].kept = kept;
  parts_[parts].fresh = found;
}

// A part's kept and fresh pairs in key order, as TestPairs walks them: the
// pairs to test, with what they were last step and their closed-form verdict,
// and between them the kept pairs that only leave (a moved entry that did not
// find them again). Written from the part's first place in work_ on.
void TriggerPairs::MergePart(size_t s, bool analytic) {
  size_t i = parts_[s].kept, f = parts_[s].fresh;
  const size_t kept = parts_[s + 1].kept, found = parts_[s + 1].fresh;
  const size_t begin = i + f;
  size_t n = begin, undecided = 0;
  while (i < kept || f < found) {
    if (i + kPairsAhead < kept) PrefetchSecond(pairs_[i + kPairsAhead]);
    Pair p;
    uint8_t verdict;
    if (f == found || (i < kept && pairs_[i].key < fresh_[f].key)) {
      p = pairs_[i++];
      if (!hot_[p.a].collider || !hot_[p.b].collider) continue;  // removed, its leave already sent
      if (hot_[p.a].moved || hot_[p.b].moved) {
        if (!p.overlapping) continue;
        verdict = kLeaveOnly;
      } else {
        verdict = Unchanged(p) ? kUnchanged : Closed(p.a, p.b, analytic);
      }
    } else {
      if (i < kept && pairs_[i].key == fresh_[f].key) {
        const Pair& last = pairs_[i++];
        p = fresh_[f++];
        p.overlapping = last.overlapping && last.a == p.a && last.b == p.b;
      } else {
        p = fresh_[f++];
      }
      verdict = Closed(p.a, p.b, analytic);
    }
    work_[n] = p;
    verdicts_[n] = verdict;
    undecided += verdict == kUndecided;
    ++n;
  }
  parts_[s].count = n - begin;
  parts_[s].undecided = undecided;
}

// ---- queries ----
void TriggerPairs::TriggersInBox(Vector3 lo, Vector3 hi, std::vector<uint32_t>& out) const {
  out.clear();
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (e.live && e.trigger && Meet(e.lo, e.hi, lo, hi)) out.push_back(i);
  }
}

void TriggerPairs::TriggersOnRay(Vector3 origin, Vector3 direction, float length, std::vector<uint32_t>& out) const {
  out.clear();
  const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {direction.x, direction.y, direction.z};
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (!e.live || !e.trigger) continue;
    const float lo[3] = {e.lo.x, e.lo.y, e.lo.z}, hi[3] = {e.hi.x, e.hi.y, e.hi.z};
    float t0 = 0, t1 = length;
    bool meets = true;
    for (int k = 0; k < 3 && meets; ++k) {
      if (std::fabs(d[k]) < 1e-12f) {
        meets = lo[k] <= o[k] && o[k] <= hi[k];
        continue;
      }
      float a = (lo[k] - o[k]) / d[k], b = (hi[k] - o[k]) / d[k];
      if (a > b) std::swap(a, b);
      t0 = std::max(t0, a);
      t1 = std::min(t1, b);
      meets = t0 <= t1;
    }
    if (meets) out.push_back(i);
  }
}

}  // namespace nox::detail
