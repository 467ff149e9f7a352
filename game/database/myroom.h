#pragma once
// Myroom: the conversations a character offers in the player's private
// room: bond talks (one per character and bond level) and room talks (one
// per character and level, in two versions). Each is a list of text keys
// with five flags from its rows that say in which situation (1 to 3), and
// for which master, it may be offered. Read from the table "MyroomTalk" of
// myroom_text.bin in one call (40-byte records); every text is copied and
// the file released.
//
// Flags: 0, 1, 2 offer the talk in situation 1, 2, 3; 3 is kept, read by
// no lookup; 4 keeps the talk for a female master and never in situation 1.
//
// Threads: created, loaded and destroyed on the main thread. The lookups
// answer only once the load has published its end (release/acquire);
// before that they give their miss answers. The availability tests read
// the game task (main thread).

#include <atomic>
#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"
#include "game/database/named_text.h"

namespace vask {

struct MyroomKizunaTalk {
  ovn::SimpleVector<NamedText> keys;
  std::int32_t chara = -1;
  std::int32_t level = 0;
  bool flags[5] = {};
};

struct MyroomTalkVersion {
  ovn::SimpleVector<NamedText> keys;
  bool flags[5] = {};
};

struct MyroomRoomTalk {
  std::uint64_t versionCount = 2;
  MyroomTalkVersion versions[2];
  std::int32_t chara = -1;
  std::int32_t level = 0;
};

class Myroom {
public:
  static constexpr const char* kPath = "resource/common/database/basecamp/myroom_text.bin";
  static constexpr std::uint32_t kRecordSize = 40;

  // Allocates (tag "Myroom::instance__", heap 0) when absent and requests
  // the file.
  static Myroom* createInstance();
  static void destroyInstance();
  static Myroom* getInstance();

  ~Myroom();

  // One load step: true while loading, false once ready (and afterwards).
  bool updateLoading();
  bool isReady() const { return step_.load(std::memory_order_acquire) == 2; }

  // Keys of the bond talk (chara, level); the empty list when none.
  const ovn::SimpleVector<NamedText>& findKizunaTalkKeys(std::int32_t chara, std::int32_t level) const;
  // Keys of version 0 or 1 of the room talk; the empty list otherwise.
  const ovn::SimpleVector<NamedText>& findRoomTalkKeys(std::int32_t chara, std::int32_t level, std::int32_t version) const;
  // The bond talk (room talk version) exists and has a key.
  bool talkFlag(std::int32_t chara, std::int32_t level) const;
  bool talkLineFlag(std::int32_t chara, std::int32_t level, std::int32_t version) const;
  // Bond talks (room-talk versions) with a key, the additional character's
  // left out.
  std::int32_t countKizunaTalks() const;
  std::int32_t countRoomTalks() const;
  // May the talk be offered in situation (1 to 3)? False without the game
  // task or the talk.
  bool isKizunaTalkAvailable(std::int32_t chara, std::int32_t level, std::int32_t situation) const;
  bool isRoomTalkAvailable(std::int32_t chara, std::int32_t level, std::int32_t version, std::int32_t situation) const;
  // Offered in situation 1 and not kept for a female master.
  bool isKizunaTalkAvailableFirst(std::int32_t chara, std::int32_t level) const;
  bool isRoomTalkAvailableFirst(std::int32_t chara, std::int32_t level, std::int32_t version) const;
  // The room-talk version whose first key has keyId: writes its level and
  // version and answers true; false with the outputs untouched.
  bool findRoomTalkByKey(std::uint32_t keyId, std::int32_t& level, std::int32_t& version) const;

private:
  Myroom();
  void readTable();
  const MyroomKizunaTalk* findKizunaTalk(std::int32_t chara, std::int32_t level) const;
  const MyroomTalkVersion* findRoomTalkVersion(std::int32_t chara, std::int32_t level, std::int32_t version) const;

  std::atomic<std::int32_t> step_{0};
  ovn::DbBinaryFile file_;
  ovn::SimpleVector<MyroomKizunaTalk> kizunaTalks_;
  ovn::SimpleVector<MyroomRoomTalk> roomTalks_;
  ovn::SimpleVector<NamedText> emptyKeys_;
};

}  // namespace vask
