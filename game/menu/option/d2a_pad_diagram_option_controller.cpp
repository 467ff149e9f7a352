/*
 * Runs an options page that draws a pad picture with labelled inputs, lets the player move over
 * option rows and labels, and swaps actions through a popup. The view loads its two layouts step
 * by step, then forwards decide, cancel and directional input to the panel or popup according to
 * its mode. The panel turns the model's diagram rows into labels, and a cursor made of a side and
 * a position is mapped back to a model row when a choice is opened or applied. Any change of
 * actions goes into the model first, and the label titles are then rewritten from it. Vibration
 * has no place in the model rows: its live value is the panel's second option row, which is read
 * when options are stored.
 */
#include "game/menu/option/d2a_pad_diagram_option_controller.h"

#include <cmath>
#include <cstdio>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/menu/option/d2a_option_list_item.h"
#include "game/menu/option/option_list_item_data.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/stage/game_task.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_list_scroll_base.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/key_help_glyphs.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_depth.h"
#include "game/ui/vibration_control_task.h"

namespace vask {
namespace {

constexpr std::int32_t kPadDiagramOptionControllerLayer = 30;
constexpr std::int32_t kPadDiagramOptionControllerPopupDepthLevel = 5;
constexpr std::int32_t kPadDiagramOptionControllerDialog = 0;
constexpr std::int32_t kPadDiagramOptionControllerSoundCursor = 3;
constexpr std::int32_t kPadDiagramOptionControllerSoundSelect = 6;
constexpr std::int32_t kPadDiagramOptionControllerVibrationSlot = 1;
// The page id handed to buildPageList, which decides the option rows this panel creates.
constexpr std::int32_t kPage = 43;
constexpr float kItemX = 960.0f;
constexpr float kItemY = 850.0f;
constexpr const char* kRowObject = "list_g_item_option_controller_00";
constexpr const char* kIcon = "t_icon_00";

// Shared by the whole program and read only when a title id is built. Changing it does not touch
// titles already on screen; they follow at the next refreshActionTitles, which onShow also runs.
bool onlineMenuOpen = false;

std::uint32_t padDiagramOptionControllerIdOf(const char* name) { return ovn::crc32String(name); }

// Empties out before the lookup, so a string reused across calls cannot keep the previous title
// when there is no text database.
void padDiagramOptionControllerTextOf(std::uint32_t id, ovn::SimpleStringWide& out) {
  out.assign(nullptr, 0);
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getString(id, out, false);
}

bool isUpInput() { return isMenuUp(kMenuPressed) || isMenuUp(kMenuRepeat); }
bool isDownInput() { return isMenuDown(kMenuPressed) || isMenuDown(kMenuRepeat); }
bool isSideInput() {
  return isMenuLeft(kMenuPressed) || isMenuLeft(kMenuRepeat) || isMenuRight(kMenuPressed) || isMenuRight(kMenuRepeat);
}

// The rectangle is passed as left, top, right, bottom in texture coordinates, and the object is
// addressed by the hash of its name.
void setGlyphRect(ovn::D2aTask* task, const char* object, const ovn::ButtonIconRect& rect) {
  if (!task) return;
  const float uv[4] = {rect.left, rect.top, rect.right, rect.bottom};
  task->setTextureUvByHash(padDiagramOptionControllerIdOf(object), uv, 0);
}

// One cell of a sixteen by sixteen grid: 0.875 is 14/16 and 0.5 is 8/16, and each side spans
// 0.0625, which is 1/16.
ovn::ButtonIconRect dpadRect() { return {0.875f, 0.5f, 0.9375f, 0.5625f}; }

}  // namespace

void setOnlineMenuOpen(bool open) { onlineMenuOpen = open; }
bool isOnlineMenuOpen() { return onlineMenuOpen; }

std::uint32_t diagramActionTitleId(std::int32_t action) {
  char key[64];
  // Action 10 takes the number 16 while the online menu is open, so its key ends in "title_16"
  // instead of "title_10"; every other action uses its own number. The result is a hash of the
  // key, not the text itself.
  std::snprintf(key, sizeof key, "SYS_MENU_9-3_preview_title_%d", static_cast<int>(action == 10 && onlineMenuOpen ? 16 : action));
  return padDiagramOptionControllerIdOf(key);
}

// ---------------------------------------------------------------- label

PadButtonLabel::PadButtonLabel(ovn::D2aTask* task, std::int32_t kind) : D2aObjSimpleLoop2(task), kind_(kind) {
  // The row arrays get their size from kind, and a zero or negative kind gives no rows. They are
  // sized before the task check, so a label without a task still answers slot queries within
  // range, with hasRow returning false.
  const std::uint32_t rows = kind > 0 ? static_cast<std::uint32_t>(kind) : 0;
  rowButtons_.resize(rows);
  rowCursors_.resize(rows);
  locked_.resize(rows);
  rowIndex_.resize(rows);
  buttonIndex_.resize(rows);
  titles_.resize(rows);
  for (std::uint32_t i = 0; i < rows; ++i) {
    locked_[i] = 0;
    rowIndex_[i] = 0;
    buttonIndex_[i] = 0;
  }
  if (!task) return;
  locator_ = D2aObjSimpleInLoopOut2(findD2aChild(task, "option_g_controller_locator_00", 0));
  locator_.stop();
  // The line is searched for under the locator group rather than under the label, so it stays
  // unbound when the group is absent.
  if (ovn::D2aTask* line = findD2aChild(locator_.task(), "option_p_controller_locator_00", 0)) {
    line_ = D2aObjSimpleLoop2(line);
    line_.setState(0, false, true);
  }
}

// Ties one visible row to a model row. rowIndex is an index into the model's diagram rows, which
// refreshActionTitles later uses to find the action again, while slot picks the child with that
// occurrence number in the layout. A missing child still records the indices, but hasRow then
// stays false and the cursor stays unbound.
void PadButtonLabel::bindRow(std::int32_t rowIndex, std::int32_t button, std::uint32_t slot) {
  if (slot >= rowButtons_.count() || !task_) return;
  rowIndex_[slot] = rowIndex;
  ovn::D2aTask* row = findD2aChild(task_, kRowObject, static_cast<std::int32_t>(slot));
  rowButtons_[slot] = D2aObjFullButton(row, true);
  rowButtons_[slot].setState(0, false, true);
  if (row) {
    rowCursors_[slot] = D2aObjInOutActiveDisable(padDiagramOptionControllerIdOf("com_p_cursor_00"),
                                                 findD2aChild(row, "com_g_cursor_00", 0));
    rowCursors_[slot].stop();
  }
  buttonIndex_[slot] = button;
}

// Sets the title and the lock together, so the lock follows the action now on the row and is
// recomputed at each refresh. The text is kept in titles_ as well as being given to the task.
void PadButtonLabel::setRowAction(std::int32_t action, std::uint32_t slot) {
  if (slot >= rowButtons_.count() || !rowButtons_[slot].task()) return;
  padDiagramOptionControllerTextOf(diagramActionTitleId(action), titles_[slot]);
  rowButtons_[slot].task()->setText("m_name_00_anim", titles_[slot].c_str() ? titles_[slot].c_str() : u"");
  locked_[slot] = action == kDiagramDpad ? 1 : 0;
}

// Sets the shared glyph sheet first and then picks the cell in it. bindRow must have stored the
// button by then, since the cell depends on it.
void PadButtonLabel::setIconTexture(const ovn::Texture& texture, std::uint32_t slot) {
  if (slot >= rowButtons_.count() || !rowButtons_[slot].task()) return;
  rowButtons_[slot].task()->setTextureObject(kIcon, texture);
  showButtonGlyph(slot);
}

void PadButtonLabel::showButtonGlyph(std::uint32_t slot) {
  if (slot >= rowButtons_.count()) return;
  ovn::D2aTask* row = rowButtons_[slot].task();
  if (!row) return;
  const std::int32_t button = buttonIndex_[slot];
  // Buttons 0 and 16 to 18 show no icon. This is tested first so that none of them reaches the
  // rectangle lookups below.
  if (button == 0 || (button >= 16 && button <= 18)) {
    row->setObjectVisible(kIcon, false);
    return;
  }
  row->setObjectVisible(kIcon, true);
  // Buttons 11 and 12 are looked up as sticks, the direction pad has its own fixed cell, and the
  // rest go through their input mask.
  if (button == 11 || button == 12) {
    setGlyphRect(row, kIcon, getStickGlyphRect(KeyAssignTables::keyboardRowStick(button)));
  } else if (button == kDiagramDpad) {
    setGlyphRect(row, kIcon, dpadRect());
  } else {
    setGlyphRect(row, kIcon, getInputGlyphRect(KeyAssignTables::keyboardRowKind(button), 0));
  }
}

// Moves the locator group to the offset dx, dy and shapes its line with a length and an angle in
// degrees, all worked out by placeLocators.
void PadButtonLabel::placeLocator(float dx, float dy, float length, float angle) {
  ovn::D2aTask* locator = locator_.task();
  if (!locator) return;
  float x = dx;
  // The group hangs below this object, so its x key is taken off to keep the offset relative to
  // the label. With dx 100 and a key of 30, the group is placed at 70. Only x is adjusted.
  if (locator->data().findObjectByHash(padDiagramOptionControllerIdOf("n_pos_locator_anim")))
    x -= d2aPosKey(locator, padDiagramOptionControllerIdOf("n_pos_locator_anim"), 0);
  locator->setObjectPos("option_p_controller_locator_00", x, 0, 0);
  locator->setObjectPos("option_p_controller_locator_00", dy, 1, 0);
  locator->setObjectPos("t_line_00", length, 2, 0);
  locator->setObjectRotation("t_line_00", angle, 0);
}

void PadButtonLabel::setButtonLook(std::uint32_t slot, std::int32_t state) {
  if (slot >= rowButtons_.count()) return;
  D2aObjFullButton& b = rowButtons_[slot];
  // A locked row ignores the requested state: it goes to 6, or keeps 7 if it is already there.
  // Callers can therefore ask for focus or press looks without checking the lock.
  if (locked_[slot]) {
    b.setState(b.isState(7) ? 7 : 6, false, true);
  } else {
    b.setState(state, false, true);
  }
}

void PadButtonLabel::update(float dt) {
  D2aObjSimpleLoop2::update(dt);
  for (D2aObjFullButton& b : rowButtons_) b.update(dt);
  for (D2aObjInOutActiveDisable& c : rowCursors_) c.update(dt);
  locator_.update(dt);
  line_.update(dt);
}

// ---------------------------------------------------------------- popup

void D2aActionChoicePopup::fillActionChoices(const ovn::SimpleVector<std::int32_t>& actions, std::int32_t current) {
  // Without the text database nothing is touched, so the popup keeps the rows of its last filling.
  if (!ovn::TextDatabaseSystem::instance()) return;
  // Actions beyond kItemCount are dropped, and rows beyond the number of actions are hidden in the
  // loop. With 5 actions, rows 0 to 4 are filled and any row from 5 on is switched off.
  const std::uint32_t count = actions.count() < kItemCount ? actions.count() : kItemCount;
  reset(count);
  ovn::SimpleStringWide title;
  for (std::uint32_t i = 0; i < itemCount(); ++i) {
    D2aOptionAssignItem& row = item(i);
    if (i >= count) {
      row.setDisplay(false);
      continue;
    }
    row.setDisplay(true);
    // The row carries the action number itself, and cursorValue returns it, so the choice does not
    // depend on the order of the list later.
    row.value_ = actions[i];
    padDiagramOptionControllerTextOf(diagramActionTitleId(actions[i]), title);
    row.setName(title.c_str() ? title.c_str() : u"");
    row.setState(0, false, true);
    // Only a match moves the cursor. If current is not in the list, cursor and mark stay as reset
    // left them; if it occurs twice, the later row takes both.
    if (actions[i] == current) {
      setCursor(i);
      setMarkedIndex(i);
      row.setState(1, false, true);
      row.checkBox().setState(1, false, true);
    } else {
      row.checkBox().setState(0, false, true);
    }
  }
}

// A mask of 0 means the input has no glyph to show, so the key object is hidden instead of keeping
// the one from the previous opening.
void D2aActionChoicePopup::showForButton(const ovn::SimpleVector<std::int32_t>& actions, std::int32_t current,
                                         std::uint32_t mask) {
  fillActionChoices(actions, current);
  if (!task_) return;
  task_->setObjectVisible("t_key_00", mask != 0);
  if (mask != 0) setGlyphRect(task_, "t_key_00", getInputGlyphRect(mask, 0));
}

void D2aActionChoicePopup::showForStick(const ovn::SimpleVector<std::int32_t>& actions, std::int32_t current,
                                        std::int32_t stick) {
  fillActionChoices(actions, current);
  if (!task_) return;
  // Only sticks 0 and 1 have a glyph here; another value hides the key object.
  const bool shown = stick == 0 || stick == 1;
  task_->setObjectVisible("t_key_00", shown);
  if (shown) setGlyphRect(task_, "t_key_00", getStickGlyphRect(stick));
}

// Yields 0 when the cursor lies outside the list, for example when the popup has no items.
std::int32_t D2aActionChoicePopup::cursorValue() { return cursor() < itemCount() ? item(cursor()).value_ : 0; }

// ---------------------------------------------------------------- panel

PadDiagramPanel::PadDiagramPanel(ovn::D2aTask* layout, KeyAssignModel* model)
    : D2aObjSimpleInLoopOut2(layout), model_(model) {}

PadDiagramPanel::~PadDiagramPanel() { destroyItems(); }

// Takes over the option items, which this panel owns through raw pointers. Its own items are
// destroyed first, then the pointers are copied and the source's array is emptied; without that
// last step the source's destructor would destroy items still in use here. The view relies on this
// both to install the panel in loadStep and to clear it in its destructor.
PadDiagramPanel& PadDiagramPanel::operator=(PadDiagramPanel&& other) noexcept {
  if (this == &other) return *this;
  destroyItems();
  D2aObjSimpleInLoopOut2::operator=(other);
  model_ = other.model_;
  itemCursor_ = other.itemCursor_;
  side_ = other.side_;
  position_ = other.position_;
  previewCountdown_ = other.previewCountdown_;
  previewCooldown_ = other.previewCooldown_;
  shown_ = other.shown_;
  frame_ = other.frame_;
  picture_ = other.picture_;
  for (int s = 0; s < 2; ++s) labels_[s] = other.labels_[s];
  items_ = other.items_;
  other.items_.resize(0);
  return *this;
}

// Safe to call repeatedly, since null entries are skipped and the array is emptied afterwards.
// createOptionItems, move assignment and the destructor all go through here.
void PadDiagramPanel::destroyItems() {
  for (D2aOptionListItem*& item : items_) {
    if (item) ovn::memory::destroyTagged(item);
  }
  items_.resize(0);
}

// Binds the panel to a layout whose tree has finished loading, because the children are looked up
// by name here. picture_ has to be bound before buildLabels, which searches for the labels below
// it.
void PadDiagramPanel::build() {
  if (!task_ || !model_) return;
  stop();
  picture_ = D2aObjSimpleLoop2(findD2aChild(task_, "option_g_controller_ps4_00", 0));
  // Only the DUALSHOCK 4 picture is shown, whatever the pad.
  if (ovn::D2aTask* vita = findD2aChild(task_, "option_g_controller_vita_00", 0)) setD2aTreeDisplay(vita, false);
  picture_.setState(0, false, true);
  frame_ = D2aObjSimpleInLoopOut2(findD2aChild(task_, "option_p_frame_controller_00", 0));
  frame_.stop();
  createOptionItems();
  buildLabels();
}

void PadDiagramPanel::createOptionItems() {
  ovn::SimpleArray<OptionListEntry> entries;
  // Without the item table entries stays empty, so the panel ends up with no rows and item()
  // returns null for any index.
  if (const OptionListItemData* table = OptionListItemData::getInstance()) table->buildPageList(entries, kPage);
  destroyItems();
  items_.resize(entries.count());
  for (std::uint32_t i = 0; i < entries.count(); ++i) {
    // Entry i is paired with the i-th child of this name, so the order of the page list decides
    // which layout row each option uses.
    ovn::D2aTask* row = findD2aChild(task_, "option_g_list_all_00", static_cast<std::int32_t>(i));
    D2aOptionListItem* item = ovn::memory::createTagged<D2aOptionListItem>("option_g_list_all_00", ovn::memory::getHeap(0),
                                                                           row, entries[i].kind);
    items_[i] = item;
    if (!item) continue;
    item->initItem();
    item->setEntry(entries[i]);
    item->setItemState(static_cast<std::int32_t>(i) == itemCursor_ ? D2aOptionListItem::kStateFocus
                                                                   : D2aOptionListItem::kStateUnfocus);
    // Rows of any kind other than kButtonRow get the same position values, 960 and 850.
    if (entries[i].kind != D2aOptionListItem::kButtonRow) item->setPosition(kItemX, true, kItemY);
  }
}

// Builds the labels from the model's flat row list. A row with labelRows equal to 2 opens a
// two-row label and also consumes the row after it; any other row gets a label of its own.
void PadDiagramPanel::buildLabels() {
  labels_[0].resize(5);
  labels_[1].resize(8);
  ovn::D2aTask* picture = picture_.task();
  const auto& rows = model_->diagramRows();
  std::int32_t used[2] = {0, 0};
  std::int32_t oneRow[2] = {0, 0};
  for (std::uint32_t i = 0; i < rows.count(); ++i) {
    const PadDiagramRow& row = rows[i];
    // A side of 0 is left, and any other value counts as right, which keeps it a valid index into
    // the two-element arrays.
    const std::int32_t side = row.side == 0 ? 0 : 1;
    const std::int32_t count = row.labelRows == 2 ? 2 : 1;
    char name[64];
    // The suffix is the row count minus one: one-row labels use the children ending in 00, two-row
    // labels the one ending in 01.
    std::snprintf(name, sizeof name, side == 0 ? "option_g_controller_set_left_%02d" : "option_g_controller_set_right_%02d",
                  static_cast<int>(count - 1));
    // One-row labels take the next occurrence on their side, while a two-row label takes
    // occurrence 0. The third single label on the left, for instance, uses
    // "option_g_controller_set_left_00" number 2.
    const std::int32_t n = count == 1 ? oneRow[side]++ : 0;
    PadButtonLabel label(findD2aChild(picture, name, n), count);
    label.setState(0, false, true);
    label.bindRow(static_cast<std::int32_t>(i), row.button, 0);
    label.setRowAction(row.action, 0);
    // A two-row label opened by the very last model row has no partner, so only its slot 0 is
    // bound.
    if (count == 2 && i + 1 < rows.count()) {
      label.bindRow(static_cast<std::int32_t>(i + 1), rows[i + 1].button, 1);
      label.setRowAction(rows[i + 1].action, 1);
      ++i;
    }
    // The arrays hold 5 labels on the left and 8 on the right; labels beyond that are discarded,
    // and unused places keep default labels without a task. Labels are stored in row order, which
    // labelAt and placeLocators rely on.
    if (static_cast<std::uint32_t>(used[side]) < labels_[side].count()) labels_[side][used[side]++] = label;
  }
  placeLocators();
}

void PadDiagramPanel::placeLocators() {
  ovn::D2aTask* picture = picture_.task();
  if (!picture) return;
  for (std::int32_t side = 0; side < 2; ++side) {
    for (std::uint32_t l = 0; l < labels_[side].count(); ++l) {
      PadButtonLabel& label = labels_[side][l];
      if (!label.task()) continue;
      char name[64];
      // Attach points are numbered from 01, so label 0 belongs to the object ending in 01.
      std::snprintf(name, sizeof name, side == 0 ? "n_attach_locator_left_%02d" : "n_attach_locator_right_%02d",
                    static_cast<int>(l + 1));
      const float ax = d2aPosKey(picture, padDiagramOptionControllerIdOf(name), 0);
      const float ay = d2aPosKey(picture, padDiagramOptionControllerIdOf(name), 1);
      const float bx = d2aPosKey(label.task(), padDiagramOptionControllerIdOf("n_locator"), 0);
      const float by = d2aPosKey(label.task(), padDiagramOptionControllerIdOf("n_locator"), 1);
      // On the left the vector runs from the label's locator to the attach point. On the right it
      // is reversed, so the line is measured in mirrored direction.
      float dx = side == 0 ? ax - bx : bx - ax;
      float dy = side == 0 ? ay - by : by - ay;
      const float length = std::sqrt(dx * dx + dy * dy);
      // Converts radians to degrees. On the left, an offset of 30 and 40 gives a length of 50 and
      // an angle of about 53.1. The zero vector is handled apart because it has no direction.
      const float angle = dx == 0.0f && dy == 0.0f ? 0.0f : std::atan2(dy, dx) * 360.0f / (2.0f * 3.14159265f);
      // Undone only after length and angle are computed: the line's angle uses the reversed dy,
      // while the group's position needs it in the original direction.
      if (side == 1) dy = -dy;
      label.placeLocator(dx, dy, length, angle);
    }
  }
}

// Polled by loadStep. Null items are ignored and an empty list counts as loaded, so a page without
// rows does not hold up loading.
bool PadDiagramPanel::itemsLoaded() {
  for (D2aOptionListItem* item : items_) {
    if (item && !item->isLoaded()) return false;
  }
  return true;
}

PadButtonLabel* PadDiagramPanel::label(std::int32_t side, std::int32_t index) {
  if (side < 0 || side > 1 || index < 0 || static_cast<std::uint32_t>(index) >= labels_[side].count()) return nullptr;
  return &labels_[side][static_cast<std::uint32_t>(index)];
}

// Positions run from 0 to the side's label count inclusive, because the last label has two rows.
// With 5 labels on the left, position 4 is label 4 slot 0 and position 5 is label 4 slot 1. The
// two-row label must therefore be the last on its side. slot is left unwritten when the model is
// missing or the position is out of range.
PadButtonLabel* PadDiagramPanel::labelAt(std::int32_t side, std::int32_t position, std::uint32_t* slot) {
  if (!model_) return nullptr;
  const std::int32_t count = model_->labelCount(side);
  if (position < 0 || position > count) return nullptr;
  *slot = position == count ? 1 : 0;
  return label(side, position == count ? count - 1 : position);
}

bool PadDiagramPanel::isLockedAt(std::int32_t side, std::int32_t position) {
  return model_ && model_->isPositionLocked(side, position);
}

std::int32_t PadDiagramPanel::cursorRowIndex() const { return model_ ? model_->positionRow(side_, position_) : -1; }

// Reads the live choice of option row 1, where 0 means on and anything else off. Without that row
// vibration counts as on, and storeOptions then stores it so.
bool PadDiagramPanel::isVibrationOn() const {
  D2aOptionListItem* row = item(1);
  if (!row) return true;
  OptionListEntry value;
  row->getValue(value);
  return value.value == 0;
}

// Starts from the row's existing entry so its other fields survive, and clears text and number so
// that only the choice index carries the setting.
void PadDiagramPanel::setVibrationItem(bool on) {
  D2aOptionListItem* row = item(1);
  if (!row) return;
  OptionListEntry value = row->entry();
  value.value = on ? 0 : 1;
  value.text.assign(nullptr, 0);
  value.number = 0.0f;
  row->setValue(value);
}

void PadDiagramPanel::showItems() {
  shown_ = 1;
  itemCursor_ = 0;
  for (std::uint32_t i = 0; i < items_.count(); ++i) {
    if (items_[i]) {
      items_[i]->setItemState(i == 0 ? D2aOptionListItem::kStateFocus : D2aOptionListItem::kStateUnfocus);
    }
  }
}

void PadDiagramPanel::refreshActionTitles() {
  if (!model_) return;
  const auto& rows = model_->diagramRows();
  for (std::int32_t side = 0; side < 2; ++side) {
    for (PadButtonLabel& label : labels_[side]) {
      // Labels never filled have kind 1 but no rows, so rowIndex returns -1 for them and the test
      // below skips them. The limit of 2 matches the slots buildLabels can bind.
      for (std::uint32_t slot = 0; slot < static_cast<std::uint32_t>(label.kind()) && slot < 2; ++slot) {
        const std::int32_t r = label.rowIndex(slot);
        if (r >= 0 && static_cast<std::uint32_t>(r) < rows.count()) label.setRowAction(rows[r].action, slot);
      }
    }
  }
}

void PadDiagramPanel::applyGlyphTexture(const ovn::Texture& texture) {
  for (std::int32_t side = 0; side < 2; ++side) {
    const std::uint32_t count = labels_[side].count();
    for (std::uint32_t l = 0; l < count; ++l) {
      PadButtonLabel& label = labels_[side][l];
      if (label.hasRow(0)) label.setIconTexture(texture, 0);
      // Only the last label of a side can be entered on its second row, so slot 1 is handled for
      // that one alone.
      if (l + 1 == count && label.hasRow(1)) label.setIconTexture(texture, 1);
    }
  }
}

void PadDiagramPanel::update(float dt) {
  D2aObjSimpleInLoopOut2::update(dt);
  picture_.update(dt);
  frame_.update(dt);
  for (auto& side : labels_) {
    for (PadButtonLabel& label : side) label.update(dt);
  }
  // The option items are separate widgets, so they copy the alpha of this layout object to fade
  // with the page. Full opacity applies when there is no task, and the colour starts as white
  // before it is read.
  float alpha = 1.0f;
  if (task_) {
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    task_->getObjectColor(padDiagramOptionControllerIdOf("n_pos_detail_anim"), colour);
    alpha = colour[3];
  }
  for (D2aOptionListItem* item : items_) {
    if (!item) continue;
    item->setWidgetAlpha(alpha);
    item->update(dt);
  }
  previewStep();
}

// Counts updates, not seconds. A change of the switch starts the countdown at 14, and a further
// change restarts it, so quick toggling gives one preview after the last change.
void PadDiagramPanel::previewStep() {
  VibrationControlTask* vibration = VibrationControlTask::getInstance();
  if (!vibration) return;
  // Runs down before the early return, so the cooldown also elapses while no preview is waiting.
  if (previewCooldown_ > 0) --previewCooldown_;
  if (previewCountdown_ <= 0) return;
  if (--previewCountdown_ > 0) return;
  const bool on = isVibrationOn();
  // The setting is applied before the shown check, so a change made just before the page closes
  // still takes effect, though without a test vibration.
  vibration->setEnabled(on);
  if (!shown_) return;
  // A preview that falls due during the cooldown is dropped, not postponed. If one has just played
  // and the switch changes at once, 14 updates later the cooldown is still at 6 and nothing plays.
  if (on && previewCooldown_ == 0) {
    vibration->requestVibration(kPadDiagramOptionControllerVibrationSlot, padDiagramOptionControllerIdOf("ATTACK_M"),
                                false);
    previewCooldown_ = kPreviewCooldown;
  } else if (!on) {
    vibration->stopAll();
  }
}

void PadDiagramPanel::drawItems() {
  for (D2aOptionListItem* item : items_) {
    if (item) item->draw();
  }
}

void PadDiagramPanel::inputItems() {
  const std::int32_t count = static_cast<std::int32_t>(items_.count());
  if (count == 0) return;
  const std::int32_t old = itemCursor_;
  if (isUpInput()) {
    // The cursor wraps at both ends. With 3 rows, up from row 0 goes to 2 and down from row 2 goes
    // to 0.
    itemCursor_ = itemCursor_ <= 0 ? count - 1 : itemCursor_ - 1;
  } else if (isDownInput()) {
    itemCursor_ = itemCursor_ >= count - 1 ? 0 : itemCursor_ + 1;
  } else {
    const bool before = isVibrationOn();
    if (D2aOptionListItem* row = item(static_cast<std::uint32_t>(itemCursor_))) row->input(true);
    // The focused row handles other input itself, so the change is found by comparing the switch
    // before and after. Moving the cursor never starts a preview.
    if (isVibrationOn() != before) previewCountdown_ = kPreviewFrames;
  }
  // Also covers a list of one row, where wrapping lands on the same row and should make no sound.
  if (itemCursor_ == old) return;
  playUiSound(kPadDiagramOptionControllerSoundCursor);
  if (D2aOptionListItem* row = item(static_cast<std::uint32_t>(old))) row->setItemState(D2aOptionListItem::kStateLeave);
  if (D2aOptionListItem* row = item(static_cast<std::uint32_t>(itemCursor_))) {
    row->setItemState(D2aOptionListItem::kStateFocus);
  }
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) {
    char key[64];
    // Help texts are numbered from 1, so row 0 uses the key ending in "INFO_1".
    std::snprintf(key, sizeof key, "SYS_MENU_9-3_INFO_%d", static_cast<int>(itemCursor_ + 1));
    ovn::SimpleStringWide text;
    padDiagramOptionControllerTextOf(padDiagramOptionControllerIdOf(key), text);
    help->setMessageText(text);
  }
}

void PadDiagramPanel::moveLabelCursor(std::int32_t oldSide, std::int32_t oldPosition, std::int32_t newSide,
                                      std::int32_t newPosition) {
  std::uint32_t oldSlot = 0;
  std::uint32_t newSlot = 0;
  PadButtonLabel* from = labelAt(oldSide, oldPosition, &oldSlot);
  PadButtonLabel* to = labelAt(newSide, newPosition, &newSlot);
  // Moving between the two rows of one label leaves its locator open; only the row cursors and
  // looks change. Otherwise the line would close and reopen on every such step.
  const bool within = from && from == to;
  playUiSound(kPadDiagramOptionControllerSoundCursor);
  if (from) {
    if (!within) from->locator().setState(D2aObjSimpleInLoopOut2::kOut, false, true);
    if (from->hasRow(oldSlot)) from->cursor(oldSlot).setState(D2aObjInOutActiveDisable::kClose, false, true);
    from->setButtonLook(oldSlot, 5);
  }
  if (to) {
    if (!within) to->locator().setState(D2aObjSimpleInLoopOut2::kIn, false, true);
    if (to->hasRow(newSlot)) to->cursor(newSlot).setState(D2aObjInOutActiveDisable::kShowActive, false, true);
    to->setButtonLook(newSlot, 1);
  }
}

// Up wins over down, and both win over left and right, so one call makes at most one move. The
// model picks the target position; the look is changed only if side or position really differ.
void PadDiagramPanel::inputLabels() {
  if (!model_) return;
  const std::int32_t oldSide = side_;
  const std::int32_t oldPosition = position_;
  if (isUpInput()) {
    position_ = model_->stepPosition(side_, position_, false);
  } else if (isDownInput()) {
    position_ = model_->stepPosition(side_, position_, true);
  } else if (isSideInput()) {
    // The side is flipped first, so the model receives the new side together with the position
    // held on the old one.
    side_ = 1 - side_;
    position_ = model_->switchSidePosition(side_, position_);
  }
  if (side_ != oldSide || position_ != oldPosition) moveLabelCursor(oldSide, oldPosition, side_, position_);
}

// Called for a decision on any option row and sorts them itself: row 1 returns without a sound,
// other rows play it, and only row 0 goes on to open the labels. The mode belongs to the view,
// which changes it afterwards.
void PadDiagramPanel::enterButtonMode() {
  if (itemCursor_ == 1) return;
  playUiSound(kPadDiagramOptionControllerSoundSelect);
  if (itemCursor_ != 0 || !model_) return;
  side_ = 0;
  position_ = 0;
  const std::int32_t last = model_->labelCount(0);
  // Starts at the first left position and steps past locked ones, wrapping after the second row of
  // the last label. The limit of 4 steps ends the loop even if every position were locked.
  for (int n = 0; n < 4 && isLockedAt(side_, position_); ++n) position_ = position_ >= last ? 0 : position_ + 1;
  if (D2aOptionListItem* row = item(0)) row->setItemState(D2aOptionListItem::kStateLeave);
  frame_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  for (std::int32_t side = 0; side < 2; ++side) {
    // The bound is inclusive so that the second row of the last label is reset too.
    for (std::int32_t p = 0; p <= model_->labelCount(side); ++p) {
      std::uint32_t slot = 0;
      PadButtonLabel* l = labelAt(side, p, &slot);
      if (!l) continue;
      if (side == side_ && p == position_) {
        l->locator().setState(D2aObjSimpleInLoopOut2::kIn, false, true);
        if (l->hasRow(slot)) l->cursor(slot).setState(D2aObjInOutActiveDisable::kShowActive, false, true);
        l->setButtonLook(slot, 1);
      } else {
        // A two-row label's locator belongs to the cursor when either row has it.
        std::uint32_t cursorSlot = 0;
        if (labelAt(side_, position_, &cursorSlot) != l) l->locator().stop();
        if (l->hasRow(slot)) l->cursor(slot).stop();
        l->setButtonLook(slot, 0);
      }
    }
  }
}

// Closes the label cursor and gives the focus back to the option row that opened it. side_ and
// position_ are left alone, but enterButtonMode starts again from the first free position.
void PadDiagramPanel::leaveButtonMode() {
  frame_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  if (D2aOptionListItem* row = item(static_cast<std::uint32_t>(itemCursor_))) {
    row->setItemState(D2aOptionListItem::kStateFocus);
  }
  std::uint32_t slot = 0;
  if (PadButtonLabel* l = labelAt(side_, position_, &slot)) {
    l->locator().setState(D2aObjSimpleInLoopOut2::kOut, false, true);
    if (l->hasRow(slot)) l->cursor(slot).setState(D2aObjInOutActiveDisable::kClose, false, true);
    if (l->hasRow(slot)) l->button(slot).setState(5, false, true);
  }
  if (!model_) return;
  for (std::int32_t side = 0; side < 2; ++side) {
    for (std::int32_t p = 0; p <= model_->labelCount(side); ++p) {
      if (!isLockedAt(side, p)) continue;
      if (PadButtonLabel* l = labelAt(side, p, &slot)) {
        l->locator().stop();
        if (l->hasRow(slot)) {
          l->cursor(slot).stop();
          // Set on the button directly: setButtonLook would replace the requested 8 with 6 or 7 on
          // a locked row.
          l->button(slot).setState(8, false, true);
        }
      }
    }
  }
}

// Hides locator and cursor while the popup is open. side_ and position_ stay unchanged, since they
// tell which input the popup edits and where refocusButtonLabel returns.
void PadDiagramPanel::pressButtonLabel() {
  std::uint32_t slot = 0;
  PadButtonLabel* l = labelAt(side_, position_, &slot);
  if (!l) return;
  l->locator().stop();
  if (l->hasRow(slot)) l->cursor(slot).stop();
  l->setButtonLook(slot, 3);
}

void PadDiagramPanel::refocusButtonLabel() {
  std::uint32_t slot = 0;
  PadButtonLabel* l = labelAt(side_, position_, &slot);
  if (!l) return;
  // Goes straight to kLoop instead of kIn, because the label was already focused before the popup
  // opened.
  l->locator().setState(D2aObjSimpleInLoopOut2::kLoop, false, true);
  if (l->hasRow(slot)) l->cursor(slot).setState(D2aObjInOutActiveDisable::kShowActive, false, true);
  l->setButtonLook(slot, 2);
}

// ---------------------------------------------------------------- view

D2aPadDiagramOptionController::~D2aPadDiagramOptionController() {
  // The parts let go of the layouts before the layouts go.
  panel_ = PadDiagramPanel();
  popup_ = D2aActionChoicePopup();
  // Both layouts are owned by the view and created in loadStep; they are still null if loading
  // never began.
  if (diagramLayout_) ovn::memory::destroyTagged(diagramLayout_);
  if (popupLayout_) ovn::memory::destroyTagged(popupLayout_);
}

// Advances by at most one step per call and must be called until it returns true. Even if
// everything is ready at once, five calls pass through steps 0 to 4 and the sixth reports
// completion.
bool D2aPadDiagramOptionController::loadStep() {
  switch (loadStep_) {
    case 0: {
      ovn::memory::MemoryAllocator* heap = ovn::memory::getHeap(0);
      diagramLayout_ = ovn::memory::createTagged<ovn::D2aTask>(kDiagramFile, heap, kDiagramFile, 1);
      popupLayout_ = ovn::memory::createTagged<ovn::D2aTask>(kPopupTag, heap, kPopupFile, 1);
      loadStep_ = 1;
      return false;
    }
    case 1:
      if (!isD2aTreeLoaded(diagramLayout_)) return false;
      // The panel keeps a pointer to model_, which lives in the same object and is declared before
      // panel_, so it outlives the panel.
      panel_ = PadDiagramPanel(diagramLayout_, &model_);
      panel_.build();
      loadStep_ = 2;
      return false;
    case 2:
      // The popup layout was requested along with the diagram, so this only waits for whatever
      // part of its loading remains.
      if (isD2aTreeLoaded(popupLayout_)) loadStep_ = 3;
      return false;
    case 3:
      if (panel_.itemsLoaded()) loadStep_ = 4;
      return false;
    case 4:
      // Layers are set only after the trees and the option items have loaded, and the popup gets a
      // depth of its own on the same layer.
      setD2aTreeLayer(diagramLayout_, kPadDiagramOptionControllerLayer);
      setD2aTreeLayerAndDepth(popupLayout_, kPadDiagramOptionControllerLayer,
                              getUiDepth(kPadDiagramOptionControllerPopupDepthLevel));
      popup_ = D2aActionChoicePopup(popupLayout_);
      popup_.stop();
      loadStep_ = 5;
      return false;
    default:
      return true;
  }
}

void D2aPadDiagramOptionController::update(float dt) {
  // While any dialog is open the whole page stands still, including animations and the preview
  // counters.
  if (isAnyDialogOpen()) return;
  // Reached once the dialog has closed. The flag is cleared before the answer is read, so one
  // answer is handled once, and this update does nothing further.
  if (resetDialogOpen_) {
    resetDialogOpen_ = 0;
    if (getDialogResult(kPadDiagramOptionControllerDialog) == kDialogResultYes) resetRowsToDefaults();
    return;
  }
  if (diagramLayout_) diagramLayout_->update(dt);
  if (popupLayout_) popupLayout_->update(dt);
  panel_.update(dt);
  popup_.update(dt);
  // onDecide only starts the decision and turns active_ off; the choice is applied here when the
  // popup reports it finished. Input is then enabled again with the label list as the mode.
  if (mode_ == kModePopup && popup_.isDecided()) {
    applyActionChoice();
    popup_.setState(D2aActionChoicePopup::kOut, false, true);
    mode_ = kModeAssignList;
    active_ = 1;
  }
}

void D2aPadDiagramOptionController::draw() {
  if (diagramLayout_) diagramLayout_->draw();
  if (popupLayout_) popupLayout_->draw();
  panel_.drawItems();
}

void D2aPadDiagramOptionController::inputList() { panel_.inputItems(); }
void D2aPadDiagramOptionController::inputAssignList() { panel_.inputLabels(); }
void D2aPadDiagramOptionController::inputPopup() { popup_.updateCursor(); }

void D2aPadDiagramOptionController::onDecide() {
  switch (mode_) {
    case kModePage:
      panel_.enterButtonMode();
      // The row is tested again because enterButtonMode reports nothing back. The count check
      // matters since itemCursor is 0 for an empty list as well.
      if (panel_.itemCursor() == 0 && panel_.itemCount() > 0) {
        if (D2AScrollInfo* help = D2AScrollInfo::getInstance())
          help->setKeyHelpById(padDiagramOptionControllerIdOf("SYS_MENU_9-3_INFO_0_1"));
        mode_ = kModeAssignList;
      } else if (panel_.itemCursor() == 2) {
        // Remembers that the dialog is ours, so update reads its answer after it closes; the rows
        // are not reset here.
        resetDialogOpen_ = 1;
        openYesNoDialog(padDiagramOptionControllerIdOf("SYS_MENU_9-3_dialog_mes"), true, 1, false,
                        kPadDiagramOptionControllerDialog);
      }
      break;
    case kModeAssignList:
      panel_.pressButtonLabel();
      // The popup is filled before it is brought in, so it opens with the actions and glyph of the
      // selected input.
      openActionChoices();
      popup_.setState(D2aActionChoicePopup::kIn, false, true);
      mode_ = kModePopup;
      break;
    case kModePopup:
      // The mode stays kModePopup until update sees the decision completed, while the label
      // already regains its focus look.
      popup_.decide();
      active_ = 0;
      panel_.refocusButtonLabel();
      break;
    default:
      break;
  }
}

void D2aPadDiagramOptionController::onCancel() {
  switch (mode_) {
    case kModeAssignList:
      if (D2AScrollInfo* help = D2AScrollInfo::getInstance())
        help->setKeyHelpById(padDiagramOptionControllerIdOf("SYS_MENU_9-3_INFO"));
      panel_.leaveButtonMode();
      mode_ = kModePage;
      break;
    case kModePopup:
      // Closes the popup without touching the model, so the input keeps its action.
      popup_.setState(D2aActionChoicePopup::kOut, false, true);
      mode_ = kModeAssignList;
      panel_.refocusButtonLabel();
      break;
    default:
      break;
  }
}

void D2aPadDiagramOptionController::onShow() {
  resetDialogOpen_ = 0;
  panel_.showItems();
  // Titles are rebuilt on each showing because loadOptions may have replaced the rows, or the
  // online menu state may have changed, while the page was hidden.
  panel_.refreshActionTitles();
  panel_.setVibrationItem(vibration_ != 0);
  panel_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
}

// Polled after onShow. Input is enabled only when the opening animation has left kIn.
bool D2aPadDiagramOptionController::finishShow() {
  if (panel_.isState(D2aObjSimpleInLoopOut2::kIn)) return false;
  active_ = 1;
  return true;
}

void D2aPadDiagramOptionController::onHide() {
  if (resetDialogOpen_) closeDialog(false, kPadDiagramOptionControllerDialog);
  active_ = 0;
  // Clearing the shown flag keeps a preview still counting down from starting a vibration during
  // the closing animation.
  panel_.setShown(false);
  if (VibrationControlTask* vibration = VibrationControlTask::getInstance()) vibration->stopAll();
  panel_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
}

bool D2aPadDiagramOptionController::finishHide() {
  if (panel_.isState(D2aObjSimpleInLoopOut2::kOut)) return false;
  if (VibrationControlTask* vibration = VibrationControlTask::getInstance()) vibration->stopAll();
  return true;
}

// Fills the model and keeps the vibration byte, but changes nothing on screen; onShow passes both
// to the labels and the switch.
void D2aPadDiagramOptionController::loadOptions(const ControllerOptionRecord& record) {
  model_.loadDiagramFromWork(record.table);
  vibration_ = record.vibration;
}

void D2aPadDiagramOptionController::storeOptions(ControllerOptionRecord& record) {
  // The vibration value comes from the option row, not from vibration_, which holds only what was
  // loaded.
  model_.storeDiagram(record, panel_.isVibrationOn());
}

void D2aPadDiagramOptionController::onPageTextureReady(const ovn::Texture* texture) {
  if (!texture) return;
  panel_.applyGlyphTexture(*texture);
  if (popupLayout_) popupLayout_->setTextureObject("t_key_00", *texture);
}

void D2aPadDiagramOptionController::openActionChoices() {
  const std::int32_t r = panel_.cursorRowIndex();
  // Without a valid row the popup is not refilled.
  if (r < 0 || static_cast<std::uint32_t>(r) >= model_.diagramRows().count()) return;
  const PadDiagramRow& row = model_.diagramRows()[static_cast<std::uint32_t>(r)];
  model_.collectActionChoices(static_cast<std::uint32_t>(r), choices_);
  // Move and camera are stick actions, so their popup shows a stick glyph; other actions show the
  // glyph for the button's mask.
  if (row.action == KeyAssignTables::kMove || row.action == KeyAssignTables::kCamera) {
    popup_.showForStick(choices_, row.action, KeyAssignTables::keyboardRowStick(row.button));
  } else {
    popup_.showForButton(choices_, row.action, KeyAssignTables::keyboardRowKind(row.button));
  }
}

void D2aPadDiagramOptionController::applyActionChoice() {
  const std::int32_t r = panel_.cursorRowIndex();
  if (r < 0) return;
  model_.applyActionChoice(static_cast<std::uint32_t>(r), popup_.cursorValue());
  // Every label is refreshed, since one choice can change the action of another input too.
  panel_.refreshActionTitles();
}

void D2aPadDiagramOptionController::resetRowsToDefaults() {
  // The language picks the default set: 1 for US, 0 otherwise. Vibration is not part of the
  // model's rows, so it is put back to on separately.
  model_.resetDiagramToDefaults(isLanguageUs() ? 1 : 0);
  panel_.refreshActionTitles();
  panel_.setVibrationItem(true);
}

}  // namespace vask
