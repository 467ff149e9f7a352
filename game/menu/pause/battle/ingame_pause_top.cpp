/*
 * Runs the top page of the battle pause menu: a summary view of stage, mission, time and win or
 * defeat conditions, a list of buttons, and a confirmation dialog for leaving the battle.
 * IngamePauseTop gathers data from the pause menu task into its own members and hands them to
 * D2aPauseTop, which owns the layout, the support panel and the minimap shown with it. onOpen
 * saves the HUD minimap's state, refreshes the data and shows the view; updateView then drives the
 * dialog and the animations until onStartClose. The destructor puts the HUD minimap back, so the
 * page has to outlive any use of the minimap in the pause.
 */
#include <cstdio>

#include "engine/app/message/message_data.h"
#include "engine/core/name_id.h"
#include "game/flow/action_part_task.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/stage/step_echo.h"
#include "game/menu/pause/battle/ingame_pause_pages.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/menu/pause/pause_player_snapshot.h"
#include "game/event/runtime/event_manager.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/hud/chara_picture.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_support_hero.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kSoundCursor = 3;
constexpr std::int32_t kReturnButton = 6;
constexpr std::int32_t kDisabledButton = 5;
constexpr std::int32_t kMenuTop = 55;
constexpr std::int32_t kMenuOther = 38;

struct ButtonRecord {
  std::int32_t target;
  std::int32_t value;
};
// The first number is what buttonTarget returns, the second is passed to the list as the button's
// flag. A target of -1 means the button leads to no page, as with rows 5 and 6. Row order matters:
// kDisabledButton, kReturnButton and the plain 2 in isButtonEnabled are indices into this table.
constexpr ButtonRecord kButtonRecords[IngamePauseTop::kButtons] = {{56, 0}, {60, 0}, {61, 0}, {62, 0},
                                                              {40, 4}, {-1, 0}, {-1, 5}};

}  // namespace

// ---- D2aPauseTop ----

D2aPauseTop::D2aPauseTop() : layout_(kLayoutFile, "d2aBgFilter") {}

// The panel comes from createTagged and so has to go through destroyTagged. It is still null if
// the layout never finished loading or had no frame for it.
D2aPauseTop::~D2aPauseTop() {
  if (supportPanel_) ovn::memory::destroyTagged(supportPanel_);
}

// Besides answering, this poll builds the support panel, since its frame can be looked up only
// once the layout has loaded. The panel is therefore missing until somebody polls after that
// point.
bool D2aPauseTop::isLoading() {
  if (!layout_.isLoaded()) return true;
  if (!supportMade_) {
    // Set before the lookup, so a layout without the frame is tried once and then counts as loaded
    // without a panel. The two support_ values are read at this moment, so they have to be set
    // earlier.
    supportMade_ = 1;
    ovn::D2aTask* frame = layout_.task() ? layout_.task()->findChildByHash(ovn::crc32String(kSupportPanel), 0) : nullptr;
    if (frame) {
      supportPanel_ = ovn::memory::createTagged<D2aSupportHero>("D2aBrefingSupport", ovn::memory::getHeap(0), frame,
                                                                 true, support_[0], support_[1]);
    }
  }
  return supportPanel_ && supportPanel_->isLoading();
}

void D2aPauseTop::setHero(std::int32_t heroId) {
  char file[64];
  // Hero 7 with model number 1 gives "ui_ch007_m01_charaicon_00_00.dds".
  std::snprintf(file, sizeof file, "ui_ch%03d_m%02d_charaicon_00_00.dds", heroId, CharaPicture::modelNumber(heroId));
  if (ovn::D2aTask* task = layout_.task()) task->setTexture("t_icon_chara", file);
  ovn::SimpleStringWide name;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getCharaNameLong(heroId, name);
  layout_.setText("m_name_00", name);
}

void D2aPauseTop::setSupportIcon(std::int32_t index, std::int32_t charaId, std::int32_t value) {
  if (!supportPanel_) return;
  supportPanel_->setHero(charaId, value, index);
  supportPanel_->setIconState(2, 1, index, false);
}

// The minimap is attached only if it isn't already, because a view that went out for a page change
// keeps it attached. Setting minimapActive_ lets update() move it along with the layout.
void D2aPauseTop::showIn() {
  layout_.setDisplay(true);
  layout_.play(D2aObjSimpleInLoopOut2::kIn);
  if (supportPanel_) {
    for (std::int32_t i = 0; i < D2aSupportHero::kIconCount; ++i) supportPanel_->setIconState(0, 1, i, true);
  }
  if (!minimap_.isActive()) minimap_.attach();
  IngamePauseMinimapManager::setMinimapShown(true);
  minimapActive_ = 1;
}

// Hides the minimap at once but leaves it attached; update() or leaveMenuMode() detaches it later.
void D2aPauseTop::showOut() {
  layout_.play(D2aObjSimpleInLoopOut2::kOut);
  IngamePauseMinimapManager::setMinimapShown(false);
}

bool D2aPauseTop::isPlayingIn() const { return layout_.isPlaying(D2aObjSimpleInLoopOut2::kIn); }
bool D2aPauseTop::isPlayingOut() const { return layout_.isPlaying(D2aObjSimpleInLoopOut2::kOut); }

void D2aPauseTop::leaveMenuMode() {
  if (minimap_.isActive()) minimap_.detach();
  minimapActive_ = 0;
}

// Copies the position of the layout's anchor object to the minimap. If the layout can't give one,
// the minimap stays where it was.
void D2aPauseTop::placeMinimap() {
  float at[2];
  if (layout_.objectPosition("n_attach_map", at)) minimap_.setPosition(at);
}

void D2aPauseTop::update(float dt) {
  layout_.update(dt);
  if (supportPanel_) supportPanel_->update(dt);
  if (!minimapActive_) return;
  // The anchor is followed just while the in or out animation runs; between them the minimap rests
  // at the last position it was given.
  if (isPlayingIn() || isPlayingOut()) placeMinimap();
  // Detaching waits for the end of the out animation and for closeRequested. Without that flag the
  // view has merely gone out for another page, and the minimap stays attached for the next showIn.
  if (layout_.isClosed() && layout_.anim().state() == D2aObjSimpleInLoopOut2::kOut && closeRequested &&
      minimap_.isActive()) {
    leaveMenuMode();
  }
}

void D2aPauseTop::draw() {
  layout_.draw();
  if (supportPanel_) supportPanel_->draw();
}

void D2aPauseTop::setContents(std::uint32_t classNameId, std::int32_t level, float elapsed,
                              const PauseMissionInfo& mission, const PauseConditionTexts& conditions) {
  pauseBattle::clockOf(elapsed, minutes_, seconds_);
  layout_.setNumber("m_number_time_minute_00", minutes_, -2);
  layout_.setNumber("m_number_time_second_00", seconds_, -2);
  // An id of 0 leaves the name already in the layout, such as the hero name written by setHero.
  if (classNameId != 0) layout_.setText("m_name_00", pauseTextById(classNameId));
  layout_.setNumber("m_number_chara_00", level, -3);
  layout_.setVisible("n_mission_anim", !mission.text.empty());
  layout_.setText("m_mission_00", mission.text);
  // A negative limit means there is none. A limit of 0 is still shown, as a clock of its own.
  layout_.setVisible("n_time_limit", mission.timeLimit >= 0);
  if (mission.timeLimit >= 0) {
    std::int32_t m = 0, s = 0;
    pauseBattle::clockOf(static_cast<float>(mission.timeLimit), m, s);
    layout_.setNumber("m_number_limit_minute_00", m, -2);
    layout_.setNumber("m_number_limit_second_00", s, -2);
  }
  counters_ = pauseBattle::missionCounters(mission.kind, mission.countA, mission.countB);
  layout_.setVisible("n_achieve", counters_.shown);
  // The counter parts are set one by one, since the left/right pair and the remaining count can be
  // shown independently. With counters_.shown off they keep their old values under the hidden
  // group.
  if (counters_.shown) {
    for (const char* o : {"m_number_achieve_left_00", "m_achieve_slash_00", "m_number_achieve_right_00"}) {
      layout_.setVisible(o, counters_.pairShown);
    }
    layout_.setVisible("m_number_remain_00", counters_.remainShown);
    layout_.setVisible("m_remain_00", counters_.remainCaption);
    if (counters_.pairShown) {
      layout_.setNumber("m_number_achieve_left_00", counters_.left, 0);
      layout_.setNumber("m_number_achieve_right_00", counters_.right, 0);
    }
    if (counters_.remainShown) layout_.setNumber("m_number_remain_00", counters_.remain, 0);
  }
  // The texts are kept because toggleConditions switches between them later. Clearing toggled_
  // makes every opening start on the defeat condition.
  conditions_ = conditions;
  toggled_ = 0;
  layout_.setText("m_caption_00", conditions_.defeatCaption);
  layout_.setText("m_defeat_00", conditions_.defeatText);
}

void D2aPauseTop::toggleConditions() {
  toggled_ = toggled_ ? 0 : 1;
  layout_.setText("m_caption_00", toggled_ ? conditions_.winCaption : conditions_.defeatCaption);
  layout_.setText("m_defeat_00", toggled_ ? conditions_.winText : conditions_.defeatText);
}

// ---- IngamePauseTop ----

IngamePauseTop::IngamePauseTop(ovn::TaskBase* parent, std::uint32_t returnTextId, std::uint32_t infoTextId,
                               std::uint32_t dialogTextId)
    : BattlePausePage(parent, "IngamePauseTop", kPageId, kButtons),
      returnTextId_(returnTextId),
      infoTextId_(infoTextId),
      dialogTextId_(dialogTextId != 0 ? dialogTextId : ovn::crc32String(kDefaultDialog)) {
  // Inside this class the name ButtonRecord finds the base page's type, with id, textValue and
  // flag, and not the two-field struct at the top, whose table is copied into it here.
  ButtonRecord records[kButtons];
  for (std::int32_t i = 0; i < kButtons; ++i) {
    records[i].id = kButtonRecords[i].target;
    records[i].textValue = i == kDisabledButton ? kMenuOther : kMenuTop;
    records[i].flag = kButtonRecords[i].value;
  }
  setButtonRecords(records);
  view_ = ovn::memory::createTagged<D2aPauseTop>("D2aPauseTop", ovn::memory::getHeap(0));
  // Both conditions start with the "none" text; fillView and readRecord replace it when the stage
  // or a message supplies one.
  conditions_.winText = pauseText("SYS_COMMON_index_none_trigger");
  conditions_.defeatText = conditions_.winText;
}

IngamePauseTop::~IngamePauseTop() {
  if (view_) {
    // The minimap is detached before the view that holds it is destroyed, and before the HUD
    // values are restored below.
    view_->leaveMenuMode();
    ovn::memory::destroyTagged(view_);
  }
  // However the pause was left, the HUD minimap gets back its place, its
  // scale, its sector effects and all its icons.
  MinimapHud* hud = MinimapHud::getInstance();
  // Without a saved state, because the page was never opened or no HUD minimap existed then, there
  // is nothing valid to write back.
  if (!hud || !minimapSaved_) return;
  hud->setMapScale(savedScale_);
  hud->setSectorIconsValue(true);
  hud->setDisplayMode(1);
  hud->setPauseViewShown(true);
  hud->setPauseView(false);
  hud->setMapPosition(savedPosition_[0], savedPosition_[1]);
  echoStep("pause pages: minimap at (%.0f, %.0f), scale %.2f", hud->getMapPosition()[0], hud->getMapPosition()[1],
           hud->getMapScale());
}

// The message is applied to the menu's record first and then read back, so the page and the menu
// hold the same values. The view takes them over at the next onOpen.
void IngamePauseTop::onMessage(const message::messageData& m) {
  if (IngamePauseMenuTask* menu = pauseMenu()) menu->applyTopPageMessage(m);
  readRecord();
}

void IngamePauseTop::readRecord() {
  const IngamePauseMenuTask* menu = pauseMenu();
  if (!menu) return;
  const IngamePauseMenuTask::TopPageRecord& r = menu->topPageRecord();
  elapsed_ = r.elapsed;
  // The replacement is sticky: levelReplaced_ is not cleared here, so a level that came by message
  // keeps precedence over the hero's own in fillView. The win and defeat flags below work the same
  // way.
  if (r.levelReplaced) {
    levelReplaced_ = 1;
    level_ = r.level;
  }
  mission_.kind = r.missionKind;
  mission_.text = pauseTextById(r.missionText);
  mission_.second = ovn::SimpleStringWide();
  mission_.timeLimit = r.timeLimit;
  mission_.countA = r.countA;
  mission_.countB = r.countB;
  if (r.winSet) {
    conditions_.winSet = 1;
    conditions_.winText = pauseTextById(r.winText);
  }
  if (r.defeatSet) {
    conditions_.defeatSet = 1;
    conditions_.defeatText = pauseTextById(r.defeatText);
  }
}

void IngamePauseTop::receiveSnapshot(const PausePlayerSnapshot& snapshot) {
  setSideMissionsEnabled(snapshot.sideMissionFlag != 0);
}

void IngamePauseTop::setSupportHeroes(std::int32_t first, std::int32_t second) {
  supportSet_ = 1;
  if (view_) view_->setSupport(first, second);
}

// shown_ keeps a second call from restarting the in animation; hideView guards the out animation
// likewise.
void IngamePauseTop::showView() {
  if (!view_ || shown_) return;
  shown_ = 1;
  view_->showIn();
}

void IngamePauseTop::hideView() {
  if (!view_ || !shown_) return;
  shown_ = 0;
  view_->showOut();
}

void IngamePauseTop::markViewClosing() {
  if (view_) view_->closeRequested = true;
}

void IngamePauseTop::closeView() {
  if (!view_) return;
  view_->closeRequested = true;
  view_->leaveMenuMode();
}

// Button 2 depends on sideMissions_, button 5 is off, and 0, 1, 3, 4 and 6 are on. An index
// outside the table counts as disabled.
bool IngamePauseTop::isButtonEnabled(std::int32_t i) const {
  if (i == 2) return sideMissions_ != 0;
  return i >= 0 && i < kButtons && i != kDisabledButton;
}

std::int32_t IngamePauseTop::buttonTarget(std::int32_t i) const {
  return i >= 0 && i < kButtons ? kButtonRecords[i].target : -1;
}

// Rebuilds the list and drops any pending return request, which is why pollDialog calls it after a
// refusal: the return button can then be decided again.
void IngamePauseTop::setupButtons() {
  returnRequested_ = 0;
  decidedButton_ = -1;
  for (std::int32_t i = 0; i < kButtons; ++i) {
    const ButtonRecord* record = buttonRecord(i);
    menuView_.setButton(i, record ? record->textValue : kMenuTop, buttonTarget(i), isButtonEnabled(i),
                        record ? record->flag : 0, buttonTarget(i) >= 0, true, false);
  }
  if (returnTextId_ != 0) {
    menuView_.setButtonTextId(kReturnButton, returnTextId_);
    // Without an info text of its own the button keeps its menu's.
    if (infoTextId_ != 0) menuView_.setButtonInfoTextId(kReturnButton, infoTextId_);
  }
  menuView_.setCountAndCursor(kButtons, 0);
}

bool IngamePauseTop::isViewLoading(float) { return view_ && view_->isLoading(); }

void IngamePauseTop::fillView() {
  const IngamePauseMenuTask* menu = pauseMenu();
  // Leaving early keeps viewFilled_ at 0, so the next onOpen tries again.
  if (!view_ || !menu) return;
  PauseLayout& l = view_->layout();
  const std::uint32_t nameId = menu->stageText(0);
  const bool titleStage = nameId == ovn::crc32String("SYS_COMMON_stg_title_0");
  ovn::SimpleStringWide difficulty;
  std::int32_t recommended = 0;
  // Three cases: a stage without an index gets the "extra" label, any other stage but the title
  // one gets its difficulty name, and an indexed title stage gets an empty label. The title stage
  // has a recommended level of 0 either way, which hides that row.
  if (menu->stageHasNoIndex()) {
    difficulty = pauseText("SYS_COMMON_index_extra");
    recommended = titleStage ? 0 : menu->stageLevel();
  } else if (!titleStage) {
    char key[48];
    // Difficulty counts from 0 but the text keys from 1: difficulty 2 gives
    // "SYS_MENU_9-2_preview_mes_1_3".
    std::snprintf(key, sizeof key, "SYS_MENU_9-2_preview_mes_1_%01d", menu->difficulty() + 1);
    difficulty = pauseText(key);
    recommended = menu->stageLevel();
  }
  l.setText("m_stage_title_00", pauseTextById(nameId));
  l.setText("m_difficulty_00", difficulty);
  for (const char* o : {"m_lv_rec_00", "m_number_rec_00", "m_lv_rec_01"}) l.setVisible(o, recommended != 0);
  if (recommended != 0) {
    l.setNumber("m_number_rec_00", recommended, -3);
    l.setTextKey("m_lv_rec_00", "SYS_MENU_3-1_stage_rec_lv_left");
    l.setTextKey("m_lv_rec_01", "SYS_MENU_3-1_stage_rec_lv_right");
  }
  conditions_.winCaption = pauseText("SYS_COMMON_index_wininfo");
  conditions_.defeatCaption = pauseText("SYS_COMMON_index_defeatinfo");
  view_->setHero(menu->heroId());
  if (!levelReplaced_) level_ = menu->heroLevel();
  // Has to follow setHero, which writes the hero's name into the same text object; a class name,
  // if there is one, replaces it.
  if (menu->getHeroClassName() != 0) l.setText("m_name_00", pauseTextById(menu->getHeroClassName()));
  for (std::int32_t i = 0; i < 2; ++i) view_->setSupportIcon(i, menu->supportId(i), menu->supportValue(i));
  // A text set by message wins over the stage's own, and the stage's over the "none" text from the
  // constructor.
  if (!conditions_.winSet && menu->stageText(1) != 0) conditions_.winText = pauseTextById(menu->stageText(1));
  if (!conditions_.defeatSet && menu->stageText(2) != 0) {
    conditions_.defeatText = pauseTextById(menu->stageText(2));
  }
  l.setTextKey("m_header_00", "SYS_COMMON_index_mission");
  l.setTextKey("m_remain_00", "SYS_MES_summry_count_remain");
  l.setTextKey("m_time_limit_00", "SYS_MENU_3-1_limit_timer");
  l.setTextKey("m_achieve_00", "SYS_COMMON_index_mission_status");
  l.setTextKey("m_lv_chara_00", "SYS_COMMON_index_lv");
  l.setTextKey("m_time_progress_00", "SYS_MENU_3-1_timer");
  viewFilled_ = 1;
}

namespace {

// The event backlog is held back while the top page's summary covers it.
void suspendBacklog(bool on) {
  if (EventManager* events = EventManager::getInstance()) events->setBacklogSuspended(on);
}

}  // namespace

void IngamePauseTop::onOpen() {
  // The page may have been made long before the menu opened: the HUD
  // minimap's place is taken as the pause finds it.
  if (const MinimapHud* hud = MinimapHud::getInstance(); hud && !minimapSaved_) {
    minimapSaved_ = 1;
    savedPosition_[0] = hud->getMapPosition()[0];
    savedPosition_[1] = hud->getMapPosition()[1];
    savedScale_ = hud->getMapScale();
  }
  setInputEnabled(true);
  // Has to come before fillView, which checks levelReplaced_, winSet and defeatSet to decide
  // whether the stage's values apply.
  readRecord();
  minimapHidden_ = 0;
  backlogDone_ = 0;
  if (!view_) return;
  if (!viewFilled_) fillView();
  // shown_ is still set when the view was left standing for page 56 or 58; then no in animation is
  // played again.
  if (!shown_) {
    view_->showIn();
    shown_ = 1;
  }
  const IngamePauseMenuTask* menu = pauseMenu();
  classNameId_ = menu ? menu->getHeroClassName() : 0;
  if (menu && !levelReplaced_ && !viewFilled_) level_ = menu->heroLevel();
  view_->setContents(classNameId_, level_, elapsed_, mission_, conditions_);
  view_->closeRequested = false;
}

void IngamePauseTop::pageInput() {
  if (dialogOpen_) return;
  if (shown_ && view_) {
    const bool next = isMenuTabNext(kMenuPressed);
    const bool previous = !next && isMenuTabPrevious(kMenuPressed);
    if (next || previous) {
      playUiSound(kSoundCursor);
      view_->toggleConditions();
    }
  }
  if (returnRequested_) return;
  // The base's list took the keys; the return button asks first.
  if (menuView_.isDecided() && menuView_.decidedIndex() == kReturnButton) {
    suspendBacklog(false);
    decidedButton_ = kReturnButton;
    returnRequested_ = 1;
    setInputEnabled(false);
  }
}

// Waits until no dialog is open, then reads the answer. Result 1 retires from the battle and
// closes with nextPageId_ at -2, which close() recognises; any other result restores the list and
// holds the backlog back again.
void IngamePauseTop::pollDialog() {
  if (isAnyDialogOpen()) return;
  const std::int32_t result = getDialogResult(0);
  dialogOpen_ = 0;
  setInputEnabled(true);
  if (result == 1) {
    nextPageId_ = -2;
    if (ActionPartTask* battle = ActionPartTask::getInstance()) battle->retire();
    setState(kStateClosing);
    return;
  }
  setupButtons();
  suspendBacklog(true);
}

void IngamePauseTop::updateView(float dt) {
  const PauseMenuTask* menu = PauseMenuTask::getInstance();
  // A menu that exists but isn't open yet stops everything here, animations included. With no menu
  // at all the update goes on, whereas draw() does nothing in that case.
  if (menu && !menu->isOpen()) return;
  if (dialogOpen_) {
    pollDialog();
  } else if (returnRequested_ && decidedButton_ >= 0 && !menuView_.isDecisionPending()) {
    const std::int32_t button = decidedButton_;
    returnRequested_ = 0;
    decidedButton_ = -1;
    menuView_.resetDecision();
    if (button == kReturnButton) {
      dialogOpen_ = 1;
      resetDialog(0);
      setDialogMessageId(dialogTextId_, 0);
      const ovn::SimpleStringWide yes =
          returnTextId_ ? pauseTextById(returnTextId_) : pauseText("SYS_MENU_3-1_DIALOG_BUTTON_1");
      const ovn::SimpleStringWide no = pauseText("SYS_MENU_3-1_DIALOG_BUTTON_2");
      setDialogButtons(yes.empty() ? u"" : yes.c_str(), no.empty() ? u"" : no.c_str(), 0);
      openDialog(true, 0, false, 0, true);
    } else if (buttonTarget(button) >= 0) {
      nextPageId_ = buttonTarget(button);
    } else {
      setupButtons();
      setInputEnabled(true);
    }
  }
  if (view_) view_->update(dt);
  // Once an opening's summary has come in, the backlog waits for the page.
  if (!backlogDone_ && !dialogOpen_ && view_ && !view_->isPlayingIn() && state_ == kStateActive) {
    suspendBacklog(true);
    backlogDone_ = 1;
  }
}

void IngamePauseTop::draw(float dt) {
  const PauseMenuTask* menu = PauseMenuTask::getInstance();
  if (!menu || !menu->isOpen() || menu->isLocked()) return;
  // An open backlog covers the page: the minimap hides with it, once, and
  // comes back when the backlog has gone.
  if (const EventManager* events = EventManager::getInstance(); events && events->isBacklogOpen()) {
    // minimapHidden_ remembers that the hiding was done here, so the minimap is switched back on
    // once, and only if this branch had switched it off.
    if (!minimapHidden_) IngamePauseMinimapManager::setMinimapShown(false);
    minimapHidden_ = 1;
    return;
  }
  if (minimapHidden_) {
    IngamePauseMinimapManager::setMinimapShown(true);
    minimapHidden_ = 0;
  }
  BattlePausePage::draw(dt);
}

void IngamePauseTop::drawView(float) {
  if (view_) view_->draw();
}

void IngamePauseTop::onStartClose() {
  // Marked as done so that updateView can't suspend the backlog again while the page closes.
  backlogDone_ = 1;
  suspendBacklog(false);
  // Pages 56 and 58 leave the view standing. Going to 60, for example, clears shown_ and plays the
  // out animation; going to 56 plays nothing.
  if (nextPageId_ != 56 && nextPageId_ != 58) shown_ = 0;
  if (!shown_ && view_) view_->showOut();
}

bool IngamePauseTop::isViewClosed() {
  // A view left standing for the next page counts as closed, since there is no out animation to
  // wait for.
  if (!view_ || shown_) return true;
  return !view_->isPlayingOut() && !view_->isPlayingIn();
}

bool IngamePauseTop::canSwitch(float) { return !view_ || !view_->isPlayingIn(); }

// The mark lets D2aPauseTop::update detach the minimap when the out animation has ended.
void IngamePauseTop::onLeavePause() {
  BattlePausePage::onLeavePause();
  markViewClosing();
}

void IngamePauseTop::close() {
  BattlePausePage::close();
  // After a confirmed return (-2) the minimap is detached right here, without waiting for the
  // view's next update.
  if (nextPageId_ == -2) closeView();
}


}  // namespace vask
