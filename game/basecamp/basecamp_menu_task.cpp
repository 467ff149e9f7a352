#include "game/basecamp/basecamp_menu_task.h"

#include "engine/app/message/message_send.h"

namespace vask {
namespace {

BasecampMenuTask* instance = nullptr;

constexpr std::int32_t kCategorySystem = 1;

}  // namespace

BasecampMenuTask* BasecampMenuTask::createInstance(ovn::TaskBase* parent, std::uint32_t briefingReturnTextId,
                                                   std::int32_t startPage) {
  if (instance) return instance;
  if (!parent) return nullptr;
  instance = new ("BasecampMenuTask::instance__") BasecampMenuTask(parent, briefingReturnTextId, startPage);
  return instance;
}

BasecampMenuTask* BasecampMenuTask::getInstance() { return instance; }

bool BasecampMenuTask::isMenuClosed() { return !instance || !instance->currentPage(); }

bool BasecampMenuTask::isAtTopLevel(std::int32_t pageId) {
  switch (pageId) {
    case kNoPage:
    case 21:
    case 31:
    case 35:
    case 36:
    case 37:
      return true;
    default:
      return false;
  }
}

BasecampMenuTask::BasecampMenuTask(ovn::TaskBase* parent, std::uint32_t briefingReturnTextId, std::int32_t startPage)
    : MenuTaskBase(parent, startPage), briefingReturnTextId_(briefingReturnTextId) {
  setMenuRole(kRoleBasecamp);
}

BasecampMenuTask::~BasecampMenuTask() {
  if (instance == this) instance = nullptr;
}

void BasecampMenuTask::openPage(std::int32_t pageId) {
  createPage(pageId);
  changePage(pageId);
}

void BasecampMenuTask::requestPause() {
  pauseRequested_ = 1;
  if (MenuPageBase* page = currentPage()) {
    page->setState(MenuPageBase::kStateClosing);
    return;
  }
  message::sendMessageData({kCategorySystem, kCodeOpenPause, 0});
}

void BasecampMenuTask::cancelPause() {
  if (MenuPageBase* page = currentPage()) page->setState(MenuPageBase::kStateWaitOpen);
  pauseRequested_ = 0;
}

}  // namespace vask
