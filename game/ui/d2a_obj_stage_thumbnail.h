#pragma once
// D2aObjStageThumbnail: the picture of the selected stage in a layout part
// ("t_thumb_00"): it loads the picture file named after the stage, swaps it
// in once loaded, and opens, loops and closes with the part's labels (with
// or without an arrow). The picture that a stage change replaces may still
// be in this frame's draw commands, so it goes to a DelayDeleteTask, which
// deletes it a few frames later; the thumbnail's destruction deletes its
// picture at once (its owner stops drawing it first).
//
// States: 0 "in" then 2, 1 "in" then 3, 2 "loop" (replayed), 3
// "loop_none_arrow" (replayed), 4 "out" (playing stops at its end).
//
// Threads: the owning screen's task thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class Texture;
}

namespace vask {

namespace d2a_states {
inline constexpr R kStageThumbnail[] = {
    {"in", R::kGo, 2}, {"in", R::kGo, 3}, {"loop", R::kGo, 2}, {"loop_none_arrow", R::kGo, 3}, {"out", R::kHold, 0}};
}  // namespace d2a_states

class D2aObjStageThumbnail : public D2aObjStateTable<d2a_states::kStageThumbnail> {
public:
  enum State : std::int32_t { kInArrow = 0, kInNoArrow = 1, kLoop = 2, kLoopNoArrow = 3, kOut = 4 };
  static constexpr const char* kFileFormat = "ui_story_stage_icon_thumb_%s_%02d.dds";
  // The file name buffer; a name that does not fit is refused.
  static constexpr std::uint32_t kFileNameSize = 256;

  explicit D2aObjStageThumbnail(ovn::D2aTask* task);
  ~D2aObjStageThumbnail() override;
  D2aObjStageThumbnail(const D2aObjStageThumbnail&) = delete;
  D2aObjStageThumbnail& operator=(const D2aObjStageThumbnail&) = delete;

  // Shows the part and the picture of stage name (the thumbnail name of its
  // stage-select record) and number: the same name keeps the picture held
  // (whatever the number); another starts loading its file, "t_thumb_00"
  // hidden until it has loaded. False, with nothing changed but the part
  // shown, for a null name or one whose file name would not fit; false
  // without a task.
  bool setStage(const char* name, std::int32_t number);
  // The state update, then the loaded picture put on "t_thumb_00".
  void update(float dt) override;

  const ovn::SimpleString& stageName() const { return stageName_; }
  const ovn::Texture* texture() const { return texture_; }
  bool isPending() const { return pending_; }

private:
  ovn::SimpleString stageName_;
  ovn::Texture* texture_ = nullptr;
  bool pending_ = false;
};

}  // namespace vask
