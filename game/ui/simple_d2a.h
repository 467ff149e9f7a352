#pragma once
// SimpleD2a: a task that shows one D2a file on request. It loads the file
// in its query phase and keeps it hidden and stopped (layer 27, "_root_"
// depth 9900) until `play` starts a label on the file or on a child layout
// inside it; a label loops or plays out once (then `finished()`, and the
// layout hides when asked to). Requests on the message bus (category
// 0x800) addressed by target and sub-target id end a loop (220003) or ask
// whether one of the task's mask pairs applies (220002); a request that
// none applies to is answered with 220004 (intsA [nameId_], intsB [target
// id], the request's tag) to this machine on the host or offline, else to
// the host.
//
// A subclass provides onLayoutReady, run once when the layout is ready.
// The file name (at most 255 bytes after the loader's path resolver) and
// the label (at most 63 characters) are refused whole when longer, with a
// notice on the error list: a refused file name gives no layout, and every
// operation then does nothing; a refused label changes nothing.
//
// Threads: the task tree's serial phases and the message dispatch (one
// thread); draw may run on a distribution thread and only reads.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class SimpleD2a : public ovn::TaskBase {
public:
  static constexpr const char* kTaskName = "SimpleD2a";
  static constexpr const char* kLayoutTag = "SimpleD2a::d2aData_";
  static constexpr std::int32_t kCategory = 0x800;
  static constexpr std::int32_t kPlayRequest = 220002;
  static constexpr std::int32_t kEndLoopRequest = 220003;
  static constexpr std::int32_t kNoPairAnswer = 220004;
  static constexpr std::int32_t kLayer = 27;
  static constexpr std::int32_t kFrontLayer = 30;
  static constexpr float kDepth = 9900.0f;
  static constexpr std::uint32_t kLabelCapacity = 64;  // 63 characters and the end

  // A child animation started by play: the child layout belongs to the
  // main layout's tree.
  struct SubAnim {
    ovn::D2aTask* child = nullptr;
    ovn::SimpleString childName;
    ovn::SimpleString label;
    std::int32_t n = 0;
    bool loop = false;
  };

  // Creates the task under parent and starts loading fileName (null: no
  // layout). nameId_ is the name id of fileName as given; maskBit < 0
  // accepts every pair of a 220002 request, 0 to 31 the pairs whose mask
  // has that bit, 32 or more none.
  SimpleD2a(ovn::TaskBase* parent, const char* fileName, std::int32_t targetId, std::int32_t maskBit,
            std::int32_t subTargetId);
  ~SimpleD2a() override;

  // The layout has loaded (state 3).
  bool isReady() const;
  // Starts label (null or empty: the whole timeline) on the n-th child
  // layout of childName, or on the file itself for a null or empty
  // childName, shows the layout and draws it in layer 30 with frontLayer,
  // else 27. A missing child only shows the layout and sets its layer.
  void play(const char* label, const char* childName, bool loop, bool hideAtEnd, bool frontLayer, std::int32_t n);
  // Position channels 0 and 1 of the layout's "_root_".
  void setPosition(float x, float y);
  // Forgets the child animations play started: the main layout steps again.
  void clearSubAnims() { subAnims_.clear(); }

  // Without a layout, true at once; otherwise false until the layout and
  // its children have loaded, then it sets the layout up (see the header)
  // and runs onLayoutReady.
  bool query() override;
  // Steps the child animations when play started any, else the layout.
  void execute(float dt) override;
  void draw(float dt) override;

  // The message handler (category 0x800).
  void onRequest(const message::messageData& message);

  ovn::D2aTask* layout() const { return d2aData_; }
  const ovn::SimpleVector<SubAnim>& subAnims() const { return subAnims_; }
  const char* label() const { return label_; }
  bool loop() const { return loop_; }
  bool finished() const { return finished_; }
  bool hideAtEnd() const { return hideAtEnd_; }
  bool frontLayer() const { return frontLayer_; }
  std::uint32_t nameId() const { return nameId_; }
  std::int32_t targetId() const { return targetId_; }
  std::int32_t maskBit() const { return maskBit_; }
  std::int32_t subTargetId() const { return subTargetId_; }

protected:
  virtual void onLoaded(ovn::D2aTask* layout);
  virtual void onStep(ovn::D2aTask* layout);
  // Run once, when the layout is ready and set up.
  virtual void onLayoutReady() = 0;

private:
  void step(ovn::D2aTask* layout, const char* label, bool loop, float dt);
  // Whether a 220002 request's pairs (from intsA's second value on) hold
  // one that this task accepts.
  bool acceptsPair(const message::messageData& message) const;

  ovn::D2aTask* d2aData_ = nullptr;
  ovn::SimpleVector<SubAnim> subAnims_;
  char label_[kLabelCapacity] = {};
  bool loop_ = false;
  bool finished_ = false;
  bool hideAtEnd_ = false;
  bool frontLayer_ = false;
  message::MessageSubscription subscription_;
  std::uint32_t nameId_ = 0;
  std::int32_t targetId_ = 0;
  std::int32_t maskBit_ = 0;
  std::int32_t subTargetId_ = 0;
};

}  // namespace vask
