#pragma once
// CinematicMessageHud: plays the contact conversations of a stage, a HUD
// element of kind 0x200 (task name "SectorRankInfoHud"). A stage rule or a
// mission script sends a list of lines ({2048, 220111}: triples of text id,
// colour kind and flags, replacing any pending lines); the HUD shows them
// one after another in the contact window with the speaker's face, name
// and caption, plays each line's voice (the text's second key), keeps each
// line at least 1.5 s after its caption appeared and until its voice ends
// (at most 60 s), and reports by messages of category 2048, routed
// locally: 220130 per queued line (list 1 [text id], list 2 [1, speaker],
// bytes [flag 2]), 220113 when a line is shown and 220114 on every update
// of a line's ending (list 2 [speaker], bytes [flag 4]; not for a missing
// text), and 220112 once for each list, with the tag of the 220111 that
// brought it, when the list is done or a later list replaced it. 220135
// (text id, colour kind) forces a colour kind for a text id (the first
// one set for an id holds).
//
// Holds: codes 1 / 4 (the player's hero), 5 (never cleared), 100001 /
// 100005 (event mode), 180008 / 180010 (an ultimate sequence). While held
// a shown line is taken down (the window closes, the voice stops, 220114)
// and replayed from its start when the hold ends, unless its flag 8 is set.
//
// The caption layout "hud_p_contact_caption_00.d2b" is a timeline only:
// its frames time the caption's appearing (44-45 or 89-90, 1/30 s) and
// disappearing (80-85 or 165-170, 1/6 s) by the line count.
//
// Threads: the message handler runs in the message system's dispatch and
// the phase machine on the HUD-parallel distribution thread; neither takes
// a lock, as the two never run at once. The voice, mix-state and stream
// calls of the phase machine are queued and made by the task's execute on
// MainThread (the sound stream takes its requests from the task tree's
// thread), which also reads back whether the voice still plays.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_record.h"
#include "game/ui/hud_base.h"
#include "game/hud/hud_hold_flags.h"

namespace vask {

// One line: a text id, its colour kind (0, 1, 2) and its flags (2 the name
// prefix, 4 reported in 220113 and 220114, 8 no replay after a hold).
struct ContactLine {
  std::int32_t textId = 0;
  std::int32_t colourKind = 0;
  std::int32_t flags = 0;
};

class CinematicMessageHud final : public HudInstance<CinematicMessageHud> {
public:
  static constexpr const char* kTag = "MissionSummaryHud::instance_";
  static constexpr std::uint32_t kKind = 0x200;
  static constexpr std::int32_t kCategoryMask = 0xA20;
  static constexpr std::int32_t kCategory = 2048;
  static constexpr std::int32_t kCodePlay = 220111;
  static constexpr std::int32_t kCodeDone = 220112;
  static constexpr std::int32_t kCodeTalking = 220113;
  static constexpr std::int32_t kCodeStopped = 220114;
  static constexpr std::int32_t kCodeLogged = 220130;
  static constexpr std::int32_t kCodeKind = 220135;
  static constexpr std::int32_t kFlagPrefix = 2;
  static constexpr std::int32_t kFlagSelf = 4;
  static constexpr std::int32_t kFlagNoReplay = 8;
  static constexpr std::int32_t kMixState = 7;
  static constexpr float kMinSeconds = 1.5f;
  static constexpr float kMaxSeconds = 60.0f;
  // A list keeps at most this many lines (the rest is dropped), so that its
  // 220130 posts stay well inside the message queue's 400 a frame; the
  // colour overrides at most kMaxOverrides ids.
  static constexpr std::uint32_t kMaxLines = 64;
  static constexpr std::uint32_t kMaxOverrides = 256;
  // Voice names longer than this are refused (not cut).
  static constexpr std::uint32_t kVoiceNameCapacity = 32;

  enum Phase : std::int32_t { kIdle = 0, kPresenting = 1, kWaiting = 2, kFinishing = 3, kAborting = 4 };

  // The sound calls, made on MainThread; every member may be null. The
  // default (null installed) is the game's SoundStream (the voice as its
  // priority-0 line, "playing" while stream group 2 plays) and SoundManager.
  struct VoiceServices {
    bool (*available)() = nullptr;
    void (*playVoice)(const char* name) = nullptr;
    void (*stopVoice)() = nullptr;
    bool (*isVoicePlaying)() = nullptr;
    void (*requestMixState)(std::int32_t state) = nullptr;
    void (*releaseMixState)(std::int32_t state) = nullptr;
  };
  // services must outlive the installation; null restores the default.
  static void setVoiceServices(const VoiceServices* services);

  // data: the creation data, whose first byte is the variant-text flag (a
  // null pointer reads as 0). Without a parent: the instance or null.
  static CinematicMessageHud* createInstance(ovn::TaskBase* parent, const std::uint8_t* data) {
    return createOnce(parent, data ? data[0] : std::uint8_t{0});
  }
  ~CinematicMessageHud() override;

  // False until the caption layout has loaded (or failed); then set up.
  bool query() override;
  // MainThread: the queued sound calls, then the voice's state read back.
  void execute(float dt) override;
  void executePaused(float dt) override;
  // The phase machine; dt in seconds.
  void hudParallelUpdate(float dt) override;
  void hudParallelUpdatePaused(float) override {}
  // Starts hidden.
  bool isReady() override;

  bool usesVariantTexts() const { return useVariantTexts_; }
  std::int32_t phase() const { return phase_; }
  std::int32_t presentStep() const { return presentStep_; }
  const ContactLine& current() const { return current_; }
  const ovn::SimpleVector<ContactLine>& queue() const { return queue_; }
  bool isSuspended() const { return suspended_; }
  bool isHeld() const { return holds_.any(); }
  bool isVoicePlaying() const { return voicePlaying_; }
  float waitTimer() const { return waitTimer_; }
  const char* voiceName() const { return voiceName_.c_str(); }
  ovn::D2aTask& layout() { return d2anime_; }
  std::uint32_t pendingSoundCalls() const { return soundCallCount_; }

private:
  friend class HudInstance<CinematicMessageHud>;
  CinematicMessageHud(ovn::TaskBase* parent, std::uint8_t variant);

  struct KindOverride {
    std::int32_t textId = 0;
    std::int32_t colourKind = 0;
  };
  enum SoundCall : std::uint8_t { kPlay, kStop, kRequestMix, kReleaseMix };
  struct PendingSound {
    SoundCall call = kStop;
    char name[kVoiceNameCapacity] = {};
  };

  void handle(const message::messageData& message);
  void playList(const message::messageData& message);
  void startNext();
  void present(float dt);
  void wait(float dt);
  // Phase 3, or with aborting phase 4.
  void finish(bool aborting, float dt);
  // record_ and voiceName_ of current_.
  void suspend() override;
  void resume() override;
  // The list is done: hidden, phase 0, its 220112 (once).
  void endList();
  void answerList();
  bool captionIn(float dt);
  bool captionOut(float dt);
  void fetchRecord();
  void setCaptionFrame(float frame);
  void playVoice();
  void queueSound(SoundCall call, const char* name = nullptr);
  void runSounds();
  void postSpeaker(std::int32_t code);
  std::int32_t speakerOf(std::int32_t textId) const;

  message::MessageSubscription subscription_;
  bool useVariantTexts_;
  ovn::TextRecord record_;
  ovn::SimpleString voiceName_;
  ovn::SimpleVector<ContactLine> queue_;
  ovn::SimpleVector<KindOverride> kindOverrides_;
  std::int32_t phase_ = kIdle;
  std::int32_t presentStep_ = 0;
  std::int32_t finishStep_ = 0;
  std::int32_t abortStep_ = 0;
  float waitTimer_ = 0.0f;
  bool voicePlaying_ = false;
  ContactLine current_;
  ovn::D2aTask d2anime_;
  float captionTimer_ = 0.0f;
  bool hasPrevious_ = false;
  bool suspended_ = false;
  bool resumeLine_ = false;
  HudHoldFlags holds_;
  // A list is being played and not yet answered, and its request's tag.
  bool listOpen_ = false;
  std::int32_t listTag_ = -1;
  // The sound calls queued by the phase machine (at most a few a frame),
  // and the voice's state as MainThread last read it.
  PendingSound soundCalls_[8];
  std::uint32_t soundCallCount_ = 0;
  bool voiceSounding_ = false;
};

}  // namespace vask
