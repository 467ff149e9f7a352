#pragma once
// vask::SoundManager: the game's sound manager task, through which game code
// makes sound. The top-priority task creates it as its own child whenever no
// instance exists; its collision-parallel update runs in the parallel phase
// (it installs it while it exists).
//
// Its constructor makes the effect sequencer its child. The sequencer
// belongs to the character effects, which sit above this library: the game
// installs its creator (setEffectSequencerCreator) at start-up; without one
// no sequencer is made.
//
// It is the singleton task with its installation, the sequencer child, the
// per-frame entry point, the sheet index table and the cue plays by name and
// by id. Plays, cue-sheet loads by slot and the parallel update
// go to the engine sound manager (ovn::sound::SoundManager) when it exists;
// without it a play plays nothing and returns an empty handle. Every play
// is also kept as the last request (lastRequest). Mix states and the
// character cue sheets asked for are kept as flags and numbers; it reads no
// sound configuration, mixes nothing and keeps the listener for the device.
//
// Threads: the task tree's thread; the parallel update and cue plays on a
// distribution thread.

#include <atomic>
#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/thread.h"
#include "engine/sound/sound_handle.h"

namespace vask {

class SoundManager final : public ovn::TaskBase {
public:
  // The slot of the action cue sheet ("ACTION").
  static constexpr std::int32_t kActionSheet = 3;
  // The slot of the stage cue sheet ("STAGE").
  static constexpr std::int32_t kStageSheet = 2;
  // The slot of the title theme's cue sheet ("maintheme.acb").
  static constexpr std::int32_t kMainThemeSheet = 12;
  static constexpr std::int32_t kSheetSlots = 20;
  static constexpr std::int32_t kMixStates = 8;

  // Makes the effect sequencer under parent; null removes the creator.
  using EffectSequencerCreator = void (*)(ovn::TaskBase* parent);
  static void setEffectSequencerCreator(EffectSequencerCreator create);

  // Creates the manager (tag "SoundManager") under parent unless it exists or
  // parent is null; returns the instance (null without one).
  static SoundManager* createInstance(ovn::TaskBase* parent);
  static SoundManager* getInstance();

  // The engine cue-sheet slot of a bank name, from the fixed table of twenty
  // bank names ("SYSTEM" and "BANK_SYSTEM" 0, ..., "BANK_MAINTHEME" 12); -1
  // and -2 mark the acting character's sound-effect and voice banks, which
  // have no fixed slot. -1 for a null or unknown name. By name (exact text)
  // or by its name id.
  static std::int32_t sheetIndexByName(const char* name);
  static std::int32_t sheetIndexByNameId(std::uint32_t id);

  ~SoundManager() override;
  bool query() override { return true; }

  void collisionParallelUpdate(float dt);

  // A cue play as the manager received it.
  struct CueRequest {
    std::int32_t sheet = -1;
    std::uint32_t cueId = 0;  // the name id of the cue name for plays by name
    char name[32] = {};       // the cue name (its first 31 characters); empty for plays by id
    bool hasPosition = false;
    float position[4] = {};
    std::uint32_t flags = 0;
    float volume = 0.0f;
  };

  // Plays cue name of the cue sheet in slot sheet, at position (4 floats) or
  // without one (null, a 2D sound); flags bit 0 asks for distance culling,
  // bit 1 goes to the engine play. A sheet below 0 or no name gives an
  // empty handle at once. Without the engine's sound manager nothing plays:
  // the first such request of this manager leaves the notice
  // "[SoundManager]cue <name> not played: no sound device".
  ovn::sound::SoundHandle playCueByName(std::int32_t sheet, const char* name, const float* position,
                                        std::uint32_t flags, float volume);
  // The same for the cue of id cueId of the sheet.
  ovn::sound::SoundHandle playMappedCue(std::int32_t sheet, std::uint32_t cueId, const float* position,
                                        std::uint32_t flags, float volume);

  // The cue name of the stage sheet into out, at position (4 floats; null
  // for a 2D sound).
  void playStageSe(ovn::sound::SoundHandle& out, const char* name, const float* position, std::uint32_t flags,
                   float volume) {
    out = playCueByName(kStageSheet, name, position, flags, volume);
  }
  // The cue of id cueId of the stage sheet into out (the territory's blast
  // passes no position, flags 0 and volume 1.0).
  void playStageSeById(ovn::sound::SoundHandle& out, std::uint32_t cueId, const float* position, std::uint32_t flags,
                       float volume) {
    out = playMappedCue(kStageSheet, cueId, position, flags, volume);
  }
  // A character cue sheet of the stage still loads. The character sheets
  // are only listed (there is no sound configuration): false.
  bool isLoadingCueSheets() const { return false; }

  // Cue sheets by slot (0..19; others are refused): loaded into the engine
  // sound manager's sheet of that id, the name kept until released. Without
  // the engine manager a sheet counts as loaded at once.
  bool loadCueSheet(std::int32_t slot, const char* file);
  bool isCueSheetLoading(std::int32_t slot) const;
  void releaseCueSheet(std::int32_t slot);
  // The file of a slot's sheet, or of a sheet loaded by name; "" when none.
  const char* cueSheetFile(std::int32_t slot) const;
  // Cue sheets loaded by name (the characters' sound-effect and voice
  // sheets): the id of a new sheet (from kSheetSlots on), kept until
  // released through releaseCueSheet; -1 for a null or empty name, one of
  // kNamedSheetCapacity characters or more, or when all kNamedSheets ids are
  // taken. The names are bank names, not files (the sound configuration
  // maps them): the sheet is only kept and counts as loaded at once.
  static constexpr std::int32_t kNamedSheets = 64;
  static constexpr std::uint32_t kNamedSheetCapacity = 128;
  std::int32_t loadCueSheetByName(const char* name);

  // Batches of character cue sheets: between begin and end the sheet of
  // each character number asked for is listed once; end would load the
  // listed sheets, which need the sound configuration, so the list is kept.
  void beginCharaCueSheets() { charaSheetCount_ = 0; }
  void requestCharaCueSheet(std::int32_t charaNumber);
  void endCharaCueSheets() {}
  // The character numbers of the last batch, in request order (at most
  // kMaxCharaSheets; more are not taken).
  static constexpr std::uint32_t kMaxCharaSheets = 64;
  std::uint32_t charaCueSheetCount() const { return charaSheetCount_; }
  std::int32_t charaCueSheetAt(std::uint32_t index) const {
    return index < charaSheetCount_ ? charaSheets_[index] : -1;
  }

  // Mix states 0..7 (the title's movie asks for 3): requested with a value
  // until released.
  void requestMixState(std::int32_t state, std::int32_t value);
  void releaseMixState(std::int32_t state);
  bool isMixStateRequested(std::int32_t state) const;

  // Plays cue name of the action cue sheet without a position.
  ovn::sound::SoundHandle playActionSe(const char* name) { return playCueByName(kActionSheet, name, nullptr, 0, 1.0f); }

  // The 3D sound listener: its position (4 floats) and yaw in degrees, as
  // the camera last set them (the sound device takes them once it exists).
  void setListenerPosition(const float position[4]);
  void setListenerAngle(float degrees);
  void getListenerPosition(float out[4]) const;
  float getListenerAngle() const;

  // Stops the cue of each of the 17 named sound slots that holds a name (the
  // scenes call it as they end). No slot is named (there is no sound
  // configuration).
  void stopNamedSlots() {}

  // ---- Character voices and cloth cues ----
  // The cue name of cloth variant 1 (armour) or 2 (special) into out; any
  // other variant copies the name (cut to 31 characters). characterCue: a
  // character's own cloth cue ("CHnnn_CLOTH...", longer than 10) gets the
  // variant's suffix ("_ARMOR", "_SP") when it fits whole; otherwise one of
  // the five common cloth cues ("CLOTH_WALK", "CLOTH_RUN", "CLOTH_SHORT",
  // "CLOTH_LONG", "CLOTH_WHOOSH") becomes the same cue of the variant's row
  // ("CLOTH_RUN_SP"). out always ends within its 32 bytes.
  static void clothCueName(const char* name, std::int32_t variant, bool characterCue, char (&out)[32]);
  // The master-voice switch: the skill exchanges begin with the master's
  // call while it is on.
  bool isMasterVoiceOn() const { return masterVoice_ != 0; }
  void setMasterVoice(bool on) { masterVoice_ = on ? 1 : 0; }
  // A hero voice line: kind 0 to 5 of the character, variant 0 or 1 (a
  // random one when negative), at position (4 floats) or in 2D. With no
  // character voice banks the request is only kept (lastHeroVoice,
  // heroVoiceCount) and the handle is empty.
  struct HeroVoiceRequest {
    std::int32_t kind = -1;
    std::int32_t charaId = -1;
    std::int32_t variant = -1;
    bool hasPosition = false;
  };
  ovn::sound::SoundHandle playHeroVoice(std::int32_t kind, std::int32_t charaId, std::int32_t variant,
                                        const float* position);
  HeroVoiceRequest lastHeroVoice() const;
  std::uint32_t heroVoiceCount() const;

  // The last play that reached the manager (a sheet of 0 or more), and how
  // many did.
  CueRequest lastRequest() const;
  std::uint32_t requestCount() const;

private:
  explicit SoundManager(ovn::TaskBase* parent);

  void record(const CueRequest& request);
  void noticeNoDevice(const char* cue);

  std::atomic<bool> noDeviceNoticed_{false};
  // Plays come from task code and the parallel update.
  mutable ovn::thread::Mutex requestLock_;
  CueRequest lastRequest_;
  float listenerPosition_[4] = {};
  float listenerAngle_ = 0.0f;
  std::uint32_t requestCount_ = 0;
  HeroVoiceRequest lastHeroVoice_;
  std::uint32_t heroVoiceCount_ = 0;
  std::uint8_t masterVoice_ = 1;
  char sheetFiles_[kSheetSlots][32] = {};
  char namedSheets_[kNamedSheets][kNamedSheetCapacity] = {};
  bool mixStates_[kMixStates] = {};
  std::int32_t charaSheets_[kMaxCharaSheets] = {};
  std::uint32_t charaSheetCount_ = 0;
};

}  // namespace vask
