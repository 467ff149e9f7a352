/*
 * Extends a priced list whose pooled rows are recycled with a second, parallel set of layouts:
 * pool item i, class layout i and class mark i belong together by index. Layouts are created with
 * the items, polled until their trees have loaded, and only then prepared, which binds the marks
 * afresh. Records then pick each mark's picture, update places the mark's layout on its row, and
 * draw shows those in the drawn range. The class layouts are tasks of their own, so clip, alpha
 * and layer have to be passed on to them besides the base's handling. The stored hero number links
 * the menu's setter to the marks, which read it when a record is applied.
 */
#include "game/ui/d2a_active_skill_list.h"

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/dialog_services.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr std::int32_t kListLayer = 30;
constexpr std::int32_t kClassDepthIndex = 7;

// Hashed once at start-up, so update does not hash the names again for each row and frame.
const std::uint32_t kClassAnchorId = ovn::crc32String("n_class_icon");
const std::uint32_t kRootId = ovn::crc32String("_root_");

}  // namespace

// ---- D2aActiveSkillListItem ----

void D2aActiveSkillListItem::onIconAttached(ovn::D2aTask* icon) { skillIcon_ = D2aObjActiveSkillListIcon(icon); }

void D2aActiveSkillListItem::setIcon(std::int32_t skill, std::int32_t) {
  // Icon numbers count from 1 and atlas cells from 0: number 5 gives cell 4, the first of the
  // lower row.
  skillIcon_.setIconCell(dialog_services::skillIconNumber(skill) - 1);
}

void D2aActiveSkillListItem::onStateKind(std::int32_t kind) {
  // Must come first: a repeated kind would otherwise set its state again.
  if (!takeKind(kind)) return;
  switch (kind) {
    case 0:
    case 1:
    case 4:
      skillIcon_.setIconState(D2aObjActiveSkillIcon::kLoopActive);
      break;
    case 5:
      skillIcon_.stop();
      break;
    case 7:
      skillIcon_.setIconState(D2aObjActiveSkillIcon::kToDisable);
      break;
    case 8:
    case 9:
    case 10:
      skillIcon_.setIconState(D2aObjActiveSkillIcon::kLoopDisable);
      break;
    default:
      break;
  }
}

// ---- D2aActiveSkillListScroll ----

D2aActiveSkillListScroll::~D2aActiveSkillListScroll() {
  for (ovn::D2aTask*& layout : classLayouts_) ovn::memory::destroyTagged(layout);
  classMarks_.clear();
  classLayouts_.clear();
}

ovn::D2aTask* D2aActiveSkillListScroll::classLayout(std::int32_t i) const {
  return i >= 0 && i < classLayoutCount() ? classLayouts_[static_cast<std::uint32_t>(i)] : nullptr;
}

bool D2aActiveSkillListScroll::isInDrawnRange(std::int32_t i, std::int32_t first, std::int32_t last) {
  // Example with a pool of 6: first 4, last 1 wraps and accepts 4, 5, 0 and 1; first 1, last 4
  // accepts 1 to 4. With first equal to last, each index passes one of the two tests.
  return first < last ? first <= i && i <= last : i >= first || i <= last;
}

std::int32_t D2aActiveSkillListScroll::poolIndexOf(const D2aListItemBase* item) const {
  for (std::int32_t i = 0; i < itemCount(); ++i) {
    if (getItem(i) == item) return i;
  }
  return -1;
}

void D2aActiveSkillListScroll::createItems(const char* layoutFile) {
  createPool("D2aActiveSkillListScroll::d2a", layoutFile, kIconFile, nullptr, [](ovn::D2aTask* layout) {
    return ovn::memory::createTagged<D2aActiveSkillListItem>("D2aActiveSkillListScroll::item",
                                                             ovn::memory::getHeap(0), layout);
  });
}

void D2aActiveSkillListScroll::createIcons(const char* iconFile, const char* secondIconFile) {
  D2aDressMenuList::createIcons(iconFile, secondIconFile);
  auto* layout = ovn::memory::createTagged<ovn::D2aTask>("D2aActiveSkillListScroll::d2aClassIcon",
                                                         ovn::memory::getHeap(0), kClassFile, 1);
  // Without a layout neither vector grows, so both keep the same length and share their indices.
  if (!layout) return;
  classLayouts_.push(layout);
  classMarks_.push(D2aObjActiveSkillClassIcon(layout));
}

bool D2aActiveSkillListScroll::isIconsLoading() {
  bool loading = D2aDressMenuList::isIconsLoading();
  // The load test stands left of the || so that it runs for each layout even when something is
  // already known to be loading.
  for (ovn::D2aTask* layout : classLayouts_) loading = !isD2aTreeLoaded(layout) || loading;
  return loading;
}

void D2aActiveSkillListScroll::prepareItems() {
  D2aDressMenuList::prepareItems();
  for (ovn::D2aTask* layout : classLayouts_) setD2aTreeLayer(layout, kListLayer);
  // The marks were bound before their layouts had loaded.
  for (std::int32_t i = 0; i < classLayoutCount(); ++i) {
    classMarks_[static_cast<std::uint32_t>(i)] = D2aObjActiveSkillClassIcon(classLayouts_[static_cast<std::uint32_t>(i)]);
  }
}

void D2aActiveSkillListScroll::update(float dt) {
  // The base goes first, so the anchors are read after the rows have been updated for this frame.
  D2aDressMenuList::update(dt);
  for (std::int32_t i = 0; i < classLayoutCount(); ++i) {
    ovn::D2aTask* layout = classLayouts_[static_cast<std::uint32_t>(i)];
    D2aListItemBase* item = getItem(i);
    if (!layout || !item) continue;
    float transform[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    if (item->task()) item->task()->getObjectTransform(kClassAnchorId, transform);
    // Only the depth is replaced; the rest of the anchor's transform is kept, or zeros when the
    // item has no task.
    transform[4] = getUiDepth(kClassDepthIndex);
    layout->setObjectTransformByHash(kRootId, transform, 0);
    layout->update(dt);
  }
  for (D2aObjActiveSkillClassIcon& mark : classMarks_) mark.update(dt);
}

void D2aActiveSkillListScroll::draw() {
  D2aDressMenuList::draw();
  for (std::int32_t i = 0; i < classLayoutCount(); ++i) {
    ovn::D2aTask* layout = classLayouts_[static_cast<std::uint32_t>(i)];
    if (layout && isInDrawnRange(i, drawFirst_, drawLast_)) layout->draw();
  }
}

void D2aActiveSkillListScroll::onClipApplied(const ovn::ClipRect& clip) {
  D2aDressMenuList::onClipApplied(clip);
  for (ovn::D2aTask* layout : classLayouts_) {
    if (layout) layout->setClipRect(clip);
  }
}

void D2aActiveSkillListScroll::applyRecord(D2aFrexibleListItem* item, const FlexibleListItemData& record) {
  D2aDressMenuList::applyRecord(item, record);
  // An item outside the pool gives -1 and leaves the marks alone.
  const std::int32_t index = poolIndexOf(item);
  if (index >= 0 && index < static_cast<std::int32_t>(classMarks_.count())) {
    classMarks_[static_cast<std::uint32_t>(index)].setHeroSkill(hero_, record.iconArg, false);
  }
}

void D2aActiveSkillListScroll::setItemsAlpha(float alpha) {
  D2aDressMenuList::setItemsAlpha(alpha);
  for (ovn::D2aTask* layout : classLayouts_) {
    // Alpha is scaled to the colour channel's range: 0.5 becomes 127.5.
    if (layout) layout->setObjectColorChannelByHash(kRootId, alpha * 255.0f, 0, 0);
  }
}

void D2aActiveSkillListScroll::setHero(std::int32_t hero) {
  // Marks already showing do not change here; they use the new hero at their next applyRecord, so
  // set the hero before applying records. The loop reaches only items that exist by now.
  hero_ = hero;
  for (D2aListItemBase* item : items_) {
    if (item) static_cast<D2aActiveSkillListItem*>(item)->skillIcon().setHero(hero);
  }
}

void D2aActiveSkillListScroll::setIconShown(bool shown) {
  for (D2aListItemBase* item : items_) {
    if (item) static_cast<D2aActiveSkillListItem*>(item)->skillIcon().setShowIconWhenDisabled(shown);
  }
}

// ---- D2aActiveSkillListMenu ----

void D2aActiveSkillListMenu::createList() {
  // A second call keeps the existing list.
  if (list_) return;
  auto* list = ovn::memory::createTagged<D2aActiveSkillListScroll>("D2aActiveSkillListScroll", ovn::memory::getHeap(0));
  list_ = list;
  // Both base pointers refer to the one list, and both are null if creation fails.
  pricedList_ = list;
  if (!list_) return;
  list_->setRows(rows_);
  list_->setColumns(columns_);
  list_->releasePool();
}

void D2aActiveSkillListMenu::setHero(std::int32_t hero) {
  // Before createList the hero is dropped, not remembered for later.
  if (D2aActiveSkillListScroll* list = skillList()) list->setHero(hero);
}

void D2aActiveSkillListMenu::setIconShown(bool shown) {
  if (D2aActiveSkillListScroll* list = skillList()) list->setIconShown(shown);
}

}  // namespace vask
