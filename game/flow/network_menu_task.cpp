#include "game/flow/network_menu_task.h"

#include "game/menu/option/option_d2a_delay_delete.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

NetworkMenuTask* gInstance = nullptr;

// The online top page: its entries only report their decision; the room
// sequence answers them.
class NetworkTopPage final : public MenuPageBase {
public:
  static constexpr std::int32_t kEntries = 5;
  static constexpr std::int32_t kSoundSelectMenu = 4;
  static constexpr std::int32_t kSoundCursor = 3;

  explicit NetworkTopPage(ovn::TaskBase* parent) : MenuPageBase(parent, "NetworkTopPage", 1) {
    pageId_ = NetworkMenuTask::kTopPage;
  }
  // The page reads its keys itself: a decision stays with the page until
  // the room sequence takes it, and the cursor wraps over the entries.
  void handleInput() override {
    if (menuView_.isDecided()) return;
    if (isDecidePressed() && isCursorItemEnabled()) {
      playUiSound(kSoundSelectMenu);
      menuView_.setDecided(true);
      return;
    }
    const std::int32_t cursor = menuView_.getCursor();
    if (isDownRepeated() || isUpRepeated()) {
      const std::int32_t step = isDownRepeated() ? 1 : kEntries - 1;
      menuView_.setCountAndCursor(kEntries, (cursor + step) % kEntries);
      playUiSound(kSoundCursor);
      return;
    }
    MenuPageBase::handleInput();
  }
  void setupItems() override {
    static constexpr std::int32_t kTargets[kEntries] = {66, 67, 68, 71, 72};
    const std::int32_t cursor = menuView_.getCursor();
    for (std::int32_t i = 0; i < kEntries; ++i) {
      menuView_.setButton(i, NetworkMenuTask::kTopPage, kTargets[i], true, 0, false, true, false);
    }
    menuView_.setCountAndCursor(kEntries, cursor < 0 ? 0 : cursor);
  }
  void open() override {
    setupItems();
    MenuPageBase::open();
  }
};

}  // namespace

NetworkMenuTask* NetworkMenuTask::createInstance(ovn::TaskBase* parent) {
  if (!gInstance && parent) gInstance = new ("NetworkMenuTask") NetworkMenuTask(parent);
  return gInstance;
}

NetworkMenuTask* NetworkMenuTask::getInstance() { return gInstance; }

NetworkMenuTask::NetworkMenuTask(ovn::TaskBase* parent) : MenuTaskBase(parent, kNoPage) {
  setMenuRole(kRoleNetwork);
  addPage(new ("NetworkTopPage") NetworkTopPage(this));
  OptionD2aDelayDelete::createInstance(this);
}

NetworkMenuTask::~NetworkMenuTask() {
  if (gInstance == this) gInstance = nullptr;
}

// A running page leaves from its active state once it has a next page.
void NetworkMenuTask::gotoPage(std::int32_t pageId) {
  MenuPageBase* page = currentPage();
  if (page && page->isRunning()) {
    if (page->getPageId() != pageId) page->setNextPageId(pageId);
  } else {
    requestPage(pageId);
  }
}

void NetworkMenuTask::closeCurrentPage() {
  MenuPageBase* page = currentPage();
  if (page && page->isRunning()) page->setNextPageId(kLeaveLevel);
}

}  // namespace vask
