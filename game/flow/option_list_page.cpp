/*
 * Drives one shared option list on behalf of the option page that is open. The list is looked up
 * again on each call and may be absent. listShown_ marks the time from this page's opening to the
 * end of its closing; outside it the page does no more than wait for the list to load, as another
 * page may be using it.
 */
#include "game/flow/option_list_page.h"

#include "game/menu/option/d2a_option_menu_list.h"

namespace vask {

OptionListPage::OptionListPage(ovn::TaskBase* parent, const char* name, std::int32_t pageId, std::int32_t mode)
    : OptionPageBase(parent, name, pageId, pageId, mode) {
  pageId_ = pageId;
}

D2aOptionMenuList* OptionListPage::list() { return D2aOptionMenuList::getInstance(); }

bool OptionListPage::extraLoadStep(std::int32_t step) {
  // The list loads in whichever menu holds it; a page waits for it.
  if (step != 4) return true;
  D2aOptionMenuList* view = list();
  // Here updateLoading() returns true while work remains, so step 4 is repeated call after call
  // until it returns false.
  return !view || !view->updateLoading();
}

void OptionListPage::openHook() {
  listShown_ = false;
  D2aOptionMenuList* view = list();
  if (!view) return;
  view->setItems(entries());
  view->open(0);
  listShown_ = true;
}

bool OptionListPage::canActivate() {
  D2aOptionMenuList* view = list();
  return !view || !listShown_ || !view->isAnimating(0);
}

bool OptionListPage::inputHook() {
  if (D2aOptionMenuList* view = list(); view && listShown_) view->updateInput();
  return true;
}

void OptionListPage::frameHook(float dt) {
  if (D2aOptionMenuList* view = list(); view && listShown_) view->update(dt);
}

void OptionListPage::drawHook(float) {
  if (!isActive()) return;
  if (D2aOptionMenuList* view = list(); view && listShown_) view->draw();
}

void OptionListPage::readBackValues() {
  if (D2aOptionMenuList* view = list(); view && listShown_) view->applyValues(entries());
}

bool OptionListPage::listChanged() const {
  const D2aOptionMenuList* view = list();
  return view && listShown_ && view->changed();
}

void OptionListPage::startCloseHook() {
  if (D2aOptionMenuList* view = list(); view && listShown_) view->close();
}

void OptionListPage::stepWaitClose(float dt) {
  if (D2aOptionMenuList* view = list(); view && listShown_ && view->isAnimating(1)) return;
  // Cleared once "out" has ended, so later frames no longer update a list that the next page may
  // have opened.
  listShown_ = false;
  OptionPageBase::stepWaitClose(dt);
}

}  // namespace vask
