// The theater scene's per-slot looks: the speaker lit in front of the
// dimmed listeners, black-out fades, and the eyes and mouths of the
// portraits.
#include <cmath>
#include <limits>

#include "game/event/event2d/event2d_adventure.h"
#include "game/event/event2d/event2d_togaki.h"
#include "game/event/view/d2a_theater_message.h"
#include "game/sound/sound_analyzer.h"
#include "game/sound/sound_manager.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

constexpr float kLit[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kDefaultGray[4] = {kTheaterAbsentGray, kTheaterAbsentGray, kTheaterAbsentGray, 1.0f};
constexpr float kSpeakingDepth = 8900.0f;
// Each value is 400 below the slot's normal depth in kSlotDepths (9310, 9300, 9320), so the three
// keep their order among themselves while all move in front.
constexpr float kAllLitDepths[3] = {8910.0f, 8900.0f, 8920.0f};
constexpr float kDepthStep = 10.0f;
constexpr float kDeepest = 10000.0f;
constexpr float kEpsilon = 1.1920929e-7f;
// The analyzer's voice bus and its level the mouth follows.
constexpr std::int32_t kVoiceBus = 7;
constexpr std::int32_t kVoiceLevel = 4;
// The sound manager's categories of the two voice-related volumes.
constexpr std::int32_t kVolumeCategories[2] = {0, 2};
constexpr float kLowestVolume = 0.01f;

// Clamps at kDeepest: 9300 becomes 9310, while 9995 becomes 10000 and stays there on further
// calls.
float pushedBack(float depth) { return depth + kDepthStep < kDeepest ? depth + kDepthStep : kDeepest; }

// How far a volume setting moves the measured level: louder settings lower
// it, quieter ones raise it twice as much.
float volumeAdjust(float volume) {
  // Volume 0.5 leaves the level alone; 1.0 gives -5, halved to -2.5, and 0.1 gives the full +4.
  const float adjust = (0.5f - volume) * 10.0f;
  return adjust < 0.0f ? adjust * 0.5f : adjust;
}

}  // namespace

void Event2DAdventure::applySlotLook(SpeakerSlot& slot, const float colour[4]) {
  // The depth comes from the slot record, so callers must set slot.depth before calling this.
  setD2aTreeRgb(slot.portrait, colour);
  setD2aTreeObjectsDepth(slot.portrait, slot.depth);
}

// ---- Highlighting ------------------------------------------------------------------------------

void Event2DAdventure::updateHighlight(std::int32_t speakerId, std::int32_t speakerPos) {
  // This mode returns early, so the group lookup is skipped and the extra master keeps the tint it
  // had.
  if (allHighlight_) {
    setAllHighlight(allHighlightOn_);
    return;
  }
  const TheaterDoubleSpeaker* group = data_.findDoubleSpeaker(speakerId);
  for (SpeakerSlot& s : slots_) {
    if (!s.visible) continue;
    bool lit = false;
    std::int32_t tinted = s.charaId;
    if (group) {
      // For a group speaker both the tint and the membership test use the character this line
      // requests for the slot, and speakerPos plays no part. A slot with no request (-1) is never
      // lit.
      tinted = s.requestCharaId;
      lit = s.requestCharaId != -1 && data_.isDoubleSpeakerMember(speakerId, s.requestCharaId);
    } else {
      lit = s.position == speakerPos;
    }
    // The lit depth is absolute but the dimmed one is relative to the slot's current depth. Two
    // calls in a row on a listener take 9300 to 9310 and then 9320 unless its depth is set again
    // in between.
    s.depth = lit ? kSpeakingDepth : pushedBack(s.depth);
    applySlotLook(s, lit ? kLit : data_.getGray(tinted));
  }
  // Only the colour of the extra master follows the highlighting; its depth is not touched here.
  if (extraSlot_.visible) setD2aTreeRgb(extraSlot_.portrait, data_.getGray(extraSlot_.charaId));
}

void Event2DAdventure::setAllHighlight(bool on) {
  for (std::int32_t i = 0; i < kSlotCount; ++i) {
    SpeakerSlot& s = slots_[i];
    if (!s.visible) continue;
    s.depth = on ? kAllLitDepths[i] : pushedBack(s.depth);
    applySlotLook(s, on ? kLit : data_.getGray(s.charaId));
  }
}

// ---- Black-outs --------------------------------------------------------------------------------

void Event2DAdventure::setBlackout(std::int32_t charaId, bool toBlack, float seconds) {
  // Dropping the earlier entry first keeps at most one per character, which the lookups that stop
  // at the first match depend on.
  for (std::uint32_t i = 0; i < blackouts_.count(); ++i) {
    if (blackouts_[i].charaId != charaId) continue;
    blackouts_.eraseAt(i);
    break;
  }
  if (blackouts_.count() == 0) blackouts_.reserve(8);
  // The entry is pushed unstarted, and its timer stands still until startBlackout marks it, which
  // appearSpeaker does once the portrait is in its slot.
  blackouts_.push({charaId, toBlack, false, ProgressTimer(seconds)});
}

void Event2DAdventure::removeBlackout(std::int32_t charaId) {
  for (std::uint32_t i = 0; i < blackouts_.count(); ++i) {
    if (blackouts_[i].charaId != charaId) continue;
    blackouts_.eraseAt(i);
    return;
  }
}

// A character without an entry is ignored, so this can be called for every appearing speaker.
void Event2DAdventure::startBlackout(std::int32_t charaId) {
  for (Blackout& entry : blackouts_) {
    if (entry.charaId != charaId) continue;
    entry.started = true;
    return;
  }
}

void Event2DAdventure::updateBlackouts(float dt) {
  for (SpeakerSlot& s : slots_) {
    if (!s.visible) continue;
    std::uint32_t index = 0;
    while (index < blackouts_.count() && blackouts_[index].charaId != s.requestCharaId) ++index;
    // Entries are matched by the slot's requested character, and an index equal to the count means
    // none was found. A fade whose character is in no visible slot does not advance.
    if (index == blackouts_.count() || !blackouts_[index].started) continue;
    Blackout& entry = blackouts_[index];
    entry.timer.update(dt);
    const float rate = entry.timer.getRate();
    // The normal colour is picked again on every update, so a fade under way heads for the new
    // value when the line's speaker position changes.
    const float* normal = s.position == lineSpeakerPos_ ? kLit : kDefaultGray;
    float colour[4];
    for (int c = 0; c < 4; ++c) {
      // For the speaker, a rate of 0.25 gives 0.75 per colour channel when fading to black and
      // 0.25 when fading back. Alpha stays 1 because both end colours have it at 1.
      colour[c] = entry.toBlack ? normal[c] + (kBlack[c] - normal[c]) * rate : kBlack[c] + (normal[c] - kBlack[c]) * rate;
    }
    setD2aTreeRgb(s.portrait, colour);
    // A finished fade back is dropped and other code owns the colour again. A finished fade to
    // black stays in the list and repaints the portrait black on each update until it is removed
    // or replaced. The erase comes last because entry refers into the list.
    if (!entry.toBlack && std::fabs(entry.timer.duration - entry.timer.elapsed) <= kEpsilon) blackouts_.eraseAt(index);
  }
}

void Event2DAdventure::dimForStageDirection() {
  const Event2DTogaki* narration = Event2DTogaki::getInstance(0);
  if (!narration) return;
  const std::int32_t state = narration->lineState();
  if (state != kOpening && state != kShowing && state != kClosing) return;
  for (SpeakerSlot& s : slots_) {
    if (s.visible) setD2aTreeRgb(s.portrait, kDefaultGray);
  }
}

void Event2DAdventure::updateAlways(float dt) {
  // Dimming runs first so that a black-out's colour, written afterwards, wins on the same
  // portrait.
  dimForStageDirection();
  if (blackouts_.count() > 0) updateBlackouts(dt);
}

// ---- Eyes and mouths ---------------------------------------------------------------------------

bool Event2DAdventure::isSlotSpeaking(const SpeakerSlot& slot) const {
  return slot.position == lineSpeakerPos_ || data_.isDoubleSpeakerMember(lineSpeaker_, slot.charaId);
}

void Event2DAdventure::stepEye(std::int32_t charaId) {
  D2aTheaterMessage* view = theater();
  for (SpeakerSlot& s : slots_) {
    // There is no early exit: each slot holding the character steps its own timer.
    if (s.charaId != charaId) continue;
    s.faceTimer.advanceEye(charaId);
    const ovn::Texture* eye = s.faceTimer.eyePicture(s.faceTimer.eyeFrame());
    if (eye && view) view->setEyeTexture(charaId, eye);
  }
}

void Event2DAdventure::stepMouth(std::int32_t charaId) {
  D2aTheaterMessage* view = theater();
  for (SpeakerSlot& s : slots_) {
    if (s.charaId != charaId) continue;
    s.faceTimer.advanceLip(charaId);
    const ovn::Texture* mouth = s.faceTimer.mouthPicture(s.faceTimer.lipFrame());
    if (mouth && view) view->setLipTexture(charaId, mouth);
  }
}

void Event2DAdventure::updateFaceAnimation(float dt) {
  for (SpeakerSlot& s : slots_) {
    if (s.charaId == -1) continue;
    const std::int32_t charaId = s.charaId;
    const bool speaks = isSlotSpeaking(s);
    // A listener finishes a blink or a mouth movement under way but starts
    // neither.
    if (speaks || s.faceTimer.isEyeClosing()) {
      s.faceTimer.tickEye(dt);
      if (s.faceTimer.isEyeDue()) stepEye(charaId);
    }
    // When the voice drops out or the lip flag is cleared in mid-movement, the open-mouth test
    // below keeps the timer running until the mouth has closed.
    const bool talking = speaks && isVoicePlaying() && lipAudible_ && s.lipEnabled;
    if (talking || s.faceTimer.isMouthOpen(s.face)) {
      s.faceTimer.tickLip(dt);
      if (s.faceTimer.isLipDue()) stepMouth(charaId);
    }
  }
}

bool Event2DAdventure::computeLipAudible() const {
  const SoundAnalyzer* analyzer = SoundAnalyzer::getInstance();
  if (!voiceStarted_ || !analyzer) return false;
  float levels[8];
  // Starting from minus infinity makes any level the analyzer leaves unwritten count as silence.
  for (float& level : levels) level = -std::numeric_limits<float>::infinity();
  analyzer->getLevelsDb(levels, 8, kVoiceBus);
  float level = levels[kVoiceLevel];
  if (const SoundManager* sound = SoundManager::getInstance()) {
    for (const std::int32_t category : kVolumeCategories) {
      const float volume = sound->getCategoryVolume(category);
      if (volume <= kLowestVolume) return true;
      // With both volumes at 1.0 the level drops by 10 twice, 20 in all; with both at 0.5 it is
      // unchanged.
      level += 4.0f * volumeAdjust(volume);
    }
  }
  return std::fabs(SoundAnalyzer::normalize(level, -50.0f, 50.0f)) >= 1e-6f;
}

}  // namespace vask
