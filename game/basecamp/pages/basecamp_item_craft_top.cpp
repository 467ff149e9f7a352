/*
 * Runs a menu page with three buttons and a companion screen, both prepared in the constructor and
 * driven together from there on. loadFromUserData copies gender, resources and the two flags into
 * the page; open() then rebuilds the buttons and fills the screen from those copies, so the data
 * must be loaded before the page opens. A button press travels from handleInput through menuView_
 * into pendingRequestId_, which execute turns into the next page or refuses. Closing waits until
 * both the menu and the screen have finished their exit.
 */
#include "game/basecamp/pages/basecamp_item_craft_top.h"

#include "engine/text/text_database_system.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/views/d2a_item_craft_top.h"
#include "game/flow/network_menu_task.h"
#include "game/stage/game_task.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kItemCraftTopButtonPages[BasecampItemCraftTop::kButtonCount] = {28, 29, 30};
constexpr std::int32_t kMyroomKind = 1;
constexpr std::int32_t kItemCraftTopSoundRefused = 8;

bool isCraftPage(std::int32_t page) { return page == 28 || page == 29 || page == 30; }

}  // namespace

BasecampItemCraftTop::BasecampItemCraftTop(ovn::TaskBase* parent, std::int32_t backPage)
    : BasecampPageBase(parent, "BasecampItemCraftTop", kPageId), backPage_(backPage) {
  menuView_.setCountAndCursor(kButtonCount, 0);
  setupButtons();
  D2aItemCraftTop::createInstance(this);
}

BasecampItemCraftTop::~BasecampItemCraftTop() = default;

std::int32_t BasecampItemCraftTop::buttonPage(std::int32_t index) {
  return index >= 0 && index < kButtonCount ? kItemCraftTopButtonPages[index] : -1;
}

std::int32_t BasecampItemCraftTop::masterOfGender(std::int32_t gender) {
  return gender == 0 ? kMasterMale : gender == 1 ? kMasterFemale : -1;
}

void BasecampItemCraftTop::setupButtons() {
  for (std::int32_t i = 0; i < kButtonCount; ++i) {
    // Only index 1 (page 29) can be disabled. The flag is false during construction, so the button
    // starts disabled and gets its real state when open() calls this again after the data is
    // loaded.
    const bool enabled = i != 1 || installSkillCraftOpen_;
    menuView_.setButton(i, kPageId, kItemCraftTopButtonPages[i], enabled, 0, true, true, false);
  }
}

// The cast gives null for an owner of another type and for a null owner alike, so both count as
// offline.
bool BasecampItemCraftTop::isInOnlineRoom() const { return dynamic_cast<NetworkMenuTask*>(owner()) != nullptr; }

// Meant to be polled: each call takes at most one step. Once the base page is loaded, at least
// four calls are needed (steps 0, 1, 2, 3), and the fourth is the first to return true; later
// calls take the default case.
bool BasecampItemCraftTop::isLoaded() {
  if (!MenuPageBase::isLoaded()) return false;
  const D2aItemCraftTop* view = D2aItemCraftTop::getInstance();
  switch (loadStep_) {
    case 0:
      loadStep_ = 1;
      return false;
    case 1:
      if (!menuView_.updateLoading()) return false;
      menuView_.createButtons();
      menuView_.refreshButtons();
      loadStep_ = 2;
      return false;
    case 2:
      // The master's picture is asked for as the page starts opening and
      // loads only while the page runs: loading waits for the menu and the
      // screen alone (waiting for the picture here never ended).
      if ((menuView_.isBusy() && !menuView_.isPictureLoading()) ||
          (view && !const_cast<D2aItemCraftTop*>(view)->query())) {
        return false;
      }
      loadStep_ = 3;
      return false;
    case 3:
      loadStep_ = 4;
      return true;
    default:
      return true;
  }
}

void BasecampItemCraftTop::loadFromUserData(BasecampData& data) {
  BasecampPageBase::loadFromUserData(data);
  if (const GameTask* game = GameTask::getInstance()) gender_ = game->getGender();
  // The copy needs a material list that already has three entries; with another count, QP is left
  // alone too.
  if (playerResources_.materials.count() == 3) {
    // A negative amount becomes 0, since the plain conversion to unsigned would turn -1 into
    // 4294967295.
    playerResources_.qp = data.qp < 0 ? 0u : static_cast<std::uint32_t>(data.qp);
    for (std::int32_t i = 0; i < 3 && i < MenuUserData::kMaterialCount; ++i) {
      playerResources_.materials[static_cast<std::uint32_t>(i)] = data.menuData.materials[i];
    }
  }
  badgesEnabled_ = data.flag9;
  installSkillCraftOpen_ = data.flag3;
}

void BasecampItemCraftTop::startOpen() {
  BasecampPageBase::startOpen();
  menuView_.setMenuCursor(masterOfGender(gender_));
}

void BasecampItemCraftTop::open() {
  // Pairs with the end of the shop in startClose. Online, 21 to 27 makes the shop, 27 to 28 and
  // back keeps it, and 27 to 21 ends it.
  if (isInOnlineRoom() && !isCraftPage(previousPageId())) ShopSystem::createInstance();
  MenuPageBase::open();
  setupButtons();
  menuView_.refreshButtons();
  if (BasecampMenuTask* menu = BasecampMenuTask::getInstance()) menu->setReturnTopKind(kMyroomKind);
  if (D2aItemCraftTop* view = D2aItemCraftTop::getInstance()) {
    ovn::SimpleStringWide name;
    if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
      texts->getCharaNameShort(masterOfGender(gender_), name);
    }
    view->setMaster(gender_, name.c_str());
    view->setResources(playerResources_);
    view->open();
  }
  // The menu's "in" brings its buttons and the master's picture in.
  menuView_.showIn();
  menuView_.resetButtons();
  updateNewBadges(badgesEnabled_, 0, installSkillCraftOpen_);
}

void BasecampItemCraftTop::startClose() {
  MenuPageBase::startClose();
  // Its "out" takes the buttons and the master's picture out.
  menuView_.showOut();
  if (D2aItemCraftTop* view = D2aItemCraftTop::getInstance()) view->close();
  if (isInOnlineRoom() && !isCraftPage(nextPageId())) ShopSystem::destroyInstance();
}

void BasecampItemCraftTop::stepWaitClose(float dt) {
  const D2aItemCraftTop* view = D2aItemCraftTop::getInstance();
  // Holding back the base step keeps the page in this state until both exits are done. A view that
  // does not exist holds nothing up.
  if (!menuView_.isOutDone() || (view && !view->isClosed())) return;
  MenuPageBase::stepWaitClose(dt);
}

std::int32_t BasecampItemCraftTop::getNextPage() {
  const BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  return menu ? menu->getReturnTopPage() : backPage_;
}

bool BasecampItemCraftTop::requestPage(std::int32_t pageId) {
  // The menus switch only to a page they hold: one they cannot make keeps
  // the player here.
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  // Without the basecamp menus nothing is asked and the id is accepted as it is.
  if (menu && !menu->createPage(pageId)) {
    playUiSound(kItemCraftTopSoundRefused);
    return false;
  }
  setNextPageId(pageId);
  return true;
}

void BasecampItemCraftTop::handleInput() {
  MenuPageBase::handleInput();
  // Once a next page is set the buttons get no more input, so a later press cannot replace the
  // first choice.
  if (isBusy() || nextPageId() != MenuTaskBase::kNoPage) return;
  menuView_.update();
}

void BasecampItemCraftTop::execute(float dt) {
  MenuPageBase::update(dt);
  // A decided button that leads to a page: that page is the next.
  if (pendingRequestId_ != -1) {
    // A request is honoured only while the page is active and has no next page. One that arrives
    // at another moment is dropped, not kept for later, because the id is cleared below in either
    // case.
    if (nextPageId_ == MenuTaskBase::kNoPage && state_ == kStateActive && pendingRequestId_ >= 0 &&
        !requestPage(pendingRequestId_)) {
      // After a refusal the page stays, so the decision has to be undone for the buttons to be
      // usable again.
      menuView_.resetDecision();
      menuView_.setDecided(false);
      menuView_.resetButtons();
    }
    pendingRequestId_ = -1;
  }
}

void BasecampItemCraftTop::draw(float dt) {
  if (isRunning() && state_ != kStateClosed) menuView_.draw(dt);
}

}  // namespace vask
