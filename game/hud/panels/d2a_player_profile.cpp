/*
 * Runs two profile screens, each a task that owns one D2A layout tree and a set of widget objects
 * bound to that tree's children. The constructor starts the layout load, query polls it and binds
 * the widgets once, execute then advances the layout and its widgets, and draw puts the result on
 * screen. The setters write texts, visibility and button states straight into the layouts and keep
 * no copy of the texts, so an owner has to write them again after making a new instance. Two
 * file-level pointers hold the single instance of each screen, and each destructor clears its own.
 */
#include "game/hud/panels/d2a_player_profile.h"

#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/key_help_glyphs.h"

namespace vask {

namespace {

D2APlayerProfile* profile = nullptr;
D2APlayerProfileList* profileList = nullptr;

constexpr const char* kD2aPlayerProfileRoot = "_root_";
// Lets owners pass null to clear a caption: null becomes a static empty string, so setText gets a
// valid pointer either way.
const char16_t* orEmpty(const char16_t* text) { return text ? text : u""; }

// Returns without waiting for the load to finish; the screens' query methods find that out later.
// The caller owns the task and gives it back with destroyTagged.
ovn::D2aTask* d2aPlayerProfileNewLayout(const char* tag, const char* file) {
  ovn::D2aTask* task = ovn::memory::createTagged<ovn::D2aTask>(tag, ovn::memory::getHeap(0), nullptr, 1);
  if (task) task->load(file);
  return task;
}

// The null check here and in setVisible is what turns a write to a row or tag whose child was not
// found into a no-op, so the setters below don't test the layout themselves.
void d2aPlayerProfileSetText(ovn::D2aTask* task, const char* object, const char16_t* text) {
  if (task) task->setText(object, orEmpty(text));
}

void setVisible(ovn::D2aTask* task, const char* object, bool visible) {
  if (task) task->setObjectVisible(object, visible);
}

// The current frame is applied before drawing; time moves only in execute, so drawing does not
// advance the animation.
void drawLayout(ovn::D2aTask* layout) {
  if (!layout) return;
  layout->applyCurrentFrame();
  layout->draw();
}

}  // namespace

// ---- PlayerProfileTag ----

PlayerProfileTag::PlayerProfileTag(ovn::D2aTask* task) : button_(task) {
  // The arrows are looked up under the row's own layout, not the screen's, so index 0 and 1 count
  // within this row.
  for (std::int32_t i = 0; i < 2; ++i) arrows_[i] = ProfileTagArrow(findD2aChild(task, kArrowLayout, i));
}

void PlayerProfileTag::update(float dt) {
  button_.update(dt);
  for (ProfileTagArrow& arrow : arrows_) arrow.update(dt);
}

// ---- D2APlayerProfile ----

D2APlayerProfile* D2APlayerProfile::createInstance(ovn::TaskBase* parent) {
  // An existing instance is returned as it is and the parent argument is then ignored. The pointer
  // is assigned after the constructor has finished, so getInstance still gives null while it runs.
  if (!profile && parent) profile = new (kTag) D2APlayerProfile(parent);
  return profile;
}

D2APlayerProfile* D2APlayerProfile::getInstance() { return profile; }

D2APlayerProfile::D2APlayerProfile(ovn::TaskBase* parent)
    : D2ABaseTask(parent, "D2APlayerProfile", 0, 0),
      rootTransform_{kRootTransform[0], kRootTransform[1], kRootTransform[2], kRootTransform[3], kRootTransform[4]} {
  d2anime_ = d2aPlayerProfileNewLayout(kTag, kLayoutFile);
}

D2APlayerProfile::~D2APlayerProfile() {
  // Cleared so that getInstance no longer hands out this object and a later createInstance can
  // build a new one.
  if (profile == this) profile = nullptr;
  // The parts only point into the layout; they never touch it again.
  ovn::memory::destroyTagged(d2anime_);
  d2anime_ = nullptr;
}

bool D2APlayerProfile::query() {
  if (bound_) return true;
  // Children can be looked up only in a loaded tree, so nothing is bound before this test passes.
  if (!isD2aTreeLoaded(d2anime_)) return false;
  inLoopOut_ = D2aObjSimpleInLoopOut2(d2anime_);
  // The third argument picks among children that share a layout name, so row 8 binds to the ninth
  // "hud_vaskage_player_listtag_A".
  for (std::int32_t i = 0; i < kRows; ++i) rows_[i] = PlayerProfileTag(findD2aChild(d2anime_, kRowLayout, i));
  if (ovn::D2aTask* hidden = findD2aChild(d2anime_, kHiddenLayout, 0)) {
    hidden->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
  }
  // Set last, since execute, draw and the screen-wide setters take it to mean that every part is
  // bound. Later calls return at the top and leave the widgets' states alone.
  bound_ = true;
  return true;
}

void D2APlayerProfile::execute(float dt) {
  if (!bound_ || !d2anime_) return;
  // Written before the layout's update so that this step already uses it; 2.0 * 960 gives 1920 and
  // 1.9852941 * 544 gives 1080.
  d2anime_->setObjectTransform(kD2aPlayerProfileRoot, rootTransform_, 0);
  d2anime_->update(dt);
  inLoopOut_.update(dt);
  for (PlayerProfileTag& row : rows_) row.update(dt);
}

void D2APlayerProfile::draw(float) {
  if (bound_) drawLayout(d2anime_);
}

void D2APlayerProfile::open() {
  inLoopOut_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  for (PlayerProfileTag& row : rows_) {
    for (std::int32_t i = 0; i < 2; ++i) row.arrow(i).setState(ProfileTagArrow::kIn, false, false);
  }
}

void D2APlayerProfile::close() { inLoopOut_.setState(D2aObjSimpleInLoopOut2::kOut, false, false); }

bool D2APlayerProfile::isPlaying() const { return inLoopOut_.isPlaying(); }

const PlayerProfileTag* D2APlayerProfile::row(std::int32_t row) const {
  return row >= 0 && row < kRows ? &rows_[row] : nullptr;
}

// The range check shared by the row setters: row 9 or -1 gives null, and the setter then does
// nothing.
PlayerProfileTag* D2APlayerProfile::rowAt(std::int32_t row) { return row >= 0 && row < kRows ? &rows_[row] : nullptr; }

void D2APlayerProfile::setTitle(std::int32_t row, const char16_t* text) {
  if (PlayerProfileTag* tag = rowAt(row)) d2aPlayerProfileSetText(tag->task(), "m_title", text);
}

void D2APlayerProfile::setSubject(std::int32_t row, const char16_t* text, bool first) {
  PlayerProfileTag* tag = rowAt(row);
  if (!tag) return;
  // Only one of the two subject objects is visible at a time. With first true the text goes into
  // "m_subject_r1" and "m_subject_r2" is hidden; the hidden one keeps its old text.
  const char* written = first ? "m_subject_r1" : "m_subject_r2";
  const char* other = first ? "m_subject_r2" : "m_subject_r1";
  d2aPlayerProfileSetText(tag->task(), written, text);
  setVisible(tag->task(), written, true);
  setVisible(tag->task(), other, false);
}

void D2APlayerProfile::setMasterFemale(bool female) {
  // The layout pointer is set from the constructor on, so it can't tell whether the objects inside
  // have loaded; bound_ can.
  if (!bound_) return;
  setVisible(d2anime_, "t_master_m", !female);
  setVisible(d2anime_, "t_master_f", female);
}

void D2APlayerProfile::setTagActive(std::int32_t row, bool active) {
  PlayerProfileTag* tag = rowAt(row);
  if (!tag) return;
  tag->button().setState(active ? D2aObjPlainButton::kToActive : D2aObjPlainButton::kToPassive);
  for (std::int32_t i = 0; i < 2; ++i) {
    tag->arrow(i).setDisplay(active);
    // Arrows restart their "in" only on activation. A row turned passive just hides them and
    // leaves their state as it was.
    if (active) tag->arrow(i).setState(ProfileTagArrow::kIn, false, false);
  }
}

void D2APlayerProfile::setArrowsShown(std::int32_t row, bool shown) {
  if (PlayerProfileTag* tag = rowAt(row)) {
    // Changes visibility only, and the next setTagActive on this row overrides it.
    for (std::int32_t i = 0; i < 2; ++i) tag->arrow(i).setDisplay(shown);
  }
}

void D2APlayerProfile::setGridShown(std::int32_t row, bool shown) {
  if (PlayerProfileTag* tag = rowAt(row)) setVisible(tag->task(), "n_grd", shown);
}

// ---- D2APlayerProfileList ----

D2APlayerProfileList* D2APlayerProfileList::createInstance(ovn::TaskBase* parent) {
  if (!profileList && parent) profileList = new (kTag) D2APlayerProfileList(parent);
  return profileList;
}

D2APlayerProfileList* D2APlayerProfileList::getInstance() { return profileList; }

D2APlayerProfileList::D2APlayerProfileList(ovn::TaskBase* parent)
    : D2ABaseTask(parent, "D2APlayerProfile", 0, 0),
      rootTransform_{D2APlayerProfile::kRootTransform[0], D2APlayerProfile::kRootTransform[1],
                     D2APlayerProfile::kRootTransform[2], D2APlayerProfile::kRootTransform[3],
                     D2APlayerProfile::kRootTransform[4]} {
  d2anime_ = d2aPlayerProfileNewLayout(kTag, kLayoutFile);
  // The key glyph texture loads alongside the layout, and query waits for both.
  keyTexture_.load(getKeyHelpTextureName());
}

D2APlayerProfileList::~D2APlayerProfileList() {
  if (profileList == this) profileList = nullptr;
  ovn::memory::destroyTagged(d2anime_);
  d2anime_ = nullptr;
}

bool D2APlayerProfileList::query() {
  if (bound_) return true;
  // Tested first because the key hints are given this texture when they are bound; while it is
  // loading, the layout is not even looked at.
  if (keyTexture_.updateWhenLoaded()) return false;
  if (!isD2aTreeLoaded(d2anime_)) return false;
  inLoopOut_ = D2aObjSimpleInLoopOut2(d2anime_);
  bubble_ = D2aObjSimpleLoop2(findD2aChild(d2anime_, kBubbleLayout, 0));
  // The bar learns the number of rows on screen, nine, once here; the total comes with each
  // setScroll.
  scrollBar_ = ListScrollBar(findD2aChild(d2anime_, kScrollLayout, 0), kRows);
  for (std::int32_t i = 0; i < 2; ++i) keyHints_[i].init(findD2aChild(d2anime_, kKeyHintLayout, i), keyTexture_, i == 0);
  for (std::int32_t i = 0; i < kRows; ++i) rows_[i].button = D2aObjPlainButton(findD2aChild(d2anime_, kRowLayout, i));
  for (std::int32_t i = 0; i < kSideTags; ++i) {
    sideTags_[i] = D2aObjSimpleLoop2(findD2aChild(d2anime_, kSideTagLayout, i));
  }
  bound_ = true;
  return true;
}

void D2APlayerProfileList::execute(float dt) {
  if (!bound_ || !d2anime_) return;
  d2anime_->setObjectTransform(kD2aPlayerProfileRoot, rootTransform_, 0);
  d2anime_->update(dt);
  inLoopOut_.update(dt);
  bubble_.update(dt);
  for (D2aObjKeyHelpLR& hint : keyHints_) hint.update(dt);
  for (Row& row : rows_) row.button.update(dt);
  for (D2aObjSimpleLoop2& tag : sideTags_) tag.update(dt);
}

void D2APlayerProfileList::draw(float) {
  if (bound_) drawLayout(d2anime_);
}

void D2APlayerProfileList::open() { inLoopOut_.setState(D2aObjSimpleInLoopOut2::kIn, false, true); }

void D2APlayerProfileList::close() { inLoopOut_.setState(D2aObjSimpleInLoopOut2::kOut, false, false); }

bool D2APlayerProfileList::isPlaying() const { return inLoopOut_.isPlaying(); }

const D2aObjKeyHelpLR* D2APlayerProfileList::keyHint(std::int32_t hint) const {
  // The index is checked before use because keyHints_ has just two elements; 2 or -1 gives null.
  return hint == 0 || hint == 1 ? &keyHints_[hint] : nullptr;
}

const D2APlayerProfileList::Row* D2APlayerProfileList::row(std::int32_t row) const {
  return row >= 0 && row < kRows ? &rows_[row] : nullptr;
}

D2APlayerProfileList::Row* D2APlayerProfileList::rowAt(std::int32_t row) {
  return row >= 0 && row < kRows ? &rows_[row] : nullptr;
}

const D2aObjSimpleLoop2* D2APlayerProfileList::sideTag(std::int32_t tag) const {
  return tag >= 0 && tag < kSideTags ? &sideTags_[tag] : nullptr;
}

ovn::D2aTask* D2APlayerProfileList::sideTagLayout(std::int32_t tag) const {
  return tag >= 0 && tag < kSideTags ? sideTags_[tag].task() : nullptr;
}

void D2APlayerProfileList::setRowName(std::int32_t row, const char16_t* text) {
  if (Row* r = rowAt(row)) d2aPlayerProfileSetText(r->button.task(), "m_name", text);
}

void D2APlayerProfileList::setRowActive(std::int32_t row, bool active) {
  if (Row* r = rowAt(row)) r->button.setState(active ? D2aObjPlainButton::kToActive : D2aObjPlainButton::kToPassive);
}

void D2APlayerProfileList::setRowFlag(std::int32_t row, bool flag) {
  // The flag is only stored for the owner to read back through rowFlag; nothing in this class
  // draws or updates by it.
  if (Row* r = rowAt(row)) r->flag = flag ? 1 : 0;
}

bool D2APlayerProfileList::rowFlag(std::int32_t row) const {
  // The parameter hides the method of the same name, hence this->. A row out of range also reads
  // as false, so false alone doesn't prove that the row exists.
  const Row* r = this->row(row);
  return r && r->flag != 0;
}

void D2APlayerProfileList::setRowGridShown(std::int32_t row, bool shown) {
  if (Row* r = rowAt(row)) setVisible(r->button.task(), "t_base_grd", shown);
}

void D2APlayerProfileList::setSideTagTitle(std::int32_t tag, const char16_t* text) {
  // Side tags have two silent exits: sideTagLayout gives null for a bad index or an unfound child,
  // and the helper ignores null.
  d2aPlayerProfileSetText(sideTagLayout(tag), "m_title", text);
}

void D2APlayerProfileList::setSideTagName(std::int32_t tag, const char16_t* text) {
  d2aPlayerProfileSetText(sideTagLayout(tag), "m_name", text);
}

void D2APlayerProfileList::setSideTagGridShown(std::int32_t tag, bool shown) {
  setVisible(sideTagLayout(tag), "t_base_grd", shown);
}

void D2APlayerProfileList::setScreenText(const char* object, const char16_t* text) {
  // The screen's captions all pass through here, so this one test keeps them from writing into a
  // layout that is still loading.
  if (bound_) d2aPlayerProfileSetText(d2anime_, object, text);
}

void D2APlayerProfileList::setTitle(const char16_t* text) { setScreenText("m_title", text); }
void D2APlayerProfileList::setSort(const char16_t* text) { setScreenText("m_sort", text); }
void D2APlayerProfileList::setSortNumber(const char16_t* text) { setScreenText("m_sort_number", text); }
void D2APlayerProfileList::setSortNumberMax(const char16_t* text) { setScreenText("m_sort_number_max", text); }
void D2APlayerProfileList::setSortSlash(const char16_t* text) { setScreenText("m_sort_slash", text); }
void D2APlayerProfileList::setSortNumberTitle(const char16_t* text) { setScreenText("m_sort_number_title", text); }

void D2APlayerProfileList::setMasterFemale(bool female) {
  if (!bound_) return;
  // Each call writes all four objects, which also brings the right pair back after
  // hideMasterIcons.
  setVisible(d2anime_, "t_master_m", !female);
  setVisible(d2anime_, "t_master_mask_m", !female);
  setVisible(d2anime_, "t_master_f", female);
  setVisible(d2anime_, "t_master_mask_f", female);
}

void D2APlayerProfileList::hideMasterIcons() {
  if (!bound_) return;
  for (const char* object : {"t_master_m", "t_master_mask_m", "t_master_f", "t_master_mask_f"}) {
    setVisible(d2anime_, object, false);
  }
}

void D2APlayerProfileList::setScroll(std::int32_t position, std::int32_t total) {
  scrollBar_.setPosition(position, total);
}

void D2APlayerProfileList::playKeyHintInput(std::int32_t hint) {
  if (hint == 0 || hint == 1) keyHints_[hint].playInput();
}

}  // namespace vask
