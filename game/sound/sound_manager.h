#pragma once
// vask::SoundManager: the game's sound manager task, through which game code
// makes sound. The top-priority task creates it as its own child whenever no
// instance exists; its collision-parallel update runs in the parallel phase
// (it installs it while it exists) and steps the category fades, the engine
// sound manager (ovn::sound::SoundManager) and the sound stream.
//
// It reads the sound configuration "soundconfig.bin" (a keyed table file of
// the record layout; tables "DATA", "DECAY", "CATE_VOL", "BGM",
// "ultimateBgm" and "PATCH"), loads the resident cue sheets that DATA names,
// keeps for each sheet it loaded a record {slot, cue-name id -> cue id table,
// name, reference count}, fades the device categories between the eleven mix
// states by CATE_VOL, culls far positioned plays against the listener, and
// keeps the BGM resume points. The task turns active once the file and its
// resident sheets have loaded (query).
//
// Its constructor makes the effect sequencer and the sound analyzer its
// children. The sequencer belongs to the character effects, which sit above
// this library: the game installs its creator (setEffectSequencerCreator).
// What else it asks of the higher floors (the record check of the
// configuration's tables, the voice database, the event mode, the player's
// gender) comes through the installed Services; without them the tables
// read as empty, no hero voice has a name and no event runs.
//
// Without the engine sound manager nothing plays (empty handles; the first
// such play leaves the notice "[SoundManager]cue <name> not played: no
// sound device"), and sheets loaded by name are only kept under ids of this
// manager (from kSheetSlots on). Every play that reaches the manager is
// kept as the last request (lastRequest).
//
// Threads: the task tree's thread; the parallel update and cue plays also
// on a distribution thread. Mix-state flags and the scene mode are atomic
// (messages set them on the main thread, the fade reads them in the
// parallel update); the last-request record is under its own lock.

#include <atomic>
#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"
#include "engine/core/thread.h"
#include "engine/sound/sound_handle.h"
#include "game/sound/bgm_names.h"

namespace vask {

class SoundManager final : public ovn::TaskBase {
public:
  static constexpr std::int32_t kSystemSheet = 0;
  static constexpr std::int32_t kStageSheet = 2;
  static constexpr std::int32_t kActionSheet = 3;
  // The slot of the title theme's cue sheet ("BANK_MAINTHEME").
  static constexpr std::int32_t kMainThemeSheet = 12;
  // The engine slots of the game's fixed and stream sheets (0 to 19).
  static constexpr std::int32_t kSheetSlots = 20;
  static constexpr std::int32_t kSheetRecords = 60;
  static constexpr std::int32_t kMixStates = 11;
  enum MixState : std::int32_t {
    kMixEnd = 0,
    kMixBacklog = 1,
    kMixPause = 2,
    kMixSilent = 3,
    kMixKizunaTalk = 4,
    kMixSpecial = 5,
    kMixEvent = 6,
    kMixTalk = 7,
    kMixInfo = 8,
    kMixRush = 9,
    kMixDefault = 10,
  };
  static constexpr const char* kConfigPath = "resource/common/database/sound/soundconfig.bin";
  static constexpr std::uint32_t kMessageMask = 0x221;

  // A table of the configuration file: its record count and first record.
  struct TableView {
    std::int32_t rows = 0;
    const std::uint8_t* first = nullptr;
  };
  // What the manager asks of the higher floors; every member may be null.
  struct Services {
    // The records of table in file when they are recordSize bytes each with
    // text fields at textOffsets (the database's record check); false, out
    // untouched, when they are not.
    bool (*readTable)(const ovn::DbBinaryFile& file, const std::uint8_t* table, std::uint32_t recordSize,
                      const std::uint32_t* textOffsets, std::uint32_t textCount, TableView& out) = nullptr;
    // The voice database's cue of (hero, column 0..15), null without one;
    // and whether a cue is one of the master's.
    const char* (*heroVoiceCue)(std::int32_t heroId, std::int32_t column) = nullptr;
    bool (*isMasterCue)(const char* name) = nullptr;
    // The event manager exists and its event mode is on.
    bool (*isEventModeActive)() = nullptr;
    // The player's gender (1 female).
    std::int32_t (*playerGender)() = nullptr;
  };
  // services must outlive the installation; null removes it.
  static void setServices(const Services* services);

  // Makes the effect sequencer under parent; null removes the creator.
  using EffectSequencerCreator = void (*)(ovn::TaskBase* parent);
  static void setEffectSequencerCreator(EffectSequencerCreator create);

  // Creates the manager (tag "SoundManager", heap 2) under parent unless it
  // exists or parent is null; returns the instance (null without one).
  static SoundManager* createInstance(ovn::TaskBase* parent);
  static SoundManager* getInstance();
  static bool exists() { return getInstance() != nullptr; }

  // The engine cue-sheet slot of a bank name, from the fixed table of twenty
  // bank names ("SYSTEM" and "BANK_SYSTEM" 0, ..., "BANK_MAINTHEME" 12); -1
  // and -2 mark the acting character's sound-effect and voice banks, which
  // have no fixed slot. -1 for a null or unknown name. By name (exact text)
  // or by its name id.
  static std::int32_t sheetIndexByName(const char* name);
  static std::int32_t sheetIndexByNameId(std::uint32_t id);

  ~SoundManager() override;
  // The task turns active once updateLoading answers true.
  bool query() override { return updateLoading(); }
  // Step 1 waits for the configuration file, then reads its tables and
  // starts the resident sheets; step 2 waits for them and builds their cue
  // tables; step 3 registers the resume points, resets the fades and is
  // ready (true).
  bool updateLoading();
  std::int32_t loadStep() const { return loadStep_; }

  // The category fades, the engine sound manager's update and the sound
  // stream's.
  void collisionParallelUpdate(float dt);

  // ---- Plays: every play returns a handle (empty when nothing plays) ----
  // Flags bit 0: a positioned play farther than the hearing range (10
  // units) from the listener plays nothing; bit 1 goes to the engine play.
  // position: 4 floats or null (a 2D sound: pan, volume and Doppler fixed).
  // A negative slot, a null or empty name give an empty handle at once.
  ovn::sound::SoundHandle playCue(std::int32_t slot, std::int32_t cueId, const float* position,
                                  std::uint32_t flags, float volume);
  ovn::sound::SoundHandle playCueByName(std::int32_t slot, const char* name, const float* position,
                                        std::uint32_t flags, float volume);
  // The cue of name id nameId in the slot's cue table (findMappedCue);
  // empty when the table lacks it.
  ovn::sound::SoundHandle playMappedCue(std::int32_t slot, std::uint32_t nameId, const float* position,
                                        std::uint32_t flags, float volume);
  ovn::sound::SoundHandle playSystemSe(const char* name) { return playCueByName(kSystemSheet, name, nullptr, 0, 1.0f); }
  ovn::sound::SoundHandle playActionSe(const char* name) { return playCueByName(kActionSheet, name, nullptr, 0, 1.0f); }
  // The cue name of the stage sheet into out, at position (4 floats; null
  // for a 2D sound).
  void playStageSe(ovn::sound::SoundHandle& out, const char* name, const float* position, std::uint32_t flags,
                   float volume) {
    out = playCueByName(kStageSheet, name, position, flags, volume);
  }
  // The mapped cue of name id nameId of the stage sheet into out.
  void playStageSeById(ovn::sound::SoundHandle& out, std::uint32_t nameId, const float* position,
                       std::uint32_t flags, float volume) {
    out = playMappedCue(kStageSheet, nameId, position, flags, volume);
  }

  // A hero voice line on the stream's voice player (priority 5): kind 0 to
  // 5 picks the voice-table column (0; variant + 1, + 3, + 5, + 7; 9), a
  // negative variant a random 0 or 1; other kinds and a hero without that
  // cue play nothing. The handle is always empty (the stream plays it).
  ovn::sound::SoundHandle playHeroVoice(std::int32_t kind, std::int32_t heroId, std::int32_t variant,
                                        const float* position);
  // The cloth cue to play into out (always terminated within its 32
  // bytes). Kind -1, a character's own cloth cue ("CHnnn_CLOTH...", 11
  // characters or more) and variant 1 to 3 add "_ARMOR", "_SP" or "_CLOTH"
  // when it fits whole; any other kind turns one of the five generic cloth
  // cues ("CLOTH_WALK", "CLOTH_RUN", "CLOTH_SHORT", "CLOTH_LONG",
  // "CLOTH_WHOOSH") into the same cue of variant 1 or 2's row. Otherwise
  // the name is copied (cut to 31 characters).
  static void clothCueName(std::int32_t kind, const char* name, std::int32_t variant, char (&out)[32]);
  // The master-voice switch (from the game options): while off the master's
  // streamed lines are silent and the skill exchanges skip the master.
  bool isMasterVoiceOn() const { return masterVoiceEnabled_ != 0; }
  // The voice database lists name as one of the master's cues.
  bool isMasterCue(const char* name) const;
  void setMasterVoice(bool on) { masterVoiceEnabled_ = on ? 1 : 0; }
  // The hold of the engine's playbacks of kind 4 (the pause menu's): a
  // held playback pauses while the hold is on and plays on when it is
  // cleared; each change is counted.
  static constexpr std::int32_t kHeldPlaybackKind = 4;
  void setSoundHold(bool on);
  bool isSoundHeld() const { return soundHold_ != 0; }
  std::uint32_t soundHoldChanges() const { return soundHoldChanges_; }
  // The hero voices that reached the manager: the last one, and how many.
  struct HeroVoiceRequest {
    std::int32_t kind = -1;
    std::int32_t charaId = -1;
    std::int32_t variant = -1;
    bool hasPosition = false;
  };
  HeroVoiceRequest lastHeroVoice() const;
  std::uint32_t heroVoiceCount() const;

  // A cue play as the manager received it (a slot of 0 or more).
  struct CueRequest {
    std::int32_t sheet = -1;
    std::uint32_t cueId = 0;  // the cue id, the name id of the name, or the mapped name id
    char name[32] = {};       // the cue name (its first 31 characters); empty for plays by id
    bool hasPosition = false;
    float position[4] = {};
    std::uint32_t flags = 0;
    float volume = 0.0f;
  };
  CueRequest lastRequest() const;
  std::uint32_t requestCount() const;

  // ---- Cue sheets ----
  // Into engine slot slot (0 or more); the sheet record is taken (or its
  // count raised). False for a negative slot or no file.
  bool loadCueSheet(std::int32_t slot, const char* file);
  // A slot the engine picks; the slot, or -1. Without the engine sound
  // manager the file is kept under an id of this manager (from kSheetSlots,
  // at most kNamedSheets; -1 when full, for a null or empty name, or one of
  // kNamedSheetCapacity characters or more) and counts as loaded.
  std::int32_t loadCueSheetFile(const char* file);
  // "<name>.acb" through loadCueSheetFile (without the engine sound manager
  // the name itself is kept).
  static constexpr std::int32_t kNamedSheets = 64;
  static constexpr std::uint32_t kNamedSheetCapacity = 128;
  std::int32_t loadCueSheetByName(const char* name);
  // True while the engine loads the slot; once it has loaded (and not
  // failed) the slot's cue table is built on the first call.
  bool isCueSheetLoading(std::int32_t slot);
  void releaseCueSheet(std::int32_t slot);
  // The cue id of name id nameId in the slot's table, or -1.
  std::int32_t findMappedCue(std::int32_t slot, std::uint32_t nameId) const;
  // The name of the sheet recorded for the slot (without its extension),
  // or of a sheet kept by name; "" when none.
  const char* cueSheetFile(std::int32_t slot) const;
  // Records in use and a slot's count (0 when not recorded).
  std::int32_t sheetRecordCount() const;
  std::int32_t sheetRefCount(std::int32_t slot) const;

  // Character sheets of the stage's enemies and bosses: the DATA sheet id of
  // a character kind (501-504, 601, 606: 200; 505: 201; 602: 202; 603: 203;
  // 604: 205; 605: 204; 701: 701; others 0, nothing).
  static std::int32_t characterSheetId(std::int32_t kind);
  void requestCharacterSheet(std::int32_t kind);
  void requestAllCharacterSheets();
  // Loads each requested sheet's DATA row into its bank's slot (sheet 200
  // brings 202 along); a row whose bank has no slot, or without a file
  // name, loads nothing.
  void loadCharacterCueSheets();
  bool areCharacterSheetsLoading();
  void releaseCharacterSheets();
  void clearCharacterSheetRequests();
  const ovn::SimpleVector<std::int32_t>& characterSheetIds() const { return characterSheetIds_; }
  const ovn::SimpleVector<std::int32_t>& characterSlots() const { return characterSlots_; }

  // ---- The configuration's lists ----
  const TableView& dataTable() const { return tables_[0]; }
  const TableView& categoryTable() const { return tables_[2]; }
  std::int32_t bgmCount() const { return tables_[3].rows; }
  // The BGM table's name of row index (null outside), and a name's row (-1).
  const char* bgmName(std::int32_t index) const;
  std::int32_t bgmIndex(const char* name) const;
  // The sound tester's lists. The DATA rows' file names, in file order:
  // those of residency 2, or those of every other residency; the count
  // written to out (at most capacity; rows without a name are left out).
  std::int32_t dataSheetNames(bool residencyTwo, const char** out, std::int32_t capacity) const;
  std::int32_t patchCount() const { return tables_[4].rows; }
  // The PATCH table's sheet name of row index (null outside).
  const char* patchName(std::int32_t index) const;
  // Every cue of the slot's loaded sheet in the kit's order: its name, cue
  // id and a zero flag; the count written (0 without the sheet).
  struct CueListing {
    const char* name = nullptr;
    std::int32_t cueId = 0;
    std::uint8_t flag = 0;
  };
  std::int32_t listSheetCues(std::int32_t slot, CueListing* out, std::int32_t capacity) const;
  // The BGM of a hero's ultimate: the first "ultimateBgm" row whose
  // character code ("chNNN") is the kind, else the first row without a
  // number, else "M55_BGM_HOUGU".
  const char* ultimateBgm(std::int32_t kind) const;

  // ---- Volumes and mix states ----
  // Categories 0 to 3: the value is kept clamped to [0, 1] and handed as it
  // is to the engine's category. Category 0 does nothing at all without
  // the engine sound manager. Others: ignored.
  void setCategoryVolume(std::int32_t category, float volume);
  void setCategoryVolumes(float category3, float category1, float category2);
  float getCategoryVolume(std::int32_t category) const;
  // Bit n (0..10; others ignored) of the mix-state flags; exclusive makes
  // it the only one.
  void requestMixState(std::int32_t n, bool exclusive);
  void releaseMixState(std::int32_t n);
  std::uint32_t mixStateFlags() const { return mixStateFlags_.load(); }
  // The state the fades last went to (-1 before any).
  std::int32_t currentMixState() const { return currentMixState_; }
  // 2 once the stage result sequence has begun: the quiet default.
  void setSceneMode(std::int32_t mode) { sceneMode_.store(mode); }
  // A stage's end: the stream's requests, the resume times, the mix flags
  // and scene mode cleared, stream groups 1 and 0 stopped with 2 s fades.
  void resetStreams();
  // The stream's request queue cleared and its named layer and sub-BGM
  // slots released, then stream groups 1 and 0 stopped at once; the
  // resume times, mix flags and scene mode stay as they are.
  void stopAllStreams();
  void pauseAll();
  void resumeAll();
  void stopAll();
  void updateCategoryVolumes(float dt);

  // ---- Listener ----
  // Position (4 floats) for the culling and the engine's listener.
  void setListenerPosition(const float position[4]);
  // The first component, radians, stored as the engine's angle in degrees.
  void setListenerAngle(const float angle[4]);
  void setListenerAngleDegrees(float degrees);
  void getListenerPosition(float out[4]) const;
  float getListenerAngle() const;

  // ---- BGM resume points ----
  void registerBgmResumePoints();
  void zeroBgmResumeTimes();
  // The list entry equal to name; nothing for others or null.
  void zeroBgmResumeTime(const char* name);
  // The name a resume-point slot holds ("" outside 0..16 or unset).
  const char* bgmResumePointName(std::int32_t slot) const;

private:
  struct CueEntry {
    std::uint32_t nameId = 0;
    std::int32_t cueId = 0;
  };
  struct SheetRecord {
    std::int32_t slot_ = -1;
    ovn::SimpleVector<CueEntry> cues_;
    char name_[64] = {};
    std::int32_t refCount_ = 0;
    std::uint8_t cuesBuilt_ = 0;
  };
  struct CategoryFade {
    float current = 1.0f;
    float elapsed = 0.0f;
    float start = 1.0f;
    float target = 1.0f;
    float duration = 0.0f;
  };
  // A resume-point slot: the name it registered (removed on destruction).
  struct BgmResumePoint {
    BgmResumePoint() = default;
    ~BgmResumePoint();
    BgmResumePoint(const BgmResumePoint&) = delete;
    BgmResumePoint& operator=(const BgmResumePoint&) = delete;
    char name[32] = {};
  };

  explicit SoundManager(ovn::TaskBase* parent);
  void loadConfig();
  std::int32_t keepNamedSheet(const char* name);
  void readConfigTables();
  void loadResidentCueSheets();
  void onMessage(std::int32_t code);
  // The record of slot, taken or counted up; false when all are in use.
  bool takeRecord(std::int32_t slot, const char* file);
  void releaseRecord(std::int32_t slot);
  SheetRecord* findRecord(std::int32_t slot);
  const SheetRecord* findRecord(std::int32_t slot) const;
  void buildCueTable(SheetRecord& record);
  // The first DATA row of sheet id, or -1.
  std::int32_t dataRowOf(std::int32_t sheetId) const;
  // Loads DATA row into its bank's slot for the character sheets.
  void loadCharacterRow(std::int32_t row);
  const char* tableText(std::int32_t table, std::int32_t row, std::uint32_t offset) const;
  std::int32_t tableI32(std::int32_t table, std::int32_t row, std::uint32_t offset) const;
  float tableF32(std::int32_t table, std::int32_t row, std::uint32_t offset) const;
  ovn::sound::SoundHandle play(std::int32_t slot, std::int32_t cueId, const char* name, const float* position,
                               std::uint32_t flags, float volume, std::uint32_t recordId);
  void record(const CueRequest& request);
  void noticeNoDevice(const char* cue);

  std::uint8_t masterVoiceEnabled_ = 1;
  std::uint8_t soundHold_ = 0;
  std::uint32_t soundHoldChanges_ = 0;
  std::int32_t loadStep_ = 1;
  ovn::sound::SoundHandle emptyHandle_;
  float categoryVolumes_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  ovn::DbBinaryFile config_;
  std::int32_t residentCount_ = 0;
  std::int32_t residentSlots_[kSheetRecords] = {};
  SheetRecord sheets_[kSheetRecords];
  ovn::SimpleVector<std::int32_t> characterSheetIds_;
  ovn::SimpleVector<std::int32_t> characterSlots_;
  ovn::SimpleVector<CategoryFade> categoryFades_;
  std::int32_t currentMixState_ = -1;
  std::atomic<std::uint32_t> mixStateFlags_{0};
  std::atomic<std::int32_t> sceneMode_{0};
  message::MessageSubscription subscription_;
  float listenerPosition_[4] = {};
  float hearingRange_ = 10.0f;
  // DATA, DECAY, CATE_VOL, BGM, PATCH, ultimateBgm.
  TableView tables_[6];
  BgmResumePoint bgmResumePoints_[kBgmResumePointCount];

  std::atomic<bool> noDeviceNoticed_{false};
  mutable ovn::thread::Mutex requestLock_;
  CueRequest lastRequest_;
  std::uint32_t requestCount_ = 0;
  HeroVoiceRequest lastHeroVoice_;
  std::uint32_t heroVoiceCount_ = 0;
  float listenerAngle_ = 0.0f;
  char namedSheets_[kNamedSheets][kNamedSheetCapacity] = {};
};

}  // namespace vask
