/*
 * Draws the hero selection screen and stands in for the carousel view: the carousel calls it
 * through HeroCarouselView, and it places stands, cards, check boxes and new marks. Everything
 * loads in steps that are polled: isLoaded must have succeeded before anything is drawn, and each
 * character's stand and card are made on first use and appear some frames later. update clears the
 * lists of what was drawn and advances the shared parts; the placing calls then draw at once and
 * add to those lists, while draw covers only the layout, the detail panel and the support panel.
 * Cards, stands and new marks share one index, that of the playable character.
 */
#include "game/basecamp/views/d2a_hero_select_controller.h"

#include <new>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/database/hero_db.h"
#include "game/save/playable_chara.h"
#include "game/ui/d2a_common_detail.h"
#include "game/ui/d2a_hero_stand.h"
#include "game/ui/d2a_support_hero.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/hud_utility.h"

namespace vask {
namespace {

using ovn::D2aTask;

D2aHeroSelectController* gD2aHeroSelectControllerInstance = nullptr;

constexpr const char* kShadowSide = "com_p_bg_shadow_side_00";
constexpr const char* kCursorSide = "com_g_cursor_side_00";
constexpr std::uint32_t kCursorSidePart = ovn::crc32Constant("com_p_cursor_side_00");
constexpr const char* kSlider = "basecamp_xy_select_chara_00";
constexpr const char* kDetail = "com_g_detail_svnt_00";
constexpr const char* kSupport = "basecamp_g_support_chara_00";
constexpr const char* kSupportWindow = "list_g_window_support_00";
constexpr const char* kSupportPos = "n_pos_support";
constexpr const char* kSortieMark = "n_sortie_anim";
constexpr const char* kShadowLower = "com_p_bg_shadow_lower_00";
constexpr const char* kNewText = "SYS_COMMON_index_item_new";
// The menu depth of the pages that show the screen, and the layer and depth
// of the support panel (the UI depth of layer index 4 less one).
constexpr float kMenuDepth = -4985.0f;
constexpr std::int32_t kSupportLayer = 30;
constexpr float kSupportDepth = -111.0f;
// Check boxes play "loop_active", new marks "loop".
constexpr std::int32_t kCheckBoxActive = 3;
constexpr std::int32_t kNewMarkLoop = 1;
// The explicit place of a new mark is offset from the card's.
constexpr float kNewMarkOffsetX = 100.0f;
constexpr float kNewMarkOffsetY = 50.0f;
// Detail panel states.
constexpr std::int32_t kD2aHeroSelectControllerDetailIn = 1;
constexpr std::int32_t kD2aHeroSelectControllerDetailOut = 3;
// Support icon modes and states.
constexpr std::int32_t kIconModeIn = 0;
constexpr std::int32_t kIconModeState = 1;
constexpr std::int32_t kIconModeKeep = 2;

// One place of the carousel: the anchor object in the slider's layout and the depth of whatever
// stands there.
struct SlotDepth {
  std::int32_t kind;
  const char* anchor;
  float depth;
};
// Kinds 1 to 4 run outwards on the left, 5 is the front and 7 to 10 run outwards on the right.
// Depths go in steps of 10 from -4990 at the front to -4950 at the outer ends. Kind 0 has a depth
// but no anchor, and kind 6 has no row.
constexpr SlotDepth kSlots[] = {
    {4, "n_attach_left_04", -4950.0f},  {3, "n_attach_left_03", -4960.0f},  {2, "n_attach_left_02", -4970.0f},
    {1, "n_attach_left_01", -4980.0f},  {5, "n_attach_front_00", -4990.0f}, {7, "n_attach_right_01", -4980.0f},
    {8, "n_attach_right_02", -4970.0f}, {9, "n_attach_right_03", -4960.0f}, {10, "n_attach_right_04", -4950.0f},
    {0, "", -4940.0f},
};

// Null for a kind without a row, such as 6; callers turn that into kMissingDepth or "no anchor".
const SlotDepth* slotOf(std::int32_t kind) {
  for (const SlotDepth& slot : kSlots) {
    if (slot.kind == kind) return &slot;
  }
  return nullptr;
}

// Indexed by the hero class, so the order of the names matters. The bound of 8 in classTexture has
// to match the number of entries.
constexpr const char* kClassTextures[] = {
    "ui_com_card_saber_00_00.dds",    "ui_com_card_caster_00_00.dds", "ui_com_card_archer_00_00.dds",
    "ui_com_card_assassin_00_00.dds", "ui_com_card_lancer_00_00.dds", "ui_com_card_berserker_00_00.dds",
    "ui_com_card_rider_00_00.dds",    "ui_com_card_ruler_00_00.dds",
};

// The range shared by the card, stand and new mark arrays, which all have kCards entries.
bool validIndex(std::int32_t index) { return index >= 0 && index < D2aHeroSelectController::kCards; }

// The stands are kept by playable character index, as the cards are: the
// hero list's menu positions answer 0 for a character the list lacks.
std::int32_t standIndexOf(std::int32_t chara) {
  if (chara == -1) return -1;
  const std::int32_t index = playableCharaIndex(chara);
  // An index outside the cards becomes -1 as well, so callers need only test for a negative value.
  return validIndex(index) ? index : -1;
}

// Cards, check boxes and new marks are tasks of their own, not children of layout_, so each is
// drawn by hand. Setting the display flag first makes a task that was switched off show again.
void drawTask(D2aTask* task) {
  if (!task) return;
  task->flags_ |= D2aTask::kFlagDisplay;
  task->draw();
}

// Only alpha is scaled: a colour of alpha 0.8 at an anchor of alpha 0.5 is drawn with 0.4.
void tint(float out[4], const float rgba[4], float alphaFactor) {
  out[0] = rgba[0];
  out[1] = rgba[1];
  out[2] = rgba[2];
  out[3] = rgba[3] * alphaFactor;
}

}  // namespace

D2aHeroSelectController* D2aHeroSelectController::createInstance(ovn::TaskBase* parent) {
  // A screen whose page was left dies with it a little later: the next page
  // gets a screen of its own.
  if (gD2aHeroSelectControllerInstance && gD2aHeroSelectControllerInstance->isDeadInTree())
    gD2aHeroSelectControllerInstance = nullptr;
  // A second call returns the running screen and ignores the parent; without a screen or a parent
  // the answer is null.
  if (gD2aHeroSelectControllerInstance || !parent) return gD2aHeroSelectControllerInstance;
  gD2aHeroSelectControllerInstance = new ("D2aHeroSelectController::instance__") D2aHeroSelectController(parent);
  return gD2aHeroSelectControllerInstance;
}

// A screen that is dying in the task tree already counts as gone, although its destructor has not
// run yet.
D2aHeroSelectController* D2aHeroSelectController::getInstance() {
  return gD2aHeroSelectControllerInstance && !gD2aHeroSelectControllerInstance->isDeadInTree()
             ? gD2aHeroSelectControllerInstance
             : nullptr;
}

D2aHeroSelectController::D2aHeroSelectController(ovn::TaskBase* parent)
    : ovn::TaskBase(parent, "D2aHeroSelectController", 0, 0) {
  layout_ = new (std::nothrow) D2aTask(kLayoutFile, 1);
  for (ovn::D2aTask*& box : checkBoxes_) box = new (std::nothrow) D2aTask(kCheckBoxFile, 1);
  for (ovn::D2aTask*& mark : newMarks_) mark = new (std::nothrow) D2aTask(kNewMarkFile, 1);
  // From here on the carousel's drawing calls reach this screen.
  HeroCarouselView::setInstance(this);
}

D2aHeroSelectController::~D2aHeroSelectController() {
  for (std::int32_t i = 0; i < kCards; ++i) {
    releaseCardAt(i);
    releaseStand(i);
    delete newMarks_[i];
    newMarks_[i] = nullptr;
  }
  for (ovn::D2aTask*& box : checkBoxes_) {
    delete box;
    box = nullptr;
  }
  // The detail and support widgets were made from panels inside layout_, so they go before it.
  delete detail_;
  delete support_;
  delete layout_;
  layout_ = nullptr;
  // Both registrations are cleared only if they still name this screen, since a new page may have
  // registered its own before this one is destroyed.
  if (HeroCarouselView::getInstance() == this) HeroCarouselView::setInstance(nullptr);
  if (gD2aHeroSelectControllerInstance == this) gD2aHeroSelectControllerInstance = nullptr;
}

// ------------------------------------------------------------------ loading

bool D2aHeroSelectController::isLoaded() {
  // Without a layout there is nothing to wait for, and answering false would hold the caller for
  // ever. loaded_ stays 0 in that case, so update and draw do nothing.
  if (loaded_ || !layout_) return true;
  bool loaded = isD2aTreeLoaded(layout_);
  // The support widget needs its panel from the loaded layout tree, so it can be made only now. It
  // then loads data of its own, which the next test waits for.
  if (loaded && !support_) {
    if (D2aTask* panel = layout_->findChild(kSupport, 0)) {
      support_ = new (std::nothrow) D2aSupportHero(panel, false, -1, -1);
    }
  }
  if (support_ && support_->isLoading()) loaded = false;
  for (D2aTask* box : checkBoxes_) {
    if (!isD2aTreeLoaded(box)) loaded = false;
  }
  for (D2aTask* mark : newMarks_) {
    if (!isD2aTreeLoaded(mark)) loaded = false;
  }
  if (!loaded) return false;
  setUpAfterLoading();
  // Set after the set-up, so update and draw never meet unbound widgets.
  loaded_ = 1;
  return true;
}

// Called once, from isLoaded, when the layout, the support panel, the check boxes and the new
// marks have all loaded. It binds the widgets to their nodes, writes the text of the new marks and
// sets the starting depths.
void D2aHeroSelectController::setUpAfterLoading() {
  screen_ = D2aObjSimpleInLoopOut2(layout_);
  sideShadow_ = D2aObjSimpleInLoop(layout_->findChild(kShadowSide, 0));
  for (std::int32_t n = 0; n < 2; ++n) {
    // Both cursors have the same name in the layout; n picks the first or the second.
    sideCursors_[n] = D2aObjInOutActiveDisable(kCursorSidePart, layout_->findChild(kCursorSide, n));
  }
  slider_ = D2aObjCardSlider(layout_->findChild(kSlider, 0));
  if (D2aTask* panel = layout_->findChild(kDetail, 0)) detail_ = new (std::nothrow) D2aCommonDetail(panel, true);
  supportWindow_ = D2aObjHeroListFrame(layout_->findChild(kSupportWindow, 0));

  ovn::SimpleStringWide newText;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(kNewText), newText, false);
  }
  for (std::int32_t n = 0; n < kCheckBoxes; ++n) checkBoxStates_[n] = D2aObjActivePassiveDisable(checkBoxes_[n]);
  for (std::int32_t n = 0; n < kCards; ++n) {
    newMarkStates_[n] = D2aObjSimpleInLoopOut2(newMarks_[n]);
    // If no text was found, the mark keeps the one in its layout.
    if (newMarks_[n] && !newText.empty()) newMarks_[n]->setText("m_new", newText.c_str());
  }

  // Depths: the side shadow just in front of the menu, the support panel's
  // base and the windows in front of the front card.
  const float front = depthForSlot(kFrontKind, kFrontKind);
  // This gives -4983, between the front card's -4990 and the -4980 of its neighbours.
  if (D2aTask* shadow = sideShadow_.task()) setD2aTreeDepth(shadow, kMenuDepth + 2.0f);
  // With the front card at -4990 the support panel's base lies at -4995, and the cursors, the
  // detail panel and the support window at -5000.
  layout_->setObjectPos(kSupport, front - 5.0f, 4, 0);
  for (std::int32_t n = 0; n < 2; ++n) layout_->setObjectPosByHashNth(ovn::crc32String(kCursorSide), n, front - 10.0f, 4, 0);
  layout_->setObjectPos(kDetail, front - 10.0f, 4, 0);
  layout_->setObjectPos(kSupportWindow, front - 10.0f, 4, 0);
  if (D2aTask* slider = slider_.task()) slider->setObjectPos(kShadowLower, kMissingDepth, 4, 0);
  // Check boxes and new marks get their depth here only; the placing methods set position, scale
  // and colour but leave the depth alone.
  for (D2aTask* box : checkBoxes_) setD2aTreeDepth(box, kMissingDepth);
  for (D2aTask* mark : newMarks_) setD2aTreeDepth(mark, kMissingDepth);
  if (support_) support_->setLayerAndDepth(kSupportLayer, kSupportDepth);
}

// ------------------------------------------------------------------ frame

void D2aHeroSelectController::update(float dt) {
  // Cleared before the early return, so an inactive screen reports nothing as drawn. The placing
  // calls must come after update, or their entries are lost.
  drawnStands_.clear();
  drawnCards_.clear();
  if (!active_ || !loaded_) return;
  layout_->update(dt);
  for (std::int32_t i = 0; i < kCards; ++i) {
    // A card whose widget is not made yet may still be loading and is skipped. Stands are not
    // advanced here at all: placeStandAtSlot, placeStandAt and updateStand do that.
    if (!cardWidgets_[i]) continue;
    if (cardSlots_[i].card) cardSlots_[i].card->update(dt);
    cardWidgets_[i]->update(dt);
  }
  screen_.update(dt);
  sideShadow_.update(dt);
  for (D2aObjInOutActiveDisable& cursor : sideCursors_) cursor.update(dt);
  slider_.update(dt);
  supportWindow_.update(dt);
  if (detail_) detail_->update(dt);
  if (support_) support_->update(dt);
  for (std::int32_t n = 0; n < kCheckBoxes; ++n) {
    if (checkBoxes_[n]) checkBoxes_[n]->update(dt);
    checkBoxStates_[n].update(dt);
  }
  for (std::int32_t n = 0; n < kCards; ++n) {
    if (newMarks_[n]) newMarks_[n]->update(dt);
    newMarkStates_[n].update(dt);
  }
}

// Stands, cards and marks are missing here because the placing calls have already drawn them.
void D2aHeroSelectController::draw(float) {
  if (!active_ || !loaded_) return;
  layout_->draw();
  if (detail_) detail_->draw();
  if (support_) support_->draw();
}

// ------------------------------------------------------------------ screen

void D2aHeroSelectController::open() {
  // Needed for the opening animations to run, since update and draw return early while active_ is
  // 0.
  active_ = 1;
  screen_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  sideShadow_.setState(D2aObjSimpleInLoop::kLoop, false, true);
  for (D2aObjInOutActiveDisable& cursor : sideCursors_) cursor.setState(D2aObjInOutActiveDisable::kShowActive, false, true);
  slider_.openCardView();
  supportWindow_.setState(D2aObjSimpleInLoop::kIn, false, true);
  if (detail_) detail_->setState(kD2aHeroSelectControllerDetailIn);
}

// Only starts the "out" animations. active_ stays set so that they can play, and the caller ends
// the screen with setActive(false), for instance once isScreenState no longer reports "out".
void D2aHeroSelectController::close() {
  screen_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  for (D2aObjInOutActiveDisable& cursor : sideCursors_) cursor.setState(D2aObjInOutActiveDisable::kGoDisabled, false, true);
  slider_.setState(D2aObjCardSlider::kOut, false, true);
  if (detail_) detail_->setState(kD2aHeroSelectControllerDetailOut);
}

void D2aHeroSelectController::setActive(bool active) { active_ = active ? 1 : 0; }

// The stands are hidden but kept loaded, so they can be shown again without a new wait.
void D2aHeroSelectController::resetCards() {
  for (D2aHeroStand* stand : stands_) {
    if (stand) stand->setDisplay(false);
  }
  highlighted_ = -1;
}

// teamLook_ decides whether setTeamMark may change faces.
void D2aHeroSelectController::setLookSwitches(bool first, bool) { teamLook_ = first ? 1 : 0; }

// While this is true, placeStandAt holds the front stand on its anchor and leaves its animation
// alone.
bool D2aHeroSelectController::isDeciding() const { return slider_.isDecidePlaying(); }

bool D2aHeroSelectController::isScreenState(std::int32_t state) const { return screen_.isState(state); }

bool D2aHeroSelectController::isScreenInOrOut() const {
  return screen_.isState(D2aObjSimpleInLoopOut2::kIn) || screen_.isState(D2aObjSimpleInLoopOut2::kOut);
}

void D2aHeroSelectController::decide(std::int32_t chara) {
  slider_.decideCardView();
  const std::int32_t index = standIndexOf(chara);
  // The slider's animation has started by now, so a decision is visible even for a character whose
  // stand does not exist yet.
  if (index < 0 || !stands_[index]) return;
  D2aHeroStand& stand = *stands_[index];
  stand.setDisplay(true);
  stand.playState(kStandDecide, false);
  // Blinking goes off together with the change to the alternate face. placeStandAt allows it again
  // only for a front stand that shows its normal face.
  stand.blinkEnabled_ = false;
  if (!stand.isAlternateFaceShown()) stand.showAlternateFace();
}

void D2aHeroSelectController::setSupportVisible(bool visible) {
  // The anchor object in the layout and the support widget are drawn separately, so both have to
  // be switched.
  if (layout_) layout_->setObjectVisible(kSupportPos, visible);
  if (support_) support_->setVisible(visible);
}

void D2aHeroSelectController::setSortieMarkVisible(bool visible) {
  if (detail_ && detail_->layout()) detail_->layout()->setObjectVisible(kSortieMark, visible);
}

void D2aHeroSelectController::showStatus(const HeroStatusRecord& record) {
  if (!detail_) return;
  // A negative id means no hero: the texts are emptied so that the former hero's numbers do not
  // stay on the panel.
  if (record.id < 0) {
    detail_->clearName();
    detail_->clearLevel();
    detail_->clearSortieCount();
    detail_->clearBondLevel();
    return;
  }
  detail_->setAll(record.id, record.experience, record.value, record.lastValue);
}

void D2aHeroSelectController::showDetailText(std::uint32_t textId) {
  ovn::SimpleStringWide text;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getString(textId, text, false);
  // An id without a text, or a missing text database, shows an empty line.
  setDetailText(text.empty() ? u"" : text.c_str());
}

// Uses the name line for a free text. Level, sortie count, bond level and all gauges are cleared
// first, as they would belong to the hero shown before.
void D2aHeroSelectController::setDetailText(const char16_t* text) {
  if (!detail_) return;
  detail_->clearLevel();
  detail_->clearSortieCount();
  detail_->clearBondLevel();
  for (std::int32_t gauge = 0; gauge < D2aCommonDetail::kGaugeCount; ++gauge) detail_->clearGauge(gauge);
  detail_->setName(text ? text : u"");
}

void D2aHeroSelectController::showTeamSlot(std::int32_t chara, std::int32_t value, std::int32_t slot) {
  setSupportHero(chara, value, slot);
}

// The slots are 0 and 1, others are ignored. supportShown_ is recorded even when there is no panel
// to show the hero on. Character -1 empties the slot and switches its icon to the empty state.
void D2aHeroSelectController::setSupportHero(std::int32_t chara, std::int32_t bondLevel, std::int32_t slot) {
  if (slot != 0 && slot != 1) return;
  supportShown_[slot] = chara;
  if (!support_) return;
  support_->setHero(chara, bondLevel, slot);
  if (chara == -1) {
    support_->setIconState(kIconModeState, D2aSupportHero::kEmptyIconState, slot, false);
  } else {
    support_->setIconStateKeep(kIconModeKeep, 1, slot);
    support_->setIconStateLoop(kIconModeIn, 1, slot);
  }
}

void D2aHeroSelectController::markSupportSlot(std::int32_t slot) {
  if (support_ && (slot == 0 || slot == 1)) support_->setIconState(kIconModeState, 0, slot, true);
}

void D2aHeroSelectController::setSupportCaption(const char16_t* name, const char16_t* detail) {
  HeroCaptionRecord record;
  // An empty name is passed on as null, the same as no name at all.
  record.name = name && name[0] != u'\0' ? name : nullptr;
  record.detail = detail;
  supportWindow_.setHeroCaption(record);
}

namespace {

// Reads the position tracks at time 0, so the result is the object's starting place and not where
// an animation has moved it. On failure out is left untouched.
bool objectPos(D2aTask* task, const char* name, float out[2]) {
  ovn::D2aVarPos* pos = task ? task->findObjectVarPos(ovn::crc32String(name)) : nullptr;
  if (!pos) return false;
  out[0] = pos->channels[0].evaluate(0.0f);
  out[1] = pos->channels[1].evaluate(0.0f);
  return true;
}

}  // namespace

// A missing object leaves out unchanged, so the caller should set it beforehand; the three getters
// below behave the same way.
void D2aHeroSelectController::getSupportAnchorPos(float out[2]) const { objectPos(layout_, kSupportPos, out); }

void D2aHeroSelectController::getSupportNamePos(float out[2]) const {
  float anchor[2];
  float own[2];
  if (!objectPos(layout_, kSupportPos, anchor) || !objectPos(supportWindow_.task(), "m_name_00", own)) return;
  // The text's own place is relative to the support window, so the anchor is added: an anchor at
  // (100, 50) and a name at (20, 10) give (120, 60).
  out[0] = own[0] + anchor[0];
  out[1] = own[1] + anchor[1];
}

void D2aHeroSelectController::getSupportDetailPos(float out[2]) const {
  float anchor[2];
  float own[2];
  if (!objectPos(layout_, kSupportPos, anchor) || !objectPos(supportWindow_.task(), "m_detail_00", own)) return;
  out[0] = own[0] + anchor[0];
  out[1] = own[1] + anchor[1];
}

void D2aHeroSelectController::getSupportWindowTransform(float out[5]) const {
  const std::uint32_t window = ovn::crc32String(kSupportWindow);
  // Checked first so that out is not written for a window the layout lacks.
  if (!layout_ || !layout_->findObjectVarPos(window)) return;
  layout_->getObjectTransform(window, out);
}

// List 0 holds the card points and list 1 the check box points. The reference leads into the
// slider's own vector, so use it before the points are measured again.
const CardAttachPoint& D2aHeroSelectController::getSliderItem(std::int32_t list, std::int32_t index) const {
  // Static, so that the reference returned for a bad list or index stays valid after the call.
  static const CardAttachPoint kNone{};
  const ovn::SimpleVector<CardAttachPoint>* points =
      list == 0 ? &slider_.cardPoints() : list == 1 ? &slider_.checkboxPoints() : nullptr;
  if (!points || index < 0 || static_cast<std::uint32_t>(index) >= points->count()) return kNone;
  return (*points)[static_cast<std::uint32_t>(index)];
}

// ------------------------------------------------------------------ slots

float D2aHeroSelectController::depthForSlot(std::int32_t first, std::int32_t value) {
  // A value other than -1 is a kind and takes its depth from the table, so 1 gives -4980; a kind
  // without a row gives kMissingDepth. Only -1 falls through to the rule for first.
  if (value != -1) {
    const SlotDepth* slot = slotOf(value);
    return slot ? slot->depth : kMissingDepth;
  }
  if (first < 0 || first > 10 || first == kFrontKind) return kMissingDepth;
  // Left and right places mirror each other: first 1 and first 7 both give kMissingDepth + 2, and
  // 4 and 10 both give kMissingDepth + 5.
  return kMissingDepth + 1.0f + static_cast<float>(first < 6 ? first : first - 6);
}

// Kind 0 has an empty anchor name and gives null. It therefore has a depth for explicit placing
// but cannot be placed by slot.
const char* D2aHeroSelectController::anchorOfKind(std::int32_t kind) {
  const SlotDepth* slot = slotOf(kind);
  return slot && slot->anchor[0] != '\0' ? slot->anchor : nullptr;
}

// The carousel counts its left side from the outside inwards, the table from the front outwards:
// slots 0, 1, 2, 3 become kinds 4, 3, 2, 1, and slot 4 becomes kind 0. From 5 on the two agree.
std::int32_t D2aHeroSelectController::kindOfSlot(std::int32_t slot) {
  if (slot >= 0 && slot < 4) return 4 - slot;
  if (slot == 4) return 0;
  return slot;
}

// Null for a class outside 0 to 7, which ensureCard takes as a card without a picture.
const char* D2aHeroSelectController::classTexture(std::int32_t heroClass) {
  return heroClass >= 0 && heroClass < 8 ? kClassTextures[heroClass] : nullptr;
}

bool D2aHeroSelectController::anchorOf(std::int32_t kind, CardAttachPoint& out) const {
  // The slider measures its anchors as left 0-4, the front, right 0-4: the
  // anchor of kind k is its point k.
  if (!anchorOfKind(kind)) return false;
  // Points are matched by their index field and not by their place in the list, so a point the
  // slider lacks does not shift the others.
  for (const CardAttachPoint& point : slider_.cardPoints()) {
    if (point.index == kind) {
      out = point;
      return true;
    }
  }
  return false;
}

// A slot without an anchor returns the default place with only the slot filled in. The anchor's
// colour travels in extra.
HeroCarouselPlace D2aHeroSelectController::placeOf(std::int32_t, std::int32_t n) const {
  HeroCarouselPlace place;
  place.slot = n;
  CardAttachPoint point;
  if (anchorOf(kindOfSlot(n), point)) {
    place.x = point.x;
    place.y = point.y;
    place.scaleX = point.scaleX;
    place.scaleY = point.scaleY;
    for (std::int32_t c = 0; c < 4; ++c) place.extra[c] = point.colour[c];
  }
  return place;
}

// ------------------------------------------------------------------ stands

D2aHeroStand* D2aHeroSelectController::standOf(std::int32_t chara) const {
  const std::int32_t index = standIndexOf(chara);
  return index < 0 ? nullptr : stands_[index];
}

// Makes the stand once and starts its loading; a later call for the same character does nothing
// until releaseStand has emptied the entry.
void D2aHeroSelectController::ensureStand(std::int32_t chara) {
  const std::int32_t index = standIndexOf(chara);
  if (index < 0 || stands_[index]) return;
  stands_[index] = new (std::nothrow) D2aHeroStand(chara, true, true);
}

// The first call for a character only creates the stand and returns null. Later calls poll the
// loading and hand the stand out once it is ready, so callers simply try again each frame and draw
// nothing until then.
D2aHeroStand* D2aHeroSelectController::readyStand(std::int32_t chara) {
  if (chara == -1) return nullptr;
  D2aHeroStand* stand = standOf(chara);
  if (!stand) {
    ensureStand(chara);
    return nullptr;
  }
  return stand->updateLoading() ? stand : nullptr;
}

// Advances a stand without drawing it, and also starts or continues its loading.
void D2aHeroSelectController::updateStand(float dt, std::int32_t chara) {
  if (D2aHeroStand* stand = readyStand(chara)) stand->update(dt);
}

// Picks the stand's animation each frame. A highlighted stand at the front rises and stays up; one
// that is not highlighted or not at the front goes to the passive loop.
void D2aHeroSelectController::applyFrontState(D2aHeroStand& stand, bool front, bool highlight) {
  const bool rising = stand.isPlayingState(kStandToActive) || stand.isPlayingState(kStandActive);
  if (highlight && front) {
    // A stand that is already rising or up must not start over, and one whose decide animation has
    // ended keeps its final pose.
    if (rising || stand.isStateEnded(kStandDecide)) return;
    stand.playState(kStandToActive, false);
    return;
  }
  // A stand that leaves the front while rising is sent down; the passive
  // loop below replaces that at once (the widget takes either).
  if (highlight && rising) stand.playState(kStandToPassive, false);
  // Started only when it is not yet playing, as this runs every frame and would otherwise restart
  // the loop each time.
  if (!stand.isPlayingState(kStandPassive)) stand.playState(kStandPassive, true);
}

// Draws at once and notes the place in drawnStands_, which the next update clears. The depth has
// to be set before the draw.
void D2aHeroSelectController::drawStand(D2aHeroStand& stand, std::int32_t chara, std::int32_t kind, float x, float y,
                                        float depth) {
  stand.setDepth(depth);
  stand.setDisplay(true);
  stand.draw();
  Placed placed;
  placed.chara = chara;
  placed.kind = kind;
  placed.x = x;
  placed.y = y;
  placed.depth = depth;
  drawnStands_.push(placed);
}

// Takes place, scale and alpha from the anchor of the kind. Nothing is drawn while the stand is
// loading or when the kind has no anchor.
void D2aHeroSelectController::placeStandAtSlot(float dt, std::int32_t chara, std::int32_t kind, bool highlight,
                                               const float rgba[4]) {
  D2aHeroStand* stand = readyStand(chara);
  if (!stand) return;
  CardAttachPoint point;
  if (!anchorOf(kind, point)) return;
  // The tall character is shifted by a fixed amount that is not scaled with the anchor; the
  // recorded y includes it.
  const float y = point.y + (chara == kTallCharacter ? kTallOffsetY : 0.0f);
  stand->setPosition(point.x, y);
  stand->setSize(point.scaleX, point.scaleY);
  float colour[4];
  tint(colour, rgba, point.colour[3]);
  stand->setColor(colour);
  applyFrontState(*stand, kind == kFrontKind, highlight);
  // Updated after place, colour and state are set and before the draw, so the picture shows this
  // frame's values.
  stand->update(dt);
  drawStand(*stand, chara, kind, point.x, y, depthForSlot(kind, kind));
}

// Places a stand at explicit coordinates while the carousel moves. Unlike placeStandAtSlot it uses
// the colour as given, without the anchor's alpha, and records kind -1.
void D2aHeroSelectController::placeStandAt(float dt, std::int32_t chara, std::int32_t first, std::int32_t value,
                                           float x, float y, float scaleX, float scaleY, const float rgba[4],
                                           bool front, bool highlight) {
  D2aHeroStand* stand = readyStand(chara);
  if (!stand) return;
  CardAttachPoint point;
  // During a decision the front stand is moved onto the front anchor whatever place was passed in.
  // Its state and blinking stay untouched, so the animation started by decide can run to its end.
  if (front && isDeciding() && anchorOf(kFrontKind, point)) {
    x = point.x;
    y = point.y;
    scaleX = point.scaleX;
    scaleY = point.scaleY;
  } else {
    stand->blinkEnabled_ = front && !stand->isAlternateFaceShown();
    applyFrontState(*stand, front, highlight);
  }
  // Added after the choice above, so it applies to the anchor's place as well as to the one passed
  // in.
  if (chara == kTallCharacter) y += kTallOffsetY;
  stand->setPosition(x, y);
  stand->setSize(scaleX, scaleY);
  stand->setColor(rgba);
  stand->update(dt);
  drawStand(*stand, chara, -1, x, y, depthForSlot(first, value));
}

void D2aHeroSelectController::releaseStand(std::int32_t index) {
  if (!validIndex(index)) return;
  delete stands_[index];
  // Emptying the entry makes a second release harmless and lets ensureStand load the character
  // again.
  stands_[index] = nullptr;
}

void D2aHeroSelectController::setStandDisplay(std::int32_t chara, bool display) {
  if (D2aHeroStand* stand = standOf(chara)) stand->setDisplay(display);
}

void D2aHeroSelectController::useAlternateFace(std::int32_t chara) {
  D2aHeroStand* stand = standOf(chara);
  if (stand && !stand->isAlternateFaceShown()) stand->showAlternateFace();
}

void D2aHeroSelectController::useNormalFace(std::int32_t chara) {
  D2aHeroStand* stand = standOf(chara);
  if (stand && stand->isAlternateFaceShown()) stand->showNormalFace();
}

// ------------------------------------------------------------------ cards

ovn::D2aTask* D2aHeroSelectController::cardTask(std::int32_t index) const {
  return validIndex(index) ? cardSlots_[index].card : nullptr;
}

ovn::D2aTask* D2aHeroSelectController::newMarkTask(std::int32_t index) const {
  return validIndex(index) ? newMarks_[index] : nullptr;
}

bool D2aHeroSelectController::hasCardWidget(std::int32_t index) const {
  return validIndex(index) && cardWidgets_[index] != nullptr;
}

// All three tests are needed: cardWidgetMade is set even if the widget could not be allocated, and
// the picture is settled separately from the widget.
bool D2aHeroSelectController::isCardReady(std::int32_t index) const {
  return validIndex(index) && cardSlots_[index].cardWidgetMade && cardSlots_[index].textureApplied &&
         cardWidgets_[index];
}

// Brings a card one step further on each call: first the layout and the picture start loading,
// then the widget is made when the tree has loaded, and a later call puts the picture on it. The
// index must already be checked by the caller.
void D2aHeroSelectController::ensureCard(std::int32_t index, std::int32_t heroClass) {
  CardSlot& slot = cardSlots_[index];
  if (!slot.card) {
    slot.card = new (std::nothrow) D2aTask(kCardFile, 1);
    slot.cardWidgetMade = 0;
  }
  if (!slot.texture) {
    // The class matters only while the slot has no picture; another class takes effect after
    // releaseCardAt.
    if (const char* file = classTexture(heroClass)) {
      slot.texture = new (std::nothrow) ovn::Texture();
      hudUtility::loadTexture(file, *slot.texture);
      slot.textureApplied = 0;
    } else {
      // No picture for the class: the card shows without one.
      slot.textureApplied = 1;
    }
  }
  if (cardWidgets_[index] || slot.cardWidgetMade) {
    // While updateWhenLoaded answers true the picture is still on its way. After that it is marked
    // as applied even if it did not become ready, so a failed picture gives a card without one and
    // not a card that never appears.
    if (!slot.textureApplied && slot.texture && !slot.texture->updateWhenLoaded()) {
      if (slot.texture->isReady() && cardWidgets_[index]) cardWidgets_[index]->setCardTexture(*slot.texture);
      slot.textureApplied = 1;
    }
    return;
  }
  if (isD2aTreeLoaded(slot.card)) {
    cardWidgets_[index] = new (std::nothrow) D2aObjSelectCard(slot.card);
    // Set whether or not the allocation worked, so it is not tried again every frame; isCardReady
    // checks the pointer itself.
    slot.cardWidgetMade = 1;
  }
}

// Expects isCardReady to hold, since the widget is used without a test.
void D2aHeroSelectController::drawCardAt(std::int32_t index, std::int32_t kind, float x, float y, float depth) {
  D2aTask* card = cardSlots_[index].card;
  // The depth is cut to a whole number; the table's depths are whole already.
  cardWidgets_[index]->setCardDepth(static_cast<std::int32_t>(depth));
  drawTask(card);
  Placed placed;
  // For cards this field holds the card index, whereas drawnStands_ holds the character id.
  placed.chara = index;
  placed.kind = kind;
  placed.x = x;
  placed.y = y;
  placed.depth = depth;
  drawnCards_.push(placed);
}

// The card's counterpart of placeStandAtSlot: it loads on demand, takes the anchor's place and
// alpha, and draws only when the card is complete.
void D2aHeroSelectController::placeCardAtSlot(float, std::int32_t index, std::int32_t heroClass, std::int32_t kind,
                                              const float rgba[4]) {
  if (!validIndex(index)) return;
  ensureCard(index, heroClass);
  if (!isCardReady(index)) return;
  CardAttachPoint point;
  if (!anchorOf(kind, point)) return;
  D2aObjSelectCard& widget = *cardWidgets_[index];
  widget.setCardPosition(point.x, point.y, point.scaleX);
  widget.setCardScale(point.scaleX, point.scaleY);
  float colour[4];
  tint(colour, rgba, point.colour[3]);
  widget.setCardColour(colour);
  if (kind != kFrontKind) widget.setCardTint(colour);
  const std::int32_t state = kind == kFrontKind ? 0 : 1;
  // Set only on a change, so the animation is not restarted on every frame; state 0 is the front
  // card's, 1 that of the others.
  if (!widget.isState(state)) widget.setState(state, false, true);
  drawCardAt(index, kind, point.x, point.y, depthForSlot(kind, kind));
}

// For a card on the move: the place and colour are used as given, the tint is applied at every
// place, and passive selects state 0.
void D2aHeroSelectController::placeCardAt(float, std::int32_t index, std::int32_t heroClass, std::int32_t first,
                                          std::int32_t value, float x, float y, float scaleX, float scaleY,
                                          const float rgba[4], bool passive) {
  if (!validIndex(index)) return;
  ensureCard(index, heroClass);
  if (!isCardReady(index)) return;
  D2aObjSelectCard& widget = *cardWidgets_[index];
  widget.setCardPosition(x, y, scaleX);
  widget.setCardScale(scaleX, scaleY);
  widget.setCardColour(rgba);
  widget.setCardTint(rgba);
  const std::int32_t state = passive ? 0 : 1;
  if (!widget.isState(state)) widget.setState(state, false, true);
  drawCardAt(index, -1, x, y, depthForSlot(first, value));
}

void D2aHeroSelectController::releaseCardAt(std::int32_t index) {
  if (!validIndex(index)) return;
  CardSlot& slot = cardSlots_[index];
  // The widget was made from the card task, so it goes first. Clearing the two flags at the end
  // lets ensureCard begin again from nothing.
  delete cardWidgets_[index];
  cardWidgets_[index] = nullptr;
  delete slot.card;
  slot.card = nullptr;
  delete slot.texture;
  slot.texture = nullptr;
  slot.cardWidgetMade = 0;
  slot.textureApplied = 0;
}

// ------------------------------------------------------------------ marks

void D2aHeroSelectController::placeCheckBoxAtSlot(std::int32_t box, std::int32_t kind) {
  if (box < 0 || box >= kCheckBoxes || !checkBoxes_[box]) return;
  CardAttachPoint point;
  // Without an anchor the box is still drawn, at the place and in the colour it had last.
  if (anchorOf(kind, point)) {
    checkBoxStates_[box].setRootPosition(point.x, point.y);
    checkBoxStates_[box].setRootScale(point.scaleX, point.scaleY);
    checkBoxes_[box]->setObjectColor(ovn::crc32String("_root_"), point.colour, 0);
  }
  if (!checkBoxStates_[box].isState(kCheckBoxActive)) checkBoxStates_[box].setState(kCheckBoxActive, false, true);
  drawTask(checkBoxes_[box]);
}

void D2aHeroSelectController::placeCheckBoxAt(std::int32_t box, float x, float y, float scaleX, float scaleY) {
  if (box < 0 || box >= kCheckBoxes || !checkBoxes_[box]) return;
  checkBoxStates_[box].setRootPosition(x, y);
  checkBoxStates_[box].setRootScale(scaleX, scaleY);
  CardAttachPoint point;
  // An explicit place carries no colour, so the box borrows that of the anchor of kind 4, the
  // outermost on the left.
  if (anchorOf(4, point)) checkBoxes_[box]->setObjectColor(ovn::crc32String("_root_"), point.colour, 0);
  if (!checkBoxStates_[box].isState(kCheckBoxActive)) checkBoxStates_[box].setState(kCheckBoxActive, false, true);
  drawTask(checkBoxes_[box]);
}

void D2aHeroSelectController::placeNewMarkAtSlot(std::int32_t index, std::int32_t kind) {
  if (!validIndex(index) || !newMarks_[index]) return;
  CardAttachPoint point;
  if (anchorOf(kind, point)) {
    newMarkStates_[index].setRootPosition(point.x, point.y);
    newMarkStates_[index].setRootScale(point.scaleX, point.scaleY);
    newMarks_[index]->setObjectColor(ovn::crc32String("_root_"), point.colour, 0);
  }
  if (!newMarkStates_[index].isState(kNewMarkLoop)) newMarkStates_[index].setState(kNewMarkLoop, false, true);
  drawTask(newMarks_[index]);
}

void D2aHeroSelectController::placeNewMarkAt(std::int32_t index, float x, float y, float scaleX, float scaleY) {
  if (!validIndex(index) || !newMarks_[index]) return;
  // The offset is not scaled: for a card at (300, 200) the mark goes to (400, 250) at scale 1 and
  // at scale 0.5 alike.
  newMarkStates_[index].setRootPosition(x + kNewMarkOffsetX, y + kNewMarkOffsetY);
  newMarkStates_[index].setRootScale(scaleX, scaleY);
  if (!newMarkStates_[index].isState(kNewMarkLoop)) newMarkStates_[index].setState(kNewMarkLoop, false, true);
  drawTask(newMarks_[index]);
}

// ------------------------------------------------------------------ the carousel's calls

void D2aHeroSelectController::drawCard(std::int32_t chara, std::int32_t, const HeroCarouselPlace& at,
                                       const HeroCarouselTint& tintIn) {
  const float rgba[4] = {tintIn.r, tintIn.g, tintIn.b, tintIn.a};
  const float dt = D2aTask::frameTime();
  const std::int32_t kind = kindOfSlot(at.slot);
  // The stand and the card load independently, so for a few frames one may be visible without the
  // other.
  placeStandAtSlot(dt, chara, kind, chara == highlighted_, rgba);
  placeCardAtSlot(dt, playableCharaIndex(chara), heroTextRecordInt(chara), kind, rgba);
}

// A locked character shows its card only, in plain white; no stand is made or loaded for it.
void D2aHeroSelectController::drawLockedCard(std::int32_t chara, const std::uint8_t*, const HeroCarouselPlace& at) {
  const float rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  placeCardAtSlot(D2aTask::frameTime(), playableCharaIndex(chara), heroTextRecordInt(chara), kindOfSlot(at.slot),
                  rgba);
}

void D2aHeroSelectController::drawMovingCard(std::int32_t chara, const HeroCarouselPlace& at,
                                             const HeroCarouselTint& tintIn, bool, std::int32_t variant) {
  const float rgba[4] = {tintIn.r, tintIn.g, tintIn.b, tintIn.a};
  const float dt = D2aTask::frameTime();
  const std::int32_t kind = kindOfSlot(at.slot);
  const bool front = kind == kFrontKind;
  // The kind is passed as the value for depthForSlot, so a moving stand takes the depth of the
  // table row its slot belongs to.
  placeStandAt(dt, chara, at.slot, kind, at.x, at.y, at.scaleX, at.scaleY, rgba, front, chara == highlighted_);
  placeCardAt(dt, playableCharaIndex(chara), heroTextRecordInt(chara), at.slot, kind, at.x, at.y, at.scaleX,
              at.scaleY, rgba, front && variant != 0);
}

// The card alone, in the caller's tint and in state 1 even at the front.
void D2aHeroSelectController::drawLockedMovingCard(std::int32_t chara, const HeroCarouselPlace& at,
                                                   const HeroCarouselTint& tintIn, bool) {
  const float rgba[4] = {tintIn.r, tintIn.g, tintIn.b, tintIn.a};
  const std::int32_t kind = kindOfSlot(at.slot);
  placeCardAt(D2aTask::frameTime(), playableCharaIndex(chara), heroTextRecordInt(chara), at.slot, kind, at.x, at.y,
              at.scaleX, at.scaleY, rgba, false);
}

void D2aHeroSelectController::placeTeamMarker(std::int32_t slot, const HeroCarouselPlace& at) {
  // The team slot serves directly as the check box number; placeCheckBoxAt ignores one outside the
  // boxes.
  placeCheckBoxAt(slot, at.x, at.y, at.scaleX, at.scaleY);
}

void D2aHeroSelectController::placeNewMarker(std::int32_t chara, const HeroCarouselPlace& at) {
  placeNewMarkAt(playableCharaIndex(chara), at.x, at.y, at.scaleX, at.scaleY);
}

// Frees both the card and the stand, so the character loads afresh when it is next placed. An
// index outside the cards is ignored by both calls.
void D2aHeroSelectController::releaseCard(std::int32_t chara, bool) {
  releaseCardAt(playableCharaIndex(chara));
  releaseStand(standIndexOf(chara));
}

void D2aHeroSelectController::setTeamMark(std::int32_t chara, bool on) {
  // The team setting shows its supports with their alternate face.
  if (!teamLook_ || chara < 0) return;
  if (on) {
    useAlternateFace(chara);
  } else {
    useNormalFace(chara);
  }
}

}  // namespace vask
