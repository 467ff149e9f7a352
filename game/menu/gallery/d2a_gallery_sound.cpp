/*
 * Drives a list page that plays sound tracks, one phase at a time. loadStep is repeated until it
 * returns false and binds the parts of the loaded layout; open then resets the page, and
 * updateView advances the animations and the phase. In kPhaseInput, input moves the cursor, while
 * select starts or stops a track through soundManager_ and has refreshRows set the rows anew.
 * playing_ and playingIndex_ are the page's own record of what it started, and comparing playing_
 * with the manager shows that a track has run out.
 */
#include "game/menu/gallery/d2a_gallery_sound.h"

#include <cstdio>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/sound/bgm.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

D2aGallerySound* soundInstance = nullptr;

constexpr std::int32_t kSoundSoundCursor = 3;
constexpr std::int32_t kSoundPage = 5;
constexpr std::int32_t kSoundSoundCancel = 7;
constexpr std::int32_t kSoundSoundWarn = 8;
constexpr float kSoundRootScaleX = 2.0f;
// 1080 / 544: the layout is authored at half the screen's size.
constexpr float kSoundRootScaleY = 1.9852941f;

// The text of a key; empty when it is missing or there is no database.
ovn::SimpleStringWide textOf(const char* key) {
  ovn::SimpleStringWide out;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  const std::uint32_t id = ovn::crc32String(key);
  if (texts && texts->hasText(id)) texts->getString(id, out, false);
  return out;
}

// "%03d." (or "%03d.%ls" with text) as UTF-16.
ovn::SimpleStringWide numbered(std::int32_t number, const char16_t* text) {
  char digits[16];
  // Three digits are a minimum, not a limit: 7 gives "007." and 1234 gives "1234.". The longest
  // int32 takes 12 characters with its dot, so it fits in the 16.
  std::snprintf(digits, sizeof digits, "%03d.", number);
  char16_t wide[16] = {};
  for (std::uint32_t i = 0; digits[i] && i + 1 < 16; ++i) wide[i] = static_cast<char16_t>(digits[i]);
  ovn::SimpleStringWide out(wide);
  if (text) out.appendCStr(text);
  return out;
}

// The result points into text or to a literal, so it must not outlive text. Nested calls such as
// soundOrEmpty(textOf(...)) as an argument work because the temporary lives until the end of the
// full statement.
const char16_t* soundOrEmpty(const ovn::SimpleStringWide& text) { return text.c_str() ? text.c_str() : u""; }

}  // namespace

// ---- D2aGalleryHudList ----

void D2aGalleryHudList::Row::setState(std::int32_t state) {
  button.setState(state);
  name.setState(state);
}

void D2aGalleryHudList::Row::setTexts(const char16_t* text, std::int32_t number) {
  ovn::D2aTask* part = name.task();
  if (!part) return;
  part->setText("m_name1", text ? text : u"");
  part->setText("m_name2", soundOrEmpty(numbered(number, nullptr)));
}

void D2aGalleryHudList::Row::update(float dt) {
  button.update(dt);
  name.update(dt);
}

D2aGalleryHudList::D2aGalleryHudList(ovn::D2aTask* list) {
  for (std::int32_t i = 0; list && i < kRows; ++i) {
    Row& row = rows_[i];
    row.layout = findD2aChild(list, "hud_gal_so_listtag", i);
    if (row.layout) row.layout->setObjectVisible("t_base_grd", i % 2 == 0);
    row.button = D2aObjPlainButton(row.layout);
    row.name = D2aObjPlainButton(findD2aChild(row.layout, "hud_gal_so_listname", 0));
  }
  cursor_.setWrap(true);
}

void D2aGalleryHudList::update(float dt) {
  for (Row& row : rows_) row.update(dt);
}

// ---- D2aGallerySound ----

D2aGallerySound* D2aGallerySound::createInstance(ovn::TaskBase* parent) {
  if (!soundInstance && parent) soundInstance = new ("D2aGallaySound::instance_") D2aGallerySound(parent);
  return soundInstance;
}

D2aGallerySound* D2aGallerySound::getInstance() { return soundInstance; }

D2aGallerySound::D2aGallerySound(ovn::TaskBase* parent)
    : D2aGalleryBase(parent, "D2aGallerySound"),
      soundManager_(ovn::memory::createTagged<MenuGallerySoundManager>("MenuGallerySoundManager::managerInstance_",
                                                                      ovn::memory::getHeap(0))),
      layout_(createGalleryLayout("D2aGallerySound::d2anime_", kFile)) {
  if (layout_) layout_->flags_ &= ~ovn::D2aTask::kFlagPlaying;
}

D2aGallerySound::~D2aGallerySound() {
  if (soundInstance == this) soundInstance = nullptr;
  // The wrappers and the list hold tasks of this layout's tree, so they are replaced by unbound
  // ones before destroyGalleryLayout. In the other order they would be left pointing at destroyed
  // tasks.
  rootAnim_ = D2aObjSimpleInLoopOut2();
  listBaseAnim_ = D2aObjSimpleInLoop();
  for (D2aObjSimpleInLoop& arrow : arrowAnims_) arrow = D2aObjSimpleInLoop();
  playAnim_ = D2aObjSimpleInLoopOut2();
  eqAnim_ = D2aObjSimpleInLoopOut2();
  repeatMark_ = D2aLabelSequence();
  timeMark_ = D2aLabelSequence();
  soundList_ = D2aGalleryHudList();
  destroyGalleryLayout(layout_);
  ovn::memory::destroyTagged(soundManager_);
}

// Returns true while the layout is still loading and false once the page is set up. A null layout
// does not wait: the setup runs at once, with nothing to bind to.
bool D2aGallerySound::loadStep() {
  if (layout_ && !isD2aTreeLoaded(layout_)) return true;
  // The track list is built first because resetCursor and the unlocked share below read its
  // counts.
  if (soundManager_) soundManager_->buildList();
  if (layout_) layout_->applyCurrentFrame();
  rootAnim_ = D2aObjSimpleInLoopOut2(layout_);
  ovn::D2aTask* base = findD2aChild(layout_, "hud_gal_so_listbase", 0);
  listBaseAnim_ = D2aObjSimpleInLoop(base);
  for (std::int32_t i = 0; i < 2; ++i) arrowAnims_[i] = D2aObjSimpleInLoop(findD2aChild(base, "hud_ss_yajirushilist", i));
  ovn::D2aTask* play = findD2aChild(layout_, "hud_gal_so_play", 0);
  if (play) play->setObjectVisible("t_clearicon", false);
  playAnim_ = D2aObjSimpleInLoopOut2(play);
  repeatMark_ = D2aLabelSequence(findD2aChild(play, "hud_gal_so_play_repeat", 0), false);
  timeMark_ = D2aLabelSequence(findD2aChild(findD2aChild(play, "hud_gal_so_play_timeab", 0), "hud_gal_so_play_time", 0),
                               false);
  eqAnim_ = D2aObjSimpleInLoopOut2(findD2aChild(layout_, "hud_gal_so_eq", 0));

  // Assigning the list replaces its cursor too, so the cursor is sized, set to wrap and enabled
  // after this line; earlier settings would be lost.
  soundList_ = D2aGalleryHudList(base);
  resetCursor();
  soundList_.cursor().setWrap(true);
  soundList_.cursor().setEnabled(true);

  const std::int32_t tracks = soundManager_ ? soundManager_->trackCount() : 0;
  const std::int32_t unlocked = soundManager_ ? soundManager_->unlockedCount() : 0;
  // The cast drops the fraction, so a nearly complete list does not show 100: 199 of 200 gives
  // 99.5 and shows "099". Without tracks the division is skipped.
  const std::int32_t share =
      tracks > 0 ? static_cast<std::int32_t>(static_cast<double>(unlocked) / static_cast<double>(tracks) * 100.0) : 0;
  if (base) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", share);
    base->setTextMb("m_00", text);
    base->setText("m_01", soundOrEmpty(textOf("SYS_gallery_common_00")));
    base->setText("m_02", soundOrEmpty(textOf("SYS_menu_percent")));
  }
  if (play) play->setText("m_play", soundOrEmpty(textOf("SYS_gallery_sound_now_playing")));
  return false;
}

void D2aGallerySound::resetCursor() {
  soundList_.cursor().set(0, 0, D2aGalleryHudList::kRows, soundManager_ ? soundManager_->trackCount() : 0);
}

void D2aGallerySound::resetMarks() {
  repeatMark_.setLabels({"passive"}, true, true);
  timeMark_.setLabels({"passive"}, false, true);
  timeMark_.stop();
}

// Starts a visit from scratch, whatever the last one left behind. The rows are refreshed after
// resetCursor because they are filled from the cursor's top and index.
void D2aGallerySound::open() {
  stopBgm(-1.0f, false);
  active_ = 1;
  nextPage_ = -1;
  phase_ = kPhaseOpening;
  visibleRow_ = 0;
  playingIndex_ = -1;
  resetCursor();
  refreshRows(false);
  rootAnim_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  for (D2aObjSimpleInLoop& arrow : arrowAnims_) arrow.setState(D2aObjSimpleInLoop::kIn, false, true);
  listBaseAnim_.setState(D2aObjSimpleInLoop::kIn, false, true);
  playAnim_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  if (soundManager_) soundManager_->stop();
  playing_ = 0;
  resetMarks();
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) {
    bar->open(true);
    bar->clearMessage();
    bar->restartScroll();
    bar->setKeyHelpPath(8, 4, -1, -1);
    bar->setCaptionPath(8, 4, -1, -1);
  }
}

void D2aGallerySound::close() {
  // input calls close with playing_ at zero, so this branch serves a close from elsewhere while a
  // track runs.
  if (playing_) {
    if (soundManager_) soundManager_->stop();
    eqAnim_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  }
  phase_ = kPhaseClosing;
  rootAnim_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  for (D2aObjSimpleInLoop& arrow : arrowAnims_) arrow.setState(D2aObjSimpleInLoop::kIn, true, true);
  listBaseAnim_.setState(D2aObjSimpleInLoop::kIn, true, true);
  playAnim_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) bar->close();
  playBgm("BGM_MAINTHEME", 7, 0, true, 1.0f, 1.0f, 1.0f, false);
}

void D2aGallerySound::updateView(float dt) {
  if (layout_) {
    layout_->setObjectPos("_root_", kSoundRootScaleX, 2, 0);
    layout_->setObjectPos("_root_", kSoundRootScaleY, 3, 0);
    layout_->update(dt);
    listBaseAnim_.update(dt);
    for (D2aObjSimpleInLoop& arrow : arrowAnims_) arrow.update(dt);
    playAnim_.update(dt);
    repeatMark_.update(dt);
    timeMark_.update(dt);
    eqAnim_.update(dt);
    rootAnim_.update(dt);
    soundList_.update(dt);
  }
  // The animations have advanced by now, so the tests below see this frame's state.
  switch (phase_) {
    case kPhaseOpening:
      if (rootAnim_.state() != D2aObjSimpleInLoopOut2::kIn) phase_ = kPhaseInput;
      break;
    case kPhaseInput:
      input();
      break;
    case kPhaseClosing:
      // active_ drops once the root, both arrows and the play panel have stopped; the list base
      // and the equaliser are not waited for.
      if (!rootAnim_.isPlaying() && !arrowAnims_[0].isPlaying() && !arrowAnims_[1].isPlaying() &&
          !playAnim_.isPlaying()) {
        phase_ = kPhaseClosed;
        active_ = 0;
      }
      break;
    default:
      break;
  }
}

void D2aGallerySound::input() {
  MenuCursor& cursor = soundList_.cursor();
  bool moved = false;
  // One direction is taken per frame, with up winning over down, right and left. Up and down step
  // the cursor, right and left use its move calls with the page sound; a cursor that stayed put
  // makes no sound.
  if (isMenuUp(kMenuRepeat)) {
    moved = cursor.stepUp();
    if (moved) playUiSound(kSoundSoundCursor);
  } else if (isMenuDown(kMenuRepeat)) {
    moved = cursor.stepDown();
    if (moved) playUiSound(kSoundSoundCursor);
  } else if (isMenuRight(kMenuRepeat)) {
    moved = cursor.moveDown();
    if (moved) playUiSound(kSoundPage);
  } else if (isMenuLeft(kMenuRepeat)) {
    moved = cursor.moveUp();
    if (moved) playUiSound(kSoundPage);
  }
  if (moved) {
    visibleRow_ = cursor.getVisibleIndex();
    refreshRows(false);
  }
  if (isMenuKeyTriggered(kMenuKeyDialogDecide)) {
    select(false);
    return;
  }
  // playing_ still set while the manager is silent means that the track ran out. The branch below
  // then finds playing_ set and calls select(true), so a track's end clears the marks but does not
  // leave the page.
  const bool ended = playing_ && !(soundManager_ && soundManager_->isPlaying());
  if (isMenuKeyTriggered(kMenuKeyCancel) || ended) {
    if (playing_) {
      select(true);
    } else {
      playUiSound(kSoundSoundCancel);
      nextPage_ = kTopPage;
      close();
    }
  }
}

void D2aGallerySound::select(bool stopOnly) {
  const std::int32_t index = soundList_.cursor().getIndex();
  const MenuGallerySoundManager::Track* track = soundManager_ ? soundManager_->track(index) : nullptr;
  const bool unlocked = track && track->unlocked;
  if (unlocked && visibleRow_ >= 0 && visibleRow_ < D2aGalleryHudList::kRows) {
    soundList_.row(visibleRow_).setState(D2aObjPlainButton::kActiveSet);
  }
  // A locked or missing track is refused, and a track already playing goes on. stopOnly passes
  // because the cursor may have moved: with track 3 playing and the cursor on a locked track 8,
  // cancel must still stop track 3.
  if (!unlocked && !stopOnly) {
    playUiSound(kSoundSoundWarn);
    return;
  }
  // Past the check above, a call without stopOnly has a non-null track, which came from a non-null
  // soundManager_. That is why both are used here and in the else branch without a test.
  if (stopOnly || (playing_ && soundManager_->playingTrack() == track)) {
    playingIndex_ = -1;
    if (soundManager_) soundManager_->stop();
    resetMarks();
    eqAnim_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
    playing_ = 0;
  } else {
    playingIndex_ = index;
    soundManager_->play(index);
    repeatMark_.setLabels({track->repeat ? "active" : "passive"}, true, true);
    timeMark_.setLabels({"active"}, true, true);
    eqAnim_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
    playing_ = 1;
  }
  refreshRows(true);
}

void D2aGallerySound::refreshRows(bool afterSelection) {
  const MenuGallerySoundManager::Track* playing = soundManager_ ? soundManager_->playingTrack() : nullptr;
  if (ovn::D2aTask* play = playAnim_.task()) {
    // title is kept in a local because soundOrEmpty returns a pointer into it. playingIndex_
    // counts from 0 and the shown number from 1: index 6 gives "007." and the title.
    const ovn::SimpleStringWide title =
        playing ? numbered(playingIndex_ + 1, soundOrEmpty(playing->title)) : ovn::SimpleStringWide();
    play->setText("m_title", soundOrEmpty(title));
  }
  const MenuCursor& cursor = soundList_.cursor();
  const std::int32_t count = soundManager_ ? soundManager_->trackCount() : 0;
  const ovn::SimpleStringWide locked = textOf("SYS_menu_unkown_000");
  for (std::int32_t i = 0; i < D2aGalleryHudList::kRows; ++i) {
    // Rows past the last track get -1: with 7 tracks and the top at 0, rows 0 to 6 show tracks and
    // rows 7 to 9 are empty. An index of 0 or more also means that count is positive, so
    // soundManager_ is not null in the next line.
    const std::int32_t index = cursor.getTop() + i < count ? cursor.getTop() + i : -1;
    const MenuGallerySoundManager::Track* track = index >= 0 ? soundManager_->track(index) : nullptr;
    const bool unlocked = track && track->unlocked;
    D2aGalleryHudList::Row& row = soundList_.row(i);
    if (index >= 0 && index == cursor.getIndex()) {
      // After a selection the cursor's row goes straight to its settled state; after a cursor move
      // it goes through the matching kTo state first.
      row.setState(unlocked ? (afterSelection ? D2aObjPlainButton::kActiveSet : D2aObjPlainButton::kToActive)
                            : (afterSelection ? D2aObjPlainButton::kNotReadyActiveLoop
                                              : D2aObjPlainButton::kToNotReadyActive));
    } else {
      row.setState(unlocked ? D2aObjPlainButton::kLoopPassive : D2aObjPlainButton::kNotReadyLoop);
    }
    if (track) {
      row.setTexts(unlocked ? soundOrEmpty(track->title) : soundOrEmpty(locked), index + 1);
    } else {
      row.setTexts(u"", 1);
    }
  }
}

void D2aGallerySound::drawView() {
  if (layout_) layout_->draw();
}

}  // namespace vask
