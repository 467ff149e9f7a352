// Typed values packed into payloads (texts as name ids, lists into the
// overflow), the packed send, and the payload equality that checking
// triggers use.
#include "engine/app/message/message_packing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/app/message/message_subscription.h"

namespace vask::message {
namespace {

using Texts = ovn::SimpleVector<ovn::SimpleString>;

// Keeps the order of the items, which the callers rely on when they check ids by index.
Texts texts(std::initializer_list<const char*> items) {
  Texts list;
  for (const char* item : items) list.push(ovn::SimpleString(item));
  return list;
}

TEST(MessagePacking, EachTypeGoesToItsListInArgumentOrder) {
  appendData a;
  // The unsigned 7 joins the text ids in intsA, while a signed int goes to intsB, so the
  // signedness of an argument decides its list.
  appendPacked(a, "name_a", 7u, true);
  ASSERT_EQ(a.intsA.size(), 2u);
  EXPECT_EQ(intToId(a.intsA.at(0)), ovn::crc32String("name_a"));
  EXPECT_EQ(intToId(a.intsA.at(1)), 7u);
  EXPECT_EQ(a.intsB.size() + a.floats.size() + a.vectors.size(), 0u);
  ASSERT_EQ(a.bools.size(), 1u);
  EXPECT_EQ(a.bools.at(0), 1);

  appendData b;
  // Order holds only within a list: -4 comes first in the call but is index 0 of intsB, and "b" is
  // index 1 of intsA.
  appendPacked(b, -4, "a", "b", 1.5f, -0.5f, 2.0f);
  ASSERT_EQ(b.intsA.size(), 2u);
  EXPECT_EQ(intToId(b.intsA.at(1)), ovn::crc32String("b"));
  ASSERT_EQ(b.intsB.size(), 1u);
  EXPECT_EQ(b.intsB.at(0), -4);
  ASSERT_EQ(b.floats.size(), 3u);
  EXPECT_EQ(b.floats.at(1), -0.5f);

  // Null and empty texts, owned and borrowed; letter case counts.
  appendData c;
  // The cast gives the null pointer the type of a text; a bare nullptr would have its own type.
  // Null packs as all ones, so a receiver can tell it from id 0.
  appendPacked(c, static_cast<const char*>(nullptr), "", ovn::SimpleString(), ovn::SimpleString("A"), "a", false);
  EXPECT_EQ(intToId(c.intsA.at(0)), 0xFFFFFFFFu);
  EXPECT_EQ(c.intsA.at(1), 0);
  EXPECT_EQ(c.intsA.at(2), 0);
  EXPECT_EQ(intToId(c.intsA.at(3)), ovn::crc32String("A"));
  EXPECT_NE(c.intsA.at(3), c.intsA.at(4));
  EXPECT_EQ(c.bools.at(0), 0);
}

TEST(MessagePacking, ATextListAddsOneIdPerElementAndTenGoToTheOverflow) {
  Texts ten;
  for (int i = 0; i < 10; ++i) ten.push(ovn::SimpleString(std::to_string(i).c_str()));
  appendData data;
  // Ten ids exceed the eight inline places, so the whole list sits in the overflow, including the
  // first eight.
  appendPacked(data, ten);
  EXPECT_EQ(data.intsA.size(), 10u);
  EXPECT_EQ(data.intsA.inlineCount(), 0u);
  EXPECT_EQ(data.intsA.overflow().count(), 10u);
  for (std::uint32_t i = 0; i < 10; ++i) {
    // The temporary string lives until the end of the full expression, so its buffer is still
    // valid while the checksum reads it.
    EXPECT_EQ(intToId(data.intsA.at(i)), ovn::crc32String(std::to_string(i).c_str())) << i;
  }

  // An element without buffer is id 0; an empty list adds nothing.
  appendData mixed;
  appendPacked(mixed, "first", texts({"x", ""}), Texts(), 3.0f);
  // One id for "first" and two for the list elements make three.
  ASSERT_EQ(mixed.intsA.size(), 3u);
  EXPECT_EQ(intToId(mixed.intsA.at(1)), ovn::crc32String("x"));
  EXPECT_EQ(mixed.intsA.at(2), 0);
  EXPECT_EQ(mixed.floats.size(), 1u);
}

TEST(MessagePacking, APackedSendStampsTheRoutingTheTagAndTheSender) {
  sendMessagePacked({1, 70, 5}, ROUTE_LOCAL, false, 9u);  // no message system: nothing
  MessageSystem* system = MessageSystem::create(nullptr);
  std::vector<messageData> seen;
  // The vector is declared before the listener that refers to it, so it outlives the handler. The
  // listener itself ends after destroyNow, so its destructor runs when the system has already been
  // destroyed.
  MessageSubscription listener(2048, [&seen](const messageData& m) { seen.push_back(m); });
  system->dispatchMain(0.0f);
  // The braces hold category, code and tag; routing and the immediate flag follow, and the
  // remaining arguments are packed by type.
  sendMessagePacked({2048, 220070, 33}, ROUTE_LOCAL, false, 4u, -1, 0.25f, true);
  system->dispatchMain(0.0f);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].code, 220070);
  EXPECT_EQ(seen[0].data.tag, 33);
  EXPECT_EQ(seen[0].data.routing, ROUTE_LOCAL);
  // A fresh record has sender -1, so the 0 was filled in by the send.
  EXPECT_EQ(seen[0].data.sender, 0);
  EXPECT_EQ(seen[0].data.intsA.at(0), 4);
  EXPECT_EQ(seen[0].data.intsB.at(0), -1);
  EXPECT_EQ(seen[0].data.floats.at(0), 0.25f);
  EXPECT_EQ(seen[0].data.bools.at(0), 1);
  system->destroyNow();
}

TEST(MessagePacking, PayloadsAreEqualOnlyWithTheSameCountsAndValues) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  appendData stored;
  appendPacked(stored, "A", true);
  struct Case {
    appendData other;
    bool equal;
  };
  // The six cases are value-initialized, so equal is false unless a case sets it; only case 0
  // does.
  std::vector<Case> cases(6);
  appendPacked(cases[0].other, "A", true);
  cases[0].equal = true;
  appendPacked(cases[1].other, "A", false);
  appendPacked(cases[2].other, "B", true);
  // The extra 0 goes to intsB, which is empty in stored. Reading past the end also gives 0, so
  // only comparing the counts can tell the two apart.
  appendPacked(cases[3].other, "A", true, 0);  // one more value
  appendPacked(cases[4].other, "A", true, true);
  appendPacked(cases[5].other, "A");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Comparing both ways catches an equality that walks only its own lists and would overlook
    // extra values on the other side.
    EXPECT_EQ(stored.equals(cases[i].other), cases[i].equal) << i;
    EXPECT_EQ(cases[i].other.equals(stored), cases[i].equal) << i;
  }
  // The routing words take no part.
  appendData routed;
  appendPacked(routed, "A", true);
  routed.routing = ROUTE_LOCAL_AND_HOST;
  routed.tag = 9;
  routed.sender = 3;
  EXPECT_TRUE(stored.equals(routed));

  appendData withNan;
  appendPacked(withNan, nan);
  // Floats compare by value, not by bits: NaN differs even from itself, while 0.0 and -0.0 are
  // equal below. A memory comparison would reverse both results.
  EXPECT_FALSE(withNan.equals(withNan));
  appendData zero;
  appendPacked(zero, 0.0f);
  appendData negativeZero;
  appendPacked(negativeZero, -0.0f);
  EXPECT_TRUE(zero.equals(negativeZero));
  appendData vectorA;
  vectorA.pushVector({1.0f, 2.0f, 3.0f, 4.0f});
  appendData vectorB;
  vectorB.pushVector({1.0f, 2.0f, 3.0f, 5.0f});
  EXPECT_FALSE(vectorA.equals(vectorB));
  EXPECT_TRUE(vectorA.equals(vectorA));
  // Values in the overflow compare like inline ones.
  Texts nine = texts({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
  appendData longA;
  appendPacked(longA, nine);
  appendData longB;
  appendPacked(longB, nine);
  EXPECT_TRUE(longA.equals(longB));
  // Only the ninth element changes, so a comparison that stops after eight values would miss it.
  nine[8] = ovn::SimpleString("x");
  appendData longC;
  appendPacked(longC, nine);
  EXPECT_FALSE(longA.equals(longC));
}

}  // namespace
}  // namespace vask::message
