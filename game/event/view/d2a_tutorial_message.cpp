/*
 * Drives one tutorial page's layout through opening, shown, closing and closed. The constructor
 * starts the loads, query waits for them and then binds the animation states to the layout's
 * parts, and execute advances those states on each frame while the view is not closed. Title,
 * captions, key help and page count go into the layout at once, while body, picture and page
 * number are only stored until refresh writes them. On an animated page change, setPage starts the
 * animation and execute calls refresh around its middle, so the new content replaces the old one
 * there.
 */
#include "game/event/view/d2a_tutorial_message.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/app/cpad.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/hud_utility.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr std::int32_t kD2aTutorialMessageLayer = 30;
constexpr std::int32_t kLanguageLarger = 14;
const std::uint32_t kBodyId = ovn::crc32String("m_text_00");
const std::uint32_t kAllId = ovn::crc32String("n_all");
const std::uint32_t kBackdropId = ovn::crc32String("tutorial_g_main");

// A missing database counts as not loading; otherwise query would wait for it forever.
bool isTextLoading() {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  return texts && texts->isLoading();
}

// The text of a key: processed or with its tags; empty when the database or
// the key is missing.
ovn::SimpleStringWide d2aTutorialMessageTextOf(const char* textKey, bool raw) {
  ovn::SimpleStringWide out;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  ovn::TextRecord record;
  // The record is looked up by the CRC32 of the key; a null or empty key is turned away before it
  // is hashed.
  if (texts && textKey && *textKey && texts->getTextRecord(record, ovn::crc32String(textKey))) {
    out = raw ? record.getRawText() : record.getText();
  }
  return out;
}

// Inclusive on both sides: for target 30, frames 29 to 31 pass. The window is two frames wide, so
// a step of up to two frames cannot jump over it.
bool isNear(float frame, float target) { return std::fabs(frame - target) <= 1.0f; }

}  // namespace

D2aTutorialMessage* D2aTutorialMessage::create(ovn::TaskBase* parent) {
  if (!parent) return nullptr;
  return new ("D2aTutorialMessage") D2aTutorialMessage(parent);
}

D2aTutorialMessage::D2aTutorialMessage(ovn::TaskBase* parent)
    : D2AManualBaseTask(parent, "D2aTutorialMessage", 0, 0) {
  // Only stored here; query applies it once the layout has loaded and the body object can be
  // scaled.
  languageTextScale_ = ovn::getLanguageIndex() == kLanguageLarger ? kLanguage14TextScale : 1.0f;
  dummyTexture_ = ovn::memory::createTagged<ovn::Texture>("D2aTutorialMessage::dummy_texture_", ovn::memory::getHeap(0));
  if (dummyTexture_) hudUtility::loadTexture(kDummyTexture, *dummyTexture_);
  d2anime_ = ovn::memory::createTagged<ovn::D2aTask>("D2aTutorialMessage::d2anime_", ovn::memory::getHeap(0), nullptr, 1);
  if (d2anime_) d2anime_->load(kFile);
}

D2aTutorialMessage::~D2aTutorialMessage() {
  // The controller drops its pointer first, so it is not left holding a destroyed view. The layout
  // then goes before the dummy picture, which finishClose or refresh may have set on it.
  if (Event2DTutorial* controller = Event2DTutorial::getInstance()) controller->forgetView(this);
  ovn::memory::destroyTagged(d2anime_);
  ovn::memory::destroyTagged(dummyTexture_);
}

// Polled until true. The load checks come first and change no binding, so a false answer can
// simply be asked again; after the first true, the early return keeps the binding below from
// running twice.
bool D2aTutorialMessage::query() {
  if (bound_) return true;
  if (dummyTexture_ && dummyTexture_->updateWhenLoaded()) return false;
  if (d2anime_ && !isD2aTreeLoaded(d2anime_)) return false;
  if (isTextLoading()) return false;
  // Set before the layout check, so a view whose layout could not be made still becomes ready and
  // does not block whoever waits for it.
  bound_ = true;
  if (!d2anime_) return true;
  pageGroup_ = findD2aChild(d2anime_, "tutorial_g_page_00", 0);
  pageLayout_ = findD2aChild(pageGroup_, "tutorial_p_page_00", 0);
  bindStates();
  setD2aTreeLayer(d2anime_, kD2aTutorialMessageLayer);
  setD2aTreeObjectsDepth(d2anime_, getUiDepth(2));
  const ovn::SimpleStringWide slash = d2aTutorialMessageTextOf("SYS_delimiter_003", false);
  if (pageGroup_ && !slash.empty()) pageGroup_->setText("m_page_slash", slash.c_str());
  // The scale multiplies what the object already has, so a second pass would compound it (1.01
  // twice gives 1.0201). textScaled_ prevents that, and a scale of 1 skips the work.
  if (!textScaled_ && languageTextScale_ > 0.0f && languageTextScale_ != 1.0f) {
    textScaled_ = true;
    scaleD2aObjectPosChannel(d2anime_, kBodyId, languageTextScale_, 2, 0);
    scaleD2aObjectPosChannel(d2anime_, kBodyId, languageTextScale_, 3, 0);
  }
  return true;
}

// Replaces the state objects, so any animation begun on the old ones is forgotten. The two arrows
// share one part name and differ only by index: 1 is back, 0 is next.
void D2aTutorialMessage::bindStates() {
  mainState_ = D2aObjTutorialMain(d2anime_);
  backCursor_ = D2aObjTutorialCursor(findD2aChild(pageGroup_, "com_p_cursor_side_00", 1));
  nextCursor_ = D2aObjTutorialCursor(findD2aChild(pageGroup_, "com_p_cursor_side_00", 0));
  pageState_ = D2aObjTutorialMain(pageLayout_);
}

// Refused before binding, because the record has to contain what query did to the layout: layer,
// depth, delimiter text and body scale. resetToLoaded relies on that, as bound_ stays true and
// query will not do it again.
bool D2aTutorialMessage::keepLoadedState() { return bound_ && d2anime_ && d2anime_->keepLoadedState(); }

bool D2aTutorialMessage::resetToLoaded() {
  if (!bound_ || !d2anime_ || !d2anime_->resetToLoaded()) return false;
  // The states are made again over the restored layout, as binding made
  // them: nothing of the last page's animations or arrows stays.
  bindStates();
  state_ = kClosed;
  drawEnabled_ = true;
  // A negative last page makes the next setPage show its page without a change animation.
  lastPage_ = -1;
  page_ = 0;
  imageTexture_ = nullptr;
  bodyTextId_.assignCStr("");
  keyHelp_.assignCStr("");
  pageCount_ = 0;
  bodyWritten_ = false;
  return true;
}

void D2aTutorialMessage::writeText(const char* object, const char* textKey, bool raw) {
  if (!d2anime_) return;
  const ovn::SimpleStringWide text = d2aTutorialMessageTextOf(textKey, raw);
  // A key without text still writes an empty string, so the text of an earlier page does not stay
  // in the object.
  d2anime_->setText(object, text.empty() ? u"" : text.c_str());
}

void D2aTutorialMessage::execute(float dt) {
  if (state_ == kClosed || !bound_) return;
  // Chosen anew on each frame, so the body follows the player when they switch between keyboard
  // and pad. bodyWritten_ holds this back after setBodyTextId until refresh has run; without it
  // the new body would show before the middle of the page change.
  if (bodyWritten_ && bodyTextId_.equals(kKeyboardBody)) {
    const ovn::CPAD* pad = ovn::CPAD::getInstance();
    writeText("m_text_00", pad && pad->isKeyboardActive() ? kKeyboardBodyWin : kKeyboardBody, true);
  }
  if (d2anime_) {
    // Copied before the layout's update, so this frame's update already works with the backdrop's
    // colour and its x and y. Without a backdrop the page keeps its own.
    if (comLayout_) {
      float colour[4];
      float place[5];
      comLayout_->getObjectColor(kBackdropId, colour);
      comLayout_->getObjectTransform(kBackdropId, place);
      d2anime_->setObjectColor(kAllId, colour, 0);
      d2anime_->setObjectPosByHash(kAllId, place[0], 0, 0);
      d2anime_->setObjectPosByHash(kAllId, place[1], 1, 0);
    }
    d2anime_->update(dt);
  }
  if (state_ == kOpening) {
    // With a backdrop the view counts as shown once the main state has left "in"; without one it
    // does so on its first frame, even if "in" is still playing.
    if (!comState_ || !mainState_.isState(D2aObjTutorialMain::kIn)) state_ = kShown;
  } else if (state_ == kClosing) {
    // Both the backdrop's and the page's "out" must have ended, so neither is cut short. A missing
    // backdrop or main layout counts as ended.
    if ((!comState_ || comState_->ended_) && (mainState_.ended_ || !mainState_.task())) finishClose();
  }
  mainState_.update(dt);
  pageState_.update(dt);
  backCursor_.update(dt);
  nextCursor_.update(dt);
  // Must follow both arrow updates, since they raise the activeEnded_ flags that are consumed
  // here.
  syncArrows();
  if (d2anime_) {
    const float frame = d2anime_->frame();
    for (const char* label : {"change_next", "change_back"}) {
      if (!d2anime_->hasLabel(label)) continue;
      // For a label running from frame 20 to 40 the middle is 30, and refresh runs on frames 29 to
      // 31. It may run more than once per change, which is harmless because it writes the same
      // stored values again. Character 7 of the label, 'n' or 'b', selects the matching state.
      const float middle = (d2anime_->getLabelStart(label) + d2anime_->getLabelEnd(label)) * 0.5f;
      if (mainState_.isState(label[7] == 'n' ? D2aObjTutorialMain::kChangeNext : D2aObjTutorialMain::kChangeBack) &&
          isNear(frame, middle)) {
        refresh();
      }
    }
  }
}

void D2aTutorialMessage::syncArrows() {
  // An arrow that flashed brings the other back in step with it.
  if (nextCursor_.activeEnded_) {
    nextCursor_.activeEnded_ = false;
    // Going from page 1 to 2 of 3, setPage leaves the back arrow passive while the next arrow
    // flashes. When the flash ends, page_ is 2, so the back arrow starts its loop here in the same
    // frame in which the next arrow returns to its own.
    if (page_ > 1) {
      if (!backCursor_.isState(D2aObjTutorialCursor::kLoop)) backCursor_.setState(D2aObjTutorialCursor::kLoop, false, true);
    } else if (!nextCursor_.isState(D2aObjTutorialCursor::kLoopPassive)) {
      nextCursor_.setFrame(backCursor_.getFrame());
    }
  }
  if (backCursor_.activeEnded_) {
    backCursor_.activeEnded_ = false;
    // The mirror case: going from page 3 back to 2 of 3, the next arrow wakes once the back
    // arrow's flash has ended.
    if (page_ < pageCount_) {
      if (!nextCursor_.isState(D2aObjTutorialCursor::kLoop)) nextCursor_.setState(D2aObjTutorialCursor::kLoop, false, true);
    } else if (!backCursor_.isState(D2aObjTutorialCursor::kLoopPassive)) {
      backCursor_.setFrame(nextCursor_.getFrame());
    }
  }
}

void D2aTutorialMessage::draw(float) {
  if (drawEnabled_ && state_ != kClosed && d2anime_) d2anime_->draw();
}

// Both pointers are borrowed and read by execute, so they must outlive their use here or be
// replaced with null.
void D2aTutorialMessage::setBackdrop(ovn::D2aTask* layout, D2aObjTutorialBackdrop* state) {
  comLayout_ = layout;
  comState_ = state;
}

// Needs query to have answered true: binding replaces mainState_, so an "in" started earlier would
// be lost.
void D2aTutorialMessage::open() {
  mainState_.setState(D2aObjTutorialMain::kIn, false, true);
  state_ = kOpening;
}

// Only starts "out"; execute calls finishClose when it has ended. Calling finishClose directly
// closes without the animation.
void D2aTutorialMessage::close() {
  mainState_.setState(D2aObjTutorialMain::kOut, false, true);
  state_ = kClosing;
}

void D2aTutorialMessage::finishClose() {
  mainState_.stop();
  if (d2anime_ && dummyTexture_) d2anime_->setTextureObject("t_image", *dummyTexture_);
  state_ = kClosed;
}

// Writes the stored body, picture and page number. After a setPage that starts no change
// animation, execute does not call this, so the caller has to.
void D2aTutorialMessage::refresh() {
  if (!d2anime_) return;
  writeText("m_text_00", bodyTextId_.empty() ? "" : bodyTextId_.c_str(), false);
  bodyWritten_ = true;
  if (imageTexture_) {
    d2anime_->setTextureObject("t_img_00", *imageTexture_);
  } else if (dummyTexture_) {
    d2anime_->setTextureObject("t_image", *dummyTexture_);
  }
  if (pageLayout_) {
    char number[16];
    std::snprintf(number, sizeof(number), "%d", page_);
    pageLayout_->setTextMb("m_page_00", number);
  }
}

void D2aTutorialMessage::setTitle(const char* textKey) { writeText("m_title_00", textKey, false); }

void D2aTutorialMessage::setBodyTextId(const char* textKey) {
  bodyTextId_.assignCStr(textKey ? textKey : "");
  bodyWritten_ = false;
}

void D2aTutorialMessage::setPage(std::int32_t page, std::int32_t count, bool noAnimation) {
  page_ = page;
  pageCount_ = count;
  if (pageLayout_) {
    char number[16];
    std::snprintf(number, sizeof(number), "%d", count);
    pageLayout_->setTextMb("m_page_01", number);
  }
  setD2aTreeDisplay(backCursor_.task(), count > 1);
  setD2aTreeDisplay(nextCursor_.task(), count > 1);
  // The first page after creation or a reset has no predecessor (lastPage_ is -1), so it appears
  // without animation.
  const bool animate = !noAnimation && lastPage_ >= 0;
  const bool back = page < lastPage_;
  const bool forward = page > lastPage_;
  // The main layout and the page counter change together, so their animations start in the same
  // frame.
  auto change = [this](std::int32_t state) {
    mainState_.setState(state, false, true);
    pageState_.setState(state, false, true);
  };
  using C = D2aObjTutorialCursor;
  // The arrow that was pressed flashes, then rests as passive at the end of the range or loops
  // otherwise. From 2 to 1 of 3 the back arrow takes kActiveToPassive; from 3 to 2 it takes
  // kActiveToLoop. When paging forward to a page above 1 the back arrow is left alone, and
  // syncArrows wakes it later.
  if (page <= 1) {
    if (back && animate) {
      backCursor_.setState(C::kActiveToPassive, false, true);
      change(D2aObjTutorialMain::kChangeBack);
    } else {
      backCursor_.setState(C::kLoopPassive, false, true);
    }
  } else if (back && animate) {
    backCursor_.setState(C::kActiveToLoop, false, true);
    change(D2aObjTutorialMain::kChangeBack);
  } else if (!animate) {
    backCursor_.setState(C::kLoop, false, true);
  }
  if (page >= count) {
    if (forward && animate) {
      nextCursor_.setState(C::kActiveToPassive, false, true);
      change(D2aObjTutorialMain::kChangeNext);
    } else {
      nextCursor_.setState(C::kLoopPassive, false, true);
    }
  } else if (forward && animate) {
    nextCursor_.setState(C::kActiveToLoop, false, true);
    change(D2aObjTutorialMain::kChangeNext);
  } else if (!animate) {
    nextCursor_.setState(C::kLoop, false, true);
  }
  lastPage_ = page;
}

// i counts from 0 and the object names from 1: i = 0 writes "m_image_text_01". Position and
// visibility act on the "n_image_text_01" object instead.
void D2aTutorialMessage::setImageText(std::int32_t i, const char* textKey) {
  char name[32];
  std::snprintf(name, sizeof(name), "m_image_text_%02d", i + 1);
  writeText(name, textKey, false);
}

void D2aTutorialMessage::setImageTextPosition(std::int32_t i, float x, float y) {
  if (!d2anime_) return;
  char name[32];
  std::snprintf(name, sizeof(name), "n_image_text_%02d", i + 1);
  d2anime_->setObjectPos(name, x, 0, 0);
  d2anime_->setObjectPos(name, y, 1, 0);
}

void D2aTutorialMessage::setImageTextVisible(std::int32_t i, bool visible) {
  if (!d2anime_) return;
  char name[32];
  std::snprintf(name, sizeof(name), "n_image_text_%02d", i + 1);
  d2anime_->setObjectVisible(name, visible);
}

void D2aTutorialMessage::setKeyHelp(const char* textKey) {
  keyHelp_.assignCStr(textKey ? textKey : "");
  writeText("m_keyhelp", textKey, false);
}

void D2aTutorialMessage::setDepth(float depth) {
  // Channel 4 of the root takes the depth, beside channels 0 and 1 used for x and y elsewhere.
  if (d2anime_) d2anime_->setObjectPos("_root_", depth, 4, 0);
}

void D2aTutorialMessage::setLayer(std::int32_t layer) { setD2aTreeLayer(d2anime_, layer); }

}  // namespace vask
