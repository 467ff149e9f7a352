/*
 * Exercises the containers and the shared-ownership types through what a caller can observe:
 * contents, counts, capacities and buffer addresses. An unchanged address shows that storage was
 * kept or handed over, a different one that a separate copy was made. Sequences of capacities pin
 * the growth rule, while counters raised or lowered by destructors show that each object ends
 * exactly once. Some tests also depend on a sanitizer build to notice a leak, a double free or a
 * race.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_array.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_string_vector.h"
#include "engine/core/simple_vector.h"

namespace ovn {
namespace {

// ------------------------------------------------------------- SimpleString

TEST(SimpleString, EmptyTextIsNullAndReadsAsSharedEmpty) {
  SimpleString a("ab");
  a.assignCStr("");
  EXPECT_TRUE(a.empty());
  SimpleString b;
  // The length of 5 must be ignored when the pointer is null.
  b.assign(nullptr, 5);
  EXPECT_EQ(a.c_str(), b.c_str());  // one shared empty text
  EXPECT_STREQ(a.c_str(), "");
  EXPECT_EQ(a.length(), 0u);
}

TEST(SimpleString, AppendAndSelfAssignment) {
  SimpleString s("ab");
  const char* before = s.c_str();
  s.append("", 0);
  s.append(nullptr, 3);
  EXPECT_EQ(s.c_str(), before);  // nothing appended, buffer untouched
  s.appendCStr("cd");
  EXPECT_STREQ(s.c_str(), "abcd");
  // Assigning a part of the string's own text.
  s.assign(s.c_str() + 1, 2);
  // The source was offset 1 of "abcd", inside the buffer being replaced. Freeing that buffer
  // before copying the two characters out would read freed memory.
  EXPECT_STREQ(s.c_str(), "bc");
  SimpleString empty;
  empty.appendCStr("x");
  EXPECT_STREQ(empty.c_str(), "x");
  // The append changes s itself, and the returned string holds the same text in a buffer of its
  // own.
  SimpleString copy = s.appendAndCopy("!");
  EXPECT_STREQ(s.c_str(), "bc!");
  EXPECT_STREQ(copy.c_str(), "bc!");
  EXPECT_NE(copy.c_str(), s.c_str());
}

// An empty needle is found at any position up to the length, so 4 matches in "abcb" and 5 does
// not. "cbx" from position 2 has two characters left to compare with three, and the search must
// not run past the end.
TEST(SimpleString, FindAndSubstr) {
  SimpleString s("abcb");
  struct Case {
    const char* needle;
    std::uint64_t position;
    std::uint64_t expected;
  } cases[] = {
      {"b", 2, 3}, {"b", 0, 1}, {"b", 4, SimpleString::npos}, {"", 4, 4}, {"", 5, SimpleString::npos},
      {"cbx", 2, SimpleString::npos}, {"abcb", 0, 0}, {"abcbb", 0, SimpleString::npos},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.find(c.needle, c.position, std::strlen(c.needle)), c.expected) << c.needle << "@" << c.position;
  }
  SimpleString abc("abc");
  EXPECT_STREQ(abc.substr(1, SimpleString::npos).c_str(), "bc");
  // The second argument is an exclusive end, not a length: (1, 1) is empty and (0, 2) gives "ab".
  // npos stands for the end of the text.
  EXPECT_TRUE(abc.substr(1, 1).empty());
  EXPECT_STREQ(abc.substr(0, 2).c_str(), "ab");
  EXPECT_TRUE(SimpleString().substr(0, SimpleString::npos).empty());
}

TEST(SimpleString, EqualsAndCopies) {
  SimpleString s("Name");
  EXPECT_TRUE(s.equals("Name"));
  EXPECT_TRUE(s.equals(s.c_str()));
  EXPECT_FALSE(s.equals("name"));
  EXPECT_FALSE(s.equals("Nam"));
  memory::MemoryAllocatorVirtual* heap = memory::getDefaultAllocator();
  SimpleString target(heap);
  target = s;
  EXPECT_EQ(target.allocator(), heap);  // copy assignment keeps the allocator
  EXPECT_NE(target.c_str(), s.c_str());
  SimpleString constructed(target);
  // Copy construction does not take over the source's allocator: target uses heap, yet the new
  // string reports null.
  EXPECT_EQ(constructed.allocator(), nullptr);
  EXPECT_TRUE(constructed.equals("Name"));
}

// ------------------------------------------------------------- SimpleVector

TEST(SimpleVector, GrowthFollowsFactor) {
  // The new capacity is the old one times the factor, truncated, but at least one more. With 1.2,
  // 8 gives 9.6 and so 9, then 10.8 gives 10, then 12, then 14.4 gives 14. Factors of 1.0 and 0.0
  // thus grow by one slot at a time.
  struct Case {
    float growth;
    std::vector<std::uint32_t> capacities;  // capacity after each growth step
  } cases[] = {
      {2.0f, {8, 16, 32, 64}},
      {1.2f, {8, 9, 10, 12, 14, 16, 19}},
      // 8 x 1.1 truncates back to 8: each growth still adds a slot.
      {1.1f, {8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
      {1.0f, {8, 9, 10}},
      {0.0f, {8, 9, 10}},
  };
  for (const Case& c : cases) {
    SimpleVector<int> v;
    v.setGrowth(c.growth);
    std::vector<std::uint32_t> seen;
    // Runs until enough distinct capacities were seen, since the number of pushes needed differs
    // with each factor.
    for (int i = 0; seen.size() < c.capacities.size(); ++i) {
      v.push(i);
      if (seen.empty() || seen.back() != v.capacity()) seen.push_back(v.capacity());
    }
    EXPECT_EQ(seen, c.capacities) << "growth " << c.growth;
    for (std::uint32_t i = 0; i < v.count(); ++i) ASSERT_EQ(v[i], static_cast<int>(i));
  }
  // With no setGrowth call the factor is 2.
  SimpleVector<int> v;
  for (int i = 0; i < 9; ++i) v.push(i);
  EXPECT_EQ(v.capacity(), 16u);  // the 9th push doubles
}

TEST(SimpleVector, ReserveAndResize) {
  SimpleVector<int> v;
  for (int i = 0; i < 6; ++i) v.push(i * 10);
  int* items = v.data();
  v.reserve(4);
  EXPECT_EQ(v.data(), items);
  EXPECT_EQ(v.capacity(), 8u);
  // Unlike reserve, resize also shrinks, and to the exact size: the items 40 and 50 are dropped
  // and the capacity falls from 8 to 4. A size of 0 gives up the buffer.
  v.resize(4);
  EXPECT_EQ(v.count(), 4u);
  EXPECT_EQ(v.capacity(), 4u);
  EXPECT_EQ(v[3], 30);
  v.resize(0);
  EXPECT_EQ(v.data(), nullptr);
  EXPECT_EQ(v.count(), 0u);
}

TEST(SimpleVector, PointerItemsReserveAndResize) {
  int a = 1, b = 2, c = 3;
  SimpleVector<int*> v;
  // The first allocation takes the requested 4 as it is, without rounding up to the 8 that a first
  // push would allocate.
  v.reserve8(4);
  EXPECT_EQ(v.capacity(), 4u);
  EXPECT_EQ(v.count(), 0u);
  v.push(&a);
  v.push(&b);
  v.push(&c);
  int** items = v.data();
  v.reserve8(2);  // below the capacity: the buffer stays
  EXPECT_EQ(v.data(), items);
  EXPECT_EQ(v.capacity(), 4u);
  // Growing moves to a capacity of exactly 6 and carries the three pointers over. The count stays,
  // as reserving adds no items.
  v.reserve8(6);
  EXPECT_EQ(v.capacity(), 6u);
  EXPECT_EQ(v.count(), 3u);
  EXPECT_EQ(v[2], &c);
  v.resize8(2);
  EXPECT_EQ(v.count(), 2u);
  EXPECT_EQ(v.capacity(), 2u);
  EXPECT_EQ(v[1], &b);
  v.resize8(0);
  EXPECT_EQ(v.data(), nullptr);
  EXPECT_EQ(v.count(), 0u);
  EXPECT_EQ(v.capacity(), 0u);
  // After resize8(0) the vector is as good as new, so growth starts from 8 again.
  for (int i = 0; i < 9; ++i) v.push(&a);  // 8, then 16 on the ninth
  EXPECT_EQ(v.capacity(), 16u);
}

TEST(SimpleVector, DeepCopyOfStrings) {
  SimpleVector<SimpleString> a;
  a.push(SimpleString("one"));
  a.push(SimpleString("two"));
  SimpleVector<SimpleString> b;
  b.setGrowth(1.2f);
  // Assignment takes the items but not the growth factor: b keeps its 1.2.
  b = a;
  EXPECT_EQ(b.count(), 2u);
  EXPECT_EQ(b.growth(), 1.2f);
  EXPECT_STREQ(b[1].c_str(), "two");
  EXPECT_NE(b[1].c_str(), a[1].c_str());
  // Emptying the source first shows that b's strings do not share its memory.
  a.clear();
  EXPECT_STREQ(b[0].c_str(), "one");
}

TEST(SimpleVector, AssignOverItemsDestroysEveryOldSlot) {
  // Counts live items: a copy over a filled vector must end the old slots,
  // or items owning memory (strings) leak.
  static int live = 0;
  // Both constructors count up and the destructor counts down. Assignment leaves the count alone,
  // since it neither starts nor ends an object.
  struct Tracked {
    Tracked() { ++live; }
    Tracked(const Tracked&) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --live; }
  };
  {
    SimpleVector<Tracked> a;
    a.resize(3);
    SimpleVector<Tracked> b;
    b.resize(5);
    EXPECT_EQ(live, 8);
    // Five old slots end and three copies begin: 8 - 5 + 3 = 6.
    b = a;
    EXPECT_EQ(live, 6);
    // Repeated with equal sizes, where a slot that is overwritten without being destroyed would
    // push the count to 9.
    b = a;
    EXPECT_EQ(live, 6);
  }
  EXPECT_EQ(live, 0);
}

TEST(SimpleVector, SwapExchangesArraysWithoutCopying) {
  SimpleVector<SimpleString> a;
  a.setGrowth(3.0f);
  a.push(SimpleString("x"));
  SimpleVector<SimpleString> b;
  for (const char* text : {"p", "q", "r"}) b.push(SimpleString(text));
  const SimpleString* aItems = a.data();
  const SimpleString* bItems = b.data();
  a.swap(b);
  EXPECT_EQ(a.data(), bItems);
  EXPECT_EQ(b.data(), aItems);
  ASSERT_EQ(a.count(), 3u);
  ASSERT_EQ(b.count(), 1u);
  EXPECT_TRUE(a[2].equals("r"));
  EXPECT_TRUE(b[0].equals("x"));
  // A swap exchanges the growth factors along with the buffers, where copy assignment leaves them
  // in place.
  EXPECT_EQ(a.growth(), 2.0f);
  EXPECT_EQ(b.growth(), 3.0f);
  SimpleVector<SimpleString> empty;
  a.swap(empty);  // every string freed once, by its new owner (ASan)
  EXPECT_EQ(a.count(), 0u);
  EXPECT_EQ(a.data(), nullptr);
  EXPECT_EQ(empty.count(), 3u);
}

// ------------------------------------------------------ SimpleArray, Inline

TEST(SimpleStringVector, GrowsByEightThenByItsFactorAndDestroysEmpty) {
  SimpleStringVector v;
  destroyStringVector(v);  // no buffer: nothing
  EXPECT_EQ(v.data(), nullptr);
  std::vector<std::uint32_t> capacities;
  for (int i = 0; i < 9; ++i) {
    v.push(std::string(40, static_cast<char>('a' + i)));  // beyond the small-string buffer
    capacities.push_back(v.capacity());
  }
  EXPECT_EQ(capacities, (std::vector<std::uint32_t>{8, 8, 8, 8, 8, 8, 8, 8, 16}));
  EXPECT_EQ(v[0], std::string(40, 'a'));
  EXPECT_EQ(v[8], std::string(40, 'i'));
  v.reserve(4);  // below the capacity: nothing
  EXPECT_EQ(v.capacity(), 16u);
  // Nine strings were pushed, but the buffer has 16 slots, and the cleanup covers the whole
  // capacity, not just the count.
  destroyStringVector(v);  // every string of the 16 freed (ASan)
  EXPECT_EQ(v.data(), nullptr);
  EXPECT_EQ(v.count(), 0u);
  EXPECT_EQ(v.capacity(), 0u);
  // Destroying resets pointer, count and capacity, so the vector can be filled again.
  v.push("again");
  EXPECT_EQ(v.count(), 1u);
  EXPECT_EQ(v[0], "again");
}

TEST(SimpleArray, ResizeDiscardsOldItems) {
  SimpleArray<SimpleString> a;
  a.resize(5);
  a[4].assignCStr("x");
  a.resize(3);
  EXPECT_EQ(a.count(), 3u);
  for (auto& s : a) EXPECT_TRUE(s.empty());
  a.free();
  EXPECT_EQ(a.count(), 0u);
  EXPECT_EQ(a.data(), nullptr);
}

TEST(SimpleArray, CopiesHoldTheirOwnItems) {
  SimpleArray<SimpleString> a;
  a.resize(2);
  a[1].assignCStr("x");
  SimpleArray<SimpleString> b = a;
  a[1].assignCStr("y");
  ASSERT_EQ(b.count(), 2u);
  EXPECT_TRUE(b[1].equals("x"));
  b = a;
  EXPECT_TRUE(b[1].equals("y"));
  // Makes b its own source. Freeing the old items before copying would lose "y".
  const SimpleArray<SimpleString>& same = b;
  b = same;
  EXPECT_TRUE(b[1].equals("y"));
  // Assigning an empty array also drops the storage, leaving a null pointer and not just a count
  // of 0.
  b = SimpleArray<SimpleString>();
  EXPECT_EQ(b.count(), 0u);
  EXPECT_EQ(b.data(), nullptr);
}

TEST(SimpleArray, PlainItemsOfTheSameLengthAreCopiedIntoTheStorageItHas) {
  SimpleArray<int> a;
  a.resize(3);
  a[0] = 1;
  a[1] = 2;
  a[2] = 3;
  SimpleArray<int> b;
  b.resize(3);
  // Both arrays hold three ints, so the copy can go into the existing buffer. The address is kept
  // here to prove that no new one was allocated.
  const int* storage = b.data();
  b = a;
  EXPECT_EQ(b.data(), storage);
  ASSERT_EQ(b.count(), 3u);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[1], 2);
  EXPECT_EQ(b[2], 3);
  a[1] = 7;
  EXPECT_EQ(b[1], 2);
  // Another length, or an empty array, is copied as before.
  SimpleArray<int> longer;
  longer.resize(5);
  longer[4] = 9;
  b = longer;
  ASSERT_EQ(b.count(), 5u);
  EXPECT_NE(b.data(), longer.data());
  // Slot 0 of longer was never written, so this relies on resize giving zeroed ints.
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[4], 9);
  b = SimpleArray<int>();
  EXPECT_EQ(b.count(), 0u);
  EXPECT_EQ(b.data(), nullptr);
  SimpleArray<int> empty;
  empty = a;
  ASSERT_EQ(empty.count(), 3u);
  // The 7 was written to a after the first copy, so empty has a's current items.
  EXPECT_EQ(empty[1], 7);
}

TEST(SimpleArray, SwapExchangesArraysWithoutCopying) {
  SimpleArray<SimpleString> a;
  a.resize(2);
  a[1].assignCStr("x");
  SimpleArray<SimpleString> b;
  const SimpleString* aItems = a.data();
  a.swap(b);
  EXPECT_EQ(a.count(), 0u);
  EXPECT_EQ(a.data(), nullptr);
  ASSERT_EQ(b.count(), 2u);
  EXPECT_EQ(b.data(), aItems);
  EXPECT_TRUE(b[1].equals("x"));
}

TEST(InlineVector, PushesInPlace) {
  InlineVector<int, 8> v;
  v.push(4);
  v.push(5);
  EXPECT_EQ(v.count, 2u);
  EXPECT_EQ(v[1], 5);
}

// ---------------------------------------------------- SharedRef, WeakHandle

struct Counted {
  // The counter belongs to the test, not to the object, so it can still be read once the object is
  // gone. It has to outlive every owner.
  explicit Counted(int* deaths) : deaths_(deaths) {}
  virtual ~Counted() { ++*deaths_; }
  int* deaths_;
};

TEST(SharedBlock, WeakHandleOutlivesObject) {
  int deaths = 0;
  WeakHandle weak;
  {
    SharedRef owner;
    makeShared(owner, new Counted(&deaths));
    EXPECT_EQ(owner.block()->strong.load(), 1);
    owner.weakHandle(weak);
    EXPECT_TRUE(weak.isAlive());
    SharedRef second;
    second.assign(owner);
    EXPECT_EQ(owner.block()->strong.load(), 2);
    // Owners and handles are counted apart: the second owner raises strong to 2 and leaves the
    // handle count at 1.
    EXPECT_EQ(owner.block()->weakHandleCount(), 1);
  }
  // Both owners have left the scope, and the object died once, with the last of them.
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(weak.isAlive());
  EXPECT_EQ(weak.object(), nullptr);
  // A copy of a handle to a dead object keeps the block; the last release
  // frees it (clean under ASan).
  WeakHandle copy(weak);
  EXPECT_EQ(copy.block()->weakHandleCount(), 2);
  weak.release();
  // This is the last handle by now. A self-assignment that released the block before taking it
  // again would free it while still in use.
  copy.assign(copy);
  EXPECT_EQ(copy.block()->weakHandleCount(), 1);
  copy.release();
}

TEST(SharedBlock, CustomDeleterIsUsed) {
  static int deleted = 0;
  deleted = 0;
  // The value is on the stack, so the deleter given must replace the default delete entirely.
  // Reading 5 through its argument also shows that it receives the original pointer.
  int value = 5;
  {
    SharedRef owner;
    makeShared(owner, &value, [](void* p) { deleted = *static_cast<int*>(p); });
  }
  EXPECT_EQ(deleted, 5);
}

TEST(SharedBlock, EraseAtMovesHandlesDown) {
  int deaths = 0;
  SharedRef a, b;
  makeShared(a, new Counted(&deaths));
  makeShared(b, new Counted(&deaths));
  SimpleVector<WeakHandle> handles;
  WeakHandle wa, wb;
  a.weakHandle(wa);
  b.weakHandle(wb);
  handles.push(wa);
  handles.push(wb);
  // The return value points at the erased position, which now holds the handle that followed, here
  // b's.
  WeakHandle* slot = handles.eraseAt(0);
  EXPECT_EQ(handles.count(), 1u);
  EXPECT_EQ(slot->block(), b.block());
}

TEST(SharedBlock, OwnersAndHandlesReleasedOnManyThreads) {
  // The last owner and the last handle race to free the block; exactly one
  // does (ASan and TSan builds catch a double free or a race).
  for (int round = 0; round < 200; ++round) {
    int deaths = 0;
    // Owner and handle are on the heap so that each thread can choose when its destructor runs, by
    // deleting it.
    auto* owner = new SharedRef;
    makeShared(*owner, new Counted(&deaths));
    auto* weak = new WeakHandle;
    owner->weakHandle(*weak);
    // Holds both threads in a spin until each may go, so that the two deletes fall as close
    // together as possible.
    std::atomic<int> go{0};
    std::thread t1([&] {
      while (!go.load()) {
      }
      delete owner;
    });
    std::thread t2([&] {
      while (!go.load()) {
      }
      delete weak;
    });
    go.store(1);
    // The plain int deaths is written on the thread that deletes the owner, so both joins have to
    // come before it is read.
    t1.join();
    t2.join();
    ASSERT_EQ(deaths, 1);
  }
}

}  // namespace
}  // namespace ovn
