// A system's list of enabled members: enabling order kept through joins and
// leaves inside and outside walks, each member once, and the same members and
// order as a plain list searched from the front (the list indexes positions).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/core/LiveList.h"

namespace nox::test {
namespace {

struct Member {
  int id = 0;
};

std::vector<int> Ids(LiveList<Member>& list) {
  std::vector<int> ids;
  for (Member* m : list.items()) ids.push_back(m ? m->id : -1);
  return ids;
}

TEST(LiveListTest, KeepsEnablingOrderAndEachMemberOnce) {
  std::vector<Member> m(5);
  for (int i = 0; i < 5; ++i) m[i].id = i;
  LiveList<Member> list;
  for (Member& x : m) list.Add(&x);
  list.Add(&m[2]);
  list.Remove(&m[1]);
  list.Remove(&m[1]);
  list.Remove(&m[3]);
  list.Add(&m[1]);
  EXPECT_EQ(Ids(list), (std::vector<int>{0, 2, 4, 1}));
  EXPECT_EQ(list.size(), 4u);
}

// Inside a walk a leaver's slot is emptied (the walk skips it) and a joiner
// waits for the next walk; after the walk the gaps are gone.
TEST(LiveListTest, WalkSkipsLeaversAndLeavesJoinersForTheNextWalk) {
  std::vector<Member> m(6);
  for (int i = 0; i < 6; ++i) m[i].id = i;
  LiveList<Member> list;
  for (int i = 0; i < 5; ++i) list.Add(&m[i]);
  std::vector<int> seen;
  list.ForEach([&](Member& x) {
    seen.push_back(x.id);
    if (x.id == 1) {
      list.Remove(&m[3]);
      list.Remove(&m[0]);
      list.Add(&m[5]);
      EXPECT_EQ(list.items()[3], nullptr);
    }
  });
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 4}));
  EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 4, 5}));
  seen.clear();
  list.ForEach([&](Member& x) { seen.push_back(x.id); });
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 5}));
}

// Thousands of seeded joins and leaves, in and out of walks, against a plain
// list searched from the front: the index must never lose or misplace one.
TEST(LiveListTest, MatchesAPlainListThroughACrowdComingAndGoing) {
  std::vector<Member> m(3000);
  for (int i = 0; i < 3000; ++i) m[i].id = i;
  LiveList<Member> list;
  std::vector<Member*> plain;
  std::mt19937 random(7);
  auto add = [&](Member* x) {
    list.Add(x);
    if (std::find(plain.begin(), plain.end(), x) == plain.end()) plain.push_back(x);
  };
  auto remove = [&](Member* x) {
    list.Remove(x);
    std::erase(plain, x);
  };
  for (int round = 0; round < 40; ++round) {
    for (int k = 0; k < 200; ++k) {
      Member* x = &m[random() % m.size()];
      if (random() % 3) add(x); else remove(x);
    }
    if (round % 4 == 0)
      list.ForEach([&](Member& x) {
        if (random() % 7 == 0) remove(&m[random() % m.size()]);
        if (x.id % 5 == 0) add(&m[random() % m.size()]);
      });
    ASSERT_EQ(list.items(), plain) << "round " << round;
  }
  for (Member* x : std::vector<Member*>(plain)) remove(x);
  EXPECT_EQ(list.size(), 0u);
}

}  // namespace
}  // namespace nox::test
