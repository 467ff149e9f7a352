#include "game/basecamp/pages/basecamp_top_pages.h"

#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"

namespace vask {

BasecampTopPage::BasecampTopPage(ovn::TaskBase* parent, const char* name, std::int32_t pageId, std::int32_t zone)
    : BasecampPageBase(parent, name, pageId), zone_(zone) {}

void BasecampTopPage::close() {
  closeToMenu();
  if (nextPageId_ != MenuTaskBase::kLeaveLevel) return;
  if (BasecampTask* camp = BasecampTask::getInstance()) camp->onMenuClosed(true, zone_);
}

BasecampMyroomTop::BasecampMyroomTop(ovn::TaskBase* parent)
    : BasecampTopPage(parent, "BasecampMyroomTop", kPageId, 0) {}

BasecampBriefingTop::BasecampBriefingTop(ovn::TaskBase* parent, std::uint32_t returnTextId)
    : BasecampTopPage(parent, "BasecampBriefingTop", kPageId, 1), returnTextId_(returnTextId) {}

void BasecampBriefingTop::handleInput() {
  if (sortieDecided_) return;
  if (isDecidePressed()) {
    sortieDecided_ = true;
    if (BasecampTask* camp = BasecampTask::getInstance()) camp->setPauseBlocked(true);
    onDecide();
    return;
  }
  BasecampTopPage::handleInput();
}

void BasecampBriefingTop::close() {
  if (!sortieDecided_) {
    BasecampTopPage::close();
    return;
  }
  BasecampTask* camp = BasecampTask::getInstance();
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  if (camp && menu) menu->saveCurrentPageData();
  closeToMenu();
  if (camp && menu) camp->finishToNext();
}

BasecampFloorSelect* BasecampFloorSelect::create(ovn::TaskBase* parent) {
  return new ("BasecampFloorSelect::instance__") BasecampFloorSelect(parent);
}

BasecampFloorSelect::BasecampFloorSelect(ovn::TaskBase* parent)
    : BasecampTopPage(parent, "BasecampFloorSelect", kPageId, 2) {}

BasecampRoomSelect* BasecampRoomSelect::create(ovn::TaskBase* parent) {
  return new ("BasecampRoomSelect::instance__") BasecampRoomSelect(parent);
}

BasecampRoomSelect::BasecampRoomSelect(ovn::TaskBase* parent)
    : BasecampTopPage(parent, "BasecampRoomSelect", kPageId, 2) {}

}  // namespace vask
