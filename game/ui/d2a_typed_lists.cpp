#include "game/ui/d2a_typed_lists.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

const std::uint32_t kRootId = ovn::crc32String("_root_");
const std::uint32_t kSlotNumberId = ovn::crc32String("m_num_00_anim_a");
const std::uint32_t kDisableAnimId = ovn::crc32String("n_disable_anim");
const std::uint32_t kIconAnchorId = ovn::crc32String("n_icon");
const std::uint32_t kNameAnchorId = ovn::crc32String("n_msg_name");
const std::uint32_t kPriceAnchorId = ovn::crc32String("n_msg_qp");
const std::uint32_t kPriceNumberId = ovn::crc32String("m_qp_number_00_anim");
const std::uint32_t kPriceWordId = ovn::crc32String("m_qp_00_anim");

// The frames of the grey overlay's keys.
constexpr std::int32_t kOverlayKeys[2] = {0, 285};
// The last numbered slot; above it the network slot.
constexpr std::int32_t kLastNumberedSlot = 10;
constexpr float kIconScaleInset = 0.03f;
constexpr float kPriceTextInset = 32.0f;

}  // namespace

float typedListIconX(float widthFactor) { return 54.0f - widthFactor * 820.0f * 0.5f; }

// ---- D2aDressListItem ----

void D2aDressListItem::onUpdateItem(float dt) { saveSlot_.update(dt); }

void D2aDressListItem::onAlphaChanged(float alpha) {
  if (ovn::D2aTask* icon = saveSlot_.task()) icon->setObjectColorChannelByHash(kRootId, alpha * 255.0f, 0, 0);
}

void D2aDressListItem::onIconAttached(ovn::D2aTask* icon) { saveSlot_ = D2aObjSaveSlot(icon); }

void D2aDressListItem::setOverlayAlpha(float alpha) {
  if (!task_) return;
  for (const std::int32_t key : kOverlayKeys) {
    for (std::int32_t c = 1; c < 4; ++c) task_->setObjectColorChannelByHash(kDisableAnimId, 255.0f, c, key);
    task_->setObjectColorChannelByHash(kDisableAnimId, alpha * 255.0f, 0, key);
  }
}

void D2aDressListItem::playSlotLoop() {
  const std::int32_t state = slotNumber_ == 1 ? 1 : slotNumber_ == 0 ? 2 : 3;
  saveSlot_.setState(state, false, false);
}

void D2aDressListItem::onStateKind(std::int32_t) {
  if (!entryEnabled_) {
    onSpareHook();
    return;
  }
  setOverlayAlpha(0.0f);
  playSlotLoop();
}

void D2aDressListItem::onSpareHook() {
  if (slotNumber_ == 0 || slotNumber_ == kLastNumberedSlot + 1) {
    setOverlayAlpha(0.5f);
  } else if (slotNumber_ == 1) {
    saveSlot_.setState(5, false, false);  // "loop_disable"
  }
}

void D2aDressListItem::setValue1(std::int32_t value) {
  if (value < 0) return;
  if (value >= 1 && value <= kLastNumberedSlot) {
    slotNumber_ = 1;
    saveSlot_.setState(1, false, false);  // "loop_num"
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(value));
    if (task_) task_->setTextMbByHash(kSlotNumberId, number);
  } else if (value == 0) {
    slotNumber_ = 0;
    saveSlot_.setState(2, false, false);  // "loop_autosave"
  } else {
    slotNumber_ = value;
    saveSlot_.setState(3, false, false);  // "loop_network"
  }
}

// ---- D2aDressListScroll ----

void D2aDressListScroll::createItems(const char* layoutFile) {
  const std::int32_t count = std::max(poolSize_, rows_ * columns_);
  for (std::int32_t i = 0; i < count; ++i) {
    auto* layout = ovn::memory::createTagged<ovn::D2aTask>("D2aDressListScroll::d2a", ovn::memory::getHeap(0),
                                                           layoutFile, 1);
    if (!layout) return;
    auto* item = ovn::memory::createTagged<D2aDressListItem>("D2aDressListScroll::item", ovn::memory::getHeap(0),
                                                             layout);
    if (!item) {
      ovn::memory::destroyTagged(layout);
      return;
    }
    itemLayouts_.push(layout);
    addItem(item);
    createIcons(kIconFile, nullptr);
  }
}

void D2aDressListScroll::setItems(const FlexibleListRecords& records, std::int32_t targetId) {
  if (targetId != -1) setup(static_cast<std::int32_t>(records.count()), targetId);
  assignIds(records);
  layoutItems();
  updateVisibility();
  const std::int32_t previous = cursor_;
  cursor_ = -1;
  if (targetId != -1) {
    for (std::int32_t i = 0; i < itemCount(); ++i) {
      if (getItemId(i) == targetId) cursor_ = i;
    }
  }
  refreshItemStates();
  cursor_ = previous;
  refreshItem(previous, records);
}

// The entry's isEnabled is taken before the base's applyRecord, whose state
// kind a disabled slot must already answer with its grey look.
void D2aDressListScroll::applyRecord(D2aFrexibleListItem* item, const FlexibleListItemData& record) {
  if (item) static_cast<D2aDressListItem*>(item)->setEntryEnabled(record.isEnabled != 0);
  D2aFrexibleListScroll::applyRecord(item, record);
}

void D2aDressListScroll::setItemWidthScale(float scale) {
  D2aFrexibleListScroll::setItemWidthScale(scale);
  const float x = typedListIconX(scale);
  const float q = x / -356.0f;
  for (D2aListItemBase* item : items_) {
    ovn::D2aTask* layout = item ? item->task() : nullptr;
    if (!layout) continue;
    layout->setObjectPosByHash(kIconAnchorId, x, 0, 0);
    scaleD2aObjectPosChannel(layout, kNameAnchorId, q, 0, 0);
    scaleD2aObjectPosChannel(layout, kPriceAnchorId, q, 0, 0);
    scaleD2aTextBoxWidth(layout, kPriceNumberId, q, kPriceTextInset);
    scaleD2aTextBoxWidth(layout, kPriceWordId, q, kPriceTextInset);
  }
}

void D2aDressListScroll::attachIcon(ovn::D2aTask* icon, D2aFrexibleListItem* item) {
  D2aFrexibleListScroll::attachIcon(icon, item);
  if (!icon || !item) return;
  for (std::int32_t c = 2; c <= 3; ++c) {
    icon->setObjectPosByHash(kRootId, d2aPosKey(item->task(), item->attachId(), c) - kIconScaleInset, c, 0);
  }
}

}  // namespace vask
