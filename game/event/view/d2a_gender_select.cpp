/*
 * Runs the board on which one of two figure groups is chosen, as a single shared task. query()
 * drives the loading in stages: once the layout tree is loaded, setUp() builds the groups from its
 * children, and once the groups are ready the view is too. After that execute() advances the
 * layout, the in/out animation, the decoration and the groups, and draw() draws them, both only
 * while the screen is active. open() and close() just start animations; the caller polls
 * isOpened() and isClosed() for their end.
 */
#include "game/event/view/d2a_gender_select.h"

#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/event/view/d2a_master.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

constexpr const char* kGroups[D2aGenderSelect::kGroupCount] = {"story_g_gender_m_00", "story_g_gender_f_00"};
constexpr float kDecorationDelay = 10.0f;

}  // namespace

D2aGenderSelect* D2aGenderSelect::instance__ = nullptr;

D2aGenderSelect* D2aGenderSelect::createInstance(ovn::TaskBase* parent) {
  if (!instance__ && parent) instance__ = new ("D2aGenderSelect::instance__") D2aGenderSelect(parent);
  return instance__;
}

D2aGenderSelect::D2aGenderSelect(ovn::TaskBase* parent) : D2ABaseTask(parent, "D2aGenderSelect", 0, 0) {
  d2anime_ = ovn::memory::createTagged<ovn::D2aTask>("D2aGenderSelect::d2anime_", ovn::memory::getHeap(0), nullptr, 1);
  if (d2anime_) d2anime_->load(kFile);
}

D2aGenderSelect::~D2aGenderSelect() {
  ovn::memory::destroyTagged(d2anime_);
  for (D2aMaster*& group : d2aMasterGroup_) ovn::memory::destroyTagged(group);
  // Cleared only when it points to this object, so that createInstance() can make a new view
  // afterwards.
  if (instance__ == this) instance__ = nullptr;
}

bool D2aGenderSelect::query() {
  if (!d2anime_) return true;
  // setUp() looks up children by name, so it has to wait for the whole tree. Raising the stage
  // right after it keeps it from running twice and creating the groups again.
  if (loadStage_ == 0 && isD2aTreeLoaded(d2anime_)) {
    setUp();
    loadStage_ = 1;
  }
  if (loadStage_ == 1) {
    bool ready = true;
    for (D2aMaster* group : d2aMasterGroup_) {
      if (!group) break;
      // No early exit here: isReady() also advances a group's loading, so the second group goes on
      // loading while the first is still busy.
      if (!group->isReady()) ready = false;
    }
    if (ready) loadStage_ = 2;
  }
  return loadStage_ == 2;
}

void D2aGenderSelect::setUp() {
  inOut_ = D2aObjSimpleInOut(d2anime_);
  for (std::int32_t i = 0; i < kGroupCount; ++i) {
    // The index doubles as the gender handed to the group, so the order of kGroups must stay male,
    // female.
    d2aMasterGroup_[i] = ovn::memory::createTagged<D2aMaster>("D2aGenderSelect::d2aMasterGroup_", ovn::memory::getHeap(0),
                                                              findD2aChild(d2anime_, kGroups[i], 0), i, true);
  }
  decoration_ = D2aObjDecoCircuitWindow(findD2aChild(d2anime_, "com_g_deco_delta_00", 0), kDecorationDelay,
                                        kDecorationDelay);
  ovn::SimpleStringWide text;
  getText("SYS_MENU_1-2-1_HEADER", text);
  d2anime_->setText("m_caption_00", text.c_str());
  // A fresh string, so the header text cannot carry over into the instruction.
  text = ovn::SimpleStringWide();
  getText("SYS_MENU_1-2-1_dialog_text", text);
  d2anime_->setText("m_gender_select_00", text.c_str());
}

void D2aGenderSelect::execute(float dt) {
  if (!isScreenActive() || !d2anime_) return;
  d2anime_->update(dt);
  inOut_.update(dt);
  decoration_.update(dt);
  for (D2aMaster* group : d2aMasterGroup_) {
    if (group) group->update(dt);
  }
}

void D2aGenderSelect::draw(float) {
  if (!isScreenActive()) return;
  if (d2anime_) {
    d2anime_->draw();
    ++drawnFrames_;
  }
  for (D2aMaster* group : d2aMasterGroup_) {
    // A group draws only its effect layouts; its icon and plate are children of the board's tree.
    if (group) group->draw();
  }
}

void D2aGenderSelect::enterPhaseClosed() {
  D2ABaseTask::enterPhaseClosed();
  resetD2aTree(d2anime_);
}

void D2aGenderSelect::open() {
  if (!d2anime_) return;
  setActive(true);
  inOut_.setState(D2aObjSimpleInOut::kIn, false, true);
  decoration_.open();
}

// The task is left active, because execute() still has to advance the closing animations.
void D2aGenderSelect::close() {
  if (!d2anime_) return;
  inOut_.setState(D2aObjSimpleInOut::kOut, false, true);
  decoration_.close();
}

// Tests only that no opening is in progress, so the answer is meaningful after open(). Both the
// in/out animation and the decoration must be through.
bool D2aGenderSelect::isOpened() const { return !inOut_.isState(D2aObjSimpleInOut::kIn) && decoration_.isNotOpening(); }

bool D2aGenderSelect::isClosed() const { return !inOut_.isState(D2aObjSimpleInOut::kOut) && decoration_.isNotClosing(); }

D2aMaster* D2aGenderSelect::master(std::int32_t index) const {
  return index >= 0 && index < kGroupCount ? d2aMasterGroup_[index] : nullptr;
}

void D2aGenderSelect::setMasterMode(std::int32_t index, std::int32_t mode) {
  if (D2aMaster* group = master(index)) group->setMode(mode);
}

bool D2aGenderSelect::isMasterPlateFinished(std::int32_t index) const {
  const D2aMaster* group = master(index);
  // A missing group counts as finished, so a caller polling for the end of the plate animation
  // does not wait forever.
  return !group || group->isPlateFinished();
}

}  // namespace vask
