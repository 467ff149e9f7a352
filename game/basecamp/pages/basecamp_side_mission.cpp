/*
 * Puts the side-mission screen into the menu's page flow and guards its exit with an order limit.
 * Loading turns the hero records into the screen's rows, the input step passes keys to the screen,
 * and saving commits the checks and copies the resulting team into the record. Opening and closing
 * each wait for the screen's own phase to finish. A small state of its own suspends the normal
 * page step while the warning dialog is up.
 */
#include "game/basecamp/pages/basecamp_side_mission.h"

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_sidemission.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kSideMissionCategoryTutorial = 32;
constexpr std::int32_t kSideMissionSoundCursor = 3;
constexpr std::int32_t kSideMissionSoundWarn = 8;
constexpr std::int32_t kSideMissionMenuKeyDetail = 3;

bool isTutorialBusy() {
  const Event2DTutorial* tutorial = Event2DTutorial::getInstance();
  return tutorial && tutorial->isShowingOrQueued();
}

}  // namespace

BasecampSideMission::BasecampSideMission(ovn::TaskBase* parent)
    : BasecampPageBase(parent, "BasecampSideMission", kPageId) {
  screen_ = new ("BasecampDressCustomize::d2aSidemission_") D2aSidemission(this, 0);
  screen_->setMode(D2aSidemission::kModeBasecamp);
}

BasecampSideMission::~BasecampSideMission() = default;

// The screen is queried once the base page has loaded, since the left side of the && decides
// first; a page without a screen counts as loaded then.
bool BasecampSideMission::isLoaded() { return MenuPageBase::isLoaded() && (!screen_ || screen_->query()); }

void BasecampSideMission::loadFromUserData(BasecampData& data) {
  BasecampPageBase::loadFromUserData(data);
  if (!screen_) return;
  // Either a base mode or a base flag other than 0 is enough to reveal all rows.
  const bool revealAll = getBasecampMode() != 0 || getBasecampFlag() != 0;
  // (character, bond level) of each hero record.
  ovn::SimpleVector<std::int32_t> bonds;
  for (const MenuHeroRecord& hero : data.menuData.heroes) {
    bonds.push(hero.id);
    bonds.push(hero.bondLevel);
  }
  // The list is flat, id then level, so two heroes give four values and a count of 2.
  screen_->buildBasecampRows(bonds.data(), static_cast<std::int32_t>(bonds.count() / 2), revealAll);
}

void BasecampSideMission::saveToUserData(BasecampData& data) {
  if (isConfirmAccepted() || !screen_) return;  // the changes were discarded
  // Commits before the team is read: the commit puts the checked rows into the scene's team at the
  // start, and the loop below copies that team. In the other order the record would get the team
  // from before the checks.
  screen_->commitMarks();
  const BasecampTask* camp = BasecampTask::getInstance();
  if (!camp) return;
  for (std::int32_t slot = 0; slot < BasecampData::kTeamSize; ++slot) data.team[slot] = camp->getTeamAtStart(slot);
}

// Without a screen or its list the count is 0, which also keeps the limit warning from appearing.
std::int32_t BasecampSideMission::orderCount() const {
  if (!screen_) return 0;
  const D2aSidemissionListScroll* list = screen_->menu().sidemissionList();
  return list ? list->orderCount() : 0;
}

bool BasecampSideMission::needsConfirmOnCancel() { return screen_ && screen_->marksChanged(); }

// ------------------------------------------------------------------ states

void BasecampSideMission::open() {
  MenuPageBase::open();
  if (!screen_) return;
  screen_->setMode(D2aSidemission::kModeBasecamp);
  screen_->requestPhase(D2ABaseTask::kPhaseIn);
  screen_->setActive(true);
}

void BasecampSideMission::activate() {
  MenuPageBase::activate();
  for (const std::int32_t tutorial : kTutorials) {
    message::postMessageFloatBool({kSideMissionCategoryTutorial, kCodeTutorialRequest, 0}, 1, false, tutorial, false);
  }
}

void BasecampSideMission::startClose() {
  MenuPageBase::startClose();
  if (screen_) screen_->requestPhase(D2ABaseTask::kPhaseOut);
}

void BasecampSideMission::stepOpening(float dt) {
  if (screen_ && screen_->isPhase(D2ABaseTask::kPhaseIn)) return;
  BasecampPageBase::stepOpening(dt);
}

void BasecampSideMission::stepWaitClose(float dt) {
  if (screen_ && screen_->isPhase(D2ABaseTask::kPhaseOut)) return;
  BasecampPageBase::stepWaitClose(dt);
}

// While the warning is open the base step is skipped, so the page handles no input of its own. The
// page returns to normal once the dialog is closed and its result is 0 or 1; any other result
// keeps it waiting.
void BasecampSideMission::execute(float dt) {
  if (state34_ == kNormal) {
    BasecampPageBase::execute(dt);
    return;
  }
  const std::int32_t result = getDialogResult(0);
  if (!isDialogOpen(0) && (result == 0 || result == 1)) state34_ = kNormal;
}

// ------------------------------------------------------------------ input

void BasecampSideMission::handleInput() {
  if (isTutorialBusy() || !screen_) return;
  // Comes before the base's input so that cancel is not taken over the limit: 5 orders pass, 6
  // warn. It also returns before the screen reads its input.
  if (orderCount() > kOrderLimit) {
    playUiSound(kSideMissionSoundWarn);
    if (!CommonFrexibleDialog::getInstance(0)) CommonFrexibleDialog::createInstance(this, 0);
    resetDialog(0);
    setDialogMessageId(ovn::crc32String(kWarning), 0);
    setDialogButtonDecision(0);
    openDialog(false, 0, false, 0, true);
    // The waiting state is entered only if a dialog really opened; otherwise execute would wait
    // for an answer that cannot come.
    if (isAnyDialogOpen()) state34_ = kWarningOpen;
    return;
  }
  MenuPageBase::handleInput();
  if (isCancelPressed()) return;
  screen_->readInput();
  // A press of decide or of menu key 3 ends the input here, after the screen has read it, so the
  // same frame cannot also change the tab or leave the page.
  if (isMenuKeyTriggered(kMenuKeyDecide) || isMenuKeyTriggered(kSideMissionMenuKeyDetail)) return;
  // The tab keys the help bar and the list's key helps show.
  if (isMenuTabPrevious(kMenuPressed)) {
    playUiSound(kSideMissionSoundCursor);
    screen_->previousSortKind();
  } else if (isMenuTabNext(kMenuPressed)) {
    playUiSound(kSideMissionSoundCursor);
    screen_->nextSortKind();
  } else if (isMenuKeyTriggered(kMenuKeySkip)) {
    onDecide();
  }
}

}  // namespace vask
