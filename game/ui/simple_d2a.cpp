/*
 * Loads one layout file, then plays labels on it or on its child layouts. The constructor starts
 * the load, query waits for the whole tree and leaves it hidden and stopped, play sets the frame
 * and the playing flag, and execute moves what is playing until step finds its end. Bus requests
 * act on the same state from outside. The playback methods test d2aData_, which stays null when
 * the file name is null or refused.
 */
#include "game/ui/simple_d2a.h"

#include <cstring>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {

namespace {

// Animation clocks count as at their end within this much of it.
constexpr float kEndTolerance = 1.1920929e-7f;

bool hasText(const char* text) { return text && text[0] != '\0'; }

void setLayoutFlag(ovn::D2aTask& layout, std::uint8_t flag, bool on) {
  if (on) {
    layout.flags_ |= flag;
  } else {
    layout.flags_ &= static_cast<std::uint8_t>(~flag);
  }
}

void notice(const char* what, const char* text) {
  if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
    errors->addFormat("SimpleD2a: %s too long (%llu bytes), refused", what,
                      static_cast<unsigned long long>(std::strlen(text)));
  }
}

}  // namespace

SimpleD2a::SimpleD2a(ovn::TaskBase* parent, const char* fileName, std::int32_t targetId, std::int32_t maskBit,
                     std::int32_t subTargetId)
    : TaskBase(parent, kTaskName, 0, 0),
      subscription_(kCategory, [this](const message::messageData& message) { onRequest(message); }),
      nameId_(fileName ? ovn::crc32String(fileName) : 0),
      targetId_(targetId),
      maskBit_(maskBit),
      subTargetId_(subTargetId) {
  if (!fileName) return;
  char path[ovn::Loader::kPathCapacity];
  // On refusal d2aData_ stays null: query then returns true at once and onLayoutReady does not
  // run.
  if (!ovn::Loader::resolvePath(path, fileName)) {
    notice("file name", fileName);
    return;
  }
  d2aData_ = ovn::memory::createTagged<ovn::D2aTask>(kLayoutTag, ovn::memory::getHeap(0), path, 1);
}

SimpleD2a::~SimpleD2a() {
  // The records point at children inside the layout's tree, so they go before the layout does.
  subAnims_.freeItems();
  ovn::memory::destroyTagged(d2aData_);
}

bool SimpleD2a::isReady() const { return d2aData_ && d2aData_->state() == ovn::D2aTask::kStateReady; }

// The order matters to subclasses: onLoaded runs before the tree is stopped and hidden, so a play
// started there would be undone, while one started in onLayoutReady holds.
bool SimpleD2a::query() {
  if (!d2aData_) return true;
  if (!isD2aTreeLoaded(d2aData_)) return false;
  onLoaded(d2aData_);
  setD2aTreeLayerAndDepth(d2aData_, kLayer, kDepth);
  stopD2aTree(d2aData_);
  // The layout's own loop flag stays off because step does the looping, over the label's range of
  // frames.
  setLayoutFlag(*d2aData_, ovn::D2aTask::kFlagLoop, false);
  setLayoutFlag(*d2aData_, ovn::D2aTask::kFlagDisplay, false);
  onLayoutReady();
  return true;
}

void SimpleD2a::play(const char* label, const char* childName, bool loop, bool hideAtEnd, bool frontLayer,
                     std::int32_t n) {
  if (!d2aData_) return;
  const char* name = label ? label : "";
  // Tested before any member is written, so a refused label leaves the current animation running
  // as it was.
  if (std::strlen(name) >= kLabelCapacity) {
    notice("label", name);
    return;
  }
  std::memcpy(label_, name, std::strlen(name) + 1);
  loop_ = loop;
  hideAtEnd_ = hideAtEnd;
  frontLayer_ = frontLayer;
  if (hasText(childName)) {
    if (ovn::D2aTask* child = findD2aChild(d2aData_, childName, n)) {
      setD2aFrameToLabelStart(child, label_);
      setLayoutFlag(*child, ovn::D2aTask::kFlagLoop, false);
      setLayoutFlag(*child, ovn::D2aTask::kFlagPlaying, true);
      SubAnim* record = nullptr;
      // Playing the same child name and n again updates its record; a second record would step
      // that child twice a frame.
      for (SubAnim& sub : subAnims_) {
        if (sub.n == n && sub.childName.equals(childName)) record = &sub;
      }
      if (record) {
        record->label.assignCStr(label_);
        record->loop = loop;
      } else {
        SubAnim sub;
        sub.child = child;
        sub.childName.assignCStr(childName);
        sub.label.assignCStr(label_);
        sub.n = n;
        sub.loop = loop;
        subAnims_.push(sub);
      }
    }
  } else {
    // execute steps the main layout only while subAnims_ is empty, so after child animations
    // clearSubAnims is needed before this label moves.
    setD2aFrameToLabelStart(d2aData_, label_);
    setLayoutFlag(*d2aData_, ovn::D2aTask::kFlagPlaying, true);
    setLayoutFlag(*d2aData_, ovn::D2aTask::kFlagLoop, false);
  }
  setLayoutFlag(*d2aData_, ovn::D2aTask::kFlagDisplay, true);
  finished_ = false;
  setD2aTreeLayer(d2aData_, frontLayer_ ? kFrontLayer : kLayer);
}

void SimpleD2a::setPosition(float x, float y) {
  if (!d2aData_) return;
  d2aData_->setObjectPos("_root_", x, 0, 0);
  d2aData_->setObjectPos("_root_", y, 1, 0);
}

void SimpleD2a::execute(float dt) {
  if (!d2aData_) return;
  if (subAnims_.count() > 0) {
    for (SubAnim& sub : subAnims_) step(sub.child, sub.label.empty() ? nullptr : sub.label.c_str(), sub.loop, dt);
  } else {
    step(d2aData_, label_[0] != '\0' ? label_ : nullptr, loop_, dt);
  }
}

// Moves one layout and handles its end. With a label ending at frame 30, frame 29.5 just returns;
// at 30 or past it a looping label goes back to its start, and another is held at its end and
// stopped.
void SimpleD2a::step(ovn::D2aTask* layout, const char* label, bool loop, float dt) {
  if (!layout || (layout->flags_ & ovn::D2aTask::kFlagPlaying) == 0) return;
  layout->update(dt);
  onStep(layout);
  if (label) {
    const float end = layout->getLabelEnd(label);
    if (layout->frame() + kEndTolerance < end) return;
    if (loop) {
      setD2aFrameToLabelStart(layout, label);
      return;
    }
    // A long dt can carry the frame past the label; this brings it back, so the layout does not
    // rest on frames beyond it.
    setD2aFrameToLabelEnd(layout, label);
  } else if (!layout->isAnimeEnd()) {
    return;
  }
  setLayoutFlag(*layout, ovn::D2aTask::kFlagPlaying, false);
  // finished_ and hideAtEnd_ belong to the task, not to a record: the first of several child
  // animations to end sets the flag and hides the main layout, not just the child.
  finished_ = true;
  if (hideAtEnd_) setLayoutFlag(*d2aData_, ovn::D2aTask::kFlagDisplay, false);
}

void SimpleD2a::draw(float) {
  if (d2aData_) d2aData_->draw();
}

void SimpleD2a::onLoaded(ovn::D2aTask*) {}

void SimpleD2a::onStep(ovn::D2aTask*) {}

// Example: intsA [7, 4, 1] holds target 7, then the pair of mask 4 and label index 1. maskBit_ 2
// accepts it, as 4 & (1 << 2) is not 0; maskBit_ 1 does not.
bool SimpleD2a::acceptsPair(const message::messageData& message) const {
  // Bit 32 and above of a 32-bit mask is never set.
  if (maskBit_ >= 32) return false;
  const message::InlineList<std::int32_t>& ints = message.data.intsA;
  // A mask without its label index reads the index as 0.
  for (std::uint32_t i = 1; i < ints.size(); i += 2) {
    const auto mask = static_cast<std::uint32_t>(ints.at(i));
    const std::int32_t labelIndex = ints.at(i + 1);
    // A label index of 0 names no label, so its pair counts for nothing, even with a negative
    // maskBit_.
    if (labelIndex == 0) continue;
    if (maskBit_ < 0 || (mask & (1u << maskBit_)) != 0) return true;
  }
  return false;
}

void SimpleD2a::onRequest(const message::messageData& message) {
  if (message.code != kPlayRequest && message.code != kEndLoopRequest) return;
  // An empty list reads as 0.
  if (message.data.intsA.at(0) != targetId_ || message.data.intsB.at(0) != subTargetId_) return;
  if (message.code == kEndLoopRequest) {
    // The main layout's label is not cut short: step reads loop_ at its end and then stops there.
    loop_ = false;
    return;
  }
  // An accepted request starts nothing here; it only goes unanswered.
  if (acceptsPair(message)) return;
  message::appendData answer;
  answer.pushInt(message::idToInt(nameId_));
  answer.intsB.push(targetId_);
  // The answer's code is neither of the two handled above, so a SimpleD2a that receives it in this
  // category ignores it.
  message::sendMessage({kCategory, kNoPairAnswer, message.data.tag}, message::hostRouting(), false, answer);
}

}  // namespace vask
