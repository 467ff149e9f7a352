/*
 * Shows a hero's picture beside a list of voice lines and plays the chosen line. loadStep readies
 * the list window, the layout and the picture; open then silences the music, requests the cue
 * sheet and fills the list, and updateView waits for the sheet and the window before it takes a
 * decide. close undoes this, and the next page is set only when the picture has gone out. The rows
 * follow the order of the voice manager's lines, which ties the list's current id to a line.
 */
#include "game/menu/gallery/d2a_gallery_hero_voice.h"

#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/menu/gallery/gallery_current_hero.h"
#include "game/menu/gallery/menu_gallery_svt_voice_manager.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/sound/bgm.h"
#include "game/ui/common_menu_hero_picture.h"
#include "game/ui/d2a_hero_stand.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

D2aGalleryHeroVoice* heroVoiceInstance = nullptr;

// The list window's item kind of a voice line.
constexpr std::int32_t kLineKind = 7;

}  // namespace

D2aGalleryHeroVoice* D2aGalleryHeroVoice::createInstance(ovn::TaskBase* parent) {
  // A second call returns the existing view and ignores its parent.
  if (!heroVoiceInstance && parent)
    heroVoiceInstance = new ("D2aGallayHeroVoice::instance_") D2aGalleryHeroVoice(parent);
  return heroVoiceInstance;
}

D2aGalleryHeroVoice* D2aGalleryHeroVoice::getInstance() { return heroVoiceInstance; }

D2aGalleryHeroVoice::D2aGalleryHeroVoice(ovn::TaskBase* parent)
    : D2aGalleryBase(parent, "D2aGalleryHeroVoice"),
      voiceManager_(ovn::memory::createTagged<MenuGallerySVTVoiceManager>(
          "MenuGallerySVTVoiceManager::managerInstance_", ovn::memory::getHeap(0))),
      layout_(createGalleryLayout("d2anime_", kFile)) {
  if (layout_) layout_->flags_ &= ~ovn::D2aTask::kFlagLoop;
}

D2aGalleryHeroVoice::~D2aGalleryHeroVoice() {
  if (heroVoiceInstance == this) heroVoiceInstance = nullptr;
  // The picture was created on a child of layout_, so it goes before the layout does.
  ovn::memory::destroyTagged(picture_);
  destroyGalleryLayout(layout_);
  ovn::memory::destroyTagged(voiceManager_);
}

// Turns the answer round: loadStep returns true while there is more to do.
bool D2aGalleryHeroVoice::query() { return !loadStep(); }

// A step returns true even in the call that completes it, so the earliest false comes on the third
// call: the first takes loadStep_ from 0 to 1, the second from 1 to 2, the third lands in default.
bool D2aGalleryHeroVoice::loadStep() {
  switch (loadStep_) {
    case 0:
      if (listMenu_.updateLoading()) return true;
      if (!layout_ || isD2aTreeLoaded(layout_)) {
        if (ovn::D2aTask* holder = findD2aChild(layout_, "com_g_charapic_menu_00", 0)) {
          picture_ =
              ovn::memory::createTagged<CommonMenuHeroPicture>("D2aCommonHero", ovn::memory::getHeap(0), holder);
        }
        // D2aGalleryEvent uses the same layout file and shows this badge; here it is hidden.
        if (ovn::D2aTask* badge = findD2aChild(layout_, "gallery_p_percent_00", 0)) {
          badge->flags_ &= ~ovn::D2aTask::kFlagDisplay;
        }
        loadStep_ = 1;
      }
      return true;
    case 1:
      // Without a holder child there is no picture, and the step goes on without waiting for one.
      if (!picture_ || picture_->isReady()) {
        ovn::SimpleStringWide title;
        const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
        const std::uint32_t id = ovn::crc32String("SYS_MENU_8-2-3_list_title");
        if (texts && texts->hasText(id)) texts->getString(id, title, false);
        // c_str() can be null when no text was found, so an empty string stands in.
        listMenu_.setTitle(title.c_str() ? title.c_str() : u"");
        listMenu_.setDisplay(false);
        listMenu_.setLayer(kListLayer);
        loadStep_ = 2;
      }
      return true;
    default:
      return false;
  }
}

void D2aGalleryHeroVoice::open() {
  ovn::SimpleString playing;
  if (findPlayingBgm(playing)) {
    std::strncpy(savedBgm_, playing.c_str() ? playing.c_str() : "", kBgmNameCapacity - 1);
    // strncpy writes no terminator when the name fills all 255 characters it may copy, so the last
    // byte is set here.
    savedBgm_[kBgmNameCapacity - 1] = 0;
    stopBgm(-1.0f, false);
  }
  voiceManager_->stopVoice();
  voiceManager_->loadCueSheet();
  nextPage_ = -1;
  phase_ = kPhaseSheet;
  const std::int32_t hero = GalleryCurrentHero::currentHeroKind();
  // A negative kind builds the list of kind 1.
  voiceManager_->buildList(hero >= 0 ? hero : 1);
  if (picture_) picture_->setHero(hero, 0);
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) {
    bar->clearMessage();
    bar->open(true);
    bar->restartScroll();
    bar->setKeyHelpPath(8, 2, 3, -1);
    bar->setCaptionPath(8, 2, 3, -1);
  }
  listItems_.clear();
  for (std::int32_t i = 0; i < voiceManager_->lineCount(); ++i) {
    const MenuGallerySVTVoiceManager::Line* line = voiceManager_->line(i);
    FlexibleListItemData item;
    // A locked line still gets a row, with no text of its own, so row numbers and line numbers
    // stay in step. The row is enabled like the others; updateView checks the lock on decide.
    if (line->unlocked) item.text = line->title;
    item.icon = kLineKind;
    item.reserved = -1;
    item.isNew = line->isNew;
    item.isEnabled = 1;
    listItems_.push(item);
  }
  listMenu_.setItems(listItems_, -1, false);
  listMenu_.open();
  if (picture_) {
    picture_->setDisplayState(1);
    if (D2aHeroStand* stand = picture_->stand()) stand->playState(3, false);
  }
  active_ = 1;
}

// Stops the voice before releasing the cue sheet it plays from, then sends the list and the
// picture out. The view stays active until updateView sees the picture's state 3 done.
void D2aGalleryHeroVoice::close() {
  voiceManager_->stopVoice();
  voiceManager_->releaseCueSheet();
  phase_ = kPhaseClosing;
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) bar->close();
  playBgm(savedBgm_, 7, 0, true, 1.0f, 1.0f, 1.0f, false);
  listMenu_.close();
  if (picture_) {
    picture_->setDisplayState(3);
    if (D2aHeroStand* stand = picture_->stand()) stand->playState(2, false);
  }
}

// The list takes its input before the phases run, so a decide acts on the cursor as it stands
// after this update's move. No phase calls close; leaving is up to the caller.
void D2aGalleryHeroVoice::updateView(float dt) {
  listMenu_.update(dt);
  listMenu_.updateInput();
  if (picture_) picture_->update(dt);
  if (layout_) layout_->update(dt);
  switch (phase_) {
    case kPhaseSheet:
      if (!voiceManager_->isLoading()) phase_ = kPhaseListIn;
      break;
    case kPhaseListIn:
      if (!listMenu_.isWindowState(0)) phase_ = kPhaseInput;
      break;
    case kPhaseInput:
      if (isMenuKeyTriggered(kMenuKeyDialogDecide) && voiceManager_->lineCount() > 0) {
        // The row's id finds the line, but play gets the line's own index. A null or locked line
        // plays nothing.
        const MenuGallerySVTVoiceManager::Line* line = voiceManager_->line(listMenu_.getCurrentId());
        if (line && line->unlocked) voiceManager_->play(line->index);
      }
      break;
    case kPhaseClosing:
      // Without a picture there is nothing to wait for, and the view closes on the first update
      // after close.
      if (!picture_ || picture_->isStateDone(3)) {
        phase_ = kPhaseClosed;
        active_ = 0;
        nextPage_ = kStatusPage;
      }
      break;
    default:
      break;
  }
}

void D2aGalleryHeroVoice::drawView() {
  // Nothing is drawn while the cue sheet loads, though open has already started the list and the
  // picture.
  if (phase_ == kPhaseSheet) return;
  if (layout_) layout_->draw();
  if (picture_) picture_->draw();
  listMenu_.draw();
}

}  // namespace vask
