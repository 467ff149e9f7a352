#pragma once
// FlashBack: a task that plays up to ten pictures as a flash-back during a
// story event, on the layout "he_flashback_10times.d2b" whose sub-layout
// "he_flashback_10" holds the picture slots ("t_pic_N" and "t_pic_N_eff",
// N 1 to 10) and the labels "in", "fls1" to "fls10" and "out". The event
// command creates it, starts it and waits until it has finished.
//
// The picture list names textures, split at each blank or tab; an empty
// name (two separators in a row, a leading one, the end) ends it. Each name
// takes ".dds", and a name ending in "_m" is read with "_f" for a female
// player. Names of fewer than 2 or of 1,024 characters or more are refused
// (skipped); at most ten pictures load.
//
// Play states: 0 idle, 1 "in", 2 the pictures, 3 "out", 4 finished. The
// ready check holds the task inactive until the layout and every picture
// have loaded; a layout that fails keeps it inactive, and then finished
// answers true, so that the waiting event goes on. A picture that fails
// leaves its two objects hidden.
//
// It draws on the theater's layer (30) just behind the message windows.
//
// Destruction hands the layout and the textures to the delayed delete: the
// draws of this frame may still read them.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/render/resource/texture.h"

namespace ovn {
class D2aTask;
}  // namespace ovn

namespace vask {

class FlashBack final : public ovn::TaskBase {
public:
  static constexpr std::int32_t kMaxPictures = 10;
  // Names shorter than this, or this long or longer, are refused.
  static constexpr std::uint32_t kMinNameLength = 2;
  static constexpr std::uint32_t kNameLengthLimit = 1024;
  enum PlayState : std::int32_t { kIdle = 0, kIn = 1, kPictures = 2, kOut = 3, kFinished = 4 };

  // Allocates the task (tag "FlashBack") under parent, starts loading the
  // layout and the pictures of list (null: none) and keeps speed as the
  // factor of the layout's frame time. Null without a parent.
  static FlashBack* create(ovn::TaskBase* parent, const char* list, float speed);
  // The live flash-back child of parent whose task id is id (the creator
  // sets it, TaskBase::setId), or null: the tree may have ended it.
  static FlashBack* find(ovn::TaskBase* parent, std::uint64_t id);
  ~FlashBack() override;

  // From idle, plays "in" once the task is ready.
  void start();
  // Played to the end of "out", or the layout (or its sub-layout) failed to
  // load, as the ready check found.
  bool isFinished() const;

  // False until the layout and the pictures have loaded; then shows the
  // pictures on their slots and answers true.
  bool query() override;
  // The play state machine, the layout advanced by dt x speed first.
  void execute(float dt) override;
  // The layout, while playing (states 1 to 3).
  void draw(float dt) override;

  std::int32_t playState() const { return state_; }
  std::int32_t pictureCount() const { return count_; }
  std::int32_t pictureIndex() const { return index_; }
  // The file name picture n (0 to 9) loads; "" beyond the count.
  const char* pictureName(std::int32_t n) const;
  ovn::D2aTask* layout() const { return layout_; }
  ovn::D2aTask* subLayout() const { return sub_; }

private:
  FlashBack(ovn::TaskBase* parent, const char* list, float speed);
  void readList(const char* list);
  bool prepare();
  // The sub-layout's frame has reached the end of label (0 for an absent
  // one).
  bool reachedEnd(const char* label) const;
  void jumpTo(const char* label);

  ovn::D2aTask* layout_ = nullptr;  // owned, tag "FlashBack::flashBackD2a_"
  ovn::D2aTask* sub_ = nullptr;     // within layout_
  ovn::Texture textures_[kMaxPictures];
  char names_[kMaxPictures][kNameLengthLimit + 4] = {};
  std::int32_t count_ = 0;
  std::int32_t index_ = 0;
  float speed_ = 1.0f;
  std::int32_t state_ = kIdle;
  bool prepared_ = false;
  bool failed_ = false;
};

}  // namespace vask
