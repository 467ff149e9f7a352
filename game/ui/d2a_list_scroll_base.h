#pragma once
// D2aListScrollBase: the scrolling list of a list window. A fixed pool of
// item widgets, each on one D2a layout of its own, shows a long list of
// entries: the pool holds a few rows more than the visible band, scrolls by
// one row in a short accelerating animation when the cursor leaves the
// band, and moves the row that left the far end to the near end with the
// next data indices (ring recycling), so no layout is made after start-up.
// It focuses and unfocuses items as the cursor moves, clips the item
// layouts to the band and draws only the items inside it, and reports a
// move that found no row (edgeReached) so that its owner wraps or pages.
//
// Pool indices run 0 .. N-1 (N the pool size) and are taken as a ring
// (always a positive index); data indices (ids) run 0 .. total-1. The
// geometry (columns, band, row heights) comes from the subclass.
//
// D2aListItemBase: one item widget: a D2aObjBase on its layout, with a
// cursor frame on a child layout, the id it shows and how much of it lies
// outside the band.
//
// The list owns its item widgets and their layouts. Threads: the owner's
// update and draw phases (main thread).

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/render/draw/draw_helper.h"
#include "game/ui/d2a_obj_composite.h"
#include "game/ui/progress_timer.h"

namespace vask {

class D2aListItemBase : public D2aObjBase {
public:
  using D2aObjBase::D2aObjBase;
  ~D2aListItemBase() override = default;

  // Binds the parts once the layout has loaded.
  virtual void initItem() = 0;
  // The D2aObjBase update, then the cursor frame's.
  void update(float dt) override;
  // The item layout.
  virtual void draw();
  // From the "_root_" y at frame 0 minus halfHeight: clippedHeight and
  // fullyVisible against the band [viewTop, viewBottom].
  virtual void updateVisibility(float halfHeight, float viewTop, float viewBottom) = 0;
  virtual void setCursorDisplay(bool display) = 0;
  // An item state command (0 to 10, D2aFrexibleListItem).
  virtual void setItemState(std::int32_t kind) = 0;

  D2aObjInOutActiveDisable& cursorFrame() { return cursorFrame_; }
  std::int32_t id() const { return id_; }
  void setId(std::int32_t id) { id_ = id; }
  float height() const { return height_; }
  void setHeight(float height) { height_ = height; }
  float clippedHeight() const { return clippedHeight_; }
  bool isFullyVisible() const { return fullyVisible_ != 0; }

protected:
  D2aObjInOutActiveDisable cursorFrame_;
  std::int32_t id_ = 0;
  float height_ = 0.0f;
  float clippedHeight_ = 0.0f;
  std::uint8_t fullyVisible_ = 0;
};

class D2aListScrollBase {
public:
  // Move command kinds.
  enum Move : std::int32_t {
    kMoveDown = 1, kMoveUp = 2, kPageUp = 3, kPageDown = 4, kDecide = 5, kMoveRight = 6, kMoveLeft = 7,
  };

  D2aListScrollBase();
  // Deletes the items, then their layouts.
  virtual ~D2aListScrollBase();
  D2aListScrollBase(const D2aListScrollBase&) = delete;
  D2aListScrollBase& operator=(const D2aListScrollBase&) = delete;

  // False at once once initialised or with an empty pool; otherwise polls
  // every item layout and answers true while any is loading; when all have
  // loaded, initialises the items (initItem, frame applied, loop cleared,
  // stopped, layer and depth) and answers false.
  virtual bool updateLoading();
  // Draw layer 30 for the item's layout tree.
  virtual void setItemLayer(D2aListItemBase* item);
  // Depth -5000 for the item's layout tree.
  virtual void setItemDepth(D2aListItemBase* item);
  virtual void prepareItems() = 0;
  // Advances the scroll, focuses a finished move's item, updates the item
  // layouts and the items.
  virtual void update(float dt);
  // The items of the drawn ring range.
  virtual void draw();
  // Carries out a command (Move); kinds 1 to 4 play "SYS_CURSOLE" after
  // the move, whether or not the cursor moved.
  virtual void moveCursor(std::int32_t kind);
  virtual void setupClipExclusions() {}
  // Clips every item layout to the band (right edge: the render width; it
  // ends at the screen's foot at the latest), sparing the objects of
  // clipExclusions.
  virtual void applyClip();
  virtual void onClipApplied(const ovn::ClipRect&) {}
  virtual void onDecide() {}
  virtual void onRowRecycled(std::int32_t, std::int32_t) {}
  // Within the total: focusItem for the cursor item, resetItem for the
  // others; every other item state 6.
  virtual void refreshItemStates();
  virtual void setup(std::int32_t total, std::int32_t targetId) = 0;
  // The items' "_root_" x and y by row and column from getFirstRowY.
  virtual void layoutItems();
  virtual void updateVisibility() = 0;
  virtual void focusItem(D2aListItemBase* item, std::int32_t id);
  virtual void unfocusItem(D2aListItemBase* item, std::int32_t id);
  virtual void resetItem(D2aListItemBase* item, std::int32_t id);
  // cursor, total, firstId, lastId, moving, edgeReached and the scroll
  // numbers back to 0.
  virtual void reset();
  virtual std::int32_t getDrawMargin() const { return 0; }
  virtual std::int32_t getColumnCount() const = 0;
  virtual std::int32_t getMarginRows() const = 0;
  virtual float getViewTop() const = 0;
  virtual float getViewBottom() const = 0;
  virtual float getRowHeightBelow(std::int32_t column) const = 0;
  virtual float getRowHeightAbove(std::int32_t column) const = 0;
  virtual float getColumnX(std::int32_t column) const = 0;
  virtual float getFirstRowY() const = 0;
  // Appends to the pool, which owns the item from then on.
  virtual void addItem(D2aListItemBase* item);

  // moveCursor unless a move is still being carried out (then dropped).
  void requestMove(std::int32_t kind);
  // Null outside 0 .. N-1.
  D2aListItemBase* getItem(std::int32_t poolIndex) const;
  // -1 outside 0 .. N-1.
  std::int32_t getItemId(std::int32_t poolIndex) const;
  // id / getColumnCount (0 without columns).
  std::int32_t rowOf(std::int32_t id) const;
  // The first min(total, N) items: display flag and cursor display flag.
  void setItemsDisplay(bool display);
  // The cursor item's cursor frame plays the command (forced).
  void setCurrentItemState(std::int32_t state);
  // Every item but the cursor item that does not play state 10 gets item
  // state 7.
  void disableOthers();
  // Every item whose id is below id gets item state 4.
  void resetItemsBelow(std::int32_t id);
  // The item holding id plays state (false when none holds it).
  bool isItemState(std::int32_t id, std::int32_t state) const;
  // The item holding id plays state 4 or 5.
  bool isItemPressed(std::int32_t id) const;
  // Null when no item holds id.
  D2aListItemBase* findItemById(std::int32_t id) const;
  // The ring index (0 .. N-1) of any index; 0 for an empty pool.
  std::int32_t ringIndex(std::int32_t index) const;

  std::int32_t itemCount() const { return static_cast<std::int32_t>(items_.count()); }
  std::int32_t cursor() const { return cursor_; }
  std::int32_t total() const { return total_; }
  void setTotal(std::int32_t total) { total_ = total; }
  std::int32_t previousId() const { return previousId_; }
  std::int32_t topIndex() const { return topIndex_; }
  std::int32_t bottomIndex() const { return bottomIndex_; }
  std::int32_t firstId() const { return firstId_; }
  std::int32_t lastId() const { return lastId_; }
  bool isMoving() const { return moving_ != 0; }
  bool isEdgeReached() const { return edgeReached_ != 0; }
  std::int32_t drawFirst() const { return drawFirst_; }
  std::int32_t drawLast() const { return drawLast_; }
  const ovn::ClipRect& clipRect() const { return clipRect_; }
  ovn::D2aTask* itemLayout(std::int32_t poolIndex) const;

protected:
  void moveDown();
  void moveUp();
  void pageUp();
  void pageDown();
  void startScroll(D2aListItemBase* u, D2aListItemBase* t, bool up);
  void recycle(bool down);
  // One frame of the running scroll.
  void stepScroll();
  // Adds delta to the frame-0 key of the item's "_root_" y.
  static void moveItemY(D2aListItemBase* item, float delta);
  static float itemY(const D2aListItemBase* item);
  static void setItemY(D2aListItemBase* item, float y);

  std::int32_t topIndex_ = 0;
  std::int32_t bottomIndex_ = 0;
  std::int32_t lastId_ = 0;
  std::int32_t firstId_ = 0;
  ovn::SimpleVector<ovn::D2aTask*> itemLayouts_;
  ovn::SimpleVector<D2aListItemBase*> items_;
  ovn::SimpleVector<std::uint32_t> clipExclusions_;
  ovn::ClipRect clipRect_;
  std::int32_t cursor_ = 0;
  std::int32_t previousId_ = 0;
  std::int32_t total_ = 0;
  std::uint8_t moving_ = 0;
  std::uint8_t edgeReached_ = 0;
  std::uint8_t needsInit_ = 1;
  std::int32_t drawFirst_ = 0;
  std::int32_t drawLast_ = 0;
  ProgressTimer scrollTimer_{0.5f};
  float scrollDuration_ = 0.5f;
  float scrollDone_ = 0.0f;
  float scrollDistance_ = 0.0f;
  std::uint8_t scrollUp_ = 0;
};

// Reads and writes of a layout's position keys at frame 0 that the lists
// share: the value of the key of channel at frame 0 of the object of name
// id (0 without the object or the key).
float d2aPosKey(ovn::D2aTask* task, std::uint32_t nameId, std::int32_t channel);

}  // namespace vask
