#pragma once
// D2aGalleryEffect: the overlay effect of the gallery pages: the main layout
// ("gallery_l_effect_00.d2b") and two effect layouts
// ("gallery_g_effect_00.d2b") following its "n_attach_center" and
// "n_attach_right" nodes, each with a line and a square part. A page says
// which effect (index 0 or 1) shows which parts (mode 0 both, 1 the square,
// 2 the line, 3 none); opening a page plays the parts it shows (state 0)
// and closing one plays out (state 2) the parts the next page does not show.
//
// Load states: 0 main layout loading, 1 effect layouts loading, 2 binding,
// 3 loaded. The parts bind to the effect layouts' first
// "gallery_p_effect_line_00" and "gallery_p_effect_square_00" children,
// shown, with the node "n_all" at depth 5015 (as in the main layout); a
// part without its child stays unbound and plays nothing.
//
// One global instance, set by the creator and cleared by the destructor.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_obj_base.h"

namespace vask {

class D2aGalleryEffect final : public ovn::TaskBase {
public:
  static constexpr const char* kMainLayout = "gallery_l_effect_00.d2b";
  static constexpr const char* kEffectLayout = "gallery_g_effect_00.d2b";
  static constexpr float kEffectDepth = 5015.0f;

  struct Shown {
    std::int32_t index;
    std::int32_t mode;
  };
  // The effect and mode of a page id.
  static Shown forPage(std::int32_t pageId);
  // Whether mode shows the line (part 0) or the square (part 1).
  static bool modeShows(std::int32_t mode, std::int32_t part);

  // Creates the instance (tag "D2aScrollBackground::instance__") under
  // parent unless one exists; returns it.
  static D2aGalleryEffect* create(ovn::TaskBase* parent);
  static D2aGalleryEffect* getInstance();
  ~D2aGalleryEffect() override;
  bool query() override { return true; }
  void execute(float dt) override;
  void draw(float dt) override;

  // Page state 1 (opening, its own id) or 6 (closing, the next page's id).
  void onPage(std::int32_t pageId, std::int32_t pageState);

  std::int32_t loadState() const { return loadState_; }
  std::int32_t shownIndex() const { return shownIndex_; }
  std::int32_t shownMode() const { return shownMode_; }
  // The part (0 line, 1 square) of effect index 0 or 1.
  const D2aObjBase& part(std::int32_t index, std::int32_t which) const { return parts_[index & 1][which & 1]; }

private:
  explicit D2aGalleryEffect(ovn::TaskBase* parent);

  ovn::D2aTask main_;
  ovn::D2aTask effects_[2];
  D2aObjBase parts_[2][2];
  std::int32_t loadState_ = 0;
  std::int32_t shownIndex_ = 1;
  std::int32_t shownMode_ = 3;
};

}  // namespace vask
