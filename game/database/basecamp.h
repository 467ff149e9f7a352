#pragma once
// Basecamp: the static data of the home base between stages: the talk
// lines offered after each stage (talk sets keyed by stage name, and
// "sidemission"), the talks of character pairs, the standing positions,
// the character of each room, and per character the look-at settings of
// the idle motion sets. Read from basecamp_text.bin, then basecamp.bin,
// through one file holder, at most 100 steps a frame (table switches
// count); every text is copied, so no lookup depends on a file.
//
// Threads: created, loaded and destroyed on the main thread. The lookups
// answer only once the load has published its end (release/acquire);
// before that they give their miss answers. The miss answers are constants,
// so any thread may read them.

#include <atomic>
#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/database/db_record_table.h"
#include "game/database/named_text.h"

namespace vask {

struct BasecampTalkLine {
  ovn::SimpleString key;
  std::uint32_t keyId = 0;
  ovn::SimpleString text;
  std::uint32_t textId = 0;
  std::int32_t value = 0;
};

struct BasecampTalkSet {
  ovn::SimpleString key;
  std::uint32_t keyId = 0;
  ovn::SimpleVector<BasecampTalkLine> lines;
  ovn::SimpleVector<NamedText> briefings;
  // Character numbers, each at most once, never -1.
  ovn::SimpleVector<std::int32_t> speakers;
};

struct BasecampPairTalk {
  std::int32_t charaA = -1;
  std::int32_t charaB = -1;
  ovn::SimpleVector<NamedText> keys;
};

struct BasecampRoomChara {
  std::uint32_t roomId = 0;
  std::int32_t chara = -1;
};

struct BoneFactor {
  std::uint32_t boneId = 0;
  float factor[2] = {};
};

struct BasecampSightEntry {
  static constexpr std::uint32_t kNameCapacity = 32;
  static constexpr std::uint32_t kMaxBones = 8;
  // Motion name; a longer one is cut to 31 characters.
  char name[kNameCapacity] = {};
  std::int32_t value = 0;
  float rate = 1.0f;
  // Radians, first and second axis; the minima are negative.
  float maxAngle[2] = {};
  float minAngle[2] = {};
  std::uint64_t boneCount = 0;
  BoneFactor bones[kMaxBones];
};

struct BasecampMotionGroup {
  static constexpr std::uint32_t kMaxEntries = 8;
  std::uint64_t entryCount = 0;
  BasecampSightEntry entries[kMaxEntries];
};

struct BasecampMotionSet {
  static constexpr std::uint32_t kNameCapacity = 44;
  static constexpr std::uint32_t kMaxGroups = 8;
  std::int32_t chara = -1;
  // Motion set name; a longer one is cut to 43 characters.
  char name[kNameCapacity] = {};
  std::uint64_t groupCount = 0;
  BasecampMotionGroup groups[kMaxGroups];
};

class Basecamp {
public:
  static constexpr const char* kTextPath = "resource/common/database/basecamp/basecamp_text.bin";
  static constexpr const char* kPath = "resource/common/database/basecamp/basecamp.bin";
  static constexpr std::int32_t kStepsPerCall = 100;

  // Allocates (tag "Basecamp::instance_", heap 0) when absent and requests
  // basecamp_text.bin.
  static Basecamp* createInstance();
  static void destroyInstance();
  static Basecamp* getInstance();

  ~Basecamp();

  // One load step: true while loading, false once ready (and afterwards).
  bool updateLoading();
  bool isReady() const { return step_.load(std::memory_order_acquire) == 8; }

  // Lines, speakers and briefings of the first talk set of keyId; the shared
  // empty lists when none.
  const ovn::SimpleVector<BasecampTalkLine>& findTalkLines(std::uint32_t keyId) const;
  const ovn::SimpleVector<BasecampTalkLine>& findSidemissionTalkLines() const;
  const ovn::SimpleVector<std::int32_t>& findSpeakers(std::uint32_t keyId) const;
  const ovn::SimpleVector<NamedText>& findBriefings(std::uint32_t keyId) const;
  // The keys of the pair talk of exactly this ordered pair.
  const ovn::SimpleVector<NamedText>& findPairTalkKeys(std::int32_t charaA, std::int32_t charaB) const;
  // The character of the first entry of the room; -1.
  std::int32_t findRoomChara(std::uint32_t roomId) const;
  // The first motion set of the character; the shared default set (chara
  // -1, no groups) when none.
  const BasecampMotionSet& findMotionSet(std::int32_t chara) const;
  // Name ids of the standing positions (empty until ready).
  const ovn::SimpleVector<std::uint32_t>& positions() const;

  // The speaker of a text key: the character of its text database record;
  // -1 without a text database or record. Needs no load.
  static std::int32_t getTextSpeaker(std::uint32_t keyId);

private:
  enum class Rows { kTalk, kBriefing, kPairTalk, kPosition, kRoom, kMotionSet };

  Basecamp();
  // Up to kStepsPerCall steps over the tables of one list; true once all
  // are read.
  bool readTables(const std::uint32_t* tableIds, std::uint32_t tableCount, Rows kind);
  void readRow(Rows kind, std::int32_t row);
  void readTalkRow(std::int32_t row);
  void readBriefingRow(std::int32_t row);
  void readPairTalkRow(std::int32_t row);
  void readMotionSetRow(std::int32_t row);
  BasecampTalkSet& talkSetOf(const char* key);
  const BasecampTalkSet* findTalkSet(std::uint32_t keyId) const;

  std::atomic<std::int32_t> step_{0};
  ovn::DbBinaryFile file_;
  const std::uint8_t* table_ = nullptr;
  DbRecordTable rows_;
  std::int32_t row_ = 0;
  std::uint32_t tableIndex_ = 0;
  ovn::SimpleVector<BasecampTalkSet> talkSets_;
  ovn::SimpleVector<BasecampPairTalk> pairTalks_;
  ovn::SimpleVector<std::uint32_t> positions_;
  ovn::SimpleVector<BasecampRoomChara> roomCharas_;
  ovn::SimpleVector<BasecampMotionSet> motionSets_;
};

}  // namespace vask
