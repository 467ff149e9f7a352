/*
 * Runs the dormitory page, where the player picks a floor from a column of buttons and then one of
 * its rooms. query() loads the layouts over several frames, binds their child frames to widgets
 * and prepares the page. setMode moves between closed, floor and room mode, while the focus and
 * press calls change part states and raise flags that onUpdate acts on once the animations have
 * played out. setFloor fills roomHeroes_, -1 for a room without an available hero, and the icons,
 * lines, picture and detail panel follow that array together with roomCursor_.
 */
#include "game/ui/d2a_room_select.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "game/ui/common_menu_hero_picture.h"
#include "game/ui/d2a_common_button.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "game/ui/d2a_hero_icon.h"
#include "game/ui/d2a_hero_stand.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

using ovn::D2aTask;

constexpr const char* kRoomLayout = "basecamp_l_dormitory_room_00.d2b";
constexpr const char* kShiftLayout = "basecamp_g_dormitory_shift_00.d2b";
constexpr const char* kButtonLayout = "com_l_btn_menu_00.d2b";
constexpr const char* kLayoutTag = "D2ARoomSelect::d2anime_";
constexpr const char* kButtonTag = "D2ARoomSelect::d2aButton_ ";

// Object names hashed at compile time for the ByHash calls below; each string must match the
// object's name in its layout exactly, as a hash of a wrong name still compiles.
constexpr std::uint32_t kRoomActiveText = ovn::crc32Constant("m_room_active_00");
constexpr std::uint32_t kRoomNumberText = ovn::crc32Constant("m_room_number_00");
constexpr std::uint32_t kFloorTitle = ovn::crc32Constant("m_floor_00");
constexpr std::uint32_t kFloorTitleText = ovn::crc32Constant("m_floor_f_00");
constexpr std::uint32_t kStairRight = ovn::crc32Constant("t_stair_right_00");
constexpr std::uint32_t kStairLeft = ovn::crc32Constant("t_stair_left_00");
constexpr std::uint32_t kFloorBackground = ovn::crc32Constant("t_bg_floor_00");
constexpr std::uint32_t kAllNode = ovn::crc32Constant("n_all");
constexpr std::uint32_t kFloorAnchor = ovn::crc32Constant("n_dormitory_floor");
// The shift layout sits this far left of the room layout's floor anchor.
constexpr float kShiftOffsetX = 660.0f;

// D2aCommonButton states.
enum ButtonState : std::int32_t {
  // Just the button states this page sets or tests, hence the gaps; the numbers are handed to
  // D2aCommonButton as they are and must not be renumbered.
  kIn = 1,
  kRoomSelectToPassive = 3,
  kRoomSelectLoopPassive = 4,
  kRoomSelectToActive = 5,
  kRoomSelectLoopActive = 6,
  kPressDown = 7,
  kPressUp = 8,
  kOut = 11
};
// D2aCommonHeroIcon::setIcon commands and looks.
enum IconCommand : std::int32_t { kIconIn = 0, kIconTransition = 1, kIconLoop = 2, kIconPress = 4, kIconReset = 5 };
enum IconLook : std::int32_t { kLookActive = 0, kLookPassive = 1, kLookBlank = 4 };
// Door plate states.
enum PlateState : std::int32_t { kPlateActive = 3, kPlateDisableToPassive = 6 };
// Corridor line states.
enum LineState : std::int32_t {
  kLineIn = 0,
  kRoomSelectLineToActive = 1,
  kLineLoopActive = 2,
  kRoomSelectLineToPassive = 3,
  kLineLoopPassive = 4
};
// CommonMenuHeroPicture display states.
enum PictureState : std::int32_t { kPictureHidden = 0, kPictureIn = 1, kPictureOut = 3 };
// D2aCommonDetail steps.
enum DetailStep : std::int32_t { kDetailHidden = 0, kDetailIn = 1, kDetailOut = 3 };
constexpr std::int32_t kRoomSelectStandOutToRight = 2;

// The corridor line of each room in the floor panel: its file and number.
struct LineRef {
  const char* file;
  std::int32_t n;
};
// Indexed by room slot, so the order matters. Slots 0 to 4 alternate between files 00 and 02,
// slots 5 to 9 between 01 and 03, and the number counts the uses of a file: slot 6 is the first
// line of file 03, slot 8 its second.
constexpr LineRef kLines[D2ARoomSelect::kRoomCount] = {
    {"basecamp_p_dormitory_line_00", 0}, {"basecamp_p_dormitory_line_02", 0}, {"basecamp_p_dormitory_line_00", 1},
    {"basecamp_p_dormitory_line_02", 1}, {"basecamp_p_dormitory_line_00", 2}, {"basecamp_p_dormitory_line_01", 0},
    {"basecamp_p_dormitory_line_03", 0}, {"basecamp_p_dormitory_line_01", 1}, {"basecamp_p_dormitory_line_03", 1},
    {"basecamp_p_dormitory_line_01", 2}};

ovn::memory::MemoryAllocator* roomSelectHeap() { return ovn::memory::getHeap(0); }

D2aTask* roomSelectChild(D2aTask* task, const char* file, std::int32_t n) {
  return task ? task->findChild(file, n) : nullptr;
}

// One unsigned comparison covers both ends: -1 becomes 4294967295 and fails like any value too
// large. count must not be negative.
bool inRange(std::int32_t value, std::int32_t count) {
  return static_cast<std::uint32_t>(value) < static_cast<std::uint32_t>(count);
}

void setState(D2aObjBase& part, std::int32_t state) { part.setState(state, false, true); }

void setIcon(D2aCommonHeroIcon* icon, std::int32_t command, std::int32_t look) {
  if (icon) icon->setIcon(command, look, false, false);
}

void hideDisplay(D2aTask* task) {
  if (task) task->flags_ &= static_cast<std::uint8_t>(~D2aTask::kFlagDisplay);
}

void showDisplay(D2aTask* task) {
  if (task) task->flags_ |= D2aTask::kFlagDisplay;
}

// format must hold exactly one %d. The key is cut at 63 characters; the keys used here are far
// shorter.
void formattedKeyText(const D2ABaseTask& screen, const char* format, std::int32_t n, ovn::SimpleStringWide& out) {
  char key[64];
  std::snprintf(key, sizeof(key), format, n);
  screen.getText(key, out);
}

// The pointer may belong to s, so use it only while s is alive and unchanged.
const char16_t* roomSelectTextOf(const ovn::SimpleStringWide& s) { return s.empty() ? u"" : s.c_str(); }

}  // namespace

// Without a parent no page is made and the result is null, so callers must check it.
D2ARoomSelect* D2ARoomSelect::create(ovn::TaskBase* parent, std::int32_t floor) {
  if (!parent) return nullptr;
  return new ("BasecampRoomSelect::d2aRoomselect_") D2ARoomSelect(parent, floor);
}

D2ARoomSelect::D2ARoomSelect(ovn::TaskBase* parent, std::int32_t floor)
    : D2ABaseTask(parent, "D2ARoomSelect", 0, 0) {
  // floor_ and roomCursor_ index arrays without further checks, in onUpdate for instance, so a
  // floor out of range becomes 0 here, and setFloor later ignores one. The cursor starts on the
  // slot with the floor's number; a finished floor press puts it on slot 0.
  floor_ = inRange(floor, kFloorCount) ? floor : 0;
  roomCursor_ = floor_;
  mode_ = kModeClosed;
  d2anime_ = ovn::memory::createTagged<D2aTask>(kLayoutTag, roomSelectHeap(), kRoomLayout, 1);
  shiftLayout_ = ovn::memory::createTagged<D2aTask>(kLayoutTag, roomSelectHeap(), kShiftLayout, 1);
  buttonLayout_ = ovn::memory::createTagged<D2aTask>(kButtonTag, roomSelectHeap(), kButtonLayout, 1);
  // The layouts stay hidden while they load; prepare() sets their display flags again once the
  // widgets are bound.
  hideDisplay(d2anime_);
  hideDisplay(shiftLayout_);
  hideDisplay(buttonLayout_);
}

D2ARoomSelect::~D2ARoomSelect() {
  // Widgets go before what they were built on: the icons before the shared icon list, and all of
  // them before the layouts whose child frames they were given.
  for (D2aCommonHeroIcon*& icon : roomIcons_) ovn::memory::destroyTagged(icon);
  for (D2aCommonButton*& button : floorButtons_) ovn::memory::destroyTagged(button);
  ovn::memory::destroyTagged(heroPicture_);
  ovn::memory::destroyTagged(heroDetail_);
  ovn::memory::destroyTagged(iconList_);
  ovn::memory::destroyTagged(buttonLayout_);
  ovn::memory::destroyTagged(shiftLayout_);
  ovn::memory::destroyTagged(d2anime_);
}

// Wait before a room's icon plays in, counted on iconTimer_ since the last setFloor. The test is
// strictly greater, so with a dt of 0.02 slot 0 starts in the first update, slot 1 in the fifth
// (0.10 > 0.083) and slot 2 in the ninth (0.18 > 0.167).
float D2ARoomSelect::iconDelay(std::int32_t slot) {
  switch (slot) {
    case 0: case 3: case 5: case 9: return 1.0f / 600.0f;
    case 1: case 4: case 6: return 1.0f / 12.0f;
    case 2: case 7: case 8: return 1.0f / 6.0f;
    default: return 0.0f;
  }
}

// Call it repeatedly until it returns true. Building and preparing happen once, in the same call
// that finds the three layouts loaded; later calls land in the default case and only poll the
// icons.
bool D2ARoomSelect::query() {
  switch (loadStep_) {
    case 0:
      if (!isD2aTreeLoaded(d2anime_) || !isD2aTreeLoaded(shiftLayout_) || !isD2aTreeLoaded(buttonLayout_)) return false;
      loadStep_ = 1;
      [[fallthrough]];
    case 1:
      buildWidgets();
      loadStep_ = 2;
      [[fallthrough]];
    case 2:
      prepare();
      loadStep_ = 3;
      [[fallthrough]];
    default:
      return iconsLoaded();
  }
}

// The list is advanced first, and the icons are asked only once it reports ready. Without a list
// there are no icons either, since buildWidgets makes it along with the first one.
bool D2ARoomSelect::iconsLoaded() {
  if (iconList_ && !iconList_->updateLoading()) return false;
  for (D2aCommonHeroIcon* icon : roomIcons_)
    if (icon && !icon->isLoaded()) return false;
  return true;
}

// Binds the parts to the loaded layouts, so it must run after the trees are loaded and only once:
// a second run would overwrite the owned pointers. A missing picture or detail frame leaves that
// widget null, which the other methods check for.
void D2ARoomSelect::buildWidgets() {
  if (D2aTask* holder = roomSelectChild(d2anime_, "com_g_charapic_menu_00", 0))
    heroPicture_ = ovn::memory::createTagged<CommonMenuHeroPicture>("D2aCommonHero", roomSelectHeap(), holder);
  if (D2aTask* panel = roomSelectChild(d2anime_, "com_g_detail_svnt_00", 0))
    heroDetail_ = ovn::memory::createTagged<D2aCommonDetail>("D2aCommonHero", roomSelectHeap(), panel, true);

  D2aTask* dormitory = roomSelectChild(shiftLayout_, "basecamp_g_dormitory_00", 0);
  floorPanel_ = D2aObjSimpleInLoopOut2(dormitory);
  floorLayout_ = roomSelectChild(dormitory, "basecamp_g_dormitory_floor_00", 0);
  for (std::int32_t i = 0; i < kRoomCount; ++i) {
    // The first five rooms are numbered backwards in the layout, the other five forwards in a
    // second file: slot 0 takes number 4, slot 4 number 0, slot 5 number 0 of the other file and
    // slot 9 number 4.
    D2aTask* room = i < 5 ? roomSelectChild(floorLayout_, "basecamp_g_dormitory_room_00", 4 - i)
                          : roomSelectChild(floorLayout_, "basecamp_g_dormitory_room_01", i - 5);
    roomObjects_[i] = room;
    D2aTask* balloon = roomSelectChild(room, "basecamp_g_dormitory_msg_00", 0);
    D2aTask* cursor = roomSelectChild(balloon, "com_g_cursor_00", 0);
    occupantButtons_[i] = D2aObjActivePassiveButton(roomSelectChild(room, "basecamp_p_dormitory_room_01", 0));
    // The plates share one file for both halves, each half numbered backwards: slot 0 takes plate
    // 4, slot 4 plate 0, slot 5 plate 9 and slot 9 plate 5. They do not follow the room numbers in
    // the second half.
    roomPlates_[i] = D2aObjActivePassiveDisable(
        roomSelectChild(floorLayout_, "basecamp_p_dormitory_room_00", i < 5 ? 4 - i : 14 - i));
    D2aTask* line = roomSelectChild(dormitory, kLines[i].file, kLines[i].n);
    if (line) line->setObjectVisible("t_frame_00", false);
    roomLines_[i] = D2aObjInActivePassiveOut(line);
    roomButtons_[i] = D2aObjActivePassiveButton(balloon);
    roomCursors_[i] = D2aObjSimpleInOut(cursor);
    roomCursorFrames_[i] = D2aObjActiveDisable(roomSelectChild(cursor, "com_p_cursor_00", 0));
    // Rooms without an icon object keep a null icon.
    if (D2aTask* frame = roomSelectChild(dormitory, "com_g_icon_chara_00", i)) {
      if (!iconList_) iconList_ = ovn::memory::createTagged<D2aHeroIconList>("D2aDetailHeroIcon", roomSelectHeap());
      roomIcons_[i] =
          ovn::memory::createTagged<D2aCommonHeroIcon>("D2aDetailHeroIcon", roomSelectHeap(), frame, iconList_);
    }
  }

  floorButtonPanel_ = D2aObjSimpleInLoopOut2(buttonLayout_);
  for (std::int32_t f = 0; f < kFloorCount; ++f) {
    D2aTask* main = roomSelectChild(buttonLayout_, "com_g_btn_menu_00", f);
    // The first missing button ends the search, so the layout must number its buttons without a
    // gap. Floors past that point keep a null button.
    if (!main) break;
    floorButtons_[f] = ovn::memory::createTagged<D2aCommonButton>(kButtonTag, roomSelectHeap(), main, f,
                                                                  D2aCommonButton::IconUv{}, false);
    if (!floorButtons_[f]) continue;
    ovn::SimpleStringWide text;
    // Text keys count floors from 1, so floor 0 reads the key ending in button_1.
    formattedKeyText(*this, "SYS_MENU_2-3_button_%d", f + 1, text);
    floorButtons_[f]->setText(roomSelectTextOf(text));
  }
  // The common button area may hold more buttons than there are floors:
  // the others would show as empty rows.
  for (std::int32_t b = kFloorCount;; ++b) {
    D2aTask* spare = roomSelectChild(buttonLayout_, "com_g_btn_menu_00", b);
    if (!spare) break;
    hideDisplay(spare);
  }
}

// Runs after buildWidgets, since it resets the widgets made there. Its last step, setFloor, fills
// in the texts and occupants.
bool D2ARoomSelect::prepare() {
  D2ABaseTask::prepare();
  setD2aTreeLoop(shiftLayout_, false);
  if (d2anime_ && shiftLayout_) {
    if (const ovn::D2aVarPos* anchor = d2anime_->findObjectVarPos(kFloorAnchor)) {
      // Puts the shift layout's root relative to the room layout's anchor, read at time 0: x is
      // channel 0 less 660, so an anchor at 700 gives 40, and y is channel 1 unchanged. Without
      // the anchor the layout keeps its own position.
      shiftLayout_->setObjectPosByHash(kAllNode, anchor->channels[0].evaluate(0.0f) - kShiftOffsetX, 0, 0);
      shiftLayout_->setObjectPosByHash(kAllNode, anchor->channels[1].evaluate(0.0f), 1, 0);
    }
  }
  // The room layout has its own child of the same name as the panel in the shift layout. Only the
  // latter is driven here, so the former is hidden to keep it from showing twice.
  hideDisplay(roomSelectChild(d2anime_, "basecamp_g_dormitory_00", 0));
  if (buttonLayout_) buttonLayout_->flags_ |= D2aTask::kFlagDisplay;
  if (shiftLayout_) shiftLayout_->flags_ |= D2aTask::kFlagDisplay;
  if (d2anime_) d2anime_->flags_ |= D2aTask::kFlagDisplay;
  for (D2aCommonHeroIcon* icon : roomIcons_)
    if (icon) icon->hideMarks();
  if (heroDetail_) heroDetail_->setState(kDetailHidden);
  // This only gives the cascade a known start: setFloor below marks every slot as pending again
  // and restarts the timer.
  for (std::uint8_t& pending : iconPending_) pending = 0;
  iconTimer_ = 0.0f;
  mode_ = kModeClosed;
  floorPressPending_ = 0;
  floorPressDone_ = 0;
  setFloor(floor_);
  return true;
}

// Filling the floor again asks residents_ anew and restarts the icon cascade. It comes first
// because isPresent and showCursorHero read the roomHeroes_ it writes.
void D2ARoomSelect::enterPhaseIn() {
  D2ABaseTask::enterPhaseIn();
  setFloor(floor_);
  if (isPresent(roomCursor_)) showCursorHero();
  if (heroPicture_ && shownHero_ != -1 && !isPresent(roomCursor_)) heroPicture_->setDisplayState(kPictureOut);
}

void D2ARoomSelect::enterPhaseLoop() {
  D2ABaseTask::enterPhaseLoop();
  if (!shiftLayout_) return;
  // The rooms stand where the mode wants them: out for the floors, in for
  // the rooms.
  if (mode_ == kModeFloor) {
    // Played at 0.0 the label holds a pose instead of moving. The two calls differ in the third
    // argument, which picks the end to stand at; the slides run the same label at 1.0 towards the
    // rooms and at -1.0 back.
    shiftLayout_->playLabel("position", false, false, 0.0f, true);
  } else if (mode_ == kModeRoom) {
    shiftLayout_->playLabel("position", false, true, 0.0f, true);
  }
}

// Plays the icons in one after another following setFloor. A slot stays pending until its delay
// has passed; a room without a hero never leaves that state here and has its icon kept hidden each
// frame. The room under the cursor comes in with the active look, the others passive.
void D2ARoomSelect::runIconCascade(float dt) {
  iconTimer_ += dt;
  for (std::int32_t slot = 0; slot < kRoomCount; ++slot) {
    D2aCommonHeroIcon* icon = roomIcons_[slot];
    if (!iconPending_[slot] || !icon) continue;
    if (roomHeroes_[slot] != -1 && iconTimer_ > iconDelay(slot)) {
      setState(roomLines_[slot], kLineIn);
      showDisplay(roomLines_[slot].task());
      setIcon(icon, kIconIn, slot == roomCursor_ ? kLookActive : kLookPassive);
      icon->setSelectedIconDisplay(true);
      iconPending_[slot] = 0;
    } else {
      icon->setSelectedIconDisplay(false);
    }
  }
}

// Slides the rooms in and the floor buttons out. mode_ is left alone: floorPressDone_ reports the
// event, and setMode(kModeRoom) still has to follow to give the first room its cursor.
void D2ARoomSelect::enterRoomsAfterFloorPress() {
  floorPressPending_ = 0;
  floorPressDone_ = 1;
  // Must come before showCursorHero, which shows the hero of the room under the cursor.
  roomCursor_ = 0;
  if (shiftLayout_) {
    shiftLayout_->playLabel("position", false, false, 1.0f, true);
    shiftLayout_->flags_ |= D2aTask::kFlagPlaying;
  }
  for (std::int32_t f = 0; f < kFloorCount; ++f) setFloorButtonState(f, kOut);
  setState(floorButtonPanel_, D2aObjSimpleInLoopOut2::kOut);
  if (roomHeroes_[0] != -1) {
    showCursorHero();
  } else {
    detailShown_ = 0;
  }
  for (std::int32_t slot = 0; slot < kRoomCount; ++slot) {
    setState(roomLines_[slot], kLineLoopPassive);
    if (roomHeroes_[slot] != -1) setIcon(roomIcons_[slot], kIconLoop, kLookPassive);
    // Ends the cascade, since the loops above are already the final look; a slot still pending
    // would play its line and icon in once more over them.
    iconPending_[slot] = 0;
  }
}

// Layouts and parts are advanced first, so the checks further down see this frame's states. Those
// checks turn finished presses into the next move, each once per press.
void D2ARoomSelect::onUpdate(float dt) {
  if (shiftLayout_) shiftLayout_->update(dt);
  if (buttonLayout_) buttonLayout_->update(dt);
  floorPanel_.update(dt);
  floorButtonPanel_.update(dt);
  for (std::int32_t i = 0; i < kRoomCount; ++i) {
    occupantButtons_[i].update(dt);
    roomPlates_[i].update(dt);
    roomLines_[i].update(dt);
    roomButtons_[i].update(dt);
    roomCursors_[i].update(dt);
    roomCursorFrames_[i].update(dt);
    if (roomIcons_[i]) roomIcons_[i]->update(dt);
    // A line left lit by a room the cursor is no longer on goes passive.
    if (roomLines_[i].isState(kLineLoopActive) && (i != roomCursor_ || mode_ == kModeFloor)) {
      setState(roomLines_[i], kLineLoopPassive);
      if (roomHeroes_[i] != -1) setIcon(roomIcons_[i], kIconLoop, kLookPassive);
    }
  }
  runIconCascade(dt);
  if (heroPicture_) heroPicture_->update(dt);
  if (heroDetail_) heroDetail_->update(dt);
  for (D2aCommonButton* button : floorButtons_)
    if (button) button->update(dt);

  // A floor press has played out (its button left the press for the
  // active loop): the rooms slide in.
  D2aCommonButton* pressed = floorButtons_[floor_];
  // A floor without a button counts as played out; otherwise the pending press would never end and
  // the rooms could not be reached.
  if (floorPressPending_ && (!pressed || (pressed->state() != kPressDown && pressed->isStateDone(kPressUp))))
    enterRoomsAfterFloorPress();
  // The press on an inhabited room has played out: the screen goes out
  // for the private room.
  const D2aObjActivePassiveButton& decided = roomButtons_[roomCursor_];
  // pressRoom starts state 4 and nothing here sets 5, so the button gets there by itself as the
  // press plays on. roomDecisionDone_ lets this run once and is cleared by setMode(kModeRoom). An
  // empty room never passes, as its hero is -1.
  if (!roomDecisionDone_ && decided.state() == 5 && decided.ended_ && roomHeroes_[roomCursor_] != -1) {
    if (detailShown_) {
      detailOut();
      if (heroPicture_) heroPicture_->setDisplayState(kPictureOut);
    }
    // The check keeps an out animation that is already running from starting over.
    if (floorPanel_.state() != D2aObjSimpleInLoopOut2::kOut) setState(floorPanel_, D2aObjSimpleInLoopOut2::kOut);
    roomDecisionDone_ = 1;
  }
}

void D2ARoomSelect::draw(float) {
  if (!isScreenActive()) return;
  if (d2anime_) d2anime_->draw();
  if (heroPicture_) heroPicture_->draw();
  // The icons are separate widgets outside the layout's own drawing, so they are drawn under the
  // same condition and vanish together with the panel.
  if (floorPanel_.isDisplayed() && shiftLayout_) {
    shiftLayout_->draw();
    for (D2aCommonHeroIcon* icon : roomIcons_)
      if (icon) icon->draw();
  }
  if (heroDetail_) heroDetail_->draw();
  if (buttonLayout_) buttonLayout_->draw();
  for (D2aCommonButton* button : floorButtons_)
    if (button) button->draw();
}

// ---------------------------------------------------------------- helpers

bool D2ARoomSelect::isPresent(std::int32_t slot) const {
  const std::int32_t hero = roomHeroes_[slot];
  return hero != -1 && residents_ && residents_->isHeroAvailable(hero);
}

void D2ARoomSelect::setHelpText(const char* key) {
  ovn::SimpleStringWide text;
  getText(key, text);
  setHelpMessage(text);
}

void D2ARoomSelect::setFloorButtonState(std::int32_t floor, std::int32_t state) {
  if (inRange(floor, kFloorCount) && floorButtons_[floor]) floorButtons_[floor]->setState(state, true);
}

// The focused floor comes last so that its move to active replaces the in state just given to all
// buttons.
void D2ARoomSelect::floorButtonsBackIn() {
  for (std::int32_t f = 0; f < kFloorCount; ++f) setFloorButtonState(f, kRoomSelectLoopPassive);
  for (std::int32_t f = 0; f < kFloorCount; ++f) setFloorButtonState(f, kIn);
  setFloorButtonState(floor_, kRoomSelectToActive);
}

// The room under the cursor fades from its lit look through the transitions; the others go
// straight to the resting loops.
void D2ARoomSelect::roomsBackToRest() {
  for (std::int32_t slot = 0; slot < kRoomCount; ++slot) {
    if (slot == roomCursor_)
      unfocusRoom(slot);
    else
      restRoom(slot);
  }
}

// The steps of the panel's states, its recorded state kept.
void D2ARoomSelect::detailOut() {
  if (heroDetail_) heroDetail_->playStep(kDetailOut);
}

void D2ARoomSelect::detailHide() {
  if (heroDetail_) heroDetail_->playStep(kDetailHidden);
}

// ---------------------------------------------------------------- modes

void D2ARoomSelect::setMode(std::int32_t mode) {
  const std::int32_t old = mode_;
  switch (mode) {
    case kModeFloor:
      if (old == kModeRoom) {
        if (shiftLayout_) {
          // The same slide that brought the rooms in, started at its end and run backwards.
          shiftLayout_->playLabel("position", false, true, -1.0f, true);
          shiftLayout_->flags_ |= D2aTask::kFlagPlaying;
        }
        floorButtonsBackIn();
        setState(floorButtonPanel_, D2aObjSimpleInLoopOut2::kIn);
        // A hero is on show only if the cursor's room has one, so picture and detail leave only
        // then.
        if (roomHeroes_[roomCursor_] != -1) {
          if (heroPicture_) {
            heroPicture_->setDisplayState(kPictureOut);
            if (D2aHeroStand* stand = heroPicture_->stand()) stand->playState(kRoomSelectStandOutToRight, false);
          }
          detailOut();
        }
        roomsBackToRest();
      } else if (old == kModeClosed) {
        requestPhase(kPhaseIn);
        setActive(true);
        floorButtonsBackIn();
        setState(floorButtonPanel_, D2aObjSimpleInLoopOut2::kIn);
        if (heroPicture_) heroPicture_->setDisplayState(kPictureHidden);
        detailHide();
        roomsBackToRest();
      }
      floorPressDone_ = 0;
      setHelpText("SYS_MENU_2-3_INFO");
      mode_ = kModeFloor;
      break;
    case kModeRoom:
      if (old == kModeFloor) {
        const std::int32_t slot = roomCursor_;
        // focusRoom is not used here: after a floor press enterRoomsAfterFloorPress has already
        // brought in picture and detail, and calling it would start them again. Only the cursor,
        // line and icon are lit.
        setState(roomButtons_[slot], 0);
        setState(roomCursors_[slot], 0);
        setState(roomCursorFrames_[slot], 3);
        if (isPresent(slot)) {
          setState(occupantButtons_[slot], 0);
          setState(roomLines_[slot], 1);
          setIcon(roomIcons_[slot], kIconLoop, kLookActive);
        }
      } else if (old == kModeClosed) {
        requestPhase(kPhaseIn);
        focusRoom(roomCursor_);
        setActive(true);
      }
      setHelpText("SYS_MENU_2-3-1_INFO");
      // Clears the last decision, so that a new press can be taken and isLeaveDone does not answer
      // from the previous visit.
      roomDecided_ = 0;
      leaving_ = 0;
      mode_ = kModeRoom;
      roomDecisionDone_ = 0;
      break;
    case kModeClosed:
      if (old == kModeFloor) {
        setState(floorPanel_, D2aObjSimpleInLoopOut2::kOut);
        if (heroPicture_) heroPicture_->setDisplayState(kPictureHidden);
        setState(floorButtonPanel_, D2aObjSimpleInLoopOut2::kOut);
        for (std::int32_t f = 0; f < kFloorCount; ++f) setFloorButtonState(f, kOut);
      } else {
        leaving_ = 1;
        // After a decision on an inhabited room nothing is started here, because onUpdate sends
        // panel, picture and detail out once the press has played. Leaving without one starts them
        // at once.
        if (roomDecided_ != 1) {
          setState(floorPanel_, D2aObjSimpleInLoopOut2::kOut);
          if (detailShown_) {
            detailOut();
            if (heroPicture_) heroPicture_->setDisplayState(kPictureOut);
          }
        }
      }
      mode_ = kModeClosed;
      break;
    default:
      break;
  }
}

// Shows another floor in the same ten room frames. Occupants are settled in one pass before the
// second pass puts the rooms to rest, since restRoom looks at roomHeroes_ through isPresent.
void D2ARoomSelect::setFloor(std::int32_t floor) {
  if (!inRange(floor, kFloorCount)) return;
  floor_ = floor;
  for (std::int32_t slot = 0; slot < kRoomCount; ++slot) {
    ovn::SimpleStringWide text;
    // Room numbers start at 101 with a hundred per floor: floor 0, slot 0 reads key 101, and floor
    // 1, slot 3 reads 101 + 100 + 3 = 204.
    formattedKeyText(*this, "SYS_MENU_2-3_preview_mes_%d", 101 + 100 * floor + slot, text);
    if (D2aTask* room = roomObjects_[slot]) {
      room->setTextByHash(kRoomActiveText, roomSelectTextOf(text));
      room->setTextByHash(kRoomNumberText, roomSelectTextOf(text));
    }
  }
  if (floorLayout_) {
    ovn::SimpleStringWide title;
    formattedKeyText(*this, "SYS_MENU_2-3_preview_title_%d", floor + 1, title);
    floorLayout_->setTextByHash(kFloorTitle, roomSelectTextOf(title));
    ovn::SimpleStringWide caption;
    getText("SYS_MENU_2-3_preview_title_text", caption);
    floorLayout_->setTextByHash(kFloorTitleText, roomSelectTextOf(caption));
  }
  setStairPictures(floor);
  for (std::int32_t slot = 0; slot < kRoomCount; ++slot) {
    std::int32_t hero = residents_ ? residents_->residentOf(floor, slot) : -1;
    // residents_ needs no check of its own here: without it hero is -1 and the second test is
    // skipped.
    const bool present = hero != -1 && residents_->isHeroAvailable(hero);
    D2aCommonHeroIcon* icon = roomIcons_[slot];
    if (present) {
      setState(roomPlates_[slot], kPlateActive);
      showDisplay(roomPlates_[slot].task());
      showDisplay(roomLines_[slot].task());
      if (icon) icon->showMarks(true);
    } else {
      setState(roomPlates_[slot], kPlateDisableToPassive);
      hideDisplay(roomPlates_[slot].task());
      setState(occupantButtons_[slot], 3);
      hideDisplay(roomLines_[slot].task());
      if (icon) icon->hideMarks();
      // An unavailable resident is stored as -1, the same as an empty room, so later code needs
      // only one test for both.
      hero = -1;
    }
    roomHeroes_[slot] = hero;
    if (icon && hero != -1) icon->setState(hero);
  }
  for (std::int32_t slot = 0; slot < kRoomCount; ++slot) {
    restRoom(slot);
    // Has to follow restRoom, which puts icon and line of an inhabited room into their passive
    // loops. The reset blanks them again so that runIconCascade can play them in.
    setIcon(roomIcons_[slot], kIconReset, kLookBlank);
    if (roomIcons_[slot]) roomIcons_[slot]->setSelectedIconDisplay(false);
    setState(roomLines_[slot], kLineIn);
    iconPending_[slot] = 1;
  }
  iconTimer_ = 0.0f;
  setState(floorPanel_, D2aObjSimpleInLoopOut2::kIn);
}

void D2ARoomSelect::setStairPictures(std::int32_t floor) {
  if (!floorLayout_) return;
  const float left[4] = {0.0f, 0.0f, 0.5f, 1.0f};
  const float right[4] = {0.5f, 0.0f, 1.0f, 1.0f};
  // Two halves of a texture give three looks. Floor 0 takes the left half for stairs and
  // background, floor 1 the left for the stairs and the right for the background, and floor 2 the
  // right for both.
  const float* stair = floor == 2 ? right : left;
  floorLayout_->setTextureUvByHash(kStairRight, stair, 0);
  floorLayout_->setTextureUvByHash(kStairLeft, stair, 0);
  floorLayout_->setTextureUvByHash(kFloorBackground, floor == 0 ? left : right, 0);
}

// Shows the hero of roomCursor_, so the cursor must be set before the call. Callers make sure the
// room has a hero; if no record is found, the panel gets the name alone.
void D2ARoomSelect::showCursorHero() {
  const std::int32_t hero = roomHeroes_[roomCursor_];
  if (heroPicture_) {
    heroPicture_->setHero(hero, 0);
    heroPicture_->setDisplayState(kPictureIn);
  }
  shownHero_ = hero;
  if (heroDetail_) {
    heroDetail_->setCharaName(hero);
    D2aCommonDetail::Record record;
    if (hero != -1 && residents_ && residents_->recordOf(hero, record))
      heroDetail_->setFromRecord(hero, &record, 1, record);
    heroDetail_->setState(kDetailIn);
  }
  detailShown_ = 1;
}

// ---------------------------------------------------------------- rooms

void D2ARoomSelect::focusRoom(std::int32_t slot) {
  if (!inRange(slot, kRoomCount)) return;
  setState(roomCursors_[slot], 0);
  setState(roomCursorFrames_[slot], 3);
  setState(roomButtons_[slot], 0);
  roomCursor_ = slot;
  if (isPresent(slot)) {
    showCursorHero();
    setState(occupantButtons_[slot], 0);
    setState(roomLines_[slot], 1);
    setIcon(roomIcons_[slot], kIconTransition, kLookActive);
    return;
  }
  // From here on the room is empty, so whatever the last room showed has to go. Clearing
  // detailShown_ keeps a later exit from playing the panel out a second time.
  if (detailShown_) detailOut();
  detailShown_ = 0;
  if (!heroPicture_) return;
  const D2aTask* picture = heroPicture_->layout();
  // A picture still in motion leaves by its out animation if a hero was shown; one at rest is
  // hidden at once.
  if (picture && (picture->flags_ & D2aTask::kFlagPlaying)) {
    if (shownHero_ != -1) heroPicture_->setDisplayState(kPictureOut);
  } else {
    heroPicture_->setDisplayState(kPictureHidden);
  }
}

// Plays the way from lit to passive, where restRoom sets the passive loops directly. Occupant,
// line and icon change only for an inhabited room that has an icon.
void D2ARoomSelect::unfocusRoom(std::int32_t slot) {
  if (!inRange(slot, kRoomCount)) return;
  setState(roomButtons_[slot], 2);
  setState(roomCursors_[slot], 1);
  setState(roomCursorFrames_[slot], 1);
  if (isPresent(slot) && roomIcons_[slot]) {
    setIcon(roomIcons_[slot], kIconTransition, kLookPassive);
    setState(occupantButtons_[slot], 2);
    setState(roomLines_[slot], 3);
    setIcon(roomIcons_[slot], kIconTransition, kLookPassive);
  }
}

void D2ARoomSelect::restRoom(std::int32_t slot) {
  if (!inRange(slot, kRoomCount)) return;
  setState(roomButtons_[slot], 3);
  setState(roomCursorFrames_[slot], 2);
  if (isPresent(slot) && roomIcons_[slot]) {
    setState(occupantButtons_[slot], 3);
    setState(roomLines_[slot], 4);
    setIcon(roomIcons_[slot], kIconLoop, kLookPassive);
  }
}

// An empty room still plays its button press but decides nothing. The decision goes by the hero
// under roomCursor_, so slot must be the focused room; onUpdate then waits for that room's button.
void D2ARoomSelect::pressRoom(std::int32_t slot) {
  if (!inRange(slot, kRoomCount)) return;
  if (roomHeroes_[slot] != -1) {
    setState(occupantButtons_[slot], 4);
    setIcon(roomIcons_[slot], kIconPress, kLookActive);
  }
  setState(roomButtons_[slot], 4);
  if (roomHeroes_[roomCursor_] != -1) roomDecided_ = 1;
}

// ---------------------------------------------------------------- floors

void D2ARoomSelect::focusFloor(std::int32_t floor) {
  // setFloor also restarts the panel's in animation and the icon cascade, so each call replays
  // them. The button left behind needs unfocusFloor.
  if (!inRange(floor, kFloorCount)) return;
  setFloorButtonState(floor, kRoomSelectToActive);
  setFloor(floor);
}

void D2ARoomSelect::unfocusFloor(std::int32_t floor) {
  if (!inRange(floor, kFloorCount)) return;
  setFloorButtonState(floor, kRoomSelectToPassive);
}

// onUpdate waits on the button of floor_, so press the floor that focusFloor last set.
// floorPressDone_ drops to 0 until the press has played out.
void D2ARoomSelect::pressFloor(std::int32_t floor) {
  if (!inRange(floor, kFloorCount)) return;
  setFloorButtonState(floor, kPressDown);
  floorPressPending_ = 1;
  floorPressDone_ = 0;
}

// ---------------------------------------------------------------- queries

bool D2ARoomSelect::isLeaveDone() const { return floorPanel_.ended_ && (leaving_ || roomDecided_ != 1); }

// As above, this means something only after the button panel was sent out, by a floor press or by
// closing from floor mode.
bool D2ARoomSelect::isFloorButtonsOutDone() const { return floorButtonPanel_.ended_; }

// -1 when the room under the cursor is empty or its resident was unavailable at the last setFloor.
std::int32_t D2ARoomSelect::getCursorHero() const { return roomHeroes_[roomCursor_]; }

}  // namespace vask
