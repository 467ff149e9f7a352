/*
 * Keeps a fixed set of timed conditions and answers each one once it has held long enough.
 * Messages change a watch's entries and state, and a message that breaks the condition also resets
 * its clock; update() advances the clock and sends the answer. add() fills a free slot,
 * onMessage() has evaluate() recompute each active slot, and update() frees the slot as it
 * answers. A break between two frames thus costs the time already gathered, even if the condition
 * holds again by the next frame.
 */
#include "game/rules/access_leave_observer.h"

#include "engine/app/message/message_answer.h"
#include "engine/core/error_message.h"

namespace vask {

namespace {

constexpr std::int32_t kCodeEscortEnded = 200079;
constexpr std::int32_t kCodeAreaStatus = 200094;
constexpr std::int32_t kCodeEvent = 200097;
constexpr std::int32_t kCodeBombArmed = 200152;
constexpr std::int32_t kCodeBombStopped = 200153;
constexpr std::int32_t kStatusPlayerEntered = 17;
constexpr std::int32_t kStatusPlayerLeft = 18;

std::uint32_t u32(std::int32_t value) { return static_cast<std::uint32_t>(value); }

}  // namespace

bool AccessLeaveObserver::Work::anyArmed() const {
  for (const Entry& entry : entries) {
    if (entry.armed != 0) return true;
  }
  return false;
}

bool AccessLeaveObserver::WorkList::add(std::int32_t answerCode, std::int32_t tag, std::uint8_t target,
                                        const ovn::SimpleVector<Entry>& entries, float required,
                                        std::uint32_t bombId) {
  for (Work& work : works_) {
    // The first inactive slot is taken and each of its fields is written, so nothing of its former
    // watch carries over.
    if (work.active) continue;
    work.answerCode = answerCode;
    work.tag = tag;
    work.entries = entries;
    work.state = 0;
    // Becomes 1 with the first entry that is together and stays 1. Whether that entry is armed is
    // not looked at here; holds() asks for an armed entry separately.
    for (const Entry& entry : entries) work.state = work.state != 0 || entry.together != 0 ? 1 : 0;
    work.required = required;
    work.elapsed = 0.0f;
    work.target = target;
    work.active = true;
    // evaluate() takes 0 as no bomb to follow: the entries then keep the armed values they were
    // added with.
    work.bombId = bombWatch_ ? bombId : 0;
    return true;
  }
  // Its asker waits for ever: say so rather than drop it silently.
  if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
    list->addFormat("AccessLeaveObserver: more than %u watches, request %d (tag %d) is not watched", kWorks,
                    answerCode, tag);
  }
  return false;
}

// Applies one message to the entries, then returns 1 if some entry is both armed and together,
// else 0. A code that concerns no entry still gets a freshly computed result.
std::uint8_t AccessLeaveObserver::WorkList::evaluate(Work& work, const message::messageData& message) const {
  const message::appendData& in = message.data;
  for (Entry& entry : work.entries) {
    if (!bombWatch_) {
      if (message.code == kCodeEscortEnded) {
        // A set flag disarms every entry; otherwise only the entry named by the second integer is
        // disarmed.
        if (in.bools.at(0) != 0 || u32(in.intsA.at(1)) == entry.id) entry.armed = 0;
      } else if (message.code == kCodeEvent && u32(in.intsA.at(3)) == entry.id) {
        switch (in.intsA.at(0)) {
          case 13: entry.together = 1; break;
          case 14: entry.together = 0; break;
          case 7:
          case 8: entry.armed = 1; break;
          case 9:
          case 10:
          case 11:
          case 21: entry.armed = 0; break;
          default: break;
        }
      }
    } else if (message.code == kCodeAreaStatus && u32(in.intsA.at(1)) == entry.id) {
      if (in.intsA.at(0) == kStatusPlayerEntered) entry.together = 1;
      if (in.intsA.at(0) == kStatusPlayerLeft) entry.together = 0;
    }
  }
  if (bombWatch_ && work.bombId != 0) {
    // The bomb's id is the third integer of the armed message but the first of the stopped one.
    // Either message switches all entries of the watch at once.
    const bool armed = message.code == kCodeBombArmed && u32(in.intsA.at(2)) == work.bombId;
    const bool stopped = message.code == kCodeBombStopped && u32(in.intsA.at(0)) == work.bombId;
    if (armed || stopped) {
      for (Entry& entry : work.entries) entry.armed = armed ? 1 : 0;
    }
  }
  // One armed entry near the player is enough for a kAccess watch, and enough to break a kLeave
  // watch.
  for (const Entry& entry : work.entries) {
    if (entry.armed != 0 && entry.together != 0) return 1;
  }
  return 0;
}

void AccessLeaveObserver::WorkList::onMessage(const message::messageData& message) {
  for (Work& work : works_) {
    if (!work.active) continue;
    const bool heldBefore = work.holds();
    work.state = evaluate(work, message);
    // Going from one armed entry to another keeps the time if the second is entered before the
    // first is left.
    if (heldBefore && !work.holds()) work.elapsed = 0.0f;
  }
}

void AccessLeaveObserver::WorkList::update(float dt, MessageAnswer& answers) {
  for (Work& work : works_) {
    if (!work.active) continue;
    // The time grows while the condition holds, until it is past the
    // required time; a required time of 0 never grows, so such a watch is
    // never answered.
    if (work.holds() && work.required != 0.0f && work.elapsed <= work.required) work.elapsed += dt;
    // More than the required time answers: a negative one in the first
    // update, whether the condition holds or not.
    if (work.elapsed > work.required) {
      message::appendData data;
      data.pushInt(work.tag);
      // The tag and the code are copied out and the slot is freed before the answer goes out, so a
      // watch added during that call could take this slot without being wiped afterwards.
      const std::int32_t code = work.answerCode;
      work.elapsed = 0.0f;
      work.state = 0;
      work.active = false;
      work.entries.clear();
      work.bombId = 0;
      answers.answer(code, data);
    }
  }
}

}  // namespace vask
