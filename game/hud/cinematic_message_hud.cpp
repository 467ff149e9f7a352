/*
 * Runs a conversation through the contact window one line at a time. handle accepts a list,
 * playList fills queue_, and startNext moves its head into current_; hudParallelUpdate then steps
 * the phases present, wait and finish until endList hides the HUD and answers the sender. Play,
 * stop and mix calls are left in soundCalls_; runSounds makes them from execute and refreshes
 * voiceSounding_, which wait reads. A hold interrupts the phases through suspend, which leaves
 * queue_ untouched, and resume carries on from there.
 */
#include "game/hud/cinematic_message_hud.h"

#include <cstring>
#include <iterator>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/hud/contact_window_hud.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"

namespace vask {

namespace {

constexpr float kInSeconds = 0.033333335f;
constexpr float kOutSeconds = 0.16666667f;
const char* const kCaptionTexts[2] = {"m_contact_caption_1line_00", "m_contact_caption_2line_00"};

// ---- the default sound calls: the game's stream and sound manager ----

bool streamExists() { return SoundStream::getInstance() != nullptr; }
void streamPlay(const char* name) {
  if (SoundStream* stream = SoundStream::getInstance()) stream->playVoice(name, 0.0f);
}
void streamStop() {
  if (SoundStream* stream = SoundStream::getInstance()) stream->stopVoice(0.0f);
}
bool streamPlaying() {
  const SoundStream* stream = SoundStream::getInstance();
  return stream && stream->isGroupPlaying(2, nullptr, 0);
}
void mixRequest(std::int32_t state) {
  if (SoundManager* sound = SoundManager::getInstance()) sound->requestMixState(state, false);
}
void mixRelease(std::int32_t state) {
  if (SoundManager* sound = SoundManager::getInstance()) sound->releaseMixState(state);
}

// The initialisers are positional, so their order must match the members of VoiceServices.
const CinematicMessageHud::VoiceServices kGameVoices{streamExists, streamPlay,  streamStop,
                                                     streamPlaying, mixRequest, mixRelease};
// One pointer shared by the whole class; it refers to the installed table and does not copy it.
const CinematicMessageHud::VoiceServices* voices = &kGameVoices;

float clamp01(float v) {
  // Written as a negated comparison so that a NaN also gives 0.
  if (!(v > 0.0f)) return 0.0f;
  return v > 1.0f ? 1.0f : v;
}

// A missing integer reads as 0.
std::int32_t intAt(const message::appendData& data, std::uint32_t index) { return data.intsA.at(index); }

}  // namespace

void CinematicMessageHud::setVoiceServices(const VoiceServices* services) {
  voices = services ? services : &kGameVoices;
}

CinematicMessageHud::CinematicMessageHud(ovn::TaskBase* parent, std::uint8_t variant)
    : HudInstance(parent, "SectorRankInfoHud", kKind),
      subscription_(kCategoryMask, [this](const message::messageData& m) { handle(m); }),
      useVariantTexts_(variant != 0),
      d2anime_(nullptr, 1) {
  queue_.reserve(8);
  d2anime_.load(ContactWindowHudTextManager::kLayoutFile);
}

CinematicMessageHud::~CinematicMessageHud() = default;

bool CinematicMessageHud::query() {
  if (!d2anime_.checkLoaded()) return false;
  // The caption frames are set by hand from captionTimer_ through setCaptionFrame, so the layout's
  // playing flag is cleared.
  d2anime_.flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  for (const char* name : kCaptionTexts) d2anime_.setText(name, u"");
  const float root[5] = {960.0f, 1050.0f, 0.0f, 0.0f, -5020.0f};
  d2anime_.setObjectPosXYByHash(ovn::crc32String("_root_"), root, 0);
  return true;
}

bool CinematicMessageHud::isReady() {
  applyVisible(false);
  return true;
}

// ---- messages -------------------------------------------------------------

void CinematicMessageHud::handle(const message::messageData& message) {
  // Hold codes end here. They merely change holds_; the line is taken down by the next
  // hudParallelUpdate that sees isHeld.
  if (holds_.apply(message.code)) return;
  switch (message.code) {
    case kCodePlay: playList(message); break;
    case kCodeKind: {
      const KindOverride pair{intAt(message.data, 0), intAt(message.data, 1)};
      for (const KindOverride& known : kindOverrides_) {
        if (known.textId == pair.textId) return;
      }
      // Overrides past the limit are ignored. playList clears the queue but not this list, so an
      // override also applies to later conversations.
      if (kindOverrides_.count() < kMaxOverrides) kindOverrides_.push(pair);
      break;
    }
    default:
      break;
  }
}

void CinematicMessageHud::playList(const message::messageData& message) {
  // A list still open is replaced: its sender hears that it is over (a
  // sender asking again under the same tag waits for the new list's end).
  if (listOpen_ && listTag_ != message.data.tag) answerList();
  // Drops the lines still waiting; the line on screen lives in current_ and is dealt with below.
  queue_.clear();
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  const std::uint32_t count = message.data.intsA.size();
  // Steps by triples, and a short last triple still makes a line: the integers 10, 1, 2, 11 give
  // (10, 1, 2) and (11, 0, 0).
  for (std::uint32_t k = 0; k < count && queue_.count() < kMaxLines; k += 3) {
    ContactLine line{intAt(message.data, k), intAt(message.data, k + 1), intAt(message.data, k + 2)};
    // Matched before the variant swap below, so an override must name the text id as it was sent,
    // not the variant's id.
    for (const KindOverride& known : kindOverrides_) {
      if (known.textId != line.textId) continue;
      line.colourKind = known.colourKind;
      break;
    }
    if (useVariantTexts_ && texts) {
      ovn::TextRecord variant;
      // Without a variant record the line keeps its original id.
      if (texts->getTextRecordF(variant, static_cast<std::uint32_t>(line.textId))) {
        line.textId = static_cast<std::int32_t>(variant.getKeyId());
      }
    }
    queue_.push(line);
    // Posted when the line is queued, not when it is shown, so a line that a later list replaces
    // has been posted as well.
    message::appendData logged;
    logged.pushInt(line.textId);
    logged.intsB.push(1);
    logged.intsB.push(speakerOf(line.textId));
    logged.pushBool((line.flags & kFlagPrefix) != 0);
    message::sendMessage({kCategory, kCodeLogged, -1}, message::ROUTE_LOCAL, false, logged);
  }
  // Set for an empty list too, otherwise answerList would return early and the sender would get no
  // answer.
  listOpen_ = true;
  listTag_ = message.data.tag;
  // During a hold just the queue is replaced; resume decides what plays next.
  if (suspended_) return;
  // A line is still in progress, so it is closed first; finish then starts the new queue from its
  // last abort step.
  if (phase_ != kIdle) {
    phase_ = kAborting;
    waitTimer_ = 0.0f;
    queueSound(kStop);
  } else if (queue_.count() > 0) {
    startNext();
  } else {
    answerList();
  }
}

void CinematicMessageHud::answerList() {
  if (!listOpen_) return;
  // Cleared before sending, so each list is answered once even though several paths call this.
  listOpen_ = false;
  message::sendMessageData({kCategory, kCodeDone, listTag_}, message::ROUTE_LOCAL, false);
}

std::int32_t CinematicMessageHud::speakerOf(std::int32_t textId) const {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  ovn::TextRecord record;
  // -1 stands for a missing database or text.
  if (!texts || !texts->getTextRecord(record, static_cast<std::uint32_t>(textId))) return -1;
  return record.getParamId();
}

// Reads current_, so it must be called before startNext replaces the line it reports on.
void CinematicMessageHud::postSpeaker(std::int32_t code) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  ovn::TextRecord record;
  if (!texts || !texts->getTextRecord(record, static_cast<std::uint32_t>(current_.textId))) return;
  message::appendData data;
  data.intsB.push(record.getParamId());
  data.pushBool((current_.flags & kFlagSelf) != 0);
  message::sendMessage({kCategory, code, -1}, message::ROUTE_LOCAL, false, data);
}

// ---- the phase machine --------------------------------------------------------

void CinematicMessageHud::startNext() {
  // The queue must not be empty; the callers check its count first.
  current_ = queue_[0];
  queue_.eraseAt(0);
  // hudParallelUpdate returns at once while the HUD is hidden, so without this the new phase would
  // not advance.
  applyVisible(true);
  waitTimer_ = 0.0f;
  captionTimer_ = 0.0f;
  finishStep_ = 0;
  abortStep_ = 0;
  phase_ = kPresenting;
  presentStep_ = 0;
}

void CinematicMessageHud::hudParallelUpdate(float dt) {
  if (!isVisible()) return;
  // A list that arrives during a hold is started and made visible, then suspended here on the next
  // update.
  if (isHeld()) {
    if (!suspended_) suspend();
    return;
  }
  // Comes before the switch so that a replayed or next line starts in this same update.
  if (suspended_) resume();
  switch (phase_) {
    case kPresenting: present(dt); break;
    case kWaiting: wait(dt); break;
    case kFinishing: finish(false, dt); break;
    case kAborting: finish(true, dt); break;
    default: break;
  }
  d2anime_.update(dt);
}

void CinematicMessageHud::setCaptionFrame(float frame) { d2anime_.setFrame(frame); }

bool CinematicMessageHud::captionIn(float dt) {
  // Texts with any line count other than one use the second range.
  const float start = record_.countLines() == 1 ? 44.0f : 89.0f;
  setCaptionFrame(start + clamp01(captionTimer_ / kInSeconds));
  // Tested after the frame is set, so the last frame is reached before moving on. With dt 0.02 the
  // one-line frames are 44, 44.6 and 45, and the third call returns true.
  if (captionTimer_ > kInSeconds) return true;
  captionTimer_ += dt;
  return false;
}

// Uses record_, which must still belong to the caption being removed. With dt 0.1 a one-line
// caption goes through frames 80, 83 and 85. Once done, it keeps returning true until
// captionTimer_ is reset.
bool CinematicMessageHud::captionOut(float dt) {
  const float start = record_.countLines() == 1 ? 80.0f : 165.0f;
  setCaptionFrame(start + 5.0f * clamp01(captionTimer_ / kOutSeconds));
  if (captionTimer_ > kOutSeconds) return true;
  captionTimer_ += dt;
  return false;
}

void CinematicMessageHud::fetchRecord() {
  // Emptied first so that nothing of the previous line remains if the lookup finds no text.
  record_.clear();
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getTextRecord(record_, static_cast<std::uint32_t>(current_.textId));
  } else {
    record_.setDummy(static_cast<std::uint32_t>(current_.textId));
  }
  const char* voice = record_.getSecondKeyName();
  voiceName_.assignCStr(voice ? voice : "");
}

namespace {
// The window is neither opening nor closing; a hidden one counts as
// settled, as its view stands still (a hold hides it while it closes).
bool isSettled(const ContactWindowHud& window) {
  if (!window.isVisible()) return true;
  const std::int32_t state = window.view().state();
  return state == ContactWindowHudView::kClosed || state == ContactWindowHudView::kShown;
}
}  // namespace

void CinematicMessageHud::present(float dt) {
  ContactWindowHud* window = ContactWindowHud::getInstance();
  // Steps 0 to 3 dereference window, so this also catches a window that disappears partway through
  // a line.
  if (!window && presentStep_ < 4) {
    // Without the window the line goes straight to its voice and wait.
    captionTimer_ = 0.0f;
    fetchRecord();
    presentStep_ = 4;
  }
  switch (presentStep_) {
    case 0:
      // The window stays open between lines of the same speaker; for another one it closes, and
      // step 1 waits until it has settled.
      if (window->isOtherSpeakerShown(static_cast<std::uint32_t>(current_.textId))) window->close();
      presentStep_ = 1;
      break;
    case 1:
      // After a preceding line its caption fades first. record_ still holds that line here, as
      // fetchRecord runs in step 3, so the frames fit the old line count.
      if (hasPrevious_ && !captionOut(dt)) break;
      if (!isSettled(*window)) break;
      for (const char* name : kCaptionTexts) d2anime_.setText(name, u"");
      window->show(static_cast<std::uint32_t>(current_.textId), current_.colourKind, current_.flags);
      presentStep_ = 2;
      break;
    case 2:
      // The window is opened once its preparation reports 2; until then this step repeats.
      if (window->prepareStep() != 2) break;
      window->open();
      presentStep_ = 3;
      postSpeaker(kCodeTalking);
      break;
    case 3:
      if (!isSettled(*window)) break;
      captionTimer_ = 0.0f;
      // Not earlier, because step 1 needs the previous record for captionOut.
      fetchRecord();
      presentStep_ = 4;
      break;
    default:
      if (!captionIn(dt)) break;
      // The voice waits for the caption to appear fully. A line whose voice name is this
      // placeholder goes to the wait phase without queuing a sound.
      if (ovn::crc32String(voiceName_.c_str()) != ovn::crc32String("DUMMY TEXT")) playVoice();
      phase_ = kWaiting;
      break;
  }
}

void CinematicMessageHud::playVoice() {
  voicePlaying_ = false;
  if (!voices->available || !voices->available() || voiceName_.length() == 0) return;
  // A name the stream would cut is not played.
  if (voiceName_.length() >= kVoiceNameCapacity) return;
  // Queued ahead of the voice, and runSounds keeps that order.
  queueSound(kRequestMix);
  queueSound(kPlay, voiceName_.c_str());
  voicePlaying_ = true;
}

void CinematicMessageHud::wait(float dt) {
  waitTimer_ += dt;
  if (waitTimer_ > kMaxSeconds) {
    // A voice that never ends is cut with its line.
    if (voicePlaying_) queueSound(kStop);
    phase_ = kFinishing;
  } else if (waitTimer_ > kMinSeconds && (!voicePlaying_ || !voiceSounding_)) {
    phase_ = kFinishing;
  }
}

void CinematicMessageHud::finish(bool aborting, float dt) {
  // Must precede startNext, which overwrites current_.
  postSpeaker(kCodeStopped);
  waitTimer_ = 0.0f;
  // With more lines waiting, the window and the mix state are kept and the next line's present
  // step removes the old caption.
  if (!aborting && queue_.count() > 0) {
    hasPrevious_ = true;
    startNext();
    return;
  }
  // Separate counters let an abort begin at its own step 0 even when a normal ending was already
  // under way.
  std::int32_t& step = aborting ? abortStep_ : finishStep_;
  ContactWindowHud* window = ContactWindowHud::getInstance();
  switch (step) {
    case 0:
      hasPrevious_ = false;
      captionTimer_ = 0.0f;
      if (window) window->close();
      queueSound(kReleaseMix);
      step = 1;
      break;
    case 1:
      // The timer stays past the end, so this keeps passing while the window is still closing.
      if (!captionOut(dt)) break;
      if (window && !isSettled(*window)) break;
      step = 2;
      break;
    default:
      if (aborting && queue_.count() > 0) {
        hasPrevious_ = true;
        startNext();
        break;
      }
      endList();
      break;
  }
}

void CinematicMessageHud::endList() {
  // Hiding also stops the phase machine until startNext shows the HUD again.
  applyVisible(false);
  phase_ = kIdle;
  answerList();
}

void CinematicMessageHud::suspend() {
  suspended_ = true;
  // Nothing to take down when idle, and an ending already under way keeps its phase and step so
  // that it continues after the hold.
  if (phase_ != kPresenting && phase_ != kWaiting) {
    resumeLine_ = false;
    return;
  }
  queueSound(kStop);
  postSpeaker(kCodeStopped);
  if (ContactWindowHud* window = ContactWindowHud::getInstance()) {
    window->close();
    window->applyVisible(false);
  }
  phase_ = kIdle;
  queueSound(kReleaseMix);
  // current_ is kept for the replay. Flags 10 (2 + 8) contain the no-replay flag, so that line is
  // given up and resume goes on with the queue.
  resumeLine_ = (current_.flags & kFlagNoReplay) == 0;
}

void CinematicMessageHud::resume() {
  suspended_ = false;
  if (resumeLine_) {
    applyVisible(true);
    phase_ = kPresenting;
    // Back to the first step, so the window is shown, prepared and opened again and the voice is
    // queued anew.
    presentStep_ = 0;
    waitTimer_ = 0.0f;
    captionTimer_ = 0.0f;
    finishStep_ = 0;
    abortStep_ = 0;
    return;
  }
  // A line taken down for good: the next one, or the list is over. A hold
  // outside a shown line leaves the phases as they were.
  if (phase_ != kIdle || !listOpen_) return;
  if (queue_.count() > 0) {
    startNext();
  } else {
    endList();
  }
}

// ---- the sound calls ----------------------------------------------------------

void CinematicMessageHud::queueSound(SoundCall call, const char* name) {
  // At most four calls are queued a frame and execute runs every frame;
  // should it not run, the oldest call gives way.
  if (soundCallCount_ == std::size(soundCalls_)) {
    // Shifts the rest down by one, keeping the calls in the order they were queued.
    for (std::uint32_t i = 1; i < soundCallCount_; ++i) soundCalls_[i - 1] = soundCalls_[i];
    --soundCallCount_;
  }
  PendingSound& pending = soundCalls_[soundCallCount_++];
  pending.call = call;
  pending.name[0] = '\0';
  if (name) {
    const std::size_t length = std::strlen(name);
    // length + 1 copies the terminator too; a name that does not fit leaves the empty string set
    // above.
    if (length < sizeof pending.name) std::memcpy(pending.name, name, length + 1);
  }
}

void CinematicMessageHud::runSounds() {
  for (std::uint32_t i = 0; i < soundCallCount_; ++i) {
    const PendingSound& pending = soundCalls_[i];
    switch (pending.call) {
      case kPlay:
        if (voices->playVoice) voices->playVoice(pending.name);
        break;
      case kStop:
        if (voices->stopVoice) voices->stopVoice();
        break;
      case kRequestMix:
        if (voices->requestMixState) voices->requestMixState(kMixState);
        break;
      case kReleaseMix:
        if (voices->releaseMixState) voices->releaseMixState(kMixState);
        break;
    }
  }
  soundCallCount_ = 0;
  // Read after the calls, so a voice started or stopped in this batch is taken into account.
  // Without the callback it is false, and wait goes by time alone.
  voiceSounding_ = voices->isVoicePlaying && voices->isVoicePlaying();
}

void CinematicMessageHud::execute(float) { runSounds(); }

// The queue is emptied while paused too, so a stop queued just before a pause still goes out.
void CinematicMessageHud::executePaused(float) { runSounds(); }

}  // namespace vask
