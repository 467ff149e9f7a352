/*
 * Runs one page's screen from a layout that may still be loading when the task is made. The page
 * creates the task through createInstance, query polls isLoaded until the tree is there, and
 * onLoaded then binds the root and the unlock panel to their parts of it. Once show has been
 * called, update steps the layout and then the bound objects, whose states isOpened and isClosed
 * read. Both static accessors and the destructor share the file-level instance pointer.
 */
#include "game/basecamp/views/d2a_costume_customize.h"

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

D2aCostumeCustomize* gD2aCostumeCustomizeInstance = nullptr;

}  // namespace

D2aObjCostumeDetail::D2aObjCostumeDetail(ovn::D2aTask* task) : D2aObjSimpleInLoopOut2(task) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // With no task or no text database the heading stays as the layout has it.
  if (!task || !texts) return;
  ovn::SimpleStringWide heading;
  texts->getString(ovn::crc32String(D2aCostumeCustomize::kHeadingKey), heading, false);
  task->setText(kHeadingText, heading.empty() ? u"" : heading.c_str());
}

void D2aObjCostumeDetail::setTexts(const char16_t* name, const char16_t* condition) {
  if (!task_) return;
  task_->setText(kNameText, name ? name : u"");
  task_->setText(kConditionText, condition ? condition : u"");
}

D2aCostumeCustomize* D2aCostumeCustomize::createInstance(ovn::TaskBase* parent) {
  // A screen whose page was left dies with it a little later: the next page
  // gets a screen of its own.
  if (gD2aCostumeCustomizeInstance && gD2aCostumeCustomizeInstance->isDeadInTree())
    gD2aCostumeCustomizeInstance = nullptr;
  // The result is null when there is neither a live screen nor a parent.
  if (gD2aCostumeCustomizeInstance || !parent) return gD2aCostumeCustomizeInstance;
  gD2aCostumeCustomizeInstance = new ("D2aCostumeCustomize::instance__") D2aCostumeCustomize(parent);
  return gD2aCostumeCustomizeInstance;
}

D2aCostumeCustomize* D2aCostumeCustomize::getInstance() {
  return gD2aCostumeCustomizeInstance && !gD2aCostumeCustomizeInstance->isDeadInTree() ? gD2aCostumeCustomizeInstance
                                                                                       : nullptr;
}

D2aCostumeCustomize::D2aCostumeCustomize(ovn::TaskBase* parent) : ovn::TaskBase(parent, "D2aCostumeCustomize", 0, 0) {
  d2anime_ = ovn::memory::createTagged<ovn::D2aTask>("D2aCostumeCustomize::d2anime_", ovn::memory::getHeap(0),
                                                     kLayoutFile, 1);
}

D2aCostumeCustomize::~D2aCostumeCustomize() {
  ovn::memory::destroyTagged(d2anime_);
  d2anime_ = nullptr;
  // A newer screen may already have taken the pointer while this one was dying, so it is cleared
  // only if it still points here.
  if (gD2aCostumeCustomizeInstance == this) gD2aCostumeCustomizeInstance = nullptr;
}

bool D2aCostumeCustomize::isLoaded() {
  // Without a layout this returns true but leaves loaded_ false, which keeps update and draw
  // returning early.
  if (loaded_ || !d2anime_) return true;
  if (!isD2aTreeLoaded(d2anime_)) return false;
  onLoaded();
  loaded_ = true;
  return true;
}

void D2aCostumeCustomize::onLoaded() {
  root_ = D2aObjSimpleInOut(d2anime_);
  detail_ = D2aObjCostumeDetail(findD2aChild(d2anime_, D2aObjCostumeDetail::kLayoutName, 0));
}

void D2aCostumeCustomize::update(float dt) {
  if (!active_ || !loaded_ || !d2anime_) return;
  d2anime_->update(dt);
  root_.update(dt);
  detail_.update(dt);
}

void D2aCostumeCustomize::draw(float) {
  if (!active_ || !loaded_ || !d2anime_) return;
  d2anime_->draw();
}

void D2aCostumeCustomize::show(bool unlocked) {
  active_ = true;
  root_.setState(kRootIn, false, true);
  if (!unlocked) detail_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
}

void D2aCostumeCustomize::hide() {
  root_.setState(kRootOut, false, true);
  // A panel that is in neither state is left alone, so no exit plays for one that was not brought
  // in.
  if (detail_.isState(D2aObjSimpleInLoopOut2::kIn) || detail_.isState(D2aObjSimpleInLoopOut2::kLoop)) {
    detail_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  }
}

// True whenever no "in" is playing, which includes the time the root plays "out"; it does not
// prove that show was called.
bool D2aCostumeCustomize::isOpened() const {
  return !root_.isState(kRootIn) && !detail_.isState(D2aObjSimpleInLoopOut2::kIn);
}

bool D2aCostumeCustomize::isClosed() const {
  return !root_.isState(kRootOut) && !detail_.isState(D2aObjSimpleInLoopOut2::kOut);
}

}  // namespace vask
