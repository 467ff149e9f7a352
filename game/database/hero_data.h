#pragma once
// Hero data: one fixed record per character, built at start-up from the hero
// database's rows so that the hero code reads ready values every frame: the
// sound cue sheet names, the event script paths, the special positions and,
// per form, the movement block (with the jump precomputed) and the combo
// entries. The same start-up step registers every costume with the
// CostumeManager. Also the file-name rules of a hero's motion-command,
// event and AI files.
//
// Threads: built and destroyed on the main thread by the boot; read-only
// afterwards.

#include <cstddef>
#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

class SpecialPosition;

// One step of a combo: the command kind that plays it (button), the motion
// label, and what the attack states hand to the hit processing. The attack
// values A, B and C hold f32 bits.
struct HeroComboStep {
  std::int32_t button = 0;  // 1 "A", 2 "B", 3 "C", 4 "HA", 5 "HB"; 0 unused
  std::uint32_t motionNameId = 0;
  std::uint8_t dashFlag = 0;
  std::uint8_t damageLevel = 0;  // an i8
  std::int16_t hitReaction = 0;
  char motionName[64] = {};
  std::int32_t attackValueB = 0;
  std::int32_t attackValueA = 0;
  std::int32_t attackValueC = 0;
  std::uint8_t attackValueD = 0;
};

struct HeroComboEntry {
  std::int32_t comboId = 0;
  std::int32_t comboValue = 0;
  std::uint8_t flags[2] = {};  // flags[0]: a combo of the air
  std::int32_t lowestLevel = 0;
  std::int32_t highestLevel = 99;
  HeroComboStep steps[10];
};

// The jump of a movement block, simulated in frames of 0.0167 x time scale.
struct HeroJump {
  float apexTime = 0.0f;
  float apexHeight = 0.0f;
  std::int32_t apexFrames = 0;
  std::int32_t jumpFrames = 0;
};

// The movement values of one form; the names of the values that the hero
// states read by position follow their places in the row.
struct HeroMovementBlock {
  float move0 = 0.0f;
  float move1 = 0.0f;
  float move2 = 0.0f;
  float angle1 = 0.0f;  // radians
  float move4 = 0.0f;
  float move5 = 0.0f;
  float angle2 = 0.0f;  // radians
  float move7 = 0.0f;
  float jumpGravity = 0.0f;
  float move9 = 0.0f;
  float move10 = 0.0f;
  float jumpTimeScale = 0.0f;
  float jumpSpeed = 0.0f;
  HeroJump jump;
  float jumpRepeatFactor = 1.0f;
  float move18 = 0.0f;
  // The AI levels of the hero AI, in this order: default, one for each
  // difficulty 0 to 3, bonus, online (aiLevel below names them).
  std::int32_t smallValues[7] = {};
  float constant14[2] = {14.0f, 14.0f};
  float pairedValues[8] = {};
  float formValue = 0.0f;
  char levelUpTextKey[64] = {};
  char secondTextKey[64] = {};
  float extra1 = 0.0f;
  float extra2 = 0.0f;
  float extra3 = 0.0f;
  std::uint8_t hasSecondForm = 0;
  ovn::SimpleVector<HeroComboEntry> comboEntries;

  enum AiLevelSlot : std::int32_t {
    kAiLevelDefault = 0,
    kAiLevelDifficulty0 = 1,  // difficulties 0 to 3 follow
    kAiLevelBonus = 5,
    kAiLevelOnline = 6,
  };
  // One of the AI levels; 0 outside the slots.
  std::int32_t aiLevel(std::int32_t slot) const { return slot >= 0 && slot < 7 ? smallValues[slot] : 0; }
};

struct HeroData {
  char firstCueSheet[128] = {};
  char secondCueSheet[128] = {};
  // [variant 0 normal / 1 "_m99_"][event kind 0 to 5]
  char eventPaths[2][6][128] = {};
  ovn::SimpleVector<SpecialPosition*> specialPositions;  // owned
  HeroMovementBlock blocks[2];
  std::int32_t charaNumber = -1;
};

// Boot step 7 (startDatabaseLoad, loadHeroDatabases, declared with the
// other boot steps in game_databases.h): creates the CostumeManager and
// HeroDB, then loads the hero database, builds the records, reads the
// special positions and runs the costume pass.
// Frees the records, the costume manager and the hero database, whatever of
// them exists (also when the boot stopped part way).
void destroyHeroData();

std::int32_t heroDataCount();
// The record of the character; the first record when none has it; null
// before the records exist.
const HeroData* findHeroData(std::int32_t chara);
// Record index; record 0 outside the records.
const HeroData* heroDataAt(std::int32_t index);
// The movement block of the form (another form than 0 and 1 reads form 0).
const HeroMovementBlock* heroParameterBlock(std::int32_t chara, std::int32_t form);
const ovn::SimpleVector<HeroComboEntry>* heroParameterBlock2(std::int32_t chara, std::int32_t form);
std::int32_t getSpecialPositionCount(std::int32_t chara);
// Null when the index is not below the count.
const SpecialPosition* getSpecialPositionAt(std::int32_t chara, std::int32_t index);

// Event and motion-command files of a costume (costume id 0: the default
// costume); an empty text when there is none.
const char* heroEntryName(std::int32_t chara, std::uint32_t costumeId, std::int32_t kind);
const char* heroMotionFile(std::int32_t chara, std::uint32_t costumeId, std::int32_t kind);
const char* heroMotionFileForModel(std::int32_t chara, const char* modelFile, std::int32_t kind);
bool heroEntryIsM99(std::int32_t chara, std::uint32_t costumeId);
// "resource/common/database/hero/" followed by a motion-command file name
// into buffer (size bytes). A path that does not fit is refused rather
// than cut (it would name another file): false, an empty text and the
// notice "[<owner>]motion command file name too long: <name>...".
bool heroMotionCommandPath(char* buffer, std::size_t size, const char* name, const char* owner);
// The name of the character's resident effect container; an empty text
// when it has none.
const char* heroResidentEffect(std::int32_t chara);
// The gallery viewer's motion-command file into buffer (128 characters);
// false (and an empty text) when it does not fit.
bool heroViewerMotionFile(char* buffer, std::int32_t chara, std::uint32_t costumeId);
// "resource/common/database/hero/svai_chNNN.bin" into buffer (128
// characters); false (and an empty text) when it does not fit.
bool heroAiFilePath(char* buffer, std::int32_t chara);
// The gravity the hero motion code uses.
float gravity();

// The jump of gravity g, time scale s and speed v; zeros for s <= 0 and for
// a jump that has not landed after 100,000 frames.
HeroJump simulateJump(float s, float g, float v);
// The comma-separated integers of text (empty pieces skipped).
void parseCostumeValues(const char* text, ovn::SimpleVector<std::int32_t>& out);
// Writes text into a 128-byte path field with ".event" appended when it has
// no extension; an empty field for a null or empty text or one that does not
// fit.
void normalizeEventPath(char* field, const char* text);

}  // namespace vask
