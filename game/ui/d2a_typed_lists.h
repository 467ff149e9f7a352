#pragma once
// Typed lists over the flexible list scroll: each makes its own item
// widgets from its own item layout and gives every item a part of its own
// kind, driven by the item hooks of D2aFrexibleListItem.
//
// D2aDressListScroll with D2aDressListItem: the save-data slots of the save
// and load screen on "list_g_item_vertical_00.d2b", each with its slot mark
// on one "com_p_icon_dataselect_00.d2b" (D2aObjSaveSlot: slot 0 the
// autosave, 1 to 10 the numbered slots, 11 and above the network slot).
// A disabled entry greys its slot instead of following the cursor.
//
// The lists own their items, the items' layouts and the icon layouts.
// Threads: the owning window's update and draw phases (main thread).

#include <cstdint>

#include "game/ui/d2a_frexible_list_scroll.h"
#include "game/ui/d2a_obj_base.h"

namespace vask {

class D2aDressListItem : public D2aFrexibleListItem {
public:
  using D2aFrexibleListItem::D2aFrexibleListItem;

  void onUpdateItem(float dt) override;
  // The slot mark's layout "_root_" alpha = alpha x 255.
  void onAlphaChanged(float alpha) override;
  void onIconAttached(ovn::D2aTask* icon) override;
  // A disabled entry runs the spare hook; an enabled one clears the grey
  // overlay and plays its slot's loop.
  void onStateKind(std::int32_t kind) override;
  // Greys slots 0 and 11 (overlay alpha 0.5), disables the numbered slot's
  // mark; other slots are left as they are.
  void onSpareHook() override;
  // 0 the autosave ("loop_autosave"), 1 to 10 a numbered slot ("loop_num",
  // the number into "m_num_00_anim_a"), 11 and above the network slot
  // ("loop_network"); a negative value changes nothing.
  void setValue1(std::int32_t value) override;

  void setEntryEnabled(bool enabled) { entryEnabled_ = enabled ? 1 : 0; }
  bool isEntryEnabled() const { return entryEnabled_ != 0; }
  // 0 autosave, 1 numbered, the slot value for the network slot.
  std::int32_t slotNumber() const { return slotNumber_; }
  const D2aObjSaveSlot& saveSlot() const { return saveSlot_; }

private:
  void playSlotLoop();
  void setOverlayAlpha(float alpha);

  D2aObjSaveSlot saveSlot_;
  std::int32_t slotNumber_ = 0;
  std::uint8_t entryEnabled_ = 1;
};

class D2aDressListScroll : public D2aFrexibleListScroll {
public:
  static constexpr const char* kIconFile = "com_p_icon_dataselect_00.d2b";

  // max(poolSize, rows x columns) items of the layout (tags
  // "D2aDressListScroll::d2a" and "D2aDressListScroll::item"), each with
  // one slot-mark layout.
  void createItems(const char* layoutFile) override;
  // A target of -1 keeps the pool where it is and focuses no item (the
  // cursor is kept); another target sets the pool up around it with the
  // cursor on it.
  void setItems(const FlexibleListRecords& records, std::int32_t targetId) override;
  // The entry's isEnabled into the item, then the base's.
  void applyRecord(D2aFrexibleListItem* item, const FlexibleListItemData& record) override;
  // The base's, then each item's icon anchor, name and price anchors and
  // price texts by the width factor.
  void setItemWidthScale(float scale) override;
  // The base's, with the scale 0.03 smaller on both axes.
  void attachIcon(ovn::D2aTask* icon, D2aFrexibleListItem* item) override;

  void setPageKeysEnabled(bool enabled) { pageKeysEnabled_ = enabled ? 1 : 0; }
  bool pageKeysEnabled() const { return pageKeysEnabled_ != 0; }

private:
  std::uint8_t pageKeysEnabled_ = 0;
};

// The icon anchor's x for a width factor (54 - factor x 410) and the text
// factor q it gives (x / -356: 1 at factor 1), shared by the typed lists.
float typedListIconX(float widthFactor);

}  // namespace vask
