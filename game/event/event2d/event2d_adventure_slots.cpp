// The theater scene's speaker slots: the line's slot requests, portraits
// and faces taken from and given back to the event resource store, the
// slot operations of the event commands and the extra master.
#include <cmath>
#include <cstdio>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_record.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/event/event2d/event2d_adventure.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/service/event_resource_store.h"
#include "game/event/view/d2a_theater_frame_manager.h"
#include "game/event/view/d2a_theater_message.h"
#include "game/stage/game_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

constexpr float kEvent2dAdventureSlotsEpsilon = 1.1920929e-7f;
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

std::uint32_t masterCostumeOf(std::int32_t charaId) {
  // Any id other than 301 gets the costume of 302, so callers must pass one of the two master ids.
  return ovn::crc32String(charaId == 301 ? "ch301_m01_cos" : "ch302_m01_cos");
}

bool hasFace(std::int32_t charaId, std::uint32_t costume, std::int32_t face) {
  const EventResourceStore* store = EventResourceStore::getInstance();
  // Without a store the answer is false, which sends callers to face 0.
  return store && store->hasTypeTextures(charaId, costume, face);
}

const ovn::Texture* take(TheaterTextureUse& use, std::int32_t charaId, std::uint32_t costume, std::int32_t face,
                         std::int32_t frame, std::int32_t kind) {
  EventResourceStore* store = EventResourceStore::getInstance();
  // The record is overwritten with held false before the store is asked, so a missing store leaves
  // nothing to give back. Whatever the record held before must already have been returned, or that
  // use would be lost.
  use = TheaterTextureUse{false, charaId, costume, face, frame, kind};
  if (!store) return nullptr;
  return store->acquireTexture(charaId, costume, face, frame, kind, &use.held);
}

void giveBack(TheaterTextureUse& use) {
  if (!use.held) return;
  // Clearing the flag before the release makes a second call on the same record do nothing.
  use.held = false;
  if (EventResourceStore* store = EventResourceStore::getInstance()) {
    store->releaseTexture(use.charaId, use.costume, use.face, use.frame, use.kind);
  }
}

}  // namespace

// ---- The store's resources ---------------------------------------------------------------------

void Event2DAdventure::takeTimerTextures(SpeakerSlot& slot, std::int32_t charaId, std::uint32_t costume,
                                         std::int32_t face) {
  for (std::int32_t frame = 0; frame < FaceAnimTimer::kPictureCount; ++frame) {
    // In timerUses the first index is 0 for eyes and 1 for mouths; the second is the frame.
    slot.faceTimer.setEyePicture(frame, take(slot.timerUses[0][frame], charaId, costume, face, frame, kEyeTexture));
    slot.faceTimer.setMouthPicture(frame,
                                   take(slot.timerUses[1][frame], charaId, costume, face, frame, kMouthTexture));
  }
}

void Event2DAdventure::takeBaseTextures(SpeakerSlot& slot, std::int32_t charaId, std::uint32_t costume,
                                        std::int32_t face) {
  slot.baseEyeTexture = take(slot.baseUses[0], charaId, costume, face, 0, kEyeTexture);
  slot.baseMouthTexture = take(slot.baseUses[1], charaId, costume, face, 0, kMouthTexture);
}

// Works on an empty slot too, since records that hold nothing are skipped. The pointers are
// cleared along with the uses so that neither the timer nor the base fields keep a texture the
// slot no longer holds.
void Event2DAdventure::giveBackFaces(SpeakerSlot& slot) {
  for (TheaterTextureUse& use : slot.baseUses) giveBack(use);
  for (auto& kind : slot.timerUses) {
    for (TheaterTextureUse& use : kind) giveBack(use);
  }
  for (std::int32_t frame = 0; frame < FaceAnimTimer::kPictureCount; ++frame) {
    slot.faceTimer.setEyePicture(frame, nullptr);
    slot.faceTimer.setMouthPicture(frame, nullptr);
  }
  slot.baseEyeTexture = nullptr;
  slot.baseMouthTexture = nullptr;
}

ovn::D2aTask* Event2DAdventure::takePortrait(SpeakerSlot& slot, std::int32_t charaId, std::uint32_t costume,
                                             std::int32_t portraitKey) {
  EventResourceStore* store = EventResourceStore::getInstance();
  slot.portraitHeld = false;
  // The key is recorded apart from the slot's charaId and portraitKey because those can change
  // while the portrait is held; leaveSpeaker, for one, overwrites portraitKey. The release needs
  // the exact values used here.
  slot.heldPortraitChara = charaId;
  slot.heldPortraitCostume = costume;
  slot.heldPortraitKey = portraitKey;
  return store ? store->acquirePortrait(charaId, costume, portraitKey, &slot.portraitHeld) : nullptr;
}

void Event2DAdventure::giveBackPortrait(SpeakerSlot& slot) {
  // The pointer is dropped even when the store did not count the use; only the release below
  // depends on portraitHeld.
  slot.portrait = nullptr;
  if (!slot.portraitHeld) return;
  slot.portraitHeld = false;
  if (EventResourceStore* store = EventResourceStore::getInstance()) {
    store->releasePortrait(slot.heldPortraitChara, slot.heldPortraitCostume, slot.heldPortraitKey);
  }
}

// Call this only after giveBackFaces and giveBackPortrait, since it clears pointers without
// returning anything. It leaves position, prevPosition and the requested animations alone but does
// clear requestCharaId, which matters to a caller in the middle of a line's set-up.
void Event2DAdventure::resetSlot(SpeakerSlot& slot) {
  slot.costume = 0;
  slot.visible = false;
  slot.leaving = false;
  slot.baseEyeTexture = nullptr;
  slot.baseMouthTexture = nullptr;
  slot.portrait = nullptr;
  slot.portraitKey = 0;
  slot.charaId = -1;
  slot.depth = kReleasedDepth;
  slot.prevFace = -1;
  slot.face = -1;
  slot.lipEnabled = true;
  slot.requestCharaId = -1;
}

std::uint32_t Event2DAdventure::costumeOf(std::int32_t& charaId) {
  const EventManager* manager = EventManager::getInstance();
  std::uint32_t costume = manager ? static_cast<std::uint32_t>(manager->getEventFlag(charaId)) : 0u;
  // For a master, both the id and the costume are passed on to be rewritten. Because charaId is a
  // reference, callers must go on with the value it has after this call.
  if (isMasterCharaId(charaId)) EventResourceStore::masterKey(charaId, costume);
  return costume;
}

// ---- Line set-up -------------------------------------------------------------------------------

void Event2DAdventure::buildSlotRequests() {
  const ovn::TextRecord& record = getTextRecord();
  for (std::int32_t i = 0; i < kSlotCount; ++i) {
    SpeakerSlot& s = slots_[i];
    // Everything is cleared first so that an animation type the new line does not mention cannot
    // survive from the line before.
    s.requestCharaId = -1;
    for (std::int32_t t = 0; t < 4; ++t) {
      s.requestAnimIds[t] = -1;
      s.requestFlags[t] = false;
    }
    const std::int32_t charaId = record.getSlotCharaId(i);
    const std::int32_t animationId = record.getSlotValue(i);
    const TheaterAnimation& row = data_.findAnimation(animationId);
    s.requestCharaId = charaId;
    if (row.animationType != kTheaterAnimCombo) {
      // The type is used as an array index, so one outside IN to MOVE is skipped. The slot then
      // has a requested character but no animation.
      if (row.animationType >= kTheaterAnimIn && row.animationType <= kTheaterAnimMove) {
        s.requestAnimIds[row.animationType] = animationId;
        s.requestFlags[row.animationType] = true;
      }
      continue;
    }
    // A combo stands for two animations of different types.
    for (const std::int32_t member : {row.firstId, row.secondId}) {
      const std::int32_t type = data_.findAnimation(member).animationType;
      // A combo of an IN and a LOOP row sets both flags. Two members of the same type would share
      // one entry, and the second would replace the first.
      if (type < kTheaterAnimIn || type > kTheaterAnimMove) continue;
      s.requestAnimIds[type] = member;
      s.requestFlags[type] = true;
    }
  }
}

const Event2DAdventure::FaceOverride* Event2DAdventure::findFaceOverride(std::int32_t charaId) const {
  for (const FaceOverride& entry : faceOverrides_) {
    // The first match wins, so a later push for the same character has no effect while the earlier
    // one is in the list.
    if (entry.charaId == charaId) return &entry;
  }
  return nullptr;
}

// Handles one animation by precedence: IN before LOOP before MOVE. An OUT request is not acted on
// here. Whatever the branch, the speaking slot ends up with the line's face.
void Event2DAdventure::placeSlotForLine(std::int32_t charaId, std::int32_t lineFace, std::uint32_t costume,
                                        std::int32_t slot) {
  if (!validSlot(slot)) return;
  D2aTheaterMessage* view = theater();
  SpeakerSlot& s = slots_[slot];
  const bool speaks = slot == lineSpeakerPos_;
  // A face the store has no textures for falls back to 0.
  std::int32_t face = hasFace(charaId, costume, lineFace) ? lineFace : 0;
  if (s.requestFlags[kTheaterAnimIn]) {
    // A listener enters with face 0 and only the speaker takes the line's face, but an override
    // pushed for the character beats both.
    if (!speaks) face = 0;
    if (const FaceOverride* entry = findFaceOverride(charaId)) face = entry->face;
    // The same character in the same costume keeps its loaded portrait and only replays the
    // entrance. A different face for the speaker is then handled by the last step of this method.
    if (charaId != s.charaId || costume != s.costume) {
      if (view) view->setSlotChara(charaId, slot, 0);
      loadPortrait(charaId, costume, face, slot, 0);
    }
    const TheaterAnimation& row = data_.findAnimation(s.requestAnimIds[kTheaterAnimIn]);
    if (view) view->playSlotAct(slot, row.d2aLinkName.c_str(), row.sectionName.c_str(), kTheaterAnimIn, false, false);
  } else if (s.requestFlags[kTheaterAnimLoop]) {
    const TheaterAnimation& row = data_.findAnimation(s.requestAnimIds[kTheaterAnimLoop]);
    if (view) view->playSlotAct(slot, row.d2aLinkName.c_str(), row.sectionName.c_str(), kTheaterAnimLoop, true, false);
  } else if (s.requestFlags[kTheaterAnimMove] && view) {
    const std::int32_t moveId = s.requestAnimIds[kTheaterAnimMove];
    // Finds the slot the character comes from. Moves 60 and 61 end in the centre, coming from the
    // left and the right; 62 and 63 start in the centre and go left and right.
    const std::int32_t other = slot == 1 ? (moveId == 60 ? 0 : 2) : 1;
    SpeakerSlot& source = slots_[other];
    // Read before any release, because releaseSlot resets the source's face to -1 and the portrait
    // loaded below must keep the look it had.
    const std::int32_t sourceFace = source.face;
    if (moveId == 60 || moveId == 63) {
      // For 60 and 63 the source is emptied only when the line wants nobody there. If it does
      // request a character, the source slot is left as it stands.
      if (source.requestCharaId == -1) releaseSlot(other);
    } else if (moveId == 61 || moveId == 62) {
      // The source keeps its own request of the line: it may still be
      // filled later in the set-up.
      const std::int32_t requestCharaId = source.requestCharaId;
      std::int32_t animIds[4];
      bool flags[4];
      for (std::int32_t t = 0; t < 4; ++t) {
        animIds[t] = source.requestAnimIds[t];
        flags[t] = source.requestFlags[t];
      }
      const std::int32_t key = source.portraitKey;
      releaseSlot(other);
      source.requestCharaId = requestCharaId;
      for (std::int32_t t = 0; t < 4; ++t) {
        source.requestAnimIds[t] = animIds[t];
        source.requestFlags[t] = flags[t];
      }
      source.portraitKey = key;
    }
    loadPortrait(charaId, costume, sourceFace, slot, 0);
    const TheaterSpeakerPosition& row = data_.findPosition(charaId);
    float from[2] = {0.0f, 0.0f};
    float to[2] = {0.0f, 0.0f};
    // Other ids, and characters without a row (all zeros), stand still at
    // (0, 0).
    if (moveId >= 60 && moveId <= 63) {
      static constexpr std::int32_t kFrom[4] = {0, 2, 1, 1};
      static constexpr std::int32_t kTo[4] = {1, 1, 0, 2};
      // Move 62 has index 2, so it runs from posX[1] to posX[0]. The height is the same at both
      // ends.
      from[0] = row.posX[kFrom[moveId - 60]];
      to[0] = row.posX[kTo[moveId - 60]];
      from[1] = to[1] = row.posY;
    }
    view->setSlotChara(charaId, slot, 0);
    view->startSlotMove(slot, from, to);
  }
  // After a fresh load the faces already match and nothing happens. This catches a speaker who
  // kept its portrait, and one who moved in with the source slot's face.
  if (speaks && face != s.face) changeFace(charaId, s.face, face, slot);
}

void Event2DAdventure::positionSlot(std::int32_t charaId, std::int32_t slot) {
  D2aTheaterMessage* view = theater();
  if (!view || !validSlot(slot)) return;
  const TheaterSpeakerPosition& row = data_.findPosition(charaId);
  const float position[2] = {row.posX[slot], row.posY};
  // Uses the portrait now in the slot, so a new one must be loaded before this is called.
  view->placeSlotPortrait(slots_[slot].portrait, slot, position, row.pri);
}

void Event2DAdventure::setSlotShown(bool shown, std::int32_t slot) {
  if (!validSlot(slot)) return;
  if (D2aTheaterMessage* view = theater()) view->setSlotPortraitDisplay(shown, slot);
  // The flag is set even without a theater window, so the slot's state stays right for the
  // highlighting and tidying code.
  slots_[slot].visible = shown;
}

// ---- Portraits and faces -----------------------------------------------------------------------

void Event2DAdventure::loadPortrait(std::int32_t charaId, std::uint32_t costume, std::int32_t face,
                                    std::int32_t slot, std::int32_t portraitKey) {
  if (!EventResourceStore::getInstance() || !validSlot(slot)) return;
  D2aTheaterMessage* view = theater();
  SpeakerSlot& s = slots_[slot];
  // The old contents go first, while the slot still names them: removePortrait needs the old
  // charaId and portraitKey, which are overwritten below. The window lets go of the portrait
  // before the store gets it back.
  giveBackFaces(s);
  if (s.portrait && view) view->removePortrait(s.charaId, s.portraitKey);
  giveBackPortrait(s);
  takeTimerTextures(s, charaId, costume, face);
  s.charaId = charaId;
  s.prevFace = -1;
  s.face = face;
  s.costume = costume;
  // The base pictures share the timer's frame 0 here and have no use records of their own, so
  // giveBackFaces returns each texture once.
  s.baseEyeTexture = s.faceTimer.eyePicture(0);
  s.baseMouthTexture = s.faceTimer.mouthPicture(0);
  s.portrait = takePortrait(s, charaId, costume, portraitKey);
  s.portraitKey = portraitKey;
  s.faceTimer.start(charaId);
  // A missing portrait is reported, but the slot still takes the character and its face textures.
  // Other code must therefore expect a charaId with a null portrait.
  if (!s.portrait) {
    if (ovn::ErrorMessage* errors = ovn::ErrorMessage::instance_) {
      char text[64];
      std::snprintf(text, sizeof(text), kMissingPortrait, static_cast<int>(charaId));
      errors->add(text, false, false);
    }
  } else if (view) {
    view->addPortrait(charaId, s.portrait, costume, portraitKey);
  }
  if (view && s.baseEyeTexture && s.baseMouthTexture) view->setFaceTextures(charaId, s.baseEyeTexture, s.baseMouthTexture);
}

// Keeps the portrait and swaps only the textures. The old face is taken again as the base and the
// new one goes into the timer, so both are held while the window changes between them.
void Event2DAdventure::changeFace(std::int32_t charaId, std::int32_t oldFace, std::int32_t newFace,
                                  std::int32_t slot) {
  if (!EventResourceStore::getInstance() || !validSlot(slot)) return;
  D2aTheaterMessage* view = theater();
  SpeakerSlot& s = slots_[slot];
  giveBackFaces(s);
  s.charaId = charaId;
  s.prevFace = oldFace;
  s.face = newFace;
  // With no old face (-1) the base pictures stay null, and the window is not given a starting face
  // below.
  if (oldFace != -1) takeBaseTextures(s, charaId, s.costume, oldFace);
  takeTimerTextures(s, charaId, s.costume, newFace);
  if (!view) return;
  // The window is first set to the old face, which gives the change below its starting point.
  if (s.baseEyeTexture && s.baseMouthTexture) view->setFaceTextures(charaId, s.baseEyeTexture, s.baseMouthTexture);
  const ovn::Texture* eye = s.faceTimer.eyePicture(0);
  const ovn::Texture* mouth = s.faceTimer.mouthPicture(0);
  // Without both frame 0 pictures the window is not told to change, although the slot already
  // records the new face.
  if (!eye || !mouth) return;
  // A portrait whose "t_charapic" colour is below full red at frame 0 shows
  // the new face at once; otherwise, and without the binding, it
  // cross-fades to it.
  bool immediate = false;
  static const std::uint32_t bindingId = ovn::crc32String("t_charapic");
  if (s.portrait) {
    if (const ovn::D2aVarColor* colour = s.portrait->findObjectVarColor(bindingId)) {
      const float red = colour->channels[0].evaluate(0.0f);
      // Red is on a 0 to 255 scale: 128 gives an immediate change, 255 a cross-fade. The second
      // test counts a value within rounding distance of 255 as full.
      immediate = red < 255.0f && std::fabs(red - 255.0f) >= kEvent2dAdventureSlotsEpsilon;
    }
  }
  view->changeFace(charaId, eye, mouth, immediate);
}

void Event2DAdventure::releaseSlot(std::int32_t slot) {
  if (!validSlot(slot)) return;
  SpeakerSlot& s = slots_[slot];
  giveBackFaces(s);
  if (s.portrait) {
    // The window must drop the portrait before it is returned to the store, and before resetSlot
    // wipes the charaId and key that name it.
    if (D2aTheaterMessage* view = theater()) view->removePortrait(s.charaId, s.portraitKey);
  }
  giveBackPortrait(s);
  resetSlot(s);
}

void Event2DAdventure::tidyLeavingSlots() {
  D2aTheaterMessage* view = theater();
  for (std::int32_t i = 0; i < kSlotCount; ++i) {
    SpeakerSlot& s = slots_[i];
    // Skips a slot that is staying: visible and not leaving, or hidden with no portrait. A leaving
    // slot is always released, even when it has no portrait.
    if (!s.leaving && (s.visible || !s.portrait)) continue;
    if (view) view->removePortrait(s.charaId, s.portraitKey);
    releaseSlot(i);
    // Character -1 marks the place as empty in the window; releaseSlot does not do this itself.
    if (view) view->setSlotChara(-1, i, 0);
  }
}

void Event2DAdventure::clearSpeakers() {
  // The three places only: the extra master keeps its portrait and is dropped through
  // hideExtraMaster.
  for (std::int32_t i = 0; i < kSlotCount; ++i) releaseSlot(i);
  if (D2aTheaterMessage* view = theater()) view->clearSlots();
}

// ---- Commands ----------------------------------------------------------------------------------

void Event2DAdventure::appearSpeaker(std::int32_t charaId, std::int32_t slot, std::int32_t animationId,
                                     std::int32_t face, std::int32_t portraitKey, bool instant) {
  if (!validSlot(slot)) return;
  D2aTheaterMessage* view = theater();
  SpeakerSlot& s = slots_[slot];
  const TheaterAnimation& row = data_.findAnimation(animationId);
  // Must come before the face test and the load, since for a master it can change charaId, and
  // everything after it works with the resolved id.
  const std::uint32_t costume = costumeOf(charaId);
  if (!hasFace(charaId, costume, face)) face = 0;
  if (view) view->setSlotChara(charaId, slot, portraitKey);
  loadPortrait(charaId, costume, face, slot, portraitKey);
  if (view) {
    view->playSlotAct(slot, row.d2aLinkName.c_str(), row.sectionName.c_str(), row.animationType,
                      row.animationType == kTheaterAnimLoop, instant);
  }
  // Positioning, showing and setting the depth all act on the portrait just loaded, so they follow
  // loadPortrait.
  positionSlot(charaId, slot);
  setSlotShown(true, slot);
  setD2aTreeObjectsDepth(s.portrait, s.depth);
  // Starts a black-out set earlier for this character; without one it does nothing.
  startBlackout(charaId);
  s.visible = true;
  // Cancels an exit still pending in this slot; otherwise tidyLeavingSlots would release the new
  // portrait.
  s.leaving = false;
  s.requestCharaId = charaId;
  s.portraitKey = portraitKey;
  if (view) {
    if (view->getAnimState() == D2aMessageBase::kAnimClosed) view->stopWindowAnimes();
    view->shown_ = true;
  }
  // The frame is played in only when it is not active, so a second speaker does not restart it.
  if (D2aTheaterFrameManager* frame = D2aTheaterFrameManager::getInstance(); frame && !frame->isActive()) {
    frame->playIn();
  }
}

// Only starts the exit and marks the slot. The portrait and textures stay held so the animation
// has something to draw, until tidyLeavingSlots releases them.
void Event2DAdventure::leaveSpeaker(std::int32_t slot, std::int32_t animationId, std::int32_t portraitKey,
                                    bool instant) {
  if (!validSlot(slot)) return;
  const TheaterAnimation& row = data_.findAnimation(animationId);
  if (D2aTheaterMessage* view = theater()) {
    view->playSlotAct(slot, row.d2aLinkName.c_str(), row.sectionName.c_str(), row.animationType, false, instant);
  }
  SpeakerSlot& s = slots_[slot];
  s.visible = false;
  s.leaving = true;
  s.portraitKey = portraitKey;
}

void Event2DAdventure::removeSpeaker(std::int32_t charaId, std::int32_t slot, std::int32_t portraitKey) {
  D2aTheaterMessage* view = theater();
  if (!view || !validSlot(slot)) return;
  // Uses the caller's character and key, which may differ from the slot's; releaseSlot then
  // removes the slot's own portrait.
  view->removePortrait(charaId, portraitKey);
  releaseSlot(slot);
  view->setSlotChara(-1, slot, 0);
}

bool Event2DAdventure::isAnySlotAnimating() const {
  const D2aTheaterMessage* view = theater();
  // With no theater window nothing counts as animating, so a wait on this result ends at once.
  if (!view) return false;
  for (std::int32_t i = 0; i < kSlotCount; ++i) {
    if (view->isSlotActing(i)) return true;
  }
  return false;
}

bool Event2DAdventure::isCharaShown(std::int32_t charaId) const {
  for (const SpeakerSlot& s : slots_) {
    // The first slot holding the character decides, even if it is hidden and a later slot shows
    // the same character.
    if (s.charaId == charaId) return s.visible;
  }
  return false;
}

void Event2DAdventure::pushFaceOverride(std::int32_t charaId, std::int32_t face) {
  if (faceOverrides_.count() == 0) faceOverrides_.reserve(8);
  // Appends without looking for an existing entry; findFaceOverride settles duplicates by taking
  // the oldest.
  faceOverrides_.push({charaId, face});
}

void Event2DAdventure::changeFaceNow(std::int32_t charaId, std::int32_t face) {
  if (!faceChangeArmed_) return;
  if (isMasterCharaId(charaId)) {
    changeExtraMasterFace(face);
    return;
  }
  for (std::int32_t i = 0; i < kSlotCount; ++i) {
    SpeakerSlot& s = slots_[i];
    if (!s.visible || s.charaId != charaId) continue;
    // The test uses the costume the slot was loaded with, the same one changeFace takes the
    // textures under.
    if (!hasFace(charaId, s.costume, face)) face = 0;
    changeFace(charaId, s.face, face, i);
    return;
  }
}

void Event2DAdventure::setLipEnabled(std::int32_t charaId, bool enabled) {
  if (!lipChangeArmed_) return;
  for (SpeakerSlot& s : slots_) {
    if (!s.visible || s.charaId != charaId) continue;
    s.lipEnabled = enabled;
    return;
  }
}

void Event2DAdventure::getSlotScreenPos(std::int32_t slot, float out[2]) const {
  // Set first so that each early return below leaves (0, 0) in out.
  out[0] = out[1] = 0.0f;
  if (!validSlot(slot)) return;
  const SpeakerSlot& s = slots_[slot];
  if (s.charaId == -1 || !s.visible || !s.portrait) return;
  if (const D2aTheaterMessage* view = theater()) view->getPortraitRootPos(out, slot);
}

// ---- The extra master --------------------------------------------------------------------------

void Event2DAdventure::applySpeakerOffsets() {
  D2aTheaterMessage* view = theater();
  if (!view) return;
  const TheaterSpeakerOffset& row = data_.getOffset();
  // Only the x offsets come from the table; y is always 0. hideExtraMaster clears these offsets
  // again.
  const float offsets[kSlotCount][2] = {{row.offset[0], 0.0f}, {row.offset[1], 0.0f}, {row.offset[2], 0.0f}};
  view->addSlotOffsets(offsets);
}

// Acts only on a change of state: showing a visible master or hiding a hidden one just stores the
// id and flag. Fading out keeps the portrait and textures held for the fade, and hideExtraMaster
// returns them.
void Event2DAdventure::appearExtraMaster(bool shown, std::int32_t charaId) {
  if (!EventResourceStore::getInstance()) return;
  D2aTheaterMessage* view = theater();
  SpeakerSlot& x = extraSlot_;
  x.charaId = charaId;
  const std::uint32_t costume = masterCostumeOf(charaId);
  if (!shown) {
    if (x.visible) {
      setD2aTreeRgb(x.portrait, kWhite);
      if (view) view->masterFadeOut();
    }
  } else if (!x.visible) {
    // A master faded out but not yet hidden still holds its resources.
    giveBackFaces(x);
    giveBackPortrait(x);
    takeTimerTextures(x, charaId, costume, 0);
    x.prevFace = -1;
    x.face = 0;
    x.costume = costume;
    x.baseEyeTexture = x.faceTimer.eyePicture(0);
    x.baseMouthTexture = x.faceTimer.mouthPicture(0);
    x.portrait = takePortrait(x, charaId, costume, 0);
    x.faceTimer.start(charaId);
    if (x.portrait && view) {
      const TheaterSpeakerPosition& row = data_.findPosition(charaId);
      // The master stands at its own x whatever its row says.
      const float position[2] = {kExtraMasterX, row.posY};
      view->setMasterPortrait(x.portrait, charaId, position, row.pri);
      setD2aTreeRgb(x.portrait, kWhite);
    }
    if (view) view->masterFadeIn();
    applySpeakerOffsets();
    if (view && x.faceTimer.eyePicture(0)) {
      view->setFaceTextures(charaId, x.faceTimer.eyePicture(0), x.faceTimer.mouthPicture(0));
    }
  }
  x.visible = shown;
}

void Event2DAdventure::changeExtraMasterFace(std::int32_t face) {
  if (!EventResourceStore::getInstance()) return;
  const GameTask* game = GameTask::getInstance();
  // Gender 0 or no game task selects 301, any other gender 302. The choice serves only the face
  // test; the textures are taken under the character and costume already in the extra slot.
  const std::int32_t master = game && game->getGender() != 0 ? 302 : 301;
  if (!hasFace(master, masterCostumeOf(master), face)) face = 0;
  SpeakerSlot& x = extraSlot_;
  giveBackFaces(x);
  // The shown face is saved before it is overwritten, then taken again as the base for the
  // cross-fade, in the same order as changeFace uses for the three places.
  x.prevFace = x.face;
  x.face = face;
  if (x.prevFace != -1) takeBaseTextures(x, x.charaId, x.costume, x.prevFace);
  takeTimerTextures(x, x.charaId, x.costume, face);
  D2aTheaterMessage* view = theater();
  if (!view) return;
  if (x.baseEyeTexture && x.baseMouthTexture) view->setFaceTextures(x.charaId, x.baseEyeTexture, x.baseMouthTexture);
  if (x.faceTimer.eyePicture(0) && x.faceTimer.mouthPicture(0)) {
    view->changeFace(x.charaId, x.faceTimer.eyePicture(0), x.faceTimer.mouthPicture(0), false);
  }
}

bool Event2DAdventure::isExtraMasterFading() const {
  const D2aTheaterMessage* view = theater();
  return view && view->isMasterActPlaying();
}

bool Event2DAdventure::isExtraMasterHidden() const {
  const D2aTheaterMessage* view = theater();
  // Without a theater window the master counts as hidden, and isExtraMasterFading as not fading,
  // so waits on either one end.
  return !view || view->isMasterPortraitHidden();
}

void Event2DAdventure::hideExtraMaster() {
  D2aTheaterMessage* view = theater();
  if (!EventResourceStore::getInstance() || !view) return;
  // Both returns must precede resetSlot, which forgets the pointers. Without a window the method
  // has already left, and the slot keeps what it holds.
  giveBackFaces(extraSlot_);
  giveBackPortrait(extraSlot_);
  resetSlot(extraSlot_);
  view->resetMaster();
  view->clearSlotOffsets();
}

}  // namespace vask
