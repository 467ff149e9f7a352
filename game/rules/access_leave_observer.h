#pragma once
// AccessLeaveObserver: the watches behind the mission requests "the player
// stayed near these characters (or away from them) for N seconds" (200090)
// and "the player stayed in (or out of) a time bomb's area for N seconds"
// (200092). Each watch follows the territory's messages, measures how long
// its condition holds without interruption and, once the required time has
// passed, answers its request through the territory's MessageAnswer with
// the request's tag.
//
// A watch is answered once its time is more than the required time: one
// of 0 seconds never, a negative one in the first update whatever the
// condition.
//
// Owned by the territory manager, which passes it every message it
// receives and its per-frame time. At most kWorks watches per list run at
// once; a further one is reported as a notice and never answered.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/core/simple_vector.h"
#include "game/rules/tagged_new.h"

namespace vask {

class MessageAnswer;

class AccessLeaveObserver : public TaggedNew {
public:
  static constexpr std::uint32_t kWorks = 32;
  static constexpr std::uint8_t kLeave = 0;
  static constexpr std::uint8_t kAccess = 1;

  // One watched thing: a character id (character watch) or an area id.
  struct Entry {
    std::uint8_t together = 0;  // it and the player are together
    std::uint8_t armed = 0;     // it counts
    std::uint32_t id = 0;
  };

  // One watch: how long its condition has held.
  struct Work {
    std::int32_t tag = 0;
    std::int32_t answerCode = 0;
    float elapsed = 0.0f;
    float required = 0.0f;
    std::uint8_t state = 0;   // last evaluated togetherness
    std::uint8_t target = 0;  // kAccess or kLeave
    bool active = false;
    std::uint32_t bombId = 0;  // bomb watches
    ovn::SimpleVector<Entry> entries;

    bool anyArmed() const;
    bool holds() const { return anyArmed() && state == target; }
  };

  class WorkList {
  public:
    explicit WorkList(bool bombWatch) : bombWatch_(bombWatch) {}
    // False (with a notice) when all kWorks watches are busy.
    bool add(std::int32_t answerCode, std::int32_t tag, std::uint8_t target, const ovn::SimpleVector<Entry>& entries,
             float required, std::uint32_t bombId);
    void onMessage(const message::messageData& message);
    void update(float dt, MessageAnswer& answers);
    const Work& work(std::uint32_t index) const { return works_[index]; }

  private:
    std::uint8_t evaluate(Work& work, const message::messageData& message) const;

    bool bombWatch_ = false;
    Work works_[kWorks];
  };

  AccessLeaveObserver() : characterList(false), areaList(true) {}

  void onMessage(const message::messageData& message) {
    characterList.onMessage(message);
    areaList.onMessage(message);
  }
  void update(float dt, MessageAnswer& answers) {
    characterList.update(dt, answers);
    areaList.update(dt, answers);
  }

  WorkList characterList;
  WorkList areaList;
};

}  // namespace vask
