/*
 * Fills and animates the player slots of a multiplayer room from the values its owner passes in. A
 * call names a slot; the room turns it into a team column and a member index, the team picks the
 * button, and the button hands the data to its plate, balloon, host mark and hero icon. Selection
 * and cursors address a column by slot alone, while player contents are placed relative to the
 * local player's slot. Widgets made with new are deleted by the object holding them; the layout
 * tasks are not freed here.
 */
#include "game/ui/d2a_obj_multi_room.h"

#include <cstdio>
#include <cstring>

#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_common_hero_icon.h"
#include "game/ui/d2a_list_scroll_base.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/network_slots.h"

namespace vask {
namespace {

using ovn::crc32Constant;

// Account plate.
constexpr std::uint32_t kObjMultiRoomName = crc32Constant("m_psn_id_00");
constexpr std::uint32_t kObjMultiRoomTitle = crc32Constant("m_title_00");
constexpr std::uint32_t kOtherText = crc32Constant("m_other_00");
constexpr std::uint32_t kPlateBg = crc32Constant("t_bg_00");
// Balloon.
constexpr std::uint32_t kProgressText = crc32Constant("m_progress_00");
constexpr std::uint32_t kReadinessText = crc32Constant("m_readiness_00");
// Player button.
constexpr std::uint32_t kObjMultiRoomRoot = crc32Constant("_root_");
// The balloon, host and cursor names serve twice: as file names to find the child task, and as
// object names in the button's own layout when the constructor sets their priority.
constexpr std::uint32_t kAccountPart = crc32Constant("multi_p_player_account_00");
constexpr std::uint32_t kBalloonPart = crc32Constant("multi_p_icon_baloon_00");
constexpr std::uint32_t kHostPart = crc32Constant("multi_p_icon_host_00");
constexpr std::uint32_t kObjMultiRoomCursorPart = crc32Constant("com_g_cursor_00");
constexpr std::uint32_t kObjMultiRoomCursorContent = crc32Constant("com_p_cursor_00");
constexpr std::uint32_t kIconPart = crc32Constant("com_g_icon_chara_00");
constexpr std::uint32_t kObjMultiRoomFlash = crc32Constant("t_flash_00");
constexpr std::uint32_t kAccountNode = crc32Constant("n_account");
constexpr std::uint32_t kIconNode = crc32Constant("n_icon");
// Team and room.
constexpr std::uint32_t kObjMultiRoomButtonPart = crc32Constant("multi_g_btn_player_00");
constexpr std::uint32_t kBluePart = crc32Constant("multi_g_room_team_blue_00");
constexpr std::uint32_t kRedPart = crc32Constant("multi_g_room_team_red_00");
constexpr std::uint32_t kInfoPart = crc32Constant("multi_g_room_info_00");
constexpr std::uint32_t kLockPart = crc32Constant("multi_p_icon_rock_00");
constexpr std::uint32_t kRoomName = crc32Constant("m_room_00");
constexpr std::uint32_t kRoomName2 = crc32Constant("m_room_01");
constexpr std::uint32_t kRoomId = crc32Constant("m_room_id_00");
// The same object name as kPlateBg. The two do not clash because each is looked up in its own
// part's task.
constexpr std::uint32_t kRoomBg = crc32Constant("t_bg_00");
constexpr std::uint32_t kRoomBg2 = crc32Constant("t_bg_01");
constexpr std::uint32_t kRoomMsg = crc32Constant("n_msg_room_00");
constexpr std::uint32_t kRoomMsg2 = crc32Constant("n_msg_room_01");
constexpr std::uint32_t kSideBlue = crc32Constant("m_side_blue_00");
constexpr std::uint32_t kSideRed = crc32Constant("m_side_red");

// The cursor's close command (D2aObjInOutActiveDisable).
constexpr std::int32_t kCursorClose = D2aObjInOutActiveDisable::kClose;
// The drawn room name wider than this widens its backgrounds.
constexpr float kRoomNameBaseWidth = 108.0f;

// The n-th child made from the given layout file. Null passes through, so a whole tree of parts
// can be built on a missing layout.
ovn::D2aTask* objMultiRoomChildOf(ovn::D2aTask* task, std::uint32_t file, std::int32_t n) {
  return task ? task->findChildByHash(file, n) : nullptr;
}

void objMultiRoomSetText(ovn::D2aTask* task, std::uint32_t object, const char16_t* text) {
  if (task) task->setTextByHash(object, text ? text : u"");
}

// Looks the key up by its CRC-32; without the text database the result is empty. The string is
// returned by value, so a pointer taken from it lasts only as long as the caller keeps it: a
// temporary is good until the end of the full expression, anything longer needs a named local.
ovn::SimpleStringWide objMultiRoomKeyText(const char* key) {
  ovn::SimpleStringWide text;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(key), text, false);
  }
  return text;
}

// Borrows the characters of s, which has to outlive the pointer.
const char16_t* objMultiRoomTextOf(const ovn::SimpleStringWide& s) { return s.empty() ? u"" : s.c_str(); }

// A peer's UTF-8 name read within kAccountNameCapacity - 1 bytes (a
// character cut by that end is left out) and converted within a buffer
// of as many units.
void setUtf8Name(ovn::D2aTask* task, std::uint32_t object, const char* name) {
  if (!task) return;
  // Stays all zero for a null name or without the Unicode helper, and the object's text is then
  // cleared instead of keeping the previous player's name.
  char16_t wide[kAccountNameCapacity] = {};
  if (name) {
    // Zero-filled, and at most its size minus one is copied in, so the terminator is in place even
    // when the name is cut.
    char bounded[kAccountNameCapacity] = {};
    std::size_t length = 0;
    while (length < sizeof(bounded) - 1 && name[length] != '\0') ++length;
    std::memcpy(bounded, name, length);
    if (const ovn::UnicodeHelper* unicode = ovn::UnicodeHelper::instance_) {
      unicode->utf8ToWide(wide, bounded, kAccountNameCapacity);
    }
  }
  task->setTextByHash(object, wide);
}

bool objMultiRoomHasObject(ovn::D2aTask* task, std::uint32_t object) {
  return task && task->data().findObjectByHash(object) != nullptr;
}

// Every part's isLoaded (each polled, so all advance their loading).
template <class Part>
bool allLoaded(const ovn::SimpleVector<Part*>& parts) {
  bool loaded = true;
  // The call stands left of the && on purpose: with loaded first, the parts after one that is
  // still loading would not be polled. No parts at all counts as loaded.
  for (Part* part : parts) loaded = part->isLoaded() && loaded;
  return loaded;
}

// The blue team (0), then the red one (1), on the task's team columns.
void makeTeams(ovn::D2aTask* task, ovn::SimpleVector<D2aObjMultiTeam*>& teams) {
  // The order is a contract: a side number of 0 or 1 is used directly as the index into this
  // vector.
  teams.push(new D2aObjMultiTeam(objMultiRoomChildOf(task, kBluePart, 0)));
  teams.push(new D2aObjMultiTeam(objMultiRoomChildOf(task, kRedPart, 0)));
}

// Hides a part, or shows it and, when it stands still, plays state.
void objMultiRoomShowPart(D2aObjBase& part, bool on, std::int32_t state) {
  // A part that already plays keeps its place, so repeated calls with on set do not restart it.
  part.setDisplay(on);
  if (on && !part.isPlaying()) part.setState(state, false, true);
}

}  // namespace

// ------------------------------------------------------------------ account

D2aObjRoomAccount::D2aObjRoomAccount(ovn::D2aTask* task) : D2aObjStateTable(task) { clearTexts(); }

void D2aObjRoomAccount::setPlayer(const char* name, const D2aRoomPlayerEntry& entry, bool own) {
  setName(name);
  setTitle(objMultiRoomTextOf(entry.title));
  setOwnBackground(own);
  setState(kAccount, false, true);
}

// The same plate for a name that is already wide. In languages 13 and 14 it also sets both size
// components of the name object, to 27.3 for large and 26 otherwise; in other languages no size is
// written.
void D2aObjRoomAccount::setPlayerWide(const char16_t* name, const D2aRoomPlayerEntry& entry, bool own, bool large) {
  setNameWide(name);
  setTitle(objMultiRoomTextOf(entry.title));
  setOwnBackground(own);
  setState(kAccount, false, true);
  const std::int32_t language = ovn::getLanguageIndex();
  if (task_ && (language == 13 || language == 14)) {
    const float size = large ? 27.3f : 26.0f;
    task_->setObjectPosByHash(kObjMultiRoomName, size, 2, 0);
    task_->setObjectPosByHash(kObjMultiRoomName, size, 3, 0);
  }
}

// A plate without a player: it shows one free text in its own state. The name and title keep their
// old contents, since only the other text is replaced.
void D2aObjRoomAccount::setOther(const char16_t* text) {
  setState(kOther, false, true);
  setOtherText(text);
  setOwnBackground(false);
}

void D2aObjRoomAccount::setTitle(const char16_t* text) { objMultiRoomSetText(task_, kObjMultiRoomTitle, text); }
void D2aObjRoomAccount::setName(const char* name) { setUtf8Name(task_, kObjMultiRoomName, name); }
void D2aObjRoomAccount::setNameWide(const char16_t* name) { objMultiRoomSetText(task_, kObjMultiRoomName, name); }
void D2aObjRoomAccount::setOtherText(const char16_t* text) { objMultiRoomSetText(task_, kOtherText, text); }

void D2aObjRoomAccount::setOwnBackground(bool own) {
  // The plate texture holds two backgrounds side by side: the left half marks the player's own
  // plate, the right half is for everyone else.
  if (own) {
    setTextureUv(kPlateBg, 0.0f, 0.0f, 0.5f, 1.0f);
  } else {
    setTextureUv(kPlateBg, 0.5f, 0.0f, 1.0f, 1.0f);
  }
}

// Run by the constructor, so a plate that has not been filled yet shows none of the texts stored
// in the layout.
void D2aObjRoomAccount::clearTexts() {
  objMultiRoomSetText(task_, kObjMultiRoomName, u"");
  objMultiRoomSetText(task_, kObjMultiRoomTitle, u"");
  objMultiRoomSetText(task_, kOtherText, u"");
}

// ------------------------------------------------------------------ balloon

D2aObjRoomBalloon::D2aObjRoomBalloon(ovn::D2aTask* task) : D2aObjStateTable(task) {
  // Leaving early without the database keeps the layout's own captions; going on would replace
  // them with empty texts.
  if (!task_ || !ovn::TextDatabaseSystem::instance()) return;
  objMultiRoomSetText(task_, kProgressText, objMultiRoomTextOf(objMultiRoomKeyText("SYS_COMMON_word_3p_leader")));
  objMultiRoomSetText(task_, kReadinessText,
                      objMultiRoomTextOf(objMultiRoomKeyText("SYS_MENU_DIALOG_BUTTON_DECISION")));
}

// Chooses what follows a state that was played backwards. The change to readiness, run in reverse,
// has to settle in the progress state, and a reversed "out" brings the balloon back to readiness.
// A reversed "in" has nothing before it, so it just pauses.
void D2aObjRoomBalloon::onFinishedReverse(std::int32_t state) {
  switch (state) {
    case kIn:
      pause();
      break;
    case kProgress:
    case kToReadiness:
      setState(kProgress, false, true);
      break;
    case kReadiness:
    case kOut:
      setState(kReadiness, false, true);
      break;
    default:
      break;
  }
}

void D2aObjRoomBalloon::stop() {
  if (!task_) return;
  // Rewinds to the first frame of "in" and holds there, so the balloon is not left on whichever
  // frame it had reached.
  task_->setFrame(task_->getLabelStart("in"));
  pause();
}

// ------------------------------------------------------------------ player button

D2aObjRoomPlayerButton::D2aObjRoomPlayerButton(ovn::D2aTask* task)
    : D2aObjFullButton(task, false),
      account_(objMultiRoomChildOf(task, kAccountPart, 0)),
      balloon_(objMultiRoomChildOf(task, kBalloonPart, 0)),
      hostMark_(objMultiRoomChildOf(task, kHostPart, 0)),
      cursor_(kObjMultiRoomCursorContent, objMultiRoomChildOf(task, kObjMultiRoomCursorPart, 0)) {
  if (task_) {
    // Parts are layered relative to the button's own priority. With a root priority of 10, the
    // balloon and the flash get 9, the cursor and the host mark 8.
    const float priority = d2aPosKey(task_, kObjMultiRoomRoot, 4);
    task_->setObjectPosByHash(kBalloonPart, priority - 1.0f, 4, 0);
    task_->setObjectPosByHash(kObjMultiRoomFlash, priority - 1.0f, 4, 0);
    task_->setObjectPosByHash(kObjMultiRoomCursorPart, priority - 2.0f, 4, 0);
    task_->setObjectPosByHash(kHostPart, priority - 2.0f, 4, 0);
  }
  // A layout without the icon frame leaves heroIcon_ null, which is why each use of it below is
  // guarded. The button owns the icon.
  if (ovn::D2aTask* frame = objMultiRoomChildOf(task_, kIconPart, 0)) heroIcon_ = new D2aCommonHeroIcon(frame);
}

D2aObjRoomPlayerButton::~D2aObjRoomPlayerButton() {
  delete heroIcon_;
  heroIcon_ = nullptr;
}

// This already advances the cursor. An owner that also calls updateCursor with a dt above 0 in the
// same frame moves the cursor on twice.
void D2aObjRoomPlayerButton::update(float dt) {
  D2aObjFullButton::update(dt);
  account_.update(dt);
  balloon_.update(dt);
  hostMark_.update(dt);
  cursor_.update(dt);
  if (heroIcon_) heroIcon_->update(dt);
}

// Reverse and force are ignored: a state is played forward and forced, whatever the callers
// further up pass. kToPassive and kLoopBlank are dropped, so a button goes back to passive through
// kLoopPassive.
void D2aObjRoomPlayerButton::setState(std::int32_t state, bool, bool) {
  if (state == kToPassive || state == kLoopBlank) return;
  // The qualified call is needed, since a plain setState would call this override again without
  // end.
  D2aObjFullButton::setState(state, false, true);
}

// Passes the same display on to the hero icon's marks, so that they vanish and return together
// with the button.
void D2aObjRoomPlayerButton::setDisplay(bool display) {
  D2aObjFullButton::setDisplay(display);
  if (heroIcon_) heroIcon_->showMarks(display);
}

// Spreads one entry over the parts: title and own background to the plate, the host flag to the
// mark, hero and friend flag to the icon. The balloon is not part of the entry and follows the
// separate argument.
void D2aObjRoomPlayerButton::setPlayer(const char* name, const D2aRoomPlayerEntry& entry, bool animateIcon,
                                       bool balloonShown) {
  account_.setPlayer(name, entry, entry.own);
  showBalloon(balloonShown);
  showHostMark(entry.host);
  setHero(entry.heroKindId, entry.isFriend, animateIcon);
}

void D2aObjRoomPlayerButton::setPlayerWide(const char16_t* name, const D2aRoomPlayerEntry& entry, bool animateIcon,
                                           bool balloonShown, bool large) {
  account_.setPlayerWide(name, entry, entry.own, large);
  showBalloon(balloonShown);
  showHostMark(entry.host);
  setHero(entry.heroKindId, entry.isFriend, animateIcon);
}

// The hero is chosen before the animation starts. With animate the icon plays its "in", otherwise
// it stands in the loop at once.
void D2aObjRoomPlayerButton::setHeroIcon(std::int32_t hero, bool animate) {
  if (!heroIcon_) return;
  heroIcon_->setState(hero);
  heroIcon_->setIcon(animate ? D2aHeroIcon::kIn : D2aHeroIcon::kLoop, D2aHeroIcon::kPassive, true, false);
}

// The full setter: besides the hero it brings the friend mark up to date. setHeroAnimated changes
// the hero alone and leaves that mark as it is.
void D2aObjRoomPlayerButton::setHero(std::int32_t hero, bool isFriend, bool animate) {
  setHeroIcon(hero, animate);
  if (!heroIcon_) return;
  heroIcon_->setFriendVisible(isFriend, true);
  heroIcon_->showMarks(true);
  if (D2aCommonHeroFriend* mark = heroIcon_->friendMark()) mark->setState(5);
}

void D2aObjRoomPlayerButton::setHeroAnimated(std::int32_t hero, bool animate) { setHeroIcon(hero, animate); }

// The look of a slot without a player. The balloon is rewound but its display flag stays, while
// the host mark is hidden. The icon takes the empty kind and goes straight to the loop, with no
// entry animation. The account plate is left alone, so setOther can fill it first.
void D2aObjRoomPlayerButton::clearSlot() {
  balloon_.stop();
  hostMark_.setDisplay(false);
  if (!heroIcon_) return;
  heroIcon_->setState(D2aHeroIcon::kEmptyKind);
  heroIcon_->setFriendVisible(false, true);
  heroIcon_->setIcon(D2aHeroIcon::kLoop, D2aHeroIcon::kPassive, false, false);
}

void D2aObjRoomPlayerButton::setOther(const char16_t* text) {
  account_.setOther(text);
  clearSlot();
}

void D2aObjRoomPlayerButton::setTitle(const char16_t* text) { account_.setTitle(text); }

// Here alpha runs from 0 to 255 and is written unscaled. Only the plate and icon nodes fade; the
// cursor, balloon and host mark objects are not written.
void D2aObjRoomPlayerButton::setAlpha(float alpha) {
  if (!task_) return;
  task_->setObjectColorChannelByHash(kAccountNode, alpha, 0, 0);
  task_->setObjectColorChannelByHash(kIconNode, alpha, 0, 0);
}

void D2aObjRoomPlayerButton::showBalloon(bool on) { objMultiRoomShowPart(balloon_, on, D2aObjRoomBalloon::kIn); }
void D2aObjRoomPlayerButton::showHostMark(bool on) {
  objMultiRoomShowPart(hostMark_, on, D2aObjSimpleInLoopOut2::kLoop);
}

void D2aObjRoomPlayerButton::setBalloonState(std::int32_t state, bool reverse, bool force) {
  balloon_.setState(state, reverse, force);
}

bool D2aObjRoomPlayerButton::isBalloonState(std::int32_t state) const { return balloon_.isState(state); }

void D2aObjRoomPlayerButton::setCursorState(std::int32_t state, bool reverse, bool force) {
  // Closing is skipped for a cursor that is not playing, otherwise unselecting a slot whose cursor
  // was not open would start a closing animation.
  if (state == kCursorClose && !cursor_.isPlaying()) return;
  cursor_.setState(state, reverse, force);
}

void D2aObjRoomPlayerButton::updateCursor(float dt) { cursor_.update(dt); }

// Only the hero icon is waited for; a button without one reports loaded at once.
bool D2aObjRoomPlayerButton::isLoaded() { return !heroIcon_ || heroIcon_->isLoaded(); }

void D2aObjRoomPlayerButton::drawIcon() {
  if (heroIcon_) heroIcon_->draw();
}

void D2aObjRoomPlayerButton::showIconPassive() {
  if (heroIcon_) heroIcon_->setIcon(D2aHeroIcon::kLoop, D2aHeroIcon::kPassive, false, false);
}

// ------------------------------------------------------------------ team

D2aObjMultiTeam::D2aObjMultiTeam(ovn::D2aTask* task) : D2aObjSimpleLoop2(task) {
  // The i-th child with the button layout becomes slot i. All kSlots buttons are created even when
  // children are missing, so a valid index finds a button, possibly one on a null task.
  for (std::int32_t i = 0; i < kSlots; ++i)
    buttons_.push(new D2aObjRoomPlayerButton(objMultiRoomChildOf(task, kObjMultiRoomButtonPart, i)));
}

D2aObjMultiTeam::~D2aObjMultiTeam() {
  for (D2aObjRoomPlayerButton* button : buttons_) delete button;
}

void D2aObjMultiTeam::update(float dt) {
  D2aObjSimpleLoop2::update(dt);
  for (D2aObjRoomPlayerButton* button : buttons_) button->update(dt);
}

// The single range check of the team: the per-slot methods come through here, so a bad index makes
// setters do nothing and queries answer false.
D2aObjRoomPlayerButton* D2aObjMultiTeam::getSlot(std::int32_t index) const {
  return isValidIndex(index) ? buttons_[static_cast<std::uint32_t>(index)] : nullptr;
}

void D2aObjMultiTeam::setPlayer(std::int32_t index, const char* name, const D2aRoomPlayerEntry& entry, bool animate,
                                bool balloon) {
  if (D2aObjRoomPlayerButton* b = getSlot(index)) {
    b->setPlayer(name, entry, animate, balloon);
    // Filling a slot also shows it, so it undoes an earlier hideSlot. The contents are set first
    // and the button appears with them.
    b->setDisplay(true);
  }
}

void D2aObjMultiTeam::setPlayerWide(std::int32_t index, const char16_t* name, const D2aRoomPlayerEntry& entry,
                                    bool animate, bool balloon, bool large) {
  if (D2aObjRoomPlayerButton* b = getSlot(index)) {
    b->setPlayerWide(name, entry, animate, balloon, large);
    b->setDisplay(true);
  }
}

// An AI player uses the same path as a person, with an entry in which only the hero is filled in
// and the rest keeps its defaults. The balloon is switched off.
void D2aObjMultiTeam::setAi(std::int32_t index, std::int32_t hero, bool animate, bool large) {
  D2aObjRoomPlayerButton* b = getSlot(index);
  if (!b) return;
  D2aRoomPlayerEntry entry;
  entry.heroKindId = hero;
  // Held in a local because the button receives only a pointer to its characters.
  const ovn::SimpleStringWide name = objMultiRoomKeyText("SYS_COMMON_net_ai");
  b->setPlayerWide(objMultiRoomTextOf(name), entry, animate, false, large);
  b->setDisplay(true);
}

void D2aObjMultiTeam::setHero(std::int32_t index, std::int32_t hero) {
  if (D2aObjRoomPlayerButton* b = getSlot(index)) {
    // Swaps the hero with its entry animation; plate, balloon, host mark and friend mark keep what
    // the last setPlayer gave them.
    b->setHeroAnimated(hero, true);
    b->setDisplay(true);
  }
}

void D2aObjMultiTeam::setTitle(std::int32_t index, const char16_t* text) {
  if (D2aObjRoomPlayerButton* b = getSlot(index)) b->setTitle(text);
}

void D2aObjMultiTeam::setOther(std::int32_t index, const char16_t* text) {
  if (D2aObjRoomPlayerButton* b = getSlot(index)) {
    b->setOther(text);
    b->setDisplay(true);
  }
}

void D2aObjMultiTeam::setSlotDisplay(std::int32_t index, bool on) {
  if (D2aObjRoomPlayerButton* b = getSlot(index)) b->setDisplay(on);
}

void D2aObjMultiTeam::setSlotState(std::int32_t index, std::int32_t state, bool reverse, bool force) {
  if (D2aObjRoomPlayerButton* b = getSlot(index)) b->setState(state, reverse, force);
}

// The buttons ignore reverse and force and drop kToPassive, so only the state itself counts here.
void D2aObjMultiTeam::setAllStates(std::int32_t state, bool reverse, bool force) {
  for (D2aObjRoomPlayerButton* b : buttons_) b->setState(state, reverse, force);
}

void D2aObjMultiTeam::setBalloonState(std::int32_t index, std::int32_t state, bool reverse, bool force) {
  if (D2aObjRoomPlayerButton* b = getSlot(index)) b->setBalloonState(state, reverse, force);
}

bool D2aObjMultiTeam::isBalloonState(std::int32_t index, std::int32_t state) const {
  const D2aObjRoomPlayerButton* b = getSlot(index);
  return b && b->isBalloonState(state);
}

bool D2aObjMultiTeam::isSlotState(std::int32_t index, std::int32_t state) const {
  const D2aObjRoomPlayerButton* b = getSlot(index);
  return b && b->isState(state);
}

void D2aObjMultiTeam::setCursorState(std::int32_t index, std::int32_t state, bool reverse, bool force) {
  if (D2aObjRoomPlayerButton* b = getSlot(index)) b->setCursorState(state, reverse, force);
}

void D2aObjMultiTeam::updateCursors(float dt) {
  for (D2aObjRoomPlayerButton* b : buttons_) b->updateCursor(dt);
}

void D2aObjMultiTeam::setSlotAlpha(std::int32_t index, float alpha) {
  if (D2aObjRoomPlayerButton* b = getSlot(index)) b->setAlpha(alpha);
}

bool D2aObjMultiTeam::isLoaded() { return allLoaded(buttons_); }

void D2aObjMultiTeam::drawIcons() {
  for (D2aObjRoomPlayerButton* b : buttons_) b->drawIcon();
}

void D2aObjMultiTeam::showIconsPassive() {
  for (D2aObjRoomPlayerButton* b : buttons_) b->showIconPassive();
}

// ------------------------------------------------------------------ room info

D2aObjRoomInfo::D2aObjRoomInfo(ovn::D2aTask* task)
    : D2aObjStateTable(task), lock_(objMultiRoomChildOf(task, kLockPart, 0)) {}

void D2aObjRoomInfo::update(float dt) {
  D2aObjStateTable::update(dt);
  lock_.update(dt);
}

void D2aObjRoomInfo::setRoomNumber(std::int32_t n) {
  if (!task_) return;
  char text[16];
  // Pads to at least four digits: 7 becomes "0007", while 12345 is written in full. Sixteen bytes
  // hold any 32-bit value with sign and terminator.
  std::snprintf(text, sizeof(text), "%04d", n);
  task_->setTextMbByHash(kRoomId, text);
}

void D2aObjRoomInfo::setRoomIdText(const char16_t* text) { objMultiRoomSetText(task_, kRoomId, text); }

// Both name objects carry the same text, and the backgrounds are then fitted to it.
void D2aObjRoomInfo::setRoomName(const char16_t* text) {
  objMultiRoomSetText(task_, kRoomName, text);
  objMultiRoomSetText(task_, kRoomName2, text);
  fitBackground(text);
}

void D2aObjRoomInfo::setDefaultName() {
  const ovn::SimpleStringWide name = objMultiRoomKeyText("SYS_COMMON_net_room");
  setRoomName(objMultiRoomTextOf(name));
}

void D2aObjRoomInfo::clear() {
  objMultiRoomSetText(task_, kRoomName, u"");
  objMultiRoomSetText(task_, kRoomName2, u"");
  objMultiRoomSetText(task_, kRoomId, u"");
}

// kIdKey is the state for a room with a number, kKey the one without.
void D2aObjRoomInfo::setKeyState(bool withNumber) { setState(withNumber ? kIdKey : kKey, false, true); }

void D2aObjRoomInfo::fitBackground(const char16_t* text) {
  // An empty name has no width to fit, so the backgrounds keep their last size.
  if (!task_ || !text || text[0] == u'\0') return;
  // Can be negative. A name measuring 148 gives 40, and over a box 200 wide the background becomes
  // 240; a name measuring 88 gives -20 and a background of 180.
  const float extra = measureD2aTextWidth(task_, kRoomName, text) - kRoomNameBaseWidth;
  // The widths grow from the layout's own name boxes, so a later name
  // never adds to an earlier one's width.
  if (objMultiRoomHasObject(task_, kRoomMsg))
    task_->setObjectPosByHash(kRoomBg, d2aPosKey(task_, kRoomMsg, 2) + extra, 2, 0);
  // Each background is handled only when its own box exists, because the width is read from that
  // box. Both use the width measured with the first name object.
  if (objMultiRoomHasObject(task_, kRoomMsg2))
    task_->setObjectPosByHash(kRoomBg2, d2aPosKey(task_, kRoomMsg2, 2) + extra, 2, 0);
}

// ------------------------------------------------------------------ room

D2aObjMultiRoom::D2aObjMultiRoom(ovn::D2aTask* task)
    : D2aObjSimpleInLoopOut2(task), info_(objMultiRoomChildOf(task, kInfoPart, 0)) {
  makeTeams(task, teams_);
  // Clearing first also empties the room id, which the default name does not touch.
  info_.clear();
  info_.setDefaultName();
}

D2aObjMultiRoom::~D2aObjMultiRoom() {
  for (D2aObjMultiTeam* t : teams_) delete t;
}

void D2aObjMultiRoom::update(float dt) {
  D2aObjSimpleInLoopOut2::update(dt);
  for (D2aObjMultiTeam* t : teams_) t->update(dt);
  info_.update(dt);
}

D2aObjMultiTeam* D2aObjMultiRoom::getTeamAbsolute(std::int32_t slot) const {
  // The range check has to come first: sideOfSlot answers false for a slot outside the room as
  // well as for a blue one, and such a slot would otherwise reach the blue team.
  if (memberIndexOfSlot(slot) < 0) return nullptr;
  return team(sideOfSlot(slot) ? 1 : 0);
}

// Odd slots are red and even ones blue: slot 3 gives true, slot 2 false.
bool D2aObjMultiRoom::sideOfSlot(std::int32_t slot) { return memberIndexOfSlot(slot) >= 0 && slot % 2 != 0; }

D2aObjRoomPlayerButton* D2aObjMultiRoom::absoluteSlot(std::int32_t slot) const {
  D2aObjMultiTeam* t = getTeamAbsolute(slot);
  return t ? t->getSlot(memberIndexOfSlot(slot)) : nullptr;
}

// The column as seen from the local player's slot. The same slot number can lead to a different
// column here than in getTeamAbsolute, so the two ways of addressing must not be mixed for one
// button. A negative side means there is no such place.
D2aObjMultiTeam* D2aObjMultiRoom::getTeamRelative(std::int32_t slot, std::int32_t localSlot) const {
  const std::int32_t side = relativeSideOfSlot(slot, localSlot);
  return side < 0 ? nullptr : team(side);
}

D2aObjRoomPlayerButton* D2aObjMultiRoom::relativeSlot(std::int32_t slot, std::int32_t localSlot) const {
  D2aObjMultiTeam* t = getTeamRelative(slot, localSlot);
  return t ? t->getSlot(memberIndexOfSlot(slot)) : nullptr;
}

// Uses the absolute column. The button change is forced, the cursor change is not.
void D2aObjMultiRoom::selectSlot(std::int32_t slot) {
  if (D2aObjRoomPlayerButton* b = absoluteSlot(slot)) {
    b->setState(D2aObjRoomPlayerButton::kToActive, false, true);
    b->setCursorState(D2aObjInOutActiveDisable::kShowActive, false, false);
  }
}

void D2aObjMultiRoom::unselectSlot(std::int32_t slot) {
  if (D2aObjRoomPlayerButton* b = absoluteSlot(slot)) {
    // Goes directly to the passive loop, since the button drops kToPassive.
    b->setState(D2aObjRoomPlayerButton::kLoopPassive, false, true);
    b->setCursorState(kCursorClose, false, false);
  }
}

void D2aObjMultiRoom::openSlotCursor(std::int32_t slot) {
  setSlotCursorState(slot, D2aObjInOutActiveDisable::kShowActive);
}
void D2aObjMultiRoom::disableSlotCursor(std::int32_t slot) {
  setSlotCursorState(slot, D2aObjInOutActiveDisable::kGoDisabled);
}
void D2aObjMultiRoom::closeSlotCursor(std::int32_t slot) { setSlotCursorState(slot, kCursorClose); }

void D2aObjMultiRoom::setSlotState(std::int32_t slot, std::int32_t state) {
  if (D2aObjRoomPlayerButton* b = absoluteSlot(slot)) b->setState(state, false, true);
}

void D2aObjMultiRoom::setSlotCursorState(std::int32_t slot, std::int32_t state) {
  if (D2aObjRoomPlayerButton* b = absoluteSlot(slot)) b->setCursorState(state, false, false);
}

// True while the button is being pressed down and, with withRelease, also while it comes back up.
// A slot outside the room is never pressed.
bool D2aObjMultiRoom::isSlotPressed(std::int32_t slot, bool withRelease) const {
  const D2aObjRoomPlayerButton* b = absoluteSlot(slot);
  if (!b) return false;
  return b->isState(D2aObjRoomPlayerButton::kPressDown) || (withRelease && b->isState(D2aObjRoomPlayerButton::kPressUp));
}

void D2aObjMultiRoom::resetSlots() {
  for (D2aObjMultiTeam* t : teams_) {
    t->setAllStates(D2aObjRoomPlayerButton::kLoopPassive, false, true);
    // A step of zero seconds runs the cursors' update without moving them on in time.
    t->updateCursors(0.0f);
  }
}

void D2aObjMultiRoom::setPlayer(std::int32_t slot, std::int32_t localSlot, const char* name,
                                const D2aRoomPlayerEntry& entry, bool animate, bool balloon) {
  if (D2aObjMultiTeam* t = getTeamRelative(slot, localSlot)) t->setPlayer(memberIndexOfSlot(slot), name, entry, animate, balloon);
}

void D2aObjMultiRoom::setAi(std::int32_t slot, std::int32_t localSlot, std::int32_t hero, bool animate, bool) {
  if (D2aObjMultiTeam* t = getTeamRelative(slot, localSlot)) t->setAi(memberIndexOfSlot(slot), hero, animate, false);
}

void D2aObjMultiRoom::setHero(std::int32_t slot, std::int32_t localSlot, std::int32_t hero) {
  if (D2aObjMultiTeam* t = getTeamRelative(slot, localSlot)) t->setHero(memberIndexOfSlot(slot), hero);
}

void D2aObjMultiRoom::setTitle(std::int32_t slot, std::int32_t localSlot, const char16_t* text) {
  if (D2aObjRoomPlayerButton* b = relativeSlot(slot, localSlot)) b->setTitle(text);
}

void D2aObjMultiRoom::setOther(std::int32_t slot, std::int32_t localSlot, const char16_t* text) {
  if (D2aObjMultiTeam* t = getTeamRelative(slot, localSlot)) t->setOther(memberIndexOfSlot(slot), text);
}

// Replaces a player with a text from the database. setOther clears icon and host mark, so nothing
// of the previous player remains beside the message. It works on the button directly and therefore
// has to show it itself, which the team's setters otherwise do.
void D2aObjMultiRoom::setMessage(std::int32_t slot, std::int32_t localSlot, const char* key) {
  D2aObjRoomPlayerButton* b = relativeSlot(slot, localSlot);
  if (!b) return;
  const ovn::SimpleStringWide text = objMultiRoomKeyText(key);
  b->setOther(objMultiRoomTextOf(text));
  b->setDisplay(true);
}

void D2aObjMultiRoom::setConnecting(std::int32_t slot, std::int32_t localSlot) {
  setMessage(slot, localSlot, "SYS_COMMON_net_connecting");
}

void D2aObjMultiRoom::setWantParticipant(std::int32_t slot, std::int32_t localSlot) {
  setMessage(slot, localSlot, "SYS_COMMON_net_want_participant");
}

void D2aObjMultiRoom::setReadiness(std::int32_t slot, std::int32_t localSlot, bool ready, bool atOnce) {
  D2aObjRoomPlayerButton* b = relativeSlot(slot, localSlot);
  if (!b) return;
  if (atOnce) {
    b->setBalloonState(ready ? D2aObjRoomBalloon::kReadiness : D2aObjRoomBalloon::kProgress, false, false);
  } else {
    // One animation serves both directions: forward when the player becomes ready, backwards when
    // not. The reversed run then settles in kProgress through onFinishedReverse. With atOnce this
    // change is skipped and the final state is set directly.
    b->setBalloonState(D2aObjRoomBalloon::kToReadiness, !ready, false);
  }
}

void D2aObjMultiRoom::playBalloonIn(std::int32_t slot, std::int32_t localSlot) {
  if (D2aObjRoomPlayerButton* b = relativeSlot(slot, localSlot)) b->setBalloonState(D2aObjRoomBalloon::kIn, false, false);
}

void D2aObjMultiRoom::dimSlot(std::int32_t slot, std::int32_t localSlot) {
  // 180 of 255, about 71 percent opacity; undimSlot restores the full 255.
  if (D2aObjRoomPlayerButton* b = relativeSlot(slot, localSlot)) b->setAlpha(180.0f);
}

void D2aObjMultiRoom::undimSlot(std::int32_t slot, std::int32_t localSlot) {
  if (D2aObjRoomPlayerButton* b = relativeSlot(slot, localSlot)) b->setAlpha(255.0f);
}

void D2aObjMultiRoom::hideSlot(std::int32_t slot, std::int32_t localSlot) {
  // Only the display changes. The contents stay, and the next setter that fills the slot shows it
  // again.
  if (D2aObjRoomPlayerButton* b = relativeSlot(slot, localSlot)) b->setDisplay(false);
}

// A negative number means the room has none; 0 is a real number and reads "0000". With lock off
// and number 42 the info shows "0042" without the lock, with lock on and -1 the lock without a
// number, and with neither the whole info is hidden.
void D2aObjMultiRoom::setRoomState(bool lock, std::int32_t number) {
  info_.lockMark().setDisplay(lock);
  info_.setKeyState(number >= 0);
  if (lock) info_.lockMark().setState(D2aObjSimpleInLoopOut2::kLoop, false, true);
  if (number >= 0) info_.setRoomNumber(number);
  info_.setDisplay(lock || number >= 0);
}

void D2aObjMultiRoom::setInfoDisplay(bool on) { info_.setDisplay(on); }

bool D2aObjMultiRoom::isLoaded() { return allLoaded(teams_); }

void D2aObjMultiRoom::drawIcons() {
  for (D2aObjMultiTeam* t : teams_) t->drawIcons();
}

void D2aObjMultiRoom::showIconsPassive() {
  for (D2aObjMultiTeam* t : teams_) t->showIconsPassive();
}

// ------------------------------------------------------------------ both teams

D2aObjMultiBothTeams::D2aObjMultiBothTeams(ovn::D2aTask* task, bool defaultCaptions) : D2aObjSimpleInLoopOut2(task) {
  makeTeams(task, teams_);
  // Without default captions the layout's own stay until the owner calls the two caption setters.
  if (!defaultCaptions) return;
  setBlueCaption(objMultiRoomTextOf(objMultiRoomKeyText("SYS_MENU_7-2_preview_title_1")));
  setRedCaption(objMultiRoomTextOf(objMultiRoomKeyText("SYS_MENU_7-2_preview_title_2")));
}

D2aObjMultiBothTeams::~D2aObjMultiBothTeams() {
  for (D2aObjMultiTeam* t : teams_) delete t;
}

void D2aObjMultiBothTeams::update(float dt) {
  D2aObjSimpleInLoopOut2::update(dt);
  for (D2aObjMultiTeam* t : teams_) t->update(dt);
}

// The negative side is ruled out before the cast, which would turn it into a huge index.
D2aObjMultiTeam* D2aObjMultiBothTeams::getTeam(std::int32_t slot, std::int32_t localSlot) const {
  const std::int32_t side = relativeSideOfSlot(slot, localSlot);
  return side < 0 ? nullptr : teams_[static_cast<std::uint32_t>(side)];
}

void D2aObjMultiBothTeams::setPlayer(std::int32_t slot, std::int32_t localSlot, const char* name,
                                     const D2aRoomPlayerEntry& entry) {
  // No entry animation and no balloon: in this view the players stand in place at once.
  if (D2aObjMultiTeam* t = getTeam(slot, localSlot)) t->setPlayer(memberIndexOfSlot(slot), name, entry, false, false);
}

void D2aObjMultiBothTeams::setPlayerWide(std::int32_t slot, std::int32_t localSlot, const char16_t* name,
                                         const D2aRoomPlayerEntry& entry, bool large) {
  if (D2aObjMultiTeam* t = getTeam(slot, localSlot)) {
    t->setPlayerWide(memberIndexOfSlot(slot), name, entry, false, false, large);
  }
}

void D2aObjMultiBothTeams::setAi(std::int32_t slot, std::int32_t localSlot, std::int32_t hero, bool large) {
  if (D2aObjMultiTeam* t = getTeam(slot, localSlot)) t->setAi(memberIndexOfSlot(slot), hero, false, large);
}

void D2aObjMultiBothTeams::hideSlot(std::int32_t slot, std::int32_t localSlot) {
  if (D2aObjMultiTeam* t = getTeam(slot, localSlot)) t->setSlotDisplay(memberIndexOfSlot(slot), false);
}

// The captions belong to the columns themselves and do not depend on the local player's slot,
// unlike the players placed below them.
void D2aObjMultiBothTeams::setBlueCaption(const char16_t* text) { objMultiRoomSetText(task_, kSideBlue, text); }
void D2aObjMultiBothTeams::setRedCaption(const char16_t* text) { objMultiRoomSetText(task_, kSideRed, text); }

// Also advances the loading of the hero icons, so it has to be called repeatedly until it answers
// true.
bool D2aObjMultiBothTeams::isLoaded() { return allLoaded(teams_); }

void D2aObjMultiBothTeams::drawIcons() {
  for (D2aObjMultiTeam* t : teams_) t->drawIcons();
}

}  // namespace vask
