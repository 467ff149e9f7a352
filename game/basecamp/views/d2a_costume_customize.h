#pragma once
// D2aCostumeCustomize: the screen of the costume customise page (page 25),
// the layout "basecamp_l_costume_00.d2b" (root: 0 "in", 1 "out") with the
// unlock panel "com_p_detail_costume_00" (D2aObjCostumeDetail) that shows a
// locked costume's name and how to unlock it. The page owns the list
// window and the 3D viewer beside it.
//
// The screen is a task made under its page and held as a singleton: the
// page reaches it through getInstance and tests it first. It updates and
// draws only between show and deactivate. A layout that failed to load
// counts as loaded; the operations then do nothing.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_composite.h"

namespace ovn {
class D2aTask;
}

namespace vask {

// The unlock panel: 0 "in" (going on to "loop"), 1 "loop", 2 "out", with
// the texts "m_costume_name_00" (the costume's name), "m_release_name_00"
// (its heading) and "m_release_detail_00" (the unlock condition).
class D2aObjCostumeDetail : public D2aObjSimpleInLoopOut2 {
public:
  static constexpr const char* kLayoutName = "com_p_detail_costume_00";
  static constexpr const char* kNameText = "m_costume_name_00";
  static constexpr const char* kHeadingText = "m_release_name_00";
  static constexpr const char* kConditionText = "m_release_detail_00";

  D2aObjCostumeDetail() = default;
  // Bound stopped; the heading takes "SYS_MENU_2-1-1-3_preview_mes" when
  // the text database holds it.
  explicit D2aObjCostumeDetail(ovn::D2aTask* task);

  void setTexts(const char16_t* name, const char16_t* condition);
};

class D2aCostumeCustomize final : public ovn::TaskBase {
public:
  static constexpr const char* kLayoutFile = "basecamp_l_costume_00.d2b";
  static constexpr const char* kHeadingKey = "SYS_MENU_2-1-1-3_preview_mes";
  enum RootState : std::int32_t { kRootIn = 0, kRootOut = 1 };

  // Makes the screen under parent unless a live one exists or parent is
  // null; the instance.
  static D2aCostumeCustomize* createInstance(ovn::TaskBase* parent);
  static D2aCostumeCustomize* getInstance();
  ~D2aCostumeCustomize() override;

  bool query() override { return isLoaded(); }
  void execute(float dt) override { update(dt); }
  void executePaused(float dt) override { update(dt); }
  void draw(float dt) override;

  // False until the layout tree is loaded; then onLoaded (once) and true.
  bool isLoaded();
  void update(float dt);

  // Active; the root plays "in" (forced) and, for a locked costume, the
  // unlock panel too.
  void show(bool unlocked);
  // The root plays "out"; the panel too while it plays "in" or "loop".
  void hide();
  void deactivate() { active_ = false; }
  // Neither the root nor the panel plays "in" / "out".
  bool isOpened() const;
  bool isClosed() const;
  bool isShown() const { return active_; }

  void setTexts(const char16_t* name, const char16_t* condition) { detail_.setTexts(name, condition); }
  // The panel's state (not forced) / whether it plays that state.
  void setDetailState(std::int32_t state) { detail_.setState(state, false, false); }
  bool isDetailState(std::int32_t state) const { return detail_.isState(state); }

  ovn::D2aTask* layout() const { return d2anime_; }
  const D2aObjSimpleInOut& root() const { return root_; }
  const D2aObjCostumeDetail& detail() const { return detail_; }

private:
  explicit D2aCostumeCustomize(ovn::TaskBase* parent);
  void onLoaded();

  ovn::D2aTask* d2anime_ = nullptr;
  D2aObjSimpleInOut root_;
  D2aObjCostumeDetail detail_;
  bool active_ = false;
  bool loaded_ = false;
};

}  // namespace vask
