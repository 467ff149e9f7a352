#pragma once
// MenuGalleryTabListPage: what the gallery's tabbed list pages (the
// charm-skill page, 13, and the install-skill page, 14) share: a manager
// of the entries, a list window with tabs, and a view of the entry under
// the cursor. The page owns the manager and the list (made under the tags
// it is given, freed with it). While the page is active the list and the
// view update and draw; the cursor moving shows the entry under it; the
// tab keys step through the page's tabs, wrapping both ways, each step
// listing the tab's entries again; closing closes both and waits for the
// list window's "out" to end.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/memory.h"
#include "engine/core/simple_vector.h"
#include "engine/core/tagged_object.h"
#include "game/flow/menu_gallery_page_base.h"
#include "game/ui/d2a_flexible_list_menu.h"

namespace vask {

template <class Manager, class List, class View>
class MenuGalleryTabListPage : public MenuGalleryPageBase {
public:
  ~MenuGalleryTabListPage() override {
    ovn::memory::destroyTagged(list_);
    ovn::memory::destroyTagged(manager_);
  }
  MenuGalleryTabListPage(const MenuGalleryTabListPage&) = delete;
  MenuGalleryTabListPage& operator=(const MenuGalleryTabListPage&) = delete;

  void execute(float dt) override {
    MenuGalleryPageBase::execute(dt);
    if (!active_) return;
    if (list_) list_->update(dt);
    view_.update(dt);
  }
  void draw(float dt) override {
    MenuGalleryPageBase::draw(dt);
    if (!active_) return;
    if (list_) list_->draw();
    view_.draw();
  }
  void onInput() override {
    if (nextPageId_ != -1 || !list_) return;
    const std::int32_t before = list_->getCurrentId();
    list_->updateInput();
    if (list_->getCurrentId() != before) {
      showCursorEntry();
      return;
    }
    if (list_->lastAction() == D2aFlexibleListMenu::kActionTabPrevious) {
      applyTab(tab_ <= 0 ? tabCount_ - 1 : tab_ - 1);
    } else if (list_->lastAction() == D2aFlexibleListMenu::kActionTabNext) {
      applyTab(tab_ >= tabCount_ - 1 ? 0 : tab_ + 1);
    }
  }
  void startClose() override {
    if (list_) list_->close();
    view_.close();
    MenuGalleryPageBase::startClose();
  }
  void stepWaitClose(float dt) override {
    if (list_ && (list_->isWindowState(2) || list_->isWindowState(1))) return;
    MenuGalleryPageBase::stepWaitClose(dt);
    if (state_ == kStateClosed) active_ = 0;
  }

  std::int32_t currentTab() const { return tab_; }
  // The entry index of each list row.
  const ovn::SimpleVector<std::int32_t>& positionMap() const { return positions_; }
  List* list() const { return list_; }
  View& view() { return view_; }
  const Manager* manager() const { return manager_; }

protected:
  MenuGalleryTabListPage(ovn::TaskBase* parent, const char* name, std::int32_t tabCount, const char* managerTag,
                         const char* listTag)
      : MenuGalleryPageBase(parent, name, 0),
        manager_(ovn::memory::createTagged<Manager>(managerTag, ovn::memory::getHeap(0))),
        list_(ovn::memory::createTagged<List>(listTag, ovn::memory::getHeap(0))),
        tabCount_(tabCount) {}

  // The tab's title, and its entries listed with the cursor on row cursor
  // (kept within the new list).
  virtual const char* titleOfTab(std::int32_t tab) const = 0;
  virtual void listTab(std::int32_t tab, std::int32_t cursor) = 0;
  // The entry under the cursor loses its new mark; the view shows it.
  virtual void showCursorEntry() = 0;

  void applyTab(std::int32_t tab) {
    tab_ = tab;
    if (!list_) return;
    list_->setCaptionTextId(titleOfTab(tab));
    listTab(tab, list_->getCurrentId());
    showCursorEntry();
  }
  // The entry index of the row under the cursor; -1 without one.
  std::int32_t cursorEntry() const {
    const std::int32_t row = list_ ? list_->getCurrentId() : -1;
    return row >= 0 && row < static_cast<std::int32_t>(positions_.count()) ? positions_[static_cast<std::uint32_t>(row)]
                                                                           : -1;
  }

  Manager* manager_ = nullptr;
  List* list_ = nullptr;
  View view_;
  std::uint8_t active_ = 0;
  std::uint8_t loaded_ = 0;
  std::int32_t tab_ = 0;
  std::int32_t shown_ = -1;
  ovn::SimpleVector<std::int32_t> positions_;

private:
  std::int32_t tabCount_;
};

}  // namespace vask
