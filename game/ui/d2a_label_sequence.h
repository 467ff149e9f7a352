#pragma once
// D2aLabelSequence: plays a list of labels of one layout one after another
// ("in" then "loop"), can keep looping the last label of the list, and
// queues the next list until the current one has played out.
//
// The sequence never owns its layout and must not outlive it; without a
// layout every call but setLabels (which still stores the list) does
// nothing to a layout. With drive layout set, update also writes the
// layout's root scale (2, 1.9852941) and advances the layout itself;
// otherwise the owner advances it before calling update.
//
// Threads: the phases of the owning view, on one thread.

#include <cstdint>
#include <initializer_list>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aLabelSequence {
public:
  D2aLabelSequence() = default;
  // Idle, no list.
  D2aLabelSequence(ovn::D2aTask* layout, bool driveLayout);
  D2aLabelSequence(const D2aLabelSequence&) = default;
  D2aLabelSequence& operator=(const D2aLabelSequence&) = default;
  virtual ~D2aLabelSequence() = default;

  // With a layout bound before: idle again, both lists emptied and freed;
  // then the new layout (may be null) and flag are stored.
  void rebindLabelSequence(ovn::D2aTask* layout, bool driveLayout);
  // Copies count labels (null entries skipped) into the pending list and
  // keeps loop last. Without interrupt the list waits for the current one
  // to play out; with interrupt, or while idle, it starts at once. An
  // empty list is ignored: the sequence keeps what it plays.
  void setLabels(const char* const* labels, std::uint32_t count, bool loopLast, bool interrupt);
  void setLabels(const ovn::SimpleVector<ovn::SimpleString>& labels, bool loopLast, bool interrupt);
  void setLabels(std::initializer_list<const char*> labels, bool loopLast, bool interrupt);
  // The pending list becomes the current one and its first label plays
  // (forced, from its start, speed 1, not looping) with playing set.
  void startLabels();
  // One frame (delta seconds): the next label once the current one has
  // played to its end; at the end of the last label the pending list
  // starts, or the sequence goes idle on the last frame, or (loop last)
  // the frame goes back to the label's start plus the overshoot.
  void update(float delta);
  // Playing cleared and frame 0 on the layout; the lists stay.
  void stop();

  bool isIdle() const { return idle_; }
  bool isPendingStart() const { return pendingStart_; }
  std::uint32_t labelIndex() const { return index_; }
  // The label being played; null when the list is empty.
  const char* currentLabel() const;
  ovn::D2aTask* layout() const { return layout_; }

private:
  void storePending(const char* const* labels, std::uint32_t count, bool loopLast, bool interrupt);

  ovn::D2aTask* layout_ = nullptr;
  bool loopLast_ = false;
  bool pendingStart_ = false;
  bool idle_ = true;
  bool driveLayout_ = false;
  std::uint32_t index_ = 0;
  ovn::SimpleVector<ovn::SimpleString> labels_;
  ovn::SimpleVector<ovn::SimpleString> pendingLabels_;
};

}  // namespace vask
