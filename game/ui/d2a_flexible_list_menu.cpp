/*
 * Runs a scrolling list window: loads its layout, fits it to the requested size, moves a cursor
 * through the entries and keeps the rows in step with the window's fade. The owner polls
 * updateLoading() until it returns false; its steps build the frame, then the list, then the
 * list's items, in that order because later steps read what earlier ones set up. After that
 * updateInput() turns keys into one action, asks the list to move and lets onAction() wrap the
 * cursor and clear new marks, while update() advances the animations. The base menu handles the
 * window and leaves the rows to hooks the scroll menu fills in.
 */
#include "game/ui/d2a_flexible_list_menu.h"

#include <algorithm>
#include <initializer_list>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/d2a_typed_lists.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kFlexibleListMenuSoundCursor = 3;
constexpr float kDefaultX = 82.0f;
constexpr float kDefaultY = 110.0f;
// The tab key area and the caption fill the window exactly: 192 + 674 = 866. An unscaled window
// that shows its tab keys therefore gets a caption text factor of 1 in setSize().
constexpr float kWindowWidth = 866.0f;
constexpr float kTabKeyHelpWidth = 192.0f;
constexpr float kCaptionWidth = 674.0f;
constexpr float kScrollBarOffsetY = 72.0f;
constexpr float kListOffsetY = 74.0f;
// The row count at which setParams() leaves the vertical scale unchanged.
constexpr std::int32_t kDefaultRows = 14;
constexpr float kWindowSpareValue = 808.0f;
constexpr float kListSpareValue = 500.0f;

// Layout objects are found by the CRC of their names, so each string here has to match an object
// name in the layout file exactly.
const std::uint32_t kFlexibleListMenuRootId = ovn::crc32String("_root_");
const std::uint32_t kKeyHelpId = ovn::crc32String("list_p_btn_keyhelp_00");
const std::uint32_t kCaptionRefId = ovn::crc32String("list_p_caption_00");
const std::uint32_t kScrollBarRefId = ovn::crc32String("com_p_scrollbar_00");
const std::uint32_t kMessageId = ovn::crc32String("m_msg_00");
const std::uint32_t kCaptionTextId = ovn::crc32String("m_caption_00");
const std::uint32_t kCaptionBgId = ovn::crc32String("t_bg_00");
const std::uint32_t kCaptionLineId = ovn::crc32String("t_line_00");
const std::uint32_t kCaptionNodeId = ovn::crc32String("n_caption");
const std::uint32_t kKeyHelpNodeId = ovn::crc32String("n_keyhelp");
const std::uint32_t kAllId = ovn::crc32String("n_all");
const std::uint32_t kOpeningId = ovn::crc32String("n_list_window_anim");
const std::uint32_t kClosingId = ovn::crc32String("n_frame_anim");
const std::uint32_t kVertical0Id = ovn::crc32String("n_vertical_00");
const std::uint32_t kVertical1Id = ovn::crc32String("n_vertical_01");

// The child layout that a reference object of the window loads.
ovn::D2aTask* referenceChild(ovn::D2aTask* layout, std::uint32_t referenceId) {
  if (!layout) return nullptr;
  const ovn::D2aCommon* reference = layout->data().findObjectByHash(referenceId);
  return reference ? layout->findChildByObject(reference) : nullptr;
}

void flexibleListMenuSetText(ovn::D2aTask* task, std::uint32_t id, const char* textId) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // A null textId leaves the text on screen as it is, whereas setCaptionText() turns null into an
  // empty string.
  if (!task || !texts || !textId) return;
  ovn::SimpleStringWide text;
  texts->getString(ovn::crc32String(textId), text, false);
  task->setTextByHash(id, text.c_str());
}

// The key helps' texts keep their tags: the message draws an emoticon tag
// as the glyph of the key the player binds, as the help bar does.
void flexibleListMenuSetKeyText(ovn::D2aTask* task, std::uint32_t id, const char* textId) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!task || !texts || !textId) return;
  const std::uint32_t key = ovn::crc32String(textId);
  ovn::SimpleStringWide text;
  if (texts->hasText(key)) {
    texts->getRawString(key, text);
  } else {
    // A missing text is reported and the buffer stays empty, so the object is blanked below
    // instead of keeping what it showed before.
    texts->reportMissingText(key, textId);
  }
  task->setTextByHash(id, text.c_str() ? text.c_str() : u"");
}

bool isTabPrevious() { return isMenuTabPrevious(kMenuRepeat); }
bool isTabNext() { return isMenuTabNext(kMenuRepeat); }

}  // namespace

// ---- D2aListWindowFrame ----

D2aListWindowFrame::D2aListWindowFrame(ovn::D2aTask* window)
    : layout_(window),
      window_(window),
      keyHelpL_(window ? window->findChildByHash(kKeyHelpId, 0) : nullptr),
      keyHelpR_(window ? window->findChildByHash(kKeyHelpId, 1) : nullptr),
      caption_(referenceChild(window, kCaptionRefId)) {
  // The two key helps share one id and are told apart by their index, 0 for L and 1 for R. The
  // children are looked up once, in the initialisers above, which is why updateLoading() builds
  // the frame only after checkLoaded() has succeeded.
  window_.stop();
  keyHelpL_.setState(D2aObjLoopPushButton::kLoop, false, true);
  keyHelpR_.setState(D2aObjLoopPushButton::kLoop, false, true);
  caption_.setState(0, false, false);
  flexibleListMenuSetKeyText(keyHelpL_.task(), kMessageId, "SYS_COMMON_BUTTON_L_pc");
  flexibleListMenuSetKeyText(keyHelpR_.task(), kMessageId, "SYS_COMMON_BUTTON_R_pc");
  // The bar stays hidden until initScrollBar() has row counts to give it.
  if (layout_) layout_->setObjectVisibleByHash(kScrollBarRefId, false, 0);
}

void D2aListWindowFrame::update(float dt) {
  window_.update(dt);
  keyHelpL_.update(dt);
  keyHelpR_.update(dt);
  caption_.update(dt);
}

void D2aListWindowFrame::setCaptionTextId(const char* textId) {
  flexibleListMenuSetText(caption_.task(), kCaptionTextId, textId);
}

void D2aListWindowFrame::setCaptionText(const char16_t* text) {
  if (caption_.task()) caption_.task()->setTextByHash(kCaptionTextId, text ? text : u"");
}

// The caption's own layout takes backgroundWidth as a plain length, while objects of the window
// layout take factors. For the text box a backgroundWidth of 674 gives a factor of 1 and 337 gives
// 0.5.
void D2aListWindowFrame::setSize(float width, float backgroundWidth, float scale) {
  if (ovn::D2aTask* caption = caption_.task()) {
    caption->setObjectPosByHash(kCaptionBgId, backgroundWidth, 2, 0);
    caption->setObjectPosByHash(kCaptionLineId, backgroundWidth, 2, 0);
  }
  if (!layout_) return;
  scaleD2aTextBoxWidth(layout_, kCaptionTextId, backgroundWidth / kCaptionWidth, 0.0f);
  scaleD2aObjectPosChannel(layout_, kCaptionNodeId, scale, 0, 0);
  scaleD2aObjectPosChannel(layout_, kKeyHelpNodeId, scale, 0, 0);
  // A window width of 860 gives a factor of 1 here, and 450 gives 0.5.
  for (std::int32_t n = 0; n < 2; ++n) scaleD2aObjectPosChannel(layout_, kKeyHelpId, (width - 40.0f) / 820.0f, 0, n);
}

void D2aListWindowFrame::setScrollBarLayout(float sx, float sy) {
  if (ovn::D2aTask* bar = referenceChild(layout_, kScrollBarRefId)) {
    bar->setObjectPosByHash(kAllId, -1.0f, 0, 0);
    bar->setObjectPosByHash(kAllId, sy, 3, 0);
  }
  if (layout_) scaleD2aObjectPosChannel(layout_, kScrollBarRefId, sx, 0, 0);
}

void D2aListWindowFrame::initScrollBar(std::int32_t visible, std::int32_t total) {
  scrollBar_ = ListScrollBar(referenceChild(layout_, kScrollBarRefId), visible, total);
  if (layout_) layout_->setObjectVisibleByHash(kScrollBarRefId, true, 0);
}

void D2aListWindowFrame::setScrollPosition(std::int32_t position, std::int32_t total) {
  scrollBar_.setPosition(position, total);
}

void D2aListWindowFrame::setKeyHelpDisplay(bool display) {
  keyHelpL_.setDisplay(display);
  keyHelpR_.setDisplay(display);
}

void D2aListWindowFrame::showKeyHelp(bool enabled) {
  const std::int32_t state = enabled ? D2aObjLoopPushButton::kLoop : D2aObjLoopPushButton::kDisable;
  keyHelpL_.setState(state, false, true);
  keyHelpR_.setState(state, false, true);
}

// The rate is the alpha the layout animation has at this moment, so it is only as fresh as the
// last applyCurrentFrame(). Opening and closing animate different objects, hence the choice by
// state. A state outside the three counts as closed, and a missing layout counts as fully open, so
// code that waits for a rate of 1 can go on.
float D2aListWindowFrame::getOpenRate() const {
  if (!layout_) return 1.0f;
  float color[4];
  if (window_.isState(D2aObjSimpleInLoopOut2::kIn)) {
    layout_->getObjectColor(kOpeningId, color);
    return color[3];
  }
  if (window_.isState(D2aObjSimpleInLoopOut2::kLoop)) return 1.0f;
  if (window_.isState(D2aObjSimpleInLoopOut2::kOut)) {
    layout_->getObjectColor(kClosingId, color);
    return color[3];
  }
  return 0.0f;
}

// ---- D2aFlexibleListMenu ----

D2aFlexibleListMenu::D2aFlexibleListMenu() : D2aFlexibleListMenu(kLayoutFile) {}

D2aFlexibleListMenu::D2aFlexibleListMenu(const char* layoutFile) {
  layout_ = ovn::memory::createTagged<ovn::D2aTask>("D2aFlexibleListMenu::D2aFlexibleListMenu",
                                                    ovn::memory::getHeap(0), layoutFile, 1);
}

D2aFlexibleListMenu::D2aFlexibleListMenu(const FlexibleListMenuParams& params) : D2aFlexibleListMenu() {
  copyParams(params);
}

D2aFlexibleListMenu::~D2aFlexibleListMenu() { ovn::memory::destroyTagged(layout_); }

void D2aFlexibleListMenu::copyParams(const FlexibleListMenuParams& params) {
  rows_ = params.rows;
  // The column count is a divisor in wrapAtEdge(), so it must never be 0.
  columns_ = params.columns > 0 ? params.columns : 1;
  for (int i = 0; i < 2; ++i) {
    position_[i] = params.position[i];
    listOrigin_[i] = params.listOrigin[i];
    scrollBarPosition_[i] = params.scrollBarPosition[i];
    scale_[i] = params.scale[i];
  }
  spare1_ = params.spare1;
  widthFactor_ = params.widthFactor;
  spare2_ = params.spare2;
  showTabKeyHelp_ = params.showTabKeyHelp;
}

// Each call does at most one step and returns true while more calls are needed. A state outside 1
// to 5 answers false at once, which makes 6 the finished state, reached with or without a layout.
bool D2aFlexibleListMenu::updateLoading() {
  switch (loadState_) {
    case 1:
      loadState_ = layout_ ? 2 : 6;
      return true;
    case 2:
      if (!layout_->checkLoaded()) return true;
      if (layout_->state() == ovn::D2aTask::kStateFailed) {
        // A window without its layout must not keep its owner waiting: it
        // goes on as a window without a layout.
        ovn::memory::destroyTagged(layout_);
        loadState_ = 6;
        return true;
      }
      frame_ = D2aListWindowFrame(layout_);
      loadState_ = 3;
      return true;
    case 3:
      // The list comes before the window layout because the scroll menu asks it for the row count
      // of the scroll bar. The items come last and wait for layoutDone_; until that is set, this
      // whole step runs again on the next call.
      createList();
      layoutWindow();
      if (!layoutDone_) return true;
      createListItems();
      loadState_ = 4;
      return true;
    case 4:
      // More than a query: in the scroll menu the call that answers false has also finished the
      // list. The state must move on right away, as another such call would run finishListBuild()
      // again and add the column a second time.
      if (isBuildingList()) return true;
      loadState_ = 5;
      return true;
    case 5:
      loadState_ = 6;
      return true;
    default:
      return false;
  }
}

void D2aFlexibleListMenu::update(float dt) {
  if (layout_) updateWindow(dt);
}

void D2aFlexibleListMenu::draw() {
  if (layout_) drawWindow();
}

void D2aFlexibleListMenu::setDisplay(bool display) { setD2aTreeDisplay(layout_, display); }

void D2aFlexibleListMenu::layoutWindow() {
  if (!layout_) return;
  // A position of exactly 0, 0 means "not given" and selects the default place. If only one of the
  // two is 0, both are used as they are.
  const bool defaultPosition = position_[0] == 0.0f && position_[1] == 0.0f;
  const float px = defaultPosition ? kDefaultX : position_[0];
  const float py = defaultPosition ? kDefaultY : position_[1];
  layout_->setObjectPosByHash(kFlexibleListMenuRootId, px, 0, 0);
  layout_->setObjectPosByHash(kFlexibleListMenuRootId, py, 1, 0);
  if (scrollBarPosition_[0] != 0.0f || scrollBarPosition_[1] != 0.0f) {
    // The requested place is absolute and is turned into one relative to the window. The division
    // answers the scaling by scale_[0] that setScrollBarLayout() applies to the same channel
    // further down: with px 82 and scale 0.5, a bar at 482 is stored as 800.
    layout_->setObjectPosByHash(kScrollBarRefId, (scrollBarPosition_[0] - px) / scale_[0], 0, 0);
    layout_->setObjectPosByHash(kScrollBarRefId, scrollBarPosition_[1] - py - kScrollBarOffsetY, 1, 0);
  }
  // The width of the tab key area is not scaled with the window. At scale 0.5 and width factor 1
  // the window is 433 wide, which leaves 433 - 192 = 241 for the caption.
  const float width = kWindowWidth * scale_[0] * widthFactor_;
  // Without the tab keys the caption runs to the window's right edge, not
  // past it: a caption set in from the window's left edge is that much
  // shorter.
  const float captionInset = std::max(d2aPosKey(layout_, kCaptionRefId, 0), 0.0f);
  const float backgroundWidth =
      showTabKeyHelp_ ? width - kTabKeyHelpWidth : std::max(width - captionInset, 0.0f);
  frame_.setSize(width, backgroundWidth, scale_[0] * widthFactor_);
  // The window's ground and its top rule span the window's width as its
  // caption band does: a narrow window covers nothing past its rows.
  for (const std::uint32_t id : {kOpeningId, kClosingId}) {
    scaleD2aObjectPosChannel(layout_, id, width / kWindowWidth, 2, 0);
  }
  frame_.setScrollBarLayout(scale_[0], scale_[1]);
  // The window starts hidden and stays so until open().
  setDisplay(false);
  for (std::int32_t n = 0; n < 2; ++n) layout_->setObjectVisibleByHash(kKeyHelpId, showTabKeyHelp_ != 0, n);
  layoutDone_ = 1;
}

void D2aFlexibleListMenu::updateWindow(float dt) {
  layout_->update(dt);
  // The open rate reads the evaluated alphas of this frame, not of the
  // last draw.
  layout_->applyCurrentFrame();
  frame_.update(dt);
  updateList();
}

void D2aFlexibleListMenu::drawWindow() { layout_->draw(); }

void D2aFlexibleListMenu::readWindowLayout() {
  // Reads back the place layoutWindow() wrote, defaults included, so that method has to run first.
  rootX_ = d2aPosKey(layout_, kFlexibleListMenuRootId, 0);
  rootY_ = d2aPosKey(layout_, kFlexibleListMenuRootId, 1);
}

// At most one action comes out of a call. The page key is asked first, but the keys tested after
// it override it, in the order down, up, decide, previous tab, next tab. With no entries the tab
// keys still work, but their action is only stored in lastAction_ and does not reach moveList() or
// onAction().
void D2aFlexibleListMenu::updateInput() {
  if (records_.count() == 0) lastAction_ = kActionNone;
  const std::int32_t before = getCurrentId();
  const bool empty = records_.count() == 0;
  std::int32_t kind = getPageKey();
  if (isMenuDown(kMenuRepeat) && !empty) {
    kind = kActionDown;
  } else if (isMenuUp(kMenuRepeat) && !empty) {
    kind = kActionUp;
  } else if (isMenuKeyTriggered(kMenuKeyDecide) && decideEnabled_ && !empty) {
    kind = kActionDecide;
  } else if (showTabKeyHelp_ && tabKeysEnabled_ && isTabPrevious()) {
    kind = kActionTabPrevious;
    playUiSound(kFlexibleListMenuSoundCursor);
    frame_.keyHelp(0).setState(D2aObjLoopPushButton::kPressDown, false, true);
  } else if (showTabKeyHelp_ && tabKeysEnabled_ && isTabNext()) {
    kind = kActionTabNext;
    playUiSound(kFlexibleListMenuSoundCursor);
    frame_.keyHelp(1).setState(D2aObjLoopPushButton::kPressDown, false, true);
  }
  if (empty && (kind == kActionPageUp || kind == kActionPageDown)) kind = kActionNone;
  if (kind != kActionNone && !empty) {
    moveList(kind);
    // A page key that could not move the cursor is treated as a single step, so that wrapAtEdge()
    // takes its Down or Up branch. With one column, page down on the last entry thus leads to
    // entry 0.
    if (getCurrentId() == before) {
      if (kind == kActionPageDown) kind = kActionDown;
      if (kind == kActionPageUp) kind = kActionUp;
    }
  }
  lastAction_ = kind;
  if (!empty) onAction(kind);
}

void D2aFlexibleListMenu::open() {
  if (!layout_) return;
  setDisplay(true);
  frame_.window().setState(D2aObjSimpleInLoopOut2::kIn, false, true);
}

// Only starts the closing animation; hide() is what takes the window off the screen.
void D2aFlexibleListMenu::close() { frame_.window().setState(D2aObjSimpleInLoopOut2::kOut, false, true); }

void D2aFlexibleListMenu::hide() { setDisplay(false); }

bool D2aFlexibleListMenu::isWindowState(std::int32_t state) const { return frame_.window().isState(state); }

float D2aFlexibleListMenu::getOpenRate() const { return layout_ ? frame_.getOpenRate() : 1.0f; }

void D2aFlexibleListMenu::setTitle(const char16_t* text) { frame_.setCaptionText(text); }

void D2aFlexibleListMenu::setCaptionTextId(const char* textId) { frame_.setCaptionTextId(textId); }

void D2aFlexibleListMenu::setCaptionVisible(std::int32_t index, bool visible) {
  if (index == 0 && layout_) layout_->setObjectVisibleByHash(kCaptionRefId, visible, 0);
}

void D2aFlexibleListMenu::setTabKeyHelpVisible(bool visible) {
  if (!layout_) return;
  // Changes only what is drawn. updateInput() goes by showTabKeyHelp_ and tabKeysEnabled_, so
  // hiding the key helps here does not switch the keys off.
  for (std::int32_t n = 0; n < 2; ++n) layout_->setObjectVisibleByHash(kKeyHelpId, visible, n);
}

void D2aFlexibleListMenu::setTabKeysEnabled(bool enabled) {
  // The key helps are not hidden but put into their disabled state, while updateInput() ignores
  // the tab keys.
  tabKeysEnabled_ = enabled ? 1 : 0;
  frame_.showKeyHelp(enabled);
}

void D2aFlexibleListMenu::setLayer(std::int32_t layer) { setD2aTreeLayer(layout_, layer); }

void D2aFlexibleListMenu::setRootPos(float value, std::int32_t channel) {
  // Moves the layout's root only. rootX_ and rootY_, from which the list's origin is worked out,
  // keep the values read when the list was built.
  if (layout_) layout_->setObjectPosByHash(kFlexibleListMenuRootId, value, channel, 0);
}

bool D2aFlexibleListMenu::isItemNew(std::int32_t index) const {
  return index >= 0 && index < entryCount() && records_[static_cast<std::uint32_t>(index)].isNew != 0;
}

// ---- D2aFlexibleListScrollMenu ----

D2aFlexibleListScrollMenu::~D2aFlexibleListScrollMenu() { ovn::memory::destroyTagged(list_); }

void D2aFlexibleListScrollMenu::createList() {
  // The loading step that calls this can run more than once, so an existing list is kept.
  if (list_) return;
  // Both pointers name the same object. list_ is the one the destructor destroys; pricedList_ only
  // keeps the concrete type for applyItemNameWidth().
  pricedList_ = ovn::memory::createTagged<D2aDressMenuList>("D2aDressMenuList", ovn::memory::getHeap(0));
  list_ = pricedList_;
  if (!list_) return;
  list_->setRows(rows_);
  list_->setColumns(columns_);
  list_->releasePool();
}

void D2aFlexibleListScrollMenu::createListItems() {
  if (!list_) return;
  // The pool holds the visible rows plus a margin above and below: 14 rows, a margin of 1 and 2
  // columns make (14 + 2) * 2 = 32 items.
  list_->setPoolSize((rows_ + 2 * list_->getMarginRows()) * columns_);
  list_->createItems(kItemLayoutFile);
}

bool D2aFlexibleListScrollMenu::isBuildingList() {
  // Without a list (its allocation failed) there is nothing to wait for.
  if (!list_) return false;
  if (list_->updateLoading() || list_->isIconsLoading()) return true;
  // The vertical distance between the layout's two row markers is the row height: markers at y 100
  // and 148 give 48.
  finishListBuild(d2aPosKey(layout_, kVertical1Id, 1) - d2aPosKey(layout_, kVertical0Id, 1), kListSpareValue);
  return false;
}

// The item height must be set first because readWindowLayout() works out the view range from it,
// and the clip set-up comes last so that it follows that range.
void D2aFlexibleListScrollMenu::finishListBuild(float itemHeight, float listSpareValue) {
  list_->setItemHeight(itemHeight);
  list_->prepareItems();
  readWindowLayout();
  applyItemWidth();
  spareValue_ = kWindowSpareValue;
  list_->setSpareValue(listSpareValue);
  list_->setupClipExclusions();
  list_->applyClip();
}

void D2aFlexibleListScrollMenu::setDisplay(bool display) {
  // Nothing changes unless both exist, so this does not show a window without its rows.
  if (!list_ || !layout_) return;
  setD2aTreeDisplay(layout_, display);
  list_->setItemsDisplay(display);
}

void D2aFlexibleListScrollMenu::setParams(const FlexibleListMenuParams& params) {
  copyParams(params);
  // The window's height follows its row count: 7 rows halve the vertical scale, 28 double it.
  // copyParams() has just overwritten scale_, so repeated calls do not compound the factor.
  scale_[1] *= static_cast<float>(rows_) / static_cast<float>(kDefaultRows);
}

bool D2aFlexibleListScrollMenu::isDecided() const {
  // A decision does not count while the list is still moving, nor when there is no list.
  return D2aFlexibleListMenu::isDecided() && list_ && !list_->isMoving();
}

void D2aFlexibleListScrollMenu::moveList(std::int32_t kind) {
  if (list_) list_->requestMove(kind);
}

std::int32_t D2aFlexibleListScrollMenu::getPageKey() {
  if (!pageKeysEnabled_) return kActionNone;
  if (isMenuRight(kMenuRepeat)) return kActionPageDown;
  if (isMenuLeft(kMenuRepeat)) return kActionPageUp;
  return kActionNone;
}

void D2aFlexibleListScrollMenu::layoutWindow() {
  // Runs before the base layout, which goes on to place and scale the bar.
  initScrollBar(rows_, list_ ? list_->rowOf(entryCount()) : 0);
  D2aFlexibleListMenu::layoutWindow();
}

void D2aFlexibleListScrollMenu::updateWindow(float dt) {
  // The base call comes first: it advances the window animation and, through updateList(), hands
  // this frame's open rate to the rows before they are updated. An empty list is not updated, but
  // the scroll bar still is.
  D2aFlexibleListMenu::updateWindow(dt);
  if (!list_) return;
  if (entryCount() > 0) list_->update(dt);
  frame_.setScrollPosition(list_->firstVisibleId(), entryCount());
}

void D2aFlexibleListScrollMenu::updateList() {
  const float rate = getOpenRate();
  // The rows are drawn apart from the window layout and do not inherit its fade, so the rate is
  // passed on by hand, and only when it has changed.
  if (!list_ || rate == listAlpha_) return;
  listAlpha_ = rate;
  list_->setItemsAlpha(rate);
}

void D2aFlexibleListScrollMenu::drawWindow() {
  // The window is drawn first so that the rows lie on top of its ground.
  D2aFlexibleListMenu::drawWindow();
  if (list_) list_->draw();
}

void D2aFlexibleListScrollMenu::readWindowLayout() {
  D2aFlexibleListMenu::readWindowLayout();
  if (!list_) return;
  float ox = listOrigin_[0];
  float oy = listOrigin_[1];
  // An origin of exactly 0, 0 means the rows start at the layout's first row marker, taken
  // relative to the window's root. A given origin is used as an absolute place.
  if (ox == 0.0f && oy == 0.0f) {
    ox = rootX_ + d2aPosKey(layout_, kVertical0Id, 0) * scale_[0];
    oy = rootY_ + d2aPosKey(layout_, kVertical0Id, 1) + kListOffsetY;
  }
  list_->addColumnX(ox);
  list_->setFirstRowY(oy);
  // The first row's y is its middle, so the view begins half a row above it. With oy 200, 14 rows
  // and a height of 40 the view runs from 180 to 740.
  const float top = oy - list_->itemHeight() / 2.0f;
  list_->setViewRange(top, top + static_cast<float>(rows_) * list_->itemHeight());
}

void D2aFlexibleListScrollMenu::applyItemWidth() {
  if (list_) list_->setItemWidthScale(scale_[0]);
}

void D2aFlexibleListScrollMenu::applyItemNameWidth() {
  if (pricedList_) pricedList_->setItemNameWidth(scale_[0]);
}

std::int32_t D2aFlexibleListScrollMenu::getCurrentId() const {
  return list_ ? list_->getItemId(list_->cursor()) : -1;
}

// A negative cursorId selects entry 0 when the list is set up anew, but leaves the cursor alone
// when the items are only refreshed.
void D2aFlexibleListScrollMenu::setItems(const FlexibleListRecords& records, std::int32_t cursorId, bool rebuild) {
  if (!list_) return;
  const std::int32_t oldTotal = list_->total();
  records_ = records;
  list_->setRecords(records);
  const std::int32_t target = std::max(cursorId, 0);
  const std::int32_t count = static_cast<std::int32_t>(records.count());
  // Items that were never set up hold no ids or places to keep.
  if (rebuild || !listSetUp_) {
    list_->setItems(records, target);
    listSetUp_ = 1;
    return;
  }
  bool reset = false;
  if (oldTotal != count) {
    // The view stood at the very end of the old entries, so its place is tied to the old total.
    // With 14 rows and 20 entries it starts at 6; were only 18 left, its last two rows would have
    // no entry. The list is therefore set up again around the target.
    if (rows_ < oldTotal && list_->firstVisibleId() == oldTotal - rows_) {
      list_->setItems(records, target);
      reset = true;
    } else {
      list_->setTotal(count);
    }
  }
  if (!reset && cursorId >= 0) list_->setCursorById(cursorId);
  // The cursor is placed before the records and item states are refreshed, so that the states are
  // refreshed for the new cursor.
  list_->applyRecords(records_);
  list_->refreshItemStates();
}

void D2aFlexibleListScrollMenu::onAction(std::int32_t kind) {
  if (!list_) return;
  // Wrapping goes first, as it may replace the items. The records are applied last so that a new
  // mark cleared in records_ also disappears from the rows.
  wrapAtEdge(kind, rows_ - 2);
  clearNewMark(kind);
  list_->applyRecords(records_);
}

void D2aFlexibleListScrollMenu::wrapAtEdge(std::int32_t kind, std::int32_t pageUpRows) {
  // Acts only once the list reports that its edge was reached; a move inside the list leaves
  // target unused. A target of 0 or more sets the items up again around that entry.
  if (!list_ || !list_->isEdgeReached()) return;
  const std::int32_t columns = columns_;
  const std::int32_t n = entryCount();
  const std::int32_t id = getCurrentId();
  std::int32_t target = -1;
  switch (kind) {
    case kActionDown:
      // Goes to the first row in the same column: with 3 columns, entry 8 leads to entry 2.
      target = id % columns;
      break;
    case kActionUp:
      // Goes to the last row that has an entry in this column. With 10 entries in 3 columns the
      // last row holds only entry 9, so column 0 leads to 9, while column 2 leads to 8 in the row
      // above.
      target = id % columns < n % columns ? n - n % columns + id % columns : n - n % columns - columns + id % columns;
      break;
    case kActionPageDown:
      // The cursor keeps its entry; only the rows are set up again around it.
      target = id;
      break;
    case kActionPageUp:
      // With 14 rows onAction() passes 12, so in one column entry 20 leads to 8. Entry 5 would
      // give -7 and goes to the first row instead.
      target = id - pageUpRows * columns;
      if (target < 0) target = id % columns;
      break;
    default:
      break;
  }
  if (target >= 0) list_->setItems(records_, target);
}

void D2aFlexibleListScrollMenu::clearNewMark(std::int32_t kind) {
  if (!list_) return;
  const std::int32_t n = entryCount();
  std::int32_t cleared = -1;
  // A move clears the mark of the entry the cursor has left, so an entry counts as new for as long
  // as the cursor rests on it. The range test depends on the numeric order of the action
  // constants.
  if ((kind >= kActionDown && kind <= kActionPageDown) || kind == D2aListScrollBase::kMoveRight ||
      kind == D2aListScrollBase::kMoveLeft) {
    cleared = list_->previousId();
  } else if (kind == kActionDecide || kind == 8 || kind == 9) {
    // A decision clears the mark of the chosen entry itself, as the cursor does not leave it.
    cleared = getCurrentId();
  }
  if (cleared >= 0 && cleared < n) records_[static_cast<std::uint32_t>(cleared)].isNew = 0;
}

std::int32_t D2aFlexibleListScrollMenu::getCursorOffset() const {
  // The counterpart of selectVisible(): a stored offset puts the cursor back at the same place in
  // the view, not on the same entry. Cursor 9 with first visible 6 gives 3; if the view later
  // starts at 4, that selects entry 7.
  return list_ ? getCurrentId() - list_->firstVisibleId() : 0;
}

void D2aFlexibleListScrollMenu::selectVisible(std::int32_t offset) {
  if (list_) selectById(list_->firstVisibleId() + offset);
}

void D2aFlexibleListScrollMenu::selectById(std::int32_t id) {
  // An id outside the entries is ignored and the cursor stays where it is, which also covers an
  // offset from selectVisible() that points past the end.
  if (!list_ || id < 0 || id >= entryCount()) return;
  list_->setCursorById(id);
  list_->refreshItemStates();
}

void D2aFlexibleListScrollMenu::setCurrentItemState(std::int32_t kind) {
  if (list_) list_->notifyCurrentItem(kind);
}

void D2aFlexibleListScrollMenu::restoreCurrentItem() {
  if (!list_) return;
  // Only the current item is brought back to its active look; the other rows are not touched here.
  list_->notifyCurrentItem(D2aFrexibleListItem::kFocusNow);
  list_->setCurrentItemState(D2aObjInOutActiveDisable::kShowActive);
}

void D2aFlexibleListScrollMenu::releaseCurrentItem(bool marked) {
  if (!list_) return;
  // The item is told kNormal in either case; marked only chooses the state that its hook receives.
  list_->notifyCurrentItem(D2aFrexibleListItem::kNormal);
  list_->notifyCurrentItemHook(marked ? D2aFrexibleListItem::kDisable : D2aFrexibleListItem::kFocusNow);
}

void D2aFlexibleListScrollMenu::disableOtherItems() {
  if (!list_) return;
  // The current item changes as well: its hook gets kDisable and its animation goes to the
  // disabled state.
  list_->disableOthers();
  list_->notifyCurrentItemHook(D2aFrexibleListItem::kDisable);
  list_->setCurrentItemState(D2aObjInOutActiveDisable::kGoDisabled);
}

bool D2aFlexibleListScrollMenu::isItemPressed(std::int32_t id) const { return list_ && list_->isItemPressed(id); }

void D2aFlexibleListScrollMenu::setViewRange(float top, float bottom) {
  if (!list_) return;
  // The clip depends on the range, so it is set up and applied again after each change, in the
  // same order as in finishListBuild().
  list_->setViewRange(top, bottom);
  list_->setupClipExclusions();
  list_->applyClip();
}

}  // namespace vask
