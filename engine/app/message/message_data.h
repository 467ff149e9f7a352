#pragma once
// The records of the message bus: what a message carries.
//
// - InlineList<T>: a list that keeps its first 8 elements in place and moves
//   to a growable vector when a 9th arrives, so the usual small payload is
//   built, copied and destroyed without allocating.
// - appendData: a message's typed payload, five lists plus three routing
//   words.
// - messageData: the record that the queues hold and that handlers receive.
//
// Both are reached as vask::message::MessageSystem::appendData and
// vask::message::MessageSystem::messageData as well. They are plain records:
// copies are deep (each copy owns its overflow buffers), and a payload that
// overflows costs one allocation per overflowing list at every copy.
//
// Threads: none of their own; a record belongs to whoever holds it.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"

namespace vask::message {

// Routing bits of appendData::routing.
enum Route : std::int32_t {
  ROUTE_LOCAL = 1,  // deliver to the handlers of this machine
  ROUTE_HOST = 2,   // send to the session host; on the host, to every member
  ROUTE_ALL = 4,    // send to every member
  // Deliver here and, through the host, to every member (the host's relay).
  ROUTE_LOCAL_AND_HOST = ROUTE_LOCAL | ROUTE_HOST,
};

// Name ids (u32) travel bit for bit in the int lists (i32).
constexpr std::int32_t idToInt(std::uint32_t id) { return static_cast<std::int32_t>(id); }
constexpr std::uint32_t intToId(std::int32_t value) { return static_cast<std::uint32_t>(value); }

template <class T>
class InlineList {
public:
  static constexpr std::uint32_t kInlineCapacity = 8;

  InlineList() = default;
  // Copies the in-place part whole and gives the overflow exactly the
  // source's count as both count and capacity. Assignment keeps this list's
  // allocator and growth.
  InlineList(const InlineList&) = default;
  InlineList& operator=(const InlineList&) = default;

  // Appends x. The 9th push moves the 8 elements held in place, in order,
  // into the overflow (reserved to 8 first) and continues there, so it
  // leaves 9 elements in an overflow of capacity 16.
  void push(const T& x) {
    if (overflow_.count() == 0) {
      if (inlineCount_ < kInlineCapacity) {
        inline_[inlineCount_++] = x;
        return;
      }
      overflow_.reserve(kInlineCapacity);
      for (std::uint32_t i = 0; i < kInlineCapacity; ++i) overflow_.push(inline_[i]);
      inlineCount_ = 0;
    }
    overflow_.push(x);
  }

  std::uint32_t size() const {
    return overflow_.count() > 0 ? overflow_.count() : static_cast<std::uint32_t>(inlineCount_);
  }
  // Element i; the zero value for an index at or beyond size().
  T at(std::uint32_t i) const {
    if (overflow_.count() > 0) return i < overflow_.count() ? overflow_[i] : T{};
    return i < inlineCount_ && i < kInlineCapacity ? inline_[i] : T{};
  }

  // Forgets the elements held in place.
  void clearInline() { inlineCount_ = 0; }
  bool isInlineFull() const { return inlineCount_ > kInlineCapacity - 1; }

  std::uint64_t inlineCount() const { return inlineCount_; }
  const ovn::SimpleVector<T>& overflow() const { return overflow_; }

private:
  std::uint64_t inlineCount_ = 0;
  T inline_[kInlineCapacity] = {};
  ovn::SimpleVector<T> overflow_;  // null allocator (the current one), growth 2.0
};

// A message's payload. Senders store counts, indices, flags and name ids in
// the two int lists; most messages carry fewer than 8 items per list.
struct appendData {
  InlineList<std::int32_t> intsA;
  InlineList<std::int32_t> intsB;
  InlineList<float> floats;
  InlineList<ovn::math::Vector4> vectors;
  InlineList<std::uint8_t> bools;  // 0 false, anything else true
  std::int32_t routing = ROUTE_LOCAL;  // Route bits
  // Correlation value copied from the sender's MessageHeader; a request and
  // its answers carry the same tag.
  std::int32_t tag = 0;
  // The sending machine's member index: 0 offline, 0 to 7 online.
  std::int32_t sender = -1;

  // Stores routing, the extra value (the tag) and the sender member id;
  // nothing else changes.
  void setRouting(std::int32_t route, std::int32_t extra, std::int32_t senderId) {
    routing = route;
    tag = extra;
    sender = senderId;
  }

  // Thin typed pushes (intsB is filled through intsB.push).
  void pushInt(std::int32_t v) { intsA.push(v); }
  void pushId(std::uint32_t id) { intsA.push(idToInt(id)); }
  void pushFloat(float v) { floats.push(v); }
  void pushVector(const ovn::math::Vector4& v) { vectors.push(v); }
  void pushBool(bool v) { bools.push(v ? 1 : 0); }

  // The five lists hold the same values: first every list's count, in list
  // order, then the values list by list; floats and vector lanes by
  // floating-point equality (a NaN never equals, 0.0 equals -0.0). Routing,
  // tag and sender take no part.
  bool equals(const appendData& other) const {
    if (intsA.size() != other.intsA.size() || intsB.size() != other.intsB.size() ||
        floats.size() != other.floats.size() || vectors.size() != other.vectors.size() ||
        bools.size() != other.bools.size()) {
      return false;
    }
    for (std::uint32_t i = 0; i < intsA.size(); ++i) {
      if (intsA.at(i) != other.intsA.at(i)) return false;
    }
    for (std::uint32_t i = 0; i < intsB.size(); ++i) {
      if (intsB.at(i) != other.intsB.at(i)) return false;
    }
    for (std::uint32_t i = 0; i < floats.size(); ++i) {
      if (!(floats.at(i) == other.floats.at(i))) return false;
    }
    for (std::uint32_t i = 0; i < vectors.size(); ++i) {
      const ovn::math::Vector4 a = vectors.at(i);
      const ovn::math::Vector4 b = other.vectors.at(i);
      if (!(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w)) return false;
    }
    for (std::uint32_t i = 0; i < bools.size(); ++i) {
      if (bools.at(i) != other.bools.at(i)) return false;
    }
    return true;
  }
};

// One message. A default-constructed record (an empty queue slot) has
// category 0, code 0, target -1, extra 0, no context and an empty payload.
struct messageData {
  std::int32_t category = 0;  // category bit mask
  std::int32_t code = 0;
  // Handler id: 0 addresses every handler whose mask shares a bit with
  // category; any other value only the handler with this id.
  std::int32_t target = -1;
  std::int32_t extra = 0;  // every post stores -1
  // The receiving handler's context pointer, set by delivery just before
  // that handler is called.
  void* context = nullptr;
  appendData data;
};

}  // namespace vask::message
