/*
 * Runs the theater's message window together with its speaker portraits, name plate, backdrop and
 * a separate master portrait. Portraits stand in a list under a character id and a key; a slot
 * stores only that pair and owns an act layout that supplies movement and fading. In each shown
 * frame a slot looks its portrait up, updates it and puts the act's values on it. The layouts made
 * in the constructor are deleted here, while portrait layouts come from the caller. Animations are
 * bound in onLoaded, which query runs once after all the layouts have loaded.
 */
#include "game/event/view/d2a_theater_message.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/event_texture_database.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

// Offsets closer than this count as equal. slideStep finishes by assigning the target itself, so a
// completed slide leaves a difference of exactly 0.
constexpr float kD2aTheaterMessageEpsilon = 1.1920929e-7f;

D2aTheaterMessage* d2aTheaterMessageInstance = nullptr;

std::uint32_t rootId() {
  static const std::uint32_t id = ovn::crc32String("_root_");
  return id;
}

// Gives null when the allocation fails. The object is built inside an engine block, so it has to
// be ended with deleteLayout and not with delete.
ovn::D2aTask* newLayout(const char* file, const char* tag) {
  void* block = ovn::memory::allocate(sizeof(ovn::D2aTask), tag, 0);
  return block ? new (block) ovn::D2aTask(file, 1) : nullptr;
}

// Takes the pointer by reference and clears it, so a second call on the same pointer does nothing.
void deleteLayout(ovn::D2aTask*& task) {
  if (!task) return;
  task->~D2aTask();
  ovn::memory::release(task);
  task = nullptr;
}

// The child layout loaded by the reference object of that name; a layout
// file of that name when no object bears it.
ovn::D2aTask* childNamed(ovn::D2aTask* task, const char* name) {
  // An empty name gives null; attachPortraitToAct relies on this for a slot that has no act.
  if (!task || !name || !*name) return nullptr;
  if (const ovn::D2aCommon* object = task->data().findObject(name)) {
    if (ovn::D2aTask* child = task->findChildByObject(object)) return child;
  }
  return task->findChild(name, 0);
}

// Channel of the object's position at frame; 0 without the object.
float posAt(ovn::D2aTask* task, std::uint32_t id, std::int32_t channel, float frame) {
  const ovn::D2aVarPos* pos = task ? task->findObjectVarPos(id) : nullptr;
  return pos ? pos->channels[channel].evaluate(frame) : 0.0f;
}

// Position channels 0 and 1 are x and y; placePortrait writes the scale to 2 and 3, and onLoaded
// writes a depth to 4.
void setRootPos(ovn::D2aTask* task, float x, float y) {
  task->setObjectPosByHash(rootId(), x, 0, 0);
  task->setObjectPosByHash(rootId(), y, 1, 0);
}

// format must take exactly one int. Text beyond 95 characters is cut off, and without an
// ErrorMessage instance the call does nothing.
void addError(const char* format, std::int32_t value) {
  ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_;
  if (!errors) return;
  char text[96];
  std::snprintf(text, sizeof(text), format, value);
  errors->add(text, false, false);
}

}  // namespace

// ---- D2aTheaterPortrait ------------------------------------------------------------------------

D2aTheaterPortrait::D2aTheaterPortrait(ovn::D2aTask* layout, std::int32_t charaId, std::uint32_t variantId,
                                       std::int32_t portraitKey)
    : D2aObjBase(layout), charaId_(charaId), portraitKey_(portraitKey) {
  // Without a layout, or without a face child in it, eyeLip_ stays unbound and the face calls
  // return without effect.
  if (!layout) return;
  const EventTextureDatabase* database = EventTextureDatabase::getInstance();
  // Variant 1 stands in when there is no texture database; the number becomes part of the face
  // layout's name.
  const std::int32_t variant = database ? database->valueOf(variantId) : 1;
  char name[64];
  std::snprintf(name, sizeof(name), kFaceLayoutFormat, charaId, variant);
  if (ovn::D2aTask* face = layout->findChild(name, 0)) eyeLip_ = D2aObjLoopAToB(face);
}

void D2aTheaterPortrait::update(float dt) {
  D2aObjBase::update(dt);
  eyeLip_.update(dt);
}

void D2aTheaterPortrait::onFinished(std::int32_t state) {
  // State 0 is started again whenever it finishes, which makes the portrait loop. The start is
  // forced because the portrait is already in that state.
  if (state == 0) setState(0, false, true);
}

void D2aTheaterPortrait::show(const char* object, const ovn::Texture* texture) {
  // A null texture leaves the object's present picture, so a caller can change the eyes or the
  // mouth alone.
  if (ovn::D2aTask* face = eyeLip_.task(); face && texture) face->setTextureObject(object, *texture);
}

// The A objects carry the face on show and the B objects the face to fade to. A gradual change
// leaves A alone, starts the fade and fills B; an immediate one writes both pairs, so no old
// picture remains. Either way eyeLip_ receives the pair for the end of a fade.
void D2aTheaterPortrait::changeFace(const ovn::Texture* eye, const ovn::Texture* mouth, bool immediate) {
  if (!eyeLip_.task()) return;
  if (immediate) {
    show("t_blink_A", eye);
    show("t_lip_A", mouth);
  } else {
    eyeLip_.setState(D2aObjLoopAToB::kAToB, false, true);
  }
  show("t_blink_B", eye);
  show("t_lip_B", mouth);
  eyeLip_.setNextPictures(eye, mouth);
}

void D2aTheaterPortrait::setAllFaceTextures(const ovn::Texture* eye, const ovn::Texture* mouth) {
  if (!eyeLip_.task()) return;
  show("t_blink_A", eye);
  show("t_lip_A", mouth);
  show("t_blink_B", eye);
  show("t_lip_B", mouth);
  // Only a cross-fade still under way reads these: it must not end on the
  // pair it started with.
  if (eyeLip_.isState(D2aObjLoopAToB::kAToB)) eyeLip_.setNextPictures(eye, mouth);
}

// Writes only the A picture; B and the pair held for the end of a fade keep what they had.
void D2aTheaterPortrait::setEyeTexture(const ovn::Texture* eye) { show("t_blink_A", eye); }

void D2aTheaterPortrait::setLipTexture(const ovn::Texture* mouth) { show("t_lip_A", mouth); }

// ---- D2aTheaterMessage: instance ---------------------------------------------------------------

D2aTheaterMessage* D2aTheaterMessage::createInstance(ovn::TaskBase* parent) {
  if (!d2aTheaterMessageInstance && parent)
    d2aTheaterMessageInstance = new ("D2aTheaterMessage::instance__", 0) D2aTheaterMessage(parent);
  return d2aTheaterMessageInstance;
}

D2aTheaterMessage* D2aTheaterMessage::getInstance() { return d2aTheaterMessageInstance; }

D2aTheaterMessage::D2aTheaterMessage(ovn::TaskBase* parent)
    : D2aMessageBase(parent, "D2aTheaterMessage", kWindowFile) {
  // Each slot gets its own instance of the same act file, so the slots can play different acts at
  // the same time.
  for (TheaterSpeakerSlot& slot : slots_) slot.actLayout = newLayout(kActFile, "D2aTheaterMessage");
  masterSlot_.actLayout = newLayout(kActFile, "D2aTheaterMessage");
  bgLayout_ = newLayout(kBackgroundFile, "D2aTheaterMessage::D2aTheaterMessage");
  nameLayout_ = newLayout(kNameFile, "D2aTheaterMessage::D2aTheaterMessage");
  referenceLayout_ = newLayout(kReferenceFile, "D2aTheaterMessage::D2aTheaterMessage");
  portraits_.setGrowth(2.0f);
  portraits_.reserve(kFirstReservation);
}

D2aTheaterMessage::~D2aTheaterMessage() {
  // The animation objects point into the layouts: unbound first.
  bgAnime_ = D2aObjSimpleInLoopOut2();
  cursorAnime_ = D2aObjSimpleInLoopOut2();
  wordsAnime_ = D2aObjSimpleInLoopOut2();
  nameAnime_ = D2aObjTheaterName();
  masterPortrait_ = D2aTheaterPortrait();
  portraits_.clear();
  for (TheaterSpeakerSlot& slot : slots_) deleteLayout(slot.actLayout);
  deleteLayout(masterSlot_.actLayout);
  deleteLayout(bgLayout_);
  deleteLayout(nameLayout_);
  deleteLayout(referenceLayout_);
  // These point at children of the window's layout and are not owned here, so they are cleared and
  // not deleted.
  wordsTask_ = nullptr;
  cursorTask_ = nullptr;
  if (d2aTheaterMessageInstance == this) d2aTheaterMessageInstance = nullptr;
}

// ---- Readiness and frames ----------------------------------------------------------------------

bool D2aTheaterMessage::query() {
  bool loaded = true;
  // The call stands to the left of && so that it runs even when an earlier layout is still
  // loading. With the operands swapped, the first unfinished layout would keep all later ones, and
  // the base's query, from being polled in that pass.
  for (TheaterSpeakerSlot& slot : slots_) loaded = isD2aTreeLoaded(slot.actLayout) && loaded;
  loaded = isD2aTreeLoaded(masterSlot_.actLayout) && loaded;
  loaded = D2aMessageBase::query() && loaded;
  loaded = isD2aTreeLoaded(bgLayout_) && loaded;
  loaded = isD2aTreeLoaded(nameLayout_) && loaded;
  loaded = isD2aTreeLoaded(referenceLayout_) && loaded;
  if (!loaded) return false;
  // Without a window onLoaded is skipped, yet the task still becomes ready; the animations then
  // stay unbound.
  if (!loaded_ && d2a_window_) onLoaded();
  loaded_ = true;
  return true;
}

void D2aTheaterMessage::onLoaded() {
  // The window stays hidden from here until open or setDisplay raises the flag again.
  d2a_window_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
  bgAnime_ = D2aObjSimpleInLoopOut2(bgLayout_);
  cursorTask_ = d2a_window_->findChildByHash(ovn::crc32String(kCursorChild), 0);
  cursorAnime_ = D2aObjSimpleInLoopOut2(cursorTask_);
  wordsTask_ = d2a_window_->findChild(kWordsChild, 0);
  wordsAnime_ = D2aObjSimpleInLoopOut2(wordsTask_);
  nameAnime_ = D2aObjTheaterName(nameLayout_ ? nameLayout_->findChild(kNameChild, 0) : nullptr);
  nameSpeaker_ = 0;
  for (std::int32_t n = 0; n < 2; ++n) {
    // The window can hold two children of this name, told apart by the index n; each one found is
    // halted on frame 0.
    if (ovn::D2aTask* balloon = d2a_window_->findChild(kBalloonChild, n)) {
      balloon->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
      balloon->setFrame(0.0f);
    }
  }
  if (bgLayout_) {
    setD2aTreeLayer(bgLayout_, kLayer);
    bgLayout_->setObjectPosByHash(rootId(), kBackgroundDepth, 4, 0);
  }
  if (nameLayout_) setD2aTreeLayerAndDepth(nameLayout_, kLayer, kNameDepth);
  setD2aTreeLayerAndDepth(d2a_window_, kLayer, kWindowDepth);
  setD2aTreeObjectsDepth(nameLayout_, kNameDepth);
  // The cursor belongs to the window's tree, so its own depth is set after the window's.
  setD2aTreeObjectsDepth(cursorTask_, kCursorDepth);
  bgAnime_.stop();
  nameAnime_.stop();
}

void D2aTheaterMessage::execute(float dt) {
  D2aMessageBase::execute(dt);
  // Backdrop and name plate are handled as a pair, here and in draw: if either is missing, the
  // other is neither updated nor drawn.
  if (bgLayout_ && nameLayout_) {
    bgLayout_->update(dt);
    nameLayout_->update(dt);
  }
  bgAnime_.update(dt);
  cursorAnime_.update(dt);
  wordsAnime_.update(dt);
  nameAnime_.update(dt);
  // The window's animations above advance even while hidden. Slot acts, moves, slides and the
  // master stand still until the window is shown again.
  if (!shown_) return;
  for (TheaterSpeakerSlot& slot : slots_) {
    if (slot.actLayout) slot.actLayout->update(dt);
  }
  for (std::int32_t i = 0; i < kSlotCount; ++i) {
    TheaterSpeakerSlot& slot = slots_[i];
    // The move step must come before attachPortraitToAct, which puts movePos on the portrait. The
    // end of the move is handled after that, so the last position still reaches the portrait
    // before movePos is cleared.
    if (slot.moving) {
      slot.moveTimer.update(dt);
      moveStep(slot);
    }
    if (std::fabs(slot.currentOffset[0] - slot.targetOffset[0]) >= kD2aTheaterMessageEpsilon)
      slideStep(slot, kSlideSteps[i]);
    // The slot holds only an id and a key, so a portrait that has been removed is simply not found
    // and the slot shows nothing.
    if (D2aTheaterPortrait* portrait = findPortrait(slot.charaId, slot.portraitKey)) {
      if (ovn::D2aTask* layout = portrait->task()) {
        layout->update(dt);
        portrait->update(dt);
        attachPortraitToAct(layout, slot);
      }
    }
    if (slot.moving && slot.moveTimer.isEnd() && slot.actLayout) {
      for (float* point : {slot.moveFrom, slot.moveTo, slot.movePos}) point[0] = point[1] = 0.0f;
      slot.moving = false;
      slot.moveTimer.reset();
    }
  }
  if (D2aTheaterPortrait* master = shownMasterPortrait()) {
    if (masterSlot_.actLayout) masterSlot_.actLayout->update(dt);
    if (master->task()) master->task()->update(dt);
    master->update(dt);
    applyMasterActAlpha();
    const ovn::D2aTask* fadeOut = childNamed(masterSlot_.actLayout, kFadeOutChild);
    // Kind 2 is set by masterFadeOut. Without this test, a fade-out child still standing at its
    // end from earlier would hide the master during a new fade in.
    if (fadeOut && fadeOut->isAnimeEnd() && masterSlot_.actKind == 2) master->setDisplay(false);
  }
}

void D2aTheaterMessage::draw(float dt) {
  if (!shown_) return;
  for (const TheaterSpeakerSlot& slot : slots_) {
    if (const D2aTheaterPortrait* portrait = findPortrait(slot.charaId, slot.portraitKey); portrait && portrait->task()) {
      portrait->task()->draw();
    }
  }
  if (D2aTheaterPortrait* master = shownMasterPortrait(); master && master->task()) master->task()->draw();
  D2aMessageBase::draw(dt);
  if (bgLayout_ && nameLayout_) {
    bgLayout_->draw();
    nameLayout_->draw();
  }
}

// ---- Window ------------------------------------------------------------------------------------

std::uint32_t D2aTheaterMessage::getTextObjectId() const {
  static const std::uint32_t id = ovn::crc32String(kTextObject);
  return id;
}

// Without a window there is nothing to wait for, so the answer is true. The name plate holds the
// window busy while it comes in or changes, but not while it goes out.
bool D2aTheaterMessage::isIdle() const {
  if (!d2a_window_) return true;
  if (d2a_window_->flags_ & ovn::D2aTask::kFlagPlaying) return false;
  return !nameAnime_.isState(D2aObjTheaterName::kIn) && !nameAnime_.isState(D2aObjTheaterName::kChange);
}

void D2aTheaterMessage::open() {
  D2aMessageBase::open();
  // Needed because onLoaded, or an earlier setDisplay(false), leaves the window hidden.
  if (d2a_window_) d2a_window_->flags_ |= ovn::D2aTask::kFlagDisplay;
  bgAnime_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  wordsAnime_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  nameAnime_.setState(D2aObjTheaterName::kIn, false, true);
}

void D2aTheaterMessage::close() {
  D2aMessageBase::close();
  bgAnime_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  wordsAnime_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  nameAnime_.setState(D2aObjTheaterName::kOut, false, true);
}

void D2aTheaterMessage::reset() {
  // Empties the slots and drops the portraits; the master is left as it is and ends only with
  // resetMaster.
  clearSlots();
  D2aMessageBase::reset();
}

void D2aTheaterMessage::setDisplay(bool display) {
  if (d2a_window_) {
    if (display) {
      d2a_window_->flags_ |= ovn::D2aTask::kFlagDisplay;
    } else {
      d2a_window_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
    }
  }
  bgAnime_.setDisplay(display);
  wordsAnime_.setDisplay(display);
  nameAnime_.setDisplay(display);
}

void D2aTheaterMessage::stopWindowAnimes() {
  bgAnime_.stop();
  wordsAnime_.stop();
  nameAnime_.stop();
}

void D2aTheaterMessage::openCursor() { cursorAnime_.setState(D2aObjSimpleInLoopOut2::kIn, false, true); }

void D2aTheaterMessage::closeCursor() { cursorAnime_.setState(D2aObjSimpleInLoopOut2::kOut, false, true); }

// Returns false only for a null name; an empty one is accepted. The text is written before any
// animation starts, so a change already plays with the new name.
bool D2aTheaterMessage::setSpeakerName(const char16_t* name, bool playChange, bool playOut) {
  if (!name) return false;
  static const std::uint32_t textId = ovn::crc32String(kNameTextObject);
  if (ovn::D2aTask* plate = nameAnime_.task()) plate->setTextByHash(textId, name);
  if (playChange) nameAnime_.setState(D2aObjTheaterName::kChange, false, true);
  // With both flags set, "out" replaces the change just started. An "out" that has already ended
  // is not started again, as the plate would otherwise play its exit twice; one still running
  // restarts.
  if (playOut && !(nameAnime_.state() == D2aObjTheaterName::kOut && nameAnime_.ended_)) {
    nameAnime_.setState(D2aObjTheaterName::kOut, false, true);
  }
  return true;
}

void D2aTheaterMessage::clearSpeakerName() {
  static const std::uint32_t textId = ovn::crc32String(kNameTextObject);
  if (ovn::D2aTask* plate = nameAnime_.task()) plate->setTextByHash(textId, u"");
}

void D2aTheaterMessage::stopNameAnime() { nameAnime_.stop(); }

bool D2aTheaterMessage::isNameLayoutPlaying() const { return nameAnime_.isPlaying(); }

// ---- Speaker slots -----------------------------------------------------------------------------

void D2aTheaterMessage::setSlotChara(std::int32_t charaId, std::int32_t slot, std::int32_t portraitKey) {
  if (!validSlot(slot)) return;
  // Only the pair is stored, so the portrait itself may be added before or after this call.
  slots_[slot].charaId = charaId;
  slots_[slot].portraitKey = portraitKey;
}

void D2aTheaterMessage::playSlotAct(std::int32_t slot, const char* section, const char* label, std::int32_t actKind,
                                    bool loop, bool toEnd) {
  if (!validSlot(slot) || !section || !label) return;
  TheaterSpeakerSlot& s = slots_[slot];
  if (s.charaId == -1) return;
  ovn::D2aTask* child = childNamed(s.actLayout, section);
  if (!child) return;
  child->playLabel(label, loop, false, 1.0f, true);
  // Recorded only once the child has been found, so a wrong section name leaves the previous act
  // in force. attachPortraitToAct and isSlotActing find the child again through this name.
  s.actSection.assignCStr(section);
  s.actKind = actKind;
  // Jumps to the label's end, so the portrait takes the act's final pose without playing it.
  if (toEnd) setD2aFrameToLabelEnd(child, label);
}

bool D2aTheaterMessage::isSlotActing(std::int32_t slot) const {
  if (!validSlot(slot)) return false;
  const TheaterSpeakerSlot& s = slots_[slot];
  // An act of kind 1 does not count as acting, even while its animation still runs.
  if (!s.actLayout || s.actSection.empty() || s.charaId == -1 || s.actKind == 1) return false;
  const ovn::D2aTask* child = childNamed(s.actLayout, s.actSection.c_str());
  return child && !child->isAnimeEnd();
}

float D2aTheaterMessage::attachHeight() const {
  static const std::uint32_t id = ovn::crc32String(kAttachObject);
  // The attach object's y at frame 0 of the reference layout. Callers' positions are relative to
  // this height; startSlotMove and placePortrait add it.
  return posAt(referenceLayout_, id, 1, 0.0f);
}

void D2aTheaterMessage::startSlotMove(std::int32_t slot, const float from[2], const float to[2]) {
  if (!validSlot(slot) || !from || !to) return;
  TheaterSpeakerSlot& s = slots_[slot];
  if (!s.actLayout) return;
  // With an attach height of 100, a move from y 20 to y 60 runs from 120 to 160; x is taken as
  // given.
  const float attach = attachHeight();
  s.moveFrom[0] = from[0];
  s.moveFrom[1] = from[1] + attach;
  s.moveTo[0] = to[0];
  s.moveTo[1] = to[1] + attach;
  s.movePos[0] = from[0];
  s.movePos[1] = from[1];
  if (D2aTheaterPortrait* portrait = findPortrait(s.charaId, s.portraitKey)) {
    // Sets the key scale to its full value, 255 of 255. While the slot moves, attachPortraitToAct
    // returns before it reaches the act's colour, so a partial fade left by the last act would
    // otherwise last through the move.
    setD2aTreeKeyScale(portrait->task(), 255.0f, 0, 255.0f);
  }
  // With no act section, attachPortraitToAct does nothing once the move is over, so the portrait
  // stays where it arrived until playSlotAct names a new act.
  s.actSection = ovn::SimpleString();
  for (std::int32_t i = 0; i < kSlotCount; ++i) {
    // Another slot holding the same character is emptied, so that two slots do not place one
    // portrait in the same frame. The ids alone are compared, not the portrait keys.
    if (i != slot && slots_[i].charaId == s.charaId) slots_[i].charaId = -1;
  }
  s.moving = true;
  s.moveTimer.reset();
}

void D2aTheaterMessage::moveStep(TheaterSpeakerSlot& slot) {
  const float t = slot.moveTimer.getRate();
  // Linear between the two points: from 100 to 300 at rate 0.25 gives 150.
  for (int c = 0; c < 2; ++c) slot.movePos[c] = slot.moveFrom[c] + (slot.moveTo[c] - slot.moveFrom[c]) * t;
  // The act layout's root moves along because a later act adds that root when it places the
  // portrait; left behind, the portrait would jump back.
  if (slot.actLayout) setRootPos(slot.actLayout, slot.movePos[0], slot.movePos[1]);
}

// Moves x by a fixed amount per call, without regard to dt, and stops on the target instead of
// passing it. From 0 to 25 with step 10, x becomes 10, 20 and then 25, since 30 would overshoot. y
// is taken over in one go on arrival.
void D2aTheaterMessage::slideStep(TheaterSpeakerSlot& slot, float step) {
  const bool left = slot.targetOffset[0] < slot.currentOffset[0];
  slot.currentOffset[0] += left ? -step : step;
  if (left ? slot.currentOffset[0] <= slot.targetOffset[0] : slot.currentOffset[0] >= slot.targetOffset[0]) {
    slot.currentOffset[0] = slot.targetOffset[0];
    slot.currentOffset[1] = slot.targetOffset[1];
  }
}

void D2aTheaterMessage::stopSlotMove(std::int32_t slot) {
  if (!validSlot(slot)) return;
  TheaterSpeakerSlot& s = slots_[slot];
  if (!s.actLayout) return;
  // Breaks the move off without finishing it: the layouts keep the position from the last step, as
  // only the slot's own points are cleared.
  for (float* point : {s.moveFrom, s.moveTo, s.movePos}) point[0] = point[1] = 0.0f;
  s.moving = false;
  s.moveTimer.reset();
}

void D2aTheaterMessage::setMoveDuration(float seconds) {
  for (std::uint64_t i = 0; i < slotCount_; ++i) slots_[i].moveTimer.duration = seconds;
}

// Changes only the targets; execute then slides the current offsets towards them. Calls add up:
// two with x 30 shift the target by 60, and one subSlotOffsets with the same table takes 30 back.
void D2aTheaterMessage::addSlotOffsets(const float offsets[kSlotCount][2]) {
  for (std::int32_t i = 0; i < kSlotCount; ++i) {
    slots_[i].targetOffset[0] += offsets[i][0];
    slots_[i].targetOffset[1] += offsets[i][1];
  }
}

void D2aTheaterMessage::subSlotOffsets(const float offsets[kSlotCount][2]) {
  for (std::int32_t i = 0; i < kSlotCount; ++i) {
    slots_[i].targetOffset[0] -= offsets[i][0];
    slots_[i].targetOffset[1] -= offsets[i][1];
  }
}

void D2aTheaterMessage::clearSlotOffsets() {
  // The current offsets are kept, so the portraits slide back to their places instead of jumping.
  for (TheaterSpeakerSlot& slot : slots_) slot.targetOffset[0] = slot.targetOffset[1] = 0.0f;
}

void D2aTheaterMessage::clearSlots() {
  // Moves and offsets are left untouched here; only the character, the act and its kind are
  // cleared.
  for (TheaterSpeakerSlot& slot : slots_) {
    slot.charaId = -1;
    slot.actSection = ovn::SimpleString();
    slot.actKind = -1;
  }
  // The list goes too, so filling a slot again is not enough: its portrait has to be added anew.
  portraits_.clear();
}

void D2aTheaterMessage::restartPortraitLoops() {
  for (const TheaterSpeakerSlot& slot : slots_) {
    if (D2aTheaterPortrait* portrait = findPortrait(slot.charaId, slot.portraitKey)) portrait->setState(0, false, true);
  }
}

void D2aTheaterMessage::setSlotPortraitDisplay(bool display, std::int32_t slot) {
  if (!validSlot(slot)) return;
  if (D2aTheaterPortrait* portrait = findPortrait(slots_[slot].charaId, slots_[slot].portraitKey)) {
    portrait->setDisplay(display);
  }
}

void D2aTheaterMessage::getPortraitRootPos(float out[2], std::int32_t slot) const {
  // Zeros are also the answer for an invalid slot or a missing portrait, so a caller cannot tell
  // these from a portrait at the origin.
  out[0] = out[1] = 0.0f;
  if (!validSlot(slot)) return;
  const D2aTheaterPortrait* portrait = findPortrait(slots_[slot].charaId, slots_[slot].portraitKey);
  if (!portrait || !portrait->task()) return;
  out[0] = posAt(portrait->task(), rootId(), 0, 0.0f);
  out[1] = posAt(portrait->task(), rootId(), 1, 0.0f);
}

void D2aTheaterMessage::setPortraitLayer(std::int32_t layerIndex) {
  for (const TheaterSpeakerSlot& slot : slots_) {
    if (const D2aTheaterPortrait* portrait = findPortrait(slot.charaId, slot.portraitKey);
        portrait && portrait->isDisplayed()) {
      // Hidden portraits are passed over and keep the layer they had.
      setD2aTreeLayer(portrait->task(), layerIndex);
    }
  }
  if (D2aTheaterPortrait* master = shownMasterPortrait()) setD2aTreeLayer(master->task(), layerIndex);
}

// ---- Portraits ---------------------------------------------------------------------------------

void D2aTheaterMessage::addPortrait(std::int32_t charaId, ovn::D2aTask* layout, std::uint32_t variantId,
                                    std::int32_t portraitKey) {
  if (!layout) {
    addError("[Error] Not Found D2a Resource : charaId = %d", charaId);
    return;
  }
  // Keeps each pair of id and key unique. findPortrait returns the first match, so an older entry
  // left in place would hide the new one.
  removePortrait(charaId, portraitKey);
  portraits_.push(D2aTheaterPortrait(layout, charaId, variantId, portraitKey));
}

// The result points into the list itself. addPortrait, removePortrait and clearSlots can move or
// end the element, so the pointer must not be kept across them.
D2aTheaterPortrait* D2aTheaterMessage::findPortrait(std::int32_t charaId, std::int32_t portraitKey) {
  for (D2aTheaterPortrait& portrait : portraits_) {
    if (portrait.charaId() == charaId && portrait.portraitKey() == portraitKey) return &portrait;
  }
  return nullptr;
}

const D2aTheaterPortrait* D2aTheaterMessage::findPortrait(std::int32_t charaId, std::int32_t portraitKey) const {
  // Shares the search above; the cast does no harm because the search changes nothing.
  return const_cast<D2aTheaterMessage*>(this)->findPortrait(charaId, portraitKey);
}

void D2aTheaterMessage::removePortrait(std::int32_t charaId, std::int32_t portraitKey) {
  for (std::uint32_t i = 0; i < portraits_.count(); ++i) {
    if (portraits_[i].charaId() == charaId && portraits_[i].portraitKey() == portraitKey) {
      portraits_.eraseAt(i);
      return;
    }
  }
}

// Null unless the master slot holds a master's id and the portrait is displayed. execute and draw
// both go through this, so hiding the master also stops its fades from advancing.
D2aTheaterPortrait* D2aTheaterMessage::shownMasterPortrait() {
  if (!isMasterCharaId(masterSlot_.charaId) || !masterPortrait_.isDisplayed()) return nullptr;
  return &masterPortrait_;
}

void D2aTheaterMessage::changeFace(std::int32_t charaId, const ovn::Texture* eye, const ovn::Texture* mouth,
                                   bool immediate) {
  D2aTheaterPortrait* portrait = nullptr;
  // A master on show takes precedence. Otherwise the character is sought in the list under key 0,
  // so portraits added with another key are not reached by the face calls.
  if (isMasterCharaId(charaId) && masterSlot_.charaId != -1 && masterPortrait_.isDisplayed()) {
    portrait = &masterPortrait_;
  } else {
    portrait = findPortrait(charaId, 0);
  }
  if (!portrait) {
    reportMissingChara(charaId);
    return;
  }
  portrait->changeFace(eye, mouth, immediate);
}

void D2aTheaterMessage::setFaceTextures(std::int32_t charaId, const ovn::Texture* eye, const ovn::Texture* mouth) {
  D2aTheaterPortrait* portrait = nullptr;
  if (isMasterCharaId(charaId) && masterSlot_.charaId != -1 && masterPortrait_.isDisplayed()) {
    portrait = &masterPortrait_;
  } else {
    portrait = findPortrait(charaId, 0);
  }
  if (!portrait) {
    reportMissingChara(charaId);
    return;
  }
  portrait->setAllFaceTextures(eye, mouth);
}

void D2aTheaterMessage::setEyeTexture(std::int32_t charaId, const ovn::Texture* eye) {
  // Searches the list only, under key 0; the master portrait is not consulted.
  if (D2aTheaterPortrait* portrait = findPortrait(charaId, 0)) {
    portrait->setEyeTexture(eye);
  } else {
    reportMissingChara(charaId);
  }
}

void D2aTheaterMessage::setLipTexture(std::int32_t charaId, const ovn::Texture* mouth) {
  if (D2aTheaterPortrait* portrait = findPortrait(charaId, 0)) {
    portrait->setLipTexture(mouth);
  } else {
    reportMissingChara(charaId);
  }
}

void D2aTheaterMessage::reportMissingChara(std::int32_t charaId) {
  addError("[ERROR] Not Found Chara (CHID = %02d)", charaId);
}

void D2aTheaterMessage::placeSlotPortrait(ovn::D2aTask* layout, std::int32_t slot, const float position[2],
                                          float depth) {
  if (!validSlot(slot)) return;
  placePortrait(layout, slots_[slot].actLayout, position, depth);
}

void D2aTheaterMessage::placePortrait(ovn::D2aTask* layout, ovn::D2aTask* actLayout, const float position[2],
                                      float depth) {
  static const std::uint32_t attachId = ovn::crc32String(kAttachObject);
  if (!layout || !actLayout || !referenceLayout_ || !position) return;
  // posAt gives 0 for a missing object, which would scale the portrait down to nothing, so the
  // placement is given up before anything is written.
  if (!referenceLayout_->findObjectVarPos(attachId)) return;
  const float attachY = posAt(referenceLayout_, attachId, 1, 0.0f);
  const float scaleX = posAt(referenceLayout_, attachId, 2, 0.0f);
  const float scaleY = posAt(referenceLayout_, attachId, 3, 0.0f);
  const float y = position[1] + attachY;
  // Act layout and portrait get the same root position, with the attach height added to y. The
  // act's root is the base to which attachPortraitToAct later adds the animation; only the
  // portrait takes the scale.
  setRootPos(actLayout, position[0], y);
  setRootPos(layout, position[0], y);
  layout->setObjectPosByHash(rootId(), scaleX, 2, 0);
  layout->setObjectPosByHash(rootId(), scaleY, 3, 0);
  setD2aTreeObjectsDepth(layout, depth);
  setD2aTreeLayer(layout, kLayer);
}

void D2aTheaterMessage::attachPortraitToAct(ovn::D2aTask* layout, const TheaterSpeakerSlot& slot) {
  static const std::uint32_t actAnimId = ovn::crc32String(kActAnimObject);
  if (!slot.actLayout) return;
  // A move overrides the act: the portrait takes the interpolated point, and neither the slide
  // offset nor the act's colour is applied.
  if (slot.moving) {
    setRootPos(layout, slot.movePos[0], slot.movePos[1]);
    return;
  }
  ovn::D2aTask* child = childNamed(slot.actLayout, slot.actSection.empty() ? "" : slot.actSection.c_str());
  if (!child) return;
  // The sum below reads the portrait's root and writes the result back to that same root, so this
  // copy has to come first in each frame.
  copyD2aPosChannel(layout, child, actAnimId, 0);
  copyD2aPosChannel(layout, child, actAnimId, 1);
  const ovn::D2aVarPos* actRoot = slot.actLayout->findObjectVarPos(rootId());
  const ovn::D2aVarPos* charaRoot = layout->findObjectVarPos(rootId());
  if (actRoot && charaRoot) {
    // With the act's root at 400, the portrait's root at -30 and a slide offset of 10, the
    // portrait is placed at 380.
    for (int c = 0; c < 2; ++c) {
      const float value =
          actRoot->channels[c].evaluate(0.0f) + charaRoot->channels[c].evaluate(0.0f) + slot.currentOffset[c];
      layout->setObjectPosByHash(rootId(), value, c, 0);
    }
  }
  if (const ovn::D2aVarColor* colour = child->findObjectVarColor(actAnimId)) {
    // The colour is read at the child's current frame, so the portrait fades in step with the act;
    // the value is on a scale of 255.
    setD2aTreeKeyScale(layout, colour->channels[0].evaluate(child->frame()), 0, 255.0f);
  }
}

// ---- Master ------------------------------------------------------------------------------------

void D2aTheaterMessage::setMasterPortrait(ovn::D2aTask* layout, std::int32_t masterId, const float position[2],
                                          float depth) {
  // Any id other than 301 takes the variant of 302.
  const std::uint32_t variant = ovn::crc32String(masterId == 301 ? "ch301_m01_cos" : "ch302_m01_cos");
  masterPortrait_ = D2aTheaterPortrait(layout, masterId, variant, 0);
  // Placed but hidden: playMasterFade is what displays the master.
  masterPortrait_.setDisplay(false);
  masterSlot_.charaId = masterId;
  placePortrait(layout, masterSlot_.actLayout, position, depth);
}

void D2aTheaterMessage::playMasterFade(const char* section, const char* label, std::int32_t actKind) {
  if (ovn::D2aTask* child = childNamed(masterSlot_.actLayout, section)) {
    child->playLabel(label, false, false, 1.0f, true);
    child->flags_ |= ovn::D2aTask::kFlagPlaying;
  }
  masterSlot_.actSection.assignCStr(section);
  masterSlot_.actKind = actKind;
  // Needed for the fade out as well, since a hidden master is not updated and its fade could not
  // advance. execute hides it again once that fade has ended.
  masterPortrait_.setDisplay(true);
}

void D2aTheaterMessage::masterFadeIn() { playMasterFade(kFadeInChild, "fade_in", 0); }

void D2aTheaterMessage::masterFadeOut() { playMasterFade(kFadeOutChild, "fade_out", 2); }

bool D2aTheaterMessage::isMasterActPlaying() const {
  if (masterSlot_.actSection.empty()) return false;
  const ovn::D2aTask* child = childNamed(masterSlot_.actLayout, masterSlot_.actSection.c_str());
  return child && !child->isAnimeEnd();
}

void D2aTheaterMessage::resetMaster() {
  // The master's layout goes back to its owner with this call: the portrait
  // no longer points at it.
  masterPortrait_ = D2aTheaterPortrait();
  masterSlot_.charaId = -1;
  masterSlot_.actSection = ovn::SimpleString();
  masterSlot_.actKind = -1;
  // Both fade children are halted on frame 0. The act layout itself stays, as it is owned here and
  // serves the next master.
  for (const char* name : {kFadeInChild, kFadeOutChild}) {
    if (ovn::D2aTask* child = childNamed(masterSlot_.actLayout, name)) {
      child->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
      child->setFrame(0.0f);
    }
  }
}

// The master takes only the colour from its act, not the movement, so it stays where placePortrait
// put it.
void D2aTheaterMessage::applyMasterActAlpha() {
  static const std::uint32_t actAnimId = ovn::crc32String(kActAnimObject);
  if (!masterPortrait_.task() || masterSlot_.actSection.empty()) return;
  ovn::D2aTask* child = childNamed(masterSlot_.actLayout, masterSlot_.actSection.c_str());
  if (!child) return;
  if (const ovn::D2aVarColor* colour = child->findObjectVarColor(actAnimId)) {
    setD2aTreeKeyScale(masterPortrait_.task(), colour->channels[0].evaluate(child->frame()), 0, 255.0f);
  }
}

}  // namespace vask
