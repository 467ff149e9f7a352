/*
 * Implements four side views that their pages drive by hand: poll isLoaded until it answers true,
 * then call open, update and draw, and close at the end. isLoaded is also where the parts are
 * bound to children of the loaded layout, so the setters have little to work on before it has
 * succeeded. Three of the views hide their whole layout until open; the event view hides just its
 * badge and runs a picture with its own loading step. Each view owns its layout, and its parts
 * must let go of it before it is destroyed.
 */
#include "game/menu/gallery/d2a_gallery_lists.h"

#include "engine/core/localisation.h"
#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/common_menu_hero_picture.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/install_skills.h"

namespace vask {
namespace {

// c_str() can be null for a string without text; setText is given an empty string instead.
const char16_t* listsOrEmpty(const ovn::SimpleStringWide& text) { return text.c_str() ? text.c_str() : u""; }

// Looks for the tag anywhere in the title; 6 is the length of "<ruby/". Without a text database,
// in a language other than 0 or with a null title the answer is false, and the plain title line is
// used.
bool isRubyTitle(const ovn::SimpleStringWide& title) {
  if (!ovn::TextDatabaseSystem::instance() || ovn::getLanguageIndex() != 0 || !title.c_str()) return false;
  return title.find(u"<ruby/", 0, 6) != ovn::SimpleStringWide::npos;
}

constexpr const char* kCraftDate = "basecamp_p_craft_date_00";

}  // namespace

// ---- D2aGalleryEncyclopedia ----

D2aGalleryEncyclopedia::D2aGalleryEncyclopedia()
    : layout_(createGalleryLayout("D2aGalleryEncyclopedia::d2anime_", kFile)) {
  if (layout_) layout_->flags_ &= ~ovn::D2aTask::kFlagLoop;
}

D2aGalleryEncyclopedia::~D2aGalleryEncyclopedia() {
  // Members are destroyed after this body has run, which would be after the layout. Assigning
  // blank parts first means that none is still bound to the layout when it goes.
  rootAnim_ = D2aObjSimpleLoop2();
  entryPanel_ = D2aObjInLoopChangeOut();
  badge_ = D2aGalleryPercentBadge();
  destroyGalleryLayout(layout_);
}

// More than a query: the first call that finds the layout loaded binds the parts and hides the
// layout, and setupDone_ keeps later calls from doing it again. A null layout_ passes as loaded,
// with the parts unbound.
bool D2aGalleryEncyclopedia::isLoaded() {
  if (setupDone_) return true;
  if (layout_ && !layout_->checkLoaded()) return false;
  rootAnim_ = D2aObjSimpleLoop2(layout_);
  entryPanel_ = D2aObjInLoopChangeOut(findD2aChild(layout_, "gallery_p_encyclopedia_00", 0));
  badge_.bind(findD2aChild(layout_, D2aGalleryPercentBadge::kChildName, 0));
  if (layout_) layout_->flags_ &= ~ovn::D2aTask::kFlagDisplay;
  setupDone_ = true;
  return true;
}

void D2aGalleryEncyclopedia::update(float dt) {
  if (layout_) layout_->update(dt);
  rootAnim_.update(dt);
  entryPanel_.update(dt);
  badge_.update(dt);
}

void D2aGalleryEncyclopedia::draw() {
  if (layout_) layout_->draw();
}

void D2aGalleryEncyclopedia::open() {
  rootAnim_.setState(0, false, true);
  entryPanel_.setState(D2aObjInLoopChangeOut::kIn, false, true);
  badge_.playIn();
  // The flag that isLoaded cleared comes back after the parts have been put into their first
  // states.
  if (layout_) layout_->flags_ |= ovn::D2aTask::kFlagDisplay;
}

// Leaves the display flag set, so the out animations can still be seen.
void D2aGalleryEncyclopedia::close() {
  rootAnim_.setState(0, false, false);
  entryPanel_.setState(D2aObjInLoopChangeOut::kOut, false, true);
  badge_.playOut();
}

// Without a bound panel the text is dropped, not kept for later, so call this after isLoaded has
// answered true.
void D2aGalleryEncyclopedia::setEntryText(const ovn::SimpleStringWide& title, const ovn::SimpleStringWide& text) {
  ovn::D2aTask* panel = entryPanel_.task();
  if (!panel) return;
  // Both title lines get the text and exactly one is shown. A title with "<ruby/" in language 0
  // shows m_title_ruby_00; the same title in language 1 shows m_title_00.
  panel->setText("m_title_00", listsOrEmpty(title));
  panel->setText("m_title_ruby_00", listsOrEmpty(title));
  const bool ruby = isRubyTitle(title);
  panel->setObjectVisible("m_title_ruby_00", ruby);
  panel->setObjectVisible("m_title_00", !ruby);
  panel->setText("m_contents_00", listsOrEmpty(text));
}

void D2aGalleryEncyclopedia::playChange() { entryPanel_.setState(D2aObjInLoopChangeOut::kChange, false, true); }

// ---- D2aGalleryEvent ----

D2aGalleryEvent::D2aGalleryEvent() : layout_(createGalleryLayout("D2aGalleryEvent::d2anime_", kFile)) {
  setD2aTreeLoop(layout_, false);
}

D2aGalleryEvent::~D2aGalleryEvent() {
  badge_ = D2aGalleryPercentBadge();
  // The picture sits on a child of the layout, so it goes first.
  ovn::memory::destroyTagged(picture_);
  destroyGalleryLayout(layout_);
}

// Advances at most one step per call and answers true only from step 2 on, so at least three calls
// are needed: one binds the parts, one finds the picture ready, one returns true.
bool D2aGalleryEvent::isLoaded() {
  switch (loadStep_) {
    case 0: {
      if (layout_ && !layout_->checkLoaded()) return false;
      // The children's loops were not there to clear before the tree had
      // loaded.
      setD2aTreeLoop(layout_, false);
      if (ovn::D2aTask* holder = findD2aChild(layout_, "com_g_charapic_menu_00", 0)) {
        picture_ = ovn::memory::createTagged<CommonMenuHeroPicture>("D2aCommonHero", ovn::memory::getHeap(0), holder);
      }
      if (ovn::D2aTask* badge = findD2aChild(layout_, D2aGalleryPercentBadge::kChildName, 0)) {
        badge_.bind(badge);
        badge->flags_ &= ~ovn::D2aTask::kFlagDisplay;
      }
      loadStep_ = 1;
      return false;
    }
    case 1:
      // With no holder child there is no picture to wait for.
      if (!picture_ || picture_->isReady()) loadStep_ = 2;
      return false;
    default:
      return true;
  }
}

void D2aGalleryEvent::update(float dt) {
  if (layout_) layout_->update(dt);
  if (picture_) picture_->update(dt);
  badge_.update(dt);
}

void D2aGalleryEvent::draw() {
  if (layout_) layout_->draw();
  if (picture_) picture_->draw();
}

void D2aGalleryEvent::open() {
  badge_.playIn();
  if (ovn::D2aTask* badge = badge_.task()) badge->flags_ |= ovn::D2aTask::kFlagDisplay;
}

// With no character shown, only the badge goes out. Otherwise a picture that has finished state 1
// gets state 3, and one still on its way in gets state 0. shownHero_ keeps its kind, so bringing
// the same character back afterwards needs setHero with force.
void D2aGalleryEvent::close() {
  badge_.playOut();
  if (shownHero_ == -1 || !picture_) return;
  picture_->setDisplayState(picture_->isStateDone(1) ? 3 : 0);
}

// Both parts must be gone: the picture, if there is one, has finished state 3, and the badge is
// not in kOut. A badge that was never sent out passes too.
bool D2aGalleryEvent::isClosed() const {
  const bool pictureOut = !picture_ || picture_->isStateDone(3);
  return pictureOut && !badge_.anim().isState(D2aObjSimpleInLoopOut2::kOut);
}

void D2aGalleryEvent::setHero(std::int32_t kind, bool force) {
  if (kind == shownHero_ && !force) return;
  if (picture_) {
    if (kind == -1) {
      const ovn::D2aTask* holder = picture_->layout();
      // The playing flag of the picture's own layout picks the way out: state 3 when set, state 0
      // when not or when there is no layout.
      const bool playing = holder && (holder->flags_ & ovn::D2aTask::kFlagPlaying) != 0;
      picture_->setDisplayState(playing ? 3 : 0);
    } else {
      picture_->setHero(kind, 0);
      picture_->setDisplayState(1);
    }
  }
  // Recorded even without a picture, so repeated calls with one kind still return early.
  shownHero_ = kind;
}

// ---- D2aGalleryMcode ----

D2aGalleryMcode::D2aGalleryMcode() : layout_(createGalleryLayout("D2aGalleryMcode::d2anime_", kFile)) {
  if (layout_) layout_->flags_ &= ~ovn::D2aTask::kFlagLoop;
}

D2aGalleryMcode::~D2aGalleryMcode() {
  // Blank parts replace the bound ones while the layout still exists; the members' own destructors
  // run only after it is gone.
  rootAnim_ = D2aObjSimpleInLoopOut2();
  caption_ = D2aObjMcodePanel();
  mcode_ = D2aObjMcodeCustom();
  badge_ = D2aGalleryPercentBadge();
  destroyGalleryLayout(layout_);
}

bool D2aGalleryMcode::isLoaded() {
  if (setupDone_) return true;
  if (layout_ && !layout_->checkLoaded()) return false;
  rootAnim_ = D2aObjSimpleInLoopOut2(layout_);
  // The dress panel is looked up below the caption, not below the layout, so without the caption
  // both stay unbound.
  if (ovn::D2aTask* caption = findD2aChild(layout_, "basecamp_g_craft_mcode_00", 0)) {
    caption_ = D2aObjMcodePanel(caption, true);
    mcode_ = D2aObjMcodeCustom(findD2aChild(caption, "com_g_mcode_custom_00", 0));
  }
  badge_.bind(findD2aChild(layout_, D2aGalleryPercentBadge::kChildName, 0));
  if (layout_) {
    layout_->setObjectVisible(kCraftDate, false);
    // Hidden until open sets the flag again, so a loaded view doesn't show before its page wants
    // it.
    layout_->flags_ &= ~ovn::D2aTask::kFlagDisplay;
  }
  setupDone_ = true;
  return true;
}

void D2aGalleryMcode::update(float dt) {
  if (layout_) layout_->update(dt);
  rootAnim_.update(dt);
  caption_.update(dt);
  mcode_.update(dt);
  badge_.update(dt);
}

void D2aGalleryMcode::draw() {
  if (layout_) layout_->draw();
}

void D2aGalleryMcode::open() {
  rootAnim_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  caption_.setState(0, false, true);
  mcode_.setState(0, false, true);
  badge_.playIn();
  if (layout_) layout_->flags_ |= ovn::D2aTask::kFlagDisplay;
}

// Only the root and the badge are sent out; caption_ and mcode_ keep their states. The display
// flag stays set for the out animation.
void D2aGalleryMcode::close() {
  rootAnim_.setState(D2aObjSimpleInLoopOut2::kOut, false, false);
  badge_.playOut();
}

// The caption's plus variant comes from the dress's kBonus bit, not from iconKind, so both
// arguments must describe the same dress.
void D2aGalleryMcode::setDress(const char16_t* name, std::int32_t iconKind, const DressInstance& dress) {
  caption_.setName(name);
  caption_.setCode(iconKind, (dress.flags & DressInstance::kBonus) != 0);
  mcode_.setDress(dress, false);
}

// ---- D2aGalleryInstallSkill ----

D2aGalleryInstallSkill::D2aGalleryInstallSkill()
    : layout_(createGalleryLayout("D2aGalleryInstallSkill::d2anime_", kFile)) {
  if (layout_) layout_->flags_ &= ~ovn::D2aTask::kFlagLoop;
}

D2aGalleryInstallSkill::~D2aGalleryInstallSkill() {
  // The parts let go of the layout before it is destroyed, as in the other views.
  rootAnim_ = D2aObjSimpleInLoopOut2();
  skillPanel_ = D2aCraftSkillResult();
  badge_ = D2aGalleryPercentBadge();
  destroyGalleryLayout(layout_);
}

// Binds once, as D2aGalleryMcode does, but with a single panel in place of the caption and its
// dress panel. When that child is missing, skillPanel_ stays blank and the view still counts as
// loaded.
bool D2aGalleryInstallSkill::isLoaded() {
  if (setupDone_) return true;
  if (layout_ && !layout_->checkLoaded()) return false;
  rootAnim_ = D2aObjSimpleInLoopOut2(layout_);
  if (ovn::D2aTask* panel = findD2aChild(layout_, D2aCraftSkillResult::kLayoutName, 0)) {
    skillPanel_ = D2aCraftSkillResult(panel, true);
  }
  badge_.bind(findD2aChild(layout_, D2aGalleryPercentBadge::kChildName, 0));
  if (layout_) {
    layout_->setObjectVisible(kCraftDate, false);
    layout_->flags_ &= ~ovn::D2aTask::kFlagDisplay;
  }
  setupDone_ = true;
  return true;
}

void D2aGalleryInstallSkill::update(float dt) {
  if (layout_) layout_->update(dt);
  rootAnim_.update(dt);
  skillPanel_.update(dt);
  badge_.update(dt);
}

void D2aGalleryInstallSkill::draw() {
  if (layout_) layout_->draw();
}

// Restarts the root, the panel and the badge before the layout is shown again.
void D2aGalleryInstallSkill::open() {
  rootAnim_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  skillPanel_.setState(0, false, true);
  badge_.playIn();
  if (layout_) layout_->flags_ |= ovn::D2aTask::kFlagDisplay;
}

// skillPanel_ gets no out state of its own; only the root and the badge are sent out.
void D2aGalleryInstallSkill::close() {
  rootAnim_.setState(D2aObjSimpleInLoopOut2::kOut, false, false);
  badge_.playOut();
}

void D2aGalleryInstallSkill::setSkill(const SkillEntryRecord& skill) { skillPanel_.setSkill(skill); }

}  // namespace vask
