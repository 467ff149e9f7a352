/*
 * Turns a hero's combo rows into button trees and draws them, either as a list panel of six titled
 * items or as one list tag whose grid the caller supplies. buildComboGrid lays the steps out on a
 * grid of cells, and D2aObjComboTree maps those cells to button sprites and to the cell frames of
 * the layout. The sprites are drawn by the draw helper and not by the layout, so position, alpha
 * and layer have to be given to both. Layouts and textures load in the background: isReady and
 * query are polled until they return true, and only then are the trees bound to their child
 * layouts. In the list, setHero builds the grids, update advances the animation, and draw places
 * the items from the panel's current keys before drawing them.
 */
#include "game/hud/d2a_command_list.h"

#include <cstdio>
#include <cstring>

#include "engine/app/cpad.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/database/hero_db.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/hud_utility.h"
#include "game/ui/key_help_glyphs.h"

namespace vask {
namespace {

using ovn::D2aTask;

constexpr const char* kTreeLayout = "command_p_tree_00";
const std::uint32_t kRoot = ovn::crc32String("_root_");
const std::uint32_t kTitle = ovn::crc32String("m_title_anim");
const std::uint32_t kBranchTitle = ovn::crc32String("m_title_branch_anim");
const std::uint32_t kModeText = ovn::crc32String("m_mode");
const std::uint32_t kListTag = ovn::crc32String("command_g_listtag_00");
const std::uint32_t kTreeObject = ovn::crc32String(kTreeLayout);
const std::uint32_t kFirstSlot = ovn::crc32String("n_pos_01");
// Indexed by item mode, 0 to 3; D2aObjComboItem::setup falls back to entry 0 for a mode outside
// that range.
constexpr const char* kItemTitles[4] = {"SYS_MENU_3-6-1_preview_mes_01", "SYS_MENU_3-6-1_preview_mes_03",
                                        "SYS_MENU_3-6-1_preview_mes_06", "SYS_MENU_3-6-1_preview_mes_07"};
// Title of a continuation item, and also the branch title inside an item that has no continuation
// below it.
constexpr const char* kContinuationTitle = "SYS_MENU_3-6-1_preview_mes_02";
constexpr const char* kListTitle = "SYS_MENU_3-6-1_tutorial_000_preview_title";
constexpr std::uint64_t kRawInput = 2048;

// Hashes a numbered object name, so "n_%02d" with 1 gives the id of "n_01". A format with one
// placeholder ignores b. The buffer holds 31 characters; a longer name would be cut and hash to
// another object.
std::uint32_t formattedId(const char* format, int a, int b) {
  char name[32];
  std::snprintf(name, sizeof(name), format, a, b);
  return ovn::crc32String(name);
}

// Looks the text up by the hash of its id. Without a database or an entry the string stays empty
// and the object's previous text is cleared, not kept.
void setText(D2aTask* task, std::uint32_t object, const char* textId) {
  if (!task) return;
  ovn::SimpleStringWide text;
  if (const ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::instance()) {
    db->getTextCopy(ovn::crc32String(textId), text);
  }
  task->setTextByHash(object, text.empty() ? u"" : text.c_str());
}

// Sets or clears one bit and leaves the other flags of the layout as they are.
void setFlag(D2aTask* task, std::uint8_t flag, bool on) {
  if (!task) return;
  task->flags_ = on ? static_cast<std::uint8_t>(task->flags_ | flag) : static_cast<std::uint8_t>(task->flags_ & ~flag);
}

// The object's position channels 0 and 1 at the layout's frame (0, 0 for a
// missing object): the keys as they stand now, set this frame or animated.
void evaluatedPosition(D2aTask* task, std::uint32_t id, float out[2]) {
  out[0] = 0.0f;
  out[1] = 0.0f;
  const ovn::D2aVarPos* pos = task ? task->findObjectVarPos(id) : nullptr;
  if (!pos) return;
  out[0] = pos->channels[0].evaluate(task->frame());
  out[1] = pos->channels[1].evaluate(task->frame());
}

// The step text of a combo row (null when the step is not there).
const char* stepOf(const std::uint8_t* row, std::int32_t step) {
  const char* text = nullptr;
  // The row is raw bytes with one 8-byte pointer per step, so the code relies on 64-bit pointers.
  // memcpy reads it without assuming that the row is aligned.
  std::memcpy(&text, row + kComboRowStepsOffset + 8u * static_cast<std::uint32_t>(step), sizeof(text));
  return text;
}

}  // namespace

// Merges the combos of one kind that start with the mode's main button. The column is the step
// index, and each step with another button moves the rest of the combo one row down. In mode 0 the
// steps A, A, B, A fill row 0 columns 0 and 1, then row 1 columns 2 and 3. Combos with the same
// beginning write the same cells, which makes the tree. rowsUsed is only raised here, so the
// caller's starting value counts.
void buildComboGrid(ComboCell (&grid)[kComboGridCells], const std::uint8_t* const* rows, std::int32_t count,
                    std::int32_t mode, std::int32_t& rowsUsed) {
  for (ComboCell& cell : grid) cell = ComboCell();
  // Modes 0 and 1 take rows of kind 0, modes 2 and 3 rows of kind 1; within each pair the even
  // mode starts with A and the odd one with B.
  const std::uint8_t kind = mode >= 2 ? 1 : 0;
  const char mainButton = mode == 0 || mode == 2 ? 'A' : 'B';
  for (std::int32_t c = 0; rows && c < count; ++c) {
    const std::uint8_t* row = rows[c];
    if (!row || row[kComboRowKindOffset] != kind) continue;
    std::int32_t r = 0;
    for (std::int32_t s = 0; s < kComboRowSteps; ++s) {
      const char* step = stepOf(row, s);
      // A missing step leaves its column untouched and the combo goes on; it does not end it.
      if (!step) continue;
      if (step[0] != mainButton) {
        // A combo that opens with the other button belongs to the other mode of the pair. This
        // also means row r can't be filled before column r, which fillTree relies on.
        if (s == 0) break;
        // The grid has four rows: a combo that would branch past the last
        // one ends there.
        if (++r >= kComboGridRows) break;
      }
      ComboCell& cell = grid[r * kComboGridColumns + s];
      if (step[0] == 'A') {
        cell.kind = 1;
      } else if (step[0] == 'B') {
        cell.kind = 2;
      }
      cell.highlight = 0;
      cell.stacked = 0;
      if (r + 1 > rowsUsed) rowsUsed = r + 1;
    }
  }
}

// ---- D2aComboButtonSprite

void D2aComboButtonSprite::draw() const {
  if (!(flags & kVisible)) return;
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  ovn::LayerListElement* saved = helper->setLayerIndex(layer);
  // Alpha is on a 0 to 255 scale and is clamped before it is packed. The added 0.5 rounds: 127.5
  // becomes 128 in the top byte. The colour itself stays white, so the glyph keeps its own
  // colours.
  const float a = alpha < 0.0f ? 0.0f : alpha > 255.0f ? 1.0f : alpha / 255.0f;
  const std::uint32_t colour = (static_cast<std::uint32_t>(a * 255.0f + 0.5f) << 24) | 0x00FFFFFFu;
  const int copies = (flags & kStacked) ? 3 : 1;
  // A stacked sprite is three copies drawn from the farthest offset back to 0, so the unshifted
  // one ends on top.
  for (int i = copies - 1; i >= 0; --i) {
    helper->drawTextureUv(position[0] + stackOffset * static_cast<float>(i), position[1], depth, size, size, uv[0],
                          uv[1], uv[2], uv[3], colour, texture, ovn::Draw2DOptions{}, nullptr);
  }
  // The draw helper is shared, so the layer found on entry is put back for whatever draws next.
  helper->setLayer(saved);
}

// ---- D2aObjComboTree

std::uint32_t D2aObjComboTree::commandOfKind(std::int32_t kind) {
  // Kinds 1 and 2 are what buildComboGrid stores for A and B steps. A result of 0 means the kind
  // has no command, and callers then use the raw input instead.
  switch (kind) {
    case 1: return 8;
    case 2: return 9;
    case 3: return 12;
    default: return 0;
  }
}

std::uint64_t D2aObjComboTree::inputOfKind(std::int32_t kind) {
  const std::uint32_t command = commandOfKind(kind);
  if (command == 0) return kRawInput;
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  if (!pad) return 0;
  ovn::SimpleVector<ovn::CPADAssignment> bindings;
  pad->getAssignment(command, bindings, 1);
  // The first binding of kind 1 wins. With no such binding, or no pad object, the result is 0.
  for (const ovn::CPADAssignment& binding : bindings) {
    if (binding.kind == 1) return static_cast<std::uint64_t>(binding.value);
  }
  return 0;
}

// The sprites keep only the pointer, so the texture must outlive them or be replaced here.
void D2aObjComboTree::setupSprites(const ovn::Texture* texture) {
  for (D2aComboButtonSprite& sprite : sprites_) sprite.texture = texture;
}

// Shows the grid's rows firstRow to lastRow and hides the remaining sprites. A null grid hides
// everything. rows and columns describe the grid passed in, while the sprites always use the fixed
// layout of kComboGridRows by kComboGridColumns.
void D2aObjComboTree::fillTree(const ComboCell* grid, bool highlightAllowed, std::int32_t rows, std::int32_t columns,
                               std::int32_t firstRow, std::int32_t lastRow) {
  const std::int64_t cells = static_cast<std::int64_t>(rows) * columns;
  for (std::int32_t j = 0; j < kComboGridRows; ++j) {
    for (std::int32_t k = 0; k < kComboGridColumns; ++k) {
      // Row j is shifted left by j, because its first j columns are empty by construction. Sprite
      // (j, k) therefore shows grid cell (j, j + k): with 6 columns, sprite (1, 1) reads index 1 +
      // 7 = 8, which is row 1, column 2.
      const std::int64_t index = k + static_cast<std::int64_t>(j) * (columns + 1);
      // Without the j + k test a shifted row would run over its end into the cells of the next
      // row. The last test protects the array when the caller passes larger dimensions.
      const bool taken = grid && j + k < columns && index >= 0 && index < cells && index < kComboGridCells;
      const ComboCell* cell = taken ? &grid[index] : nullptr;
      if (cell && j >= firstRow && j <= lastRow) {
        setSpriteFromCell(j, k, highlightAllowed, *cell);
      } else {
        sprites_[j * kComboGridColumns + k].flags &= ~D2aComboButtonSprite::kVisible;
      }
      // The frames reach one row further than the sprites: a filled cell in row lastRow + 1 has
      // its frame but no button.
      setCellFrameVisible(j, k, cell && cell->kind != -1 && j >= firstRow && j <= lastRow + 1);
    }
  }
}

void D2aObjComboTree::hideAll() {
  for (D2aComboButtonSprite& sprite : sprites_) sprite.flags &= ~D2aComboButtonSprite::kVisible;
  for (std::int32_t j = 0; j < kComboGridRows; ++j) {
    for (std::int32_t k = 0; k < kComboGridColumns; ++k) setCellFrameVisible(j, k, false);
  }
}

// A cell's place is the sum of two nodes, one for the row and one for the branch cell: row 1,
// column 2 adds "n_02" and "n_b_2_3". A node that is missing adds nothing.
void D2aObjComboTree::getNodeOffset(std::int32_t row, std::int32_t column, float out[2]) {
  out[0] = 0.0f;
  out[1] = 0.0f;
  const std::uint32_t ids[2] = {formattedId("n_%02d", row + 1, 0), formattedId("n_b_%d_%d", row + 1, column + 1)};
  for (std::uint32_t id : ids) {
    float position[2];
    evaluatedPosition(task_, id, position);
    out[0] += position[0];
    out[1] += position[1];
  }
}

void D2aObjComboTree::setCellFrameVisible(std::int32_t row, std::int32_t column, bool visible) {
  if (!task_) return;
  // The names count differently. Row 0 uses "t_c_1_" with the column from 0, lower rows use "t_d_"
  // with the row as it is and the column from 1: cell (0, 2) is "t_c_1_2" and cell (1, 2) is
  // "t_d_1_3".
  const std::uint32_t id = row == 0 ? formattedId("t_c_%d_%d", 1, column) : formattedId("t_d_%d_%d", row, column + 1);
  task_->setObjectVisibleByHash(id, visible, 0);
}

void D2aObjComboTree::setSpriteFromCell(std::int32_t row, std::int32_t column, bool highlightAllowed,
                                        const ComboCell& cell) {
  if (row < 0 || row >= kComboGridRows || column < 0 || column >= kComboGridColumns) return;
  D2aComboButtonSprite& sprite = sprites_[row * kComboGridColumns + column];
  // The command's binding as the device in use holds it: a pad button's
  // glyph, or the keyboard key or mouse button the player has assigned,
  // which has no pad mask of its own.
  const std::uint32_t command = commandOfKind(cell.kind);
  const ovn::ButtonIconRect rect =
      command != 0 ? getKeyGlyphRect(command, 1) : getInputGlyphRect(inputOfKind(cell.kind), 0);
  sprite.uv[0] = rect.left;
  sprite.uv[1] = rect.top;
  sprite.uv[2] = rect.right;
  sprite.uv[3] = rect.bottom;
  // The three flags are cleared first, so nothing of the previous cell remains; the other bits
  // survive.
  std::uint32_t flags = sprite.flags & ~(D2aComboButtonSprite::kVisible | D2aComboButtonSprite::kHighlight |
                                         D2aComboButtonSprite::kStacked);
  if (cell.kind != -1) flags |= D2aComboButtonSprite::kVisible;
  if (cell.stacked) flags |= D2aComboButtonSprite::kStacked;
  if (highlightAllowed && cell.highlight) flags |= D2aComboButtonSprite::kHighlight;
  sprite.flags = flags;
}

void D2aObjComboTree::setSpritePosition(std::int32_t index, float x, float y) {
  if (index < 0 || index >= kSpriteCount) return;
  sprites_[index].position[0] = x;
  sprites_[index].position[1] = y;
}

void D2aObjComboTree::setAllAlpha(float alpha) {
  for (D2aComboButtonSprite& sprite : sprites_) sprite.alpha = alpha;
}

void D2aObjComboTree::setAllLayer(std::int32_t layer) {
  for (D2aComboButtonSprite& sprite : sprites_) sprite.layer = layer;
}

void D2aObjComboTree::drawSprites() const {
  for (const D2aComboButtonSprite& sprite : sprites_) sprite.draw();
}

// ---- D2aObjComboItem

D2aObjComboItem::D2aObjComboItem(std::int32_t mode, bool continuation) : mode_(mode), continuation_(continuation) {
  task_ = ovn::memory::createTagged<D2aTask>("d2anime_ ", ovn::memory::getHeap(0), kLayout, 1);
  hudUtility::loadTexture(getKeyHelpTextureName(), texture_);
}

// The row frame and the tree refer to the layout and its child, so they are reset before the
// layout is destroyed.
D2aObjComboItem::~D2aObjComboItem() {
  rowFrame_ = D2aObjRowFrame();
  tree_ = D2aObjComboTree();
  ovn::memory::destroyTagged(task_);
}

// Polled until it returns true, and does nothing more after that. The order matters: the child
// tree can be looked up only once the layout has loaded.
bool D2aObjComboItem::setup() {
  if (ready_) return true;
  // The texture's load has ended (a failed one leaves the glyphs blank).
  if (texture_.updateWhenLoaded()) return false;
  if (!isD2aTreeLoaded(task_) || (task_ && !task_->checkLoaded())) return false;
  tree_ = D2aObjComboTree(findD2aChild(task_, kTreeLayout, 0));
  tree_.setAllAlpha(0.0f);
  if (continuation_) {
    // A continuation shows no tree of its own, and buildTreeFromRows does not fill one for it; its
    // sprites get no texture.
    tree_.setDisplay(false);
  } else {
    tree_.setupSprites(&texture_);
  }
  if (task_) {
    task_->setObjectVisible("command_p_msg_00", false);
    setFlag(task_, D2aTask::kFlagLoop, false);
  }
  rowFrame_ = D2aObjRowFrame(task_);
  rowFrame_.setState(1, false, true);
  // Applies the row frame's new state at once instead of waiting for the next update.
  if (task_) task_->applyCurrentFrame();
  setText(task_, kTitle, continuation_ ? kContinuationTitle : kItemTitles[mode_ < 0 || mode_ > 3 ? 0 : mode_]);
  ready_ = true;
  return true;
}

void D2aObjComboItem::update(float dt) {
  if (task_) task_->update(dt);
  rowFrame_.update(dt);
  tree_.update(dt);
}

void D2aObjComboItem::draw() {
  if (task_) task_->draw();
  tree_.drawSprites();
}

// Does nothing in a layout without the branch title object. Otherwise the text is written both
// ways, so a title left from the previous hero is cleared.
void D2aObjComboItem::setBranchTitle(bool shown) {
  if (!task_ || !task_->data().findObjectByHash(kBranchTitle)) return;
  if (shown) {
    setText(task_, kBranchTitle, kContinuationTitle);
  } else {
    task_->setTextByHash(kBranchTitle, u"");
  }
}

void D2aObjComboItem::setPosition(const float transform[5]) {
  if (task_) task_->setObjectTransformByHash(kRoot, transform, 0);
}

// Takes 0 to 1, while the layout's colour channel and the sprites both work on 0 to 255.
void D2aObjComboItem::setAlpha(float alpha) {
  if (task_) task_->setObjectColorChannelByHash(kRoot, alpha * 255.0f, 0, 0);
  tree_.setAllAlpha(alpha * 255.0f);
}

void D2aObjComboItem::setLayer(std::int32_t layer) {
  setD2aTreeLayer(task_, layer);
  tree_.setAllLayer(layer);
}

// Without a hero database the row list is empty, and the build still runs to clear the grid of the
// previous hero.
void D2aObjComboItem::buildTree(std::int32_t chara) {
  ovn::SimpleVector<const std::uint8_t*> rows;
  if (const HeroDB* db = HeroDB::getInstance()) {
    const std::int32_t count = db->getComboCount(chara, 0);
    for (std::int32_t i = 0; i < count; ++i) rows.push(db->getComboRow(chara, i, 0));
  }
  buildTreeFromRows(rows.count() ? &rows[0] : nullptr, static_cast<std::int32_t>(rows.count()));
}

void D2aObjComboItem::buildTreeFromRows(const std::uint8_t* const* rows, std::int32_t count) {
  buildComboGrid(grid_, rows, count, mode_, rowsUsed_);
  // Height of the tree as drawn: the last row with a filled cell, plus one, and at least 1. With
  // cells in rows 0 and 2 it is 3.
  treeRows_ = 1;
  for (std::int32_t r = 1; r < kComboGridRows; ++r) {
    for (std::int32_t s = 0; s < kComboGridColumns; ++s) {
      if (grid_[r * kComboGridColumns + s].kind != -1) treeRows_ = r + 1;
    }
  }
  if (continuation_) {
    // It reserves the height of the branch rows of the item above it.
    --rowsUsed_;
    // The main row belongs to the item above, hence the decrement: a count of 3 leaves 2 rows to
    // reserve. At 0 or below the frame stays as it is, and the list skips the item when drawing.
    if (rowsUsed_ > 0) rowFrame_.setState(rowsUsed_, false, true);
    return;
  }
  // The item's own frame is one row high; its branch rows are reserved by a continuation or,
  // failing that, through treeRows_ in slotsOf.
  rowsUsed_ = 1;
  tree_.fillTree(grid_, true, kComboGridRows, kComboGridColumns, 0, kComboGridRows);
}

// Sprite position is the slot's place, plus the tree object's place in the item, plus the node
// offset. Only the first two values of root are used. It has to run again whenever the slot or an
// animated node moves, since the sprites don't follow the layout.
void D2aObjComboItem::placeSprites(const float root[5]) {
  if (!task_) return;
  float anchor[2];
  evaluatedPosition(task_, kTreeObject, anchor);
  for (std::int32_t j = 0; j < kComboGridRows; ++j) {
    for (std::int32_t k = 0; k < kComboGridColumns; ++k) {
      float offset[2];
      tree_.getNodeOffset(j, k, offset);
      tree_.setSpritePosition(j * kComboGridColumns + k, root[0] + anchor[0] + offset[0],
                              root[1] + anchor[1] + offset[1]);
    }
  }
}

// ---- D2aObjComboList

D2aObjComboList::D2aObjComboList() {
  task_ = ovn::memory::createTagged<D2aTask>("d2anime_ ", ovn::memory::getHeap(0), kLayout, 1);
  setFlag(task_, D2aTask::kFlagLoop, false);
  const struct {
    // The order is the order on screen, and a continuation must come directly after the item it
    // extends. Modes 0 and 2 have one; modes 1 and 3 show their branches inside their own item.
    std::int32_t mode;
    bool continuation;
  } kinds[kItemCount] = {{0, false}, {0, true}, {1, false}, {2, false}, {2, true}, {3, false}};
  for (const auto& kind : kinds) {
    items_.push(ovn::memory::createTagged<D2aObjComboItem>("comboItem_ ", ovn::memory::getHeap(0), kind.mode,
                                                           kind.continuation));
  }
}

D2aObjComboList::~D2aObjComboList() {
  // The window animation refers to the layout, so it is reset before the layout goes.
  window_ = D2aObjSimpleInLoopOut2();
  for (D2aObjComboItem*& item : items_) ovn::memory::destroyTagged(item);
  ovn::memory::destroyTagged(task_);
}

bool D2aObjComboList::isReady() {
  if (ready_) return true;
  if (!isD2aTreeLoaded(task_)) return false;
  for (D2aObjComboItem* item : items_) {
    // Stops at the first item still loading. The next poll starts over, but items already set up
    // return true at once.
    if (item && !item->setup()) return false;
  }
  setFlag(task_, D2aTask::kFlagLoop, false);
  window_ = D2aObjSimpleInLoopOut2(task_);
  setText(task_, kModeText, kListTitle);
  ready_ = true;
  return true;
}

void D2aObjComboList::update(float dt) {
  if (task_) task_->update(dt);
  window_.update(dt);
  for (D2aObjComboItem* item : items_) {
    if (item) item->update(dt);
  }
}

bool D2aObjComboList::isDisplayed() const { return task_ && (task_->flags_ & D2aTask::kFlagDisplay) != 0; }

void D2aObjComboList::draw() {
  if (isDisplayed()) task_->draw();
  // Runs even while the panel is hidden, and before the items are drawn, so they get the positions
  // and alpha of this frame.
  layOutItems();
  if (!isDisplayed()) return;
  for (D2aObjComboItem* item : items_) {
    // A continuation that reserves no rows has nothing under its title and
    // stands on the next item's slot.
    if (item && (!item->isContinuation() || item->rowsUsed() > 0)) item->draw();
  }
}

// Number of slots item i occupies. A main item with 3 tree rows takes 1 slot if a continuation
// follows, which then takes the other 2; without one it takes all 3 itself.
std::int32_t D2aObjComboList::slotsOf(std::int32_t i) const {
  const D2aObjComboItem* it = item(i);
  if (!it) return 0;
  if (it->isContinuation()) return it->rowsUsed() > 0 ? it->rowsUsed() : 0;
  const D2aObjComboItem* next = item(i + 1);
  if (next && next->isContinuation()) return it->rowsUsed();
  return it->rowsUsed() > it->treeRows() ? it->rowsUsed() : it->treeRows();
}

void D2aObjComboList::layOutItems() {
  if (!task_) return;
  // The first slot's colour channel serves as the fade for all items, so they follow the panel's
  // own animation. A slot without that channel counts as fully opaque.
  const ovn::D2aVarColor* colour = task_->findObjectVarColor(kFirstSlot);
  const float a = colour ? colour->channels[0].evaluate(task_->frame()) / 255.0f : 1.0f;
  const float alpha = a < 0.0f ? 0.0f : a > 1.0f ? 1.0f : a;
  // Counts slots, not items. If item 0 takes 1 and its continuation 2, they start at "n_pos_01"
  // and "n_pos_02", and the next item at "n_pos_04". An item whose slot is not in the layout is
  // placed at 0, 0.
  std::int32_t slot = 0;
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(items_.count()); ++i) {
    D2aObjComboItem* item = items_[static_cast<std::uint32_t>(i)];
    if (!item) continue;
    float transform[5];
    const std::uint32_t slotId = formattedId("n_pos_%02d", slot + 1, 0);
    task_->getObjectTransform(slotId, transform);
    // The slot's place as its keys stand now.
    evaluatedPosition(task_, slotId, transform);
    item->setPosition(transform);
    item->placeSprites(transform);
    item->setAlpha(alpha);
    slot += slotsOf(i);
  }
}

void D2aObjComboList::open() {
  window_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  setFlag(task_, D2aTask::kFlagDisplay, true);
  if (task_) task_->setObjectVisibleByHash(kListTag, false, 0);
}

// The closing animation is played only from the loop state. In other states, such as a panel still
// opening, the display flag is cleared at once.
void D2aObjComboList::close() {
  if (window_.isState(D2aObjSimpleInLoopOut2::kLoop)) {
    window_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  } else {
    setFlag(task_, D2aTask::kFlagDisplay, false);
  }
}

void D2aObjComboList::setLayer(std::int32_t layer) {
  setD2aTreeLayer(task_, layer);
  for (D2aObjComboItem* item : items_) {
    if (item) item->setLayer(layer);
  }
}

void D2aObjComboList::setHero(std::int32_t chara) {
  for (D2aObjComboItem* item : items_) {
    if (!item) continue;
    item->buildTree(chara);
    // Hidden until the next layOutItems sets the panel's alpha, so a new tree doesn't show at its
    // old place.
    item->setAlpha(0.0f);
  }
  // Has to follow the loop, because it reads the treeRows of every item just built.
  titleBranches();
}

void D2aObjComboList::titleBranches() {
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(items_.count()); ++i) {
    D2aObjComboItem* it = item(i);
    if (!it || it->isContinuation()) continue;
    const D2aObjComboItem* next = item(i + 1);
    // An item gets a branch title of its own only when it has branches and no continuation below
    // it that already carries that title.
    it->setBranchTitle(it->treeRows() > 1 && !(next && next->isContinuation()));
  }
}

// ---- D2aCommandListTag

D2aCommandListTag::D2aCommandListTag(ovn::TaskBase* parent)
    : D2AManualBaseTask(parent, "D2aCommandListTag", 0, 0) {
  layout_ = ovn::memory::createTagged<D2aTask>("D2aCommandListTag::d2aListTag_", ovn::memory::getHeap(0), kLayout, 1);
  hudUtility::loadTexture(getKeyHelpTextureName(), keyTexture_);
  hudUtility::loadTexture(kNewIconTexture, newIconTexture_);
}

// As in the list items, the helpers let go of the layout and its children before it is destroyed.
D2aCommandListTag::~D2aCommandListTag() {
  rowFrame_ = D2aObjRowFrame();
  tree_ = D2aObjComboTree();
  message_ = D2aObjSimpleLoop2();
  mark_ = D2aObjNewMark();
  ovn::memory::destroyTagged(layout_);
}

bool D2aCommandListTag::query() {
  if (bound_) return true;
  // Both textures are polled into variables first; written directly in the condition, the second
  // would be skipped while the first is loading.
  const bool keyLoading = keyTexture_.updateWhenLoaded();
  const bool iconLoading = newIconTexture_.updateWhenLoaded();
  if (keyLoading || iconLoading || !isD2aTreeLoaded(layout_)) return false;
  if (layout_) layout_->setObjectPosByHash(kRoot, -1.0f, 4, 0);
  rowFrame_ = D2aObjRowFrame(layout_);
  tree_ = D2aObjComboTree(findD2aChild(layout_, kTreeLayout, 0));
  tree_.setupSprites(&keyTexture_);
  ovn::D2aTask* message = findD2aChild(layout_, "command_p_msg_00", 0);
  message_ = D2aObjSimpleLoop2(message);
  // The mark sits inside the message layout, not directly under the tag, so it is searched for
  // from there.
  mark_ = D2aObjNewMark(findD2aChild(message, "hud_ms_icon", 0));
  bound_ = true;
  return true;
}

void D2aCommandListTag::update(float dt) {
  if (!enabled_ || !layout_) return;
  // These two root channels are written again before each layout update, so a value set elsewhere
  // does not outlast the next one.
  layout_->setObjectPosByHash(kRoot, 2.0f, 2, 0);
  layout_->setObjectPosByHash(kRoot, 1.9852941f, 3, 0);
  layout_->update(dt);
  rowFrame_.update(dt);
  tree_.update(dt);
  message_.update(dt);
  mark_.update(dt);
}

void D2aCommandListTag::draw(float) {
  if (!enabled_) return;
  if (layout_) layout_->draw();
  tree_.drawSprites();
}

// A null text clears the title.
void D2aCommandListTag::setTitle(const char16_t* text) {
  if (layout_) layout_->setTextByHash(ovn::crc32String("m_title"), text ? text : u"");
}

void D2aCommandListTag::setFrameRows(std::int32_t rows) { rowFrame_.setState(rows, false, true); }

// Mode 0 shows the message, mode 1 the tree, and other values neither.
void D2aCommandListTag::setMode(std::int32_t mode) {
  message_.setDisplay(mode == 0);
  tree_.setDisplay(mode == 1);
  // The sprites are drawn apart from the tree's layout and must be hidden on their own. They
  // become visible again through setGrid.
  if (mode != 1) tree_.hideAll();
}

void D2aCommandListTag::setGrid(const ComboCell* grid, bool highlightAllowed, std::int32_t rows, std::int32_t columns,
                                std::int32_t firstRow, std::int32_t lastRow) {
  tree_.fillTree(grid, highlightAllowed, rows, columns, firstRow, lastRow);
}

// Moves the tree node and then the sprites to match. offset applies to the sprites alone, along x.
// The node offsets are read at the current frame, so a later animation step needs another call.
void D2aCommandListTag::setTreePosition(float x, float y, float offset) {
  if (layout_) {
    const std::uint32_t node = ovn::crc32String("n_hud_command_tree");
    layout_->setObjectPosByHash(node, x, 0, 0);
    layout_->setObjectPosByHash(node, y, 1, 0);
  }
  for (std::int32_t j = 0; j < kComboGridRows; ++j) {
    for (std::int32_t k = 0; k < kComboGridColumns; ++k) {
      float node[2];
      tree_.getNodeOffset(j, k, node);
      tree_.setSpritePosition(j * kComboGridColumns + k, x + offset + node[0], y + node[1]);
    }
  }
}

void D2aCommandListTag::setAlpha(float alpha) {
  if (layout_) layout_->setObjectColorChannelByHash(kRoot, alpha * 255.0f, 0, 0);
  tree_.setAllAlpha(alpha * 255.0f);
}

// Sets the lower mask value for the nine "t_d" cells of one row. Rows are 1 to 4 here; others are
// ignored, which setRowMarks uses.
void D2aCommandListTag::setRowMaskUv(std::int32_t row, float v1) {
  ovn::D2aTask* tree = tree_.task();
  if (!tree || row < 1 || row > 4) return;
  const float uv[4] = {0.0f, 0.0f, 0.0f, v1};
  for (std::int32_t c = 1; c <= 9; ++c) tree->setMaskUvByHash(formattedId("t_d_%d_%d", row, c), uv, 0);
}

// Marks rows up to first with -1 and rows after last with 1, the rest with 0.5; -1 as an argument
// switches that side off. With first 1 and last 2, row 1 gets -1, rows 3 and 4 get 1, and row 2
// keeps 0.5.
void D2aCommandListTag::setRowMarks(std::int32_t first, std::int32_t last) {
  for (std::int32_t row = 1; row <= 4; ++row) setRowMaskUv(row, 0.5f);
  for (std::int32_t j = 0; j < 4; ++j) {
    if (first != -1 && j <= first) {
      // At j = 0 this call has no effect, since row 0 is out of range. first is tested before
      // last, so it wins where the two overlap.
      setRowMaskUv(j, -1.0f);
    } else if (last != -1 && j >= last) {
      setRowMaskUv(j + 1, 1.0f);
    } else {
      setRowMaskUv(j, 0.5f);
    }
  }
}

}  // namespace vask
