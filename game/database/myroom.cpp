/*
 * Reads rows of talk keys into two lists, one grouped by character and level, the other also split
 * into two versions, and answers which talks exist and may be offered. createInstance starts the
 * file, updateLoading is called until it answers false, and readTable fills the lists on the way.
 * The lookups check isReady, directly or through findKizunaTalk and findRoomTalkVersion, so they
 * do not touch lists that are still being filled. After the load the lists stay unchanged until
 * the instance is destroyed.
 */
#include "game/database/myroom.h"

#include <cstring>
#include <new>

#include "engine/core/chara_key.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "game/database/db_record_table.h"
#include "game/save/playable_chara.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

Myroom* myroomInstance = nullptr;

// The availability test of a set or version with these flags.
bool isAvailable(const bool* flags, std::int32_t situation) {
  const GameTask* task = GameTask::getInstance();
  if (!task) return false;
  if (flags[4] && (task->getGender() == 0 || situation == 1)) return false;
  // With flags 0 and 2 set and 4 clear, situations 1 and 3 pass and 2 fails; a number outside 1 to
  // 3 matches nothing and fails.
  return (flags[0] && situation == 1) || (flags[1] && situation == 2) || (flags[2] && situation == 3);
}

// Gives the same answer as isAvailable for situation 1: flag 0 decides, and a set flag 4 refuses
// for either gender.
bool isAvailableFirst(const bool* flags) {
  const GameTask* task = GameTask::getInstance();
  if (!task) return false;
  if (flags[4] && task->getGender() == 0) return false;
  return !flags[4] && flags[0];
}

// The talk of (chara, level), appended when there is none.
template <class Talk>
Talk& talkOf(ovn::SimpleVector<Talk>& talks, std::int32_t chara, std::int32_t level) {
  for (Talk& talk : talks) {
    if (talk.chara == chara && talk.level == level) return talk;
  }
  Talk fresh;
  fresh.chara = chara;
  fresh.level = level;
  talks.push(fresh);
  // The stored element is returned, not the local one, so that what readTable adds lands in the
  // list.
  return talks[talks.count() - 1];
}

template <class Talk>
const Talk* findTalk(const ovn::SimpleVector<Talk>& talks, std::int32_t chara, std::int32_t level) {
  for (const Talk& talk : talks) {
    if (talk.chara == chara && talk.level == level) return &talk;
  }
  return nullptr;
}

// The flags do not follow the column order: offset 32 feeds flag 0, while 24 and 28 feed flags 1
// and 2. Flag 3 is inverted, set when its column holds 0.
void setFlags(bool* flags, const DbRecordTable& rows, std::int32_t row) {
  flags[0] = rows.i32(row, 32) > 0;
  flags[1] = rows.i32(row, 24) > 0;
  flags[2] = rows.i32(row, 28) > 0;
  flags[3] = rows.i32(row, 20) == 0;
  flags[4] = rows.i32(row, 36) > 0;
}

}  // namespace

Myroom* Myroom::createInstance() {
  if (myroomInstance) return myroomInstance;
  void* block = ovn::memory::allocate(sizeof(Myroom), "Myroom::instance__", 0);
  if (block) myroomInstance = new (block) Myroom();
  return myroomInstance;
}

void Myroom::destroyInstance() {
  Myroom* db = myroomInstance;
  if (!db) return;
  // Cleared first, so getInstance gives null while the object is taken down.
  myroomInstance = nullptr;
  db->~Myroom();
  ovn::memory::release(db);
}

Myroom* Myroom::getInstance() { return myroomInstance; }

Myroom::Myroom() { file_.load(kPath, 1); }

Myroom::~Myroom() = default;

bool Myroom::updateLoading() {
  switch (step_.load(std::memory_order_relaxed)) {
    case 0:
      // Reading waits for the next call, so the call that finds the file loaded still answers
      // true.
      if (!file_.isLoading()) step_.store(1, std::memory_order_relaxed);
      return true;
    case 1:
      readTable();
      file_.release(false);
      // Published last: a reader that sees 2 through the acquire in isReady also sees the filled
      // lists.
      step_.store(2, std::memory_order_release);
      return true;
    default:
      return false;
  }
}

void Myroom::readTable() {
  // A table whose records do not check out has no rows.
  const DbRecordTable rows(file_, file_.findTable(ovn::crc32String("MyroomTalk")), kRecordSize, {0});
  for (std::int32_t r = 0; r < rows.rows(); ++r) {
    const char* keyText = rows.text(r, 0);
    if (!keyText) continue;
    const NamedText key(keyText);
    if (ovn::hasFSuffix(key.text)) continue;
    bool flags[5];
    setFlags(flags, rows, r);
    const std::int32_t chara = ovn::findCharaNumberInKey(keyText, 0);
    const std::int32_t level = rows.i32(r, 16);

    // The bond test comes first, so a key holding both "kzn" and "ver01" becomes a bond talk.
    if (std::strstr(key.text.c_str(), "kzn")) {
      MyroomKizunaTalk& talk = talkOf(kizunaTalks_, chara, level);
      talk.keys.push(key);
      // Rows of one talk add up their keys, but the flags are replaced each time, so the last
      // row's flags stand.
      std::memcpy(talk.flags, flags, sizeof flags);
      continue;
    }
    // Only "ver01" leads to version 0; a key with another version text, or none, goes to version
    // 1. When the rows name just one version, the other stays without keys and with its flags
    // false.
    MyroomTalkVersion& version = talkOf(roomTalks_, chara, level).versions[std::strstr(key.text.c_str(), "ver01") ? 0 : 1];
    version.keys.push(key);
    std::memcpy(version.flags, flags, sizeof flags);
  }
}

// ---- Lookups ----

const MyroomKizunaTalk* Myroom::findKizunaTalk(std::int32_t chara, std::int32_t level) const {
  return isReady() ? findTalk(kizunaTalks_, chara, level) : nullptr;
}

const MyroomTalkVersion* Myroom::findRoomTalkVersion(std::int32_t chara, std::int32_t level,
                                                     std::int32_t version) const {
  if (!isReady() || version < 0 || version > 1) return nullptr;
  const MyroomRoomTalk* talk = findTalk(roomTalks_, chara, level);
  return talk ? &talk->versions[version] : nullptr;
}

const ovn::SimpleVector<NamedText>& Myroom::findKizunaTalkKeys(std::int32_t chara, std::int32_t level) const {
  const MyroomKizunaTalk* talk = findKizunaTalk(chara, level);
  // The miss answer is a member that nothing fills, so the reference stays valid as long as the
  // instance does.
  return talk ? talk->keys : emptyKeys_;
}

const ovn::SimpleVector<NamedText>& Myroom::findRoomTalkKeys(std::int32_t chara, std::int32_t level,
                                                             std::int32_t version) const {
  const MyroomTalkVersion* talk = findRoomTalkVersion(chara, level, version);
  return talk ? talk->keys : emptyKeys_;
}

bool Myroom::talkFlag(std::int32_t chara, std::int32_t level) const {
  const MyroomKizunaTalk* talk = findKizunaTalk(chara, level);
  return talk && talk->keys.count() > 0;
}

bool Myroom::talkLineFlag(std::int32_t chara, std::int32_t level, std::int32_t version) const {
  const MyroomTalkVersion* talk = findRoomTalkVersion(chara, level, version);
  // The key count matters here: a version is found, yet empty, when the rows named only the other
  // one.
  return talk && talk->keys.count() > 0;
}

std::int32_t Myroom::countKizunaTalks() const {
  if (!isReady()) return 0;
  std::int32_t count = 0;
  for (const MyroomKizunaTalk& talk : kizunaTalks_) {
    if (talk.keys.count() > 0 && !isAdditionalCharaId(talk.chara)) ++count;
  }
  return count;
}

std::int32_t Myroom::countRoomTalks() const {
  if (!isReady()) return 0;
  std::int32_t count = 0;
  for (const MyroomRoomTalk& talk : roomTalks_) {
    if (isAdditionalCharaId(talk.chara)) continue;
    // Counts versions, not talks: a talk with keys in both adds 2.
    for (const MyroomTalkVersion& version : talk.versions) count += version.keys.count() > 0 ? 1 : 0;
  }
  return count;
}

bool Myroom::isKizunaTalkAvailable(std::int32_t chara, std::int32_t level, std::int32_t situation) const {
  const MyroomKizunaTalk* talk = findKizunaTalk(chara, level);
  return talk && isAvailable(talk->flags, situation);
}

bool Myroom::isRoomTalkAvailable(std::int32_t chara, std::int32_t level, std::int32_t version,
                                 std::int32_t situation) const {
  const MyroomTalkVersion* talk = findRoomTalkVersion(chara, level, version);
  return talk && isAvailable(talk->flags, situation);
}

bool Myroom::isKizunaTalkAvailableFirst(std::int32_t chara, std::int32_t level) const {
  const MyroomKizunaTalk* talk = findKizunaTalk(chara, level);
  return talk && isAvailableFirst(talk->flags);
}

bool Myroom::isRoomTalkAvailableFirst(std::int32_t chara, std::int32_t level, std::int32_t version) const {
  const MyroomTalkVersion* talk = findRoomTalkVersion(chara, level, version);
  return talk && isAvailableFirst(talk->flags);
}

// Compares only the first key of each version, so a later key in a list is not matched. If several
// versions share a first key, the earliest talk wins, and within it version 0.
bool Myroom::findRoomTalkByKey(std::uint32_t keyId, std::int32_t& level, std::int32_t& version) const {
  if (!isReady()) return false;
  for (const MyroomRoomTalk& talk : roomTalks_) {
    for (std::int32_t v = 0; v < 2; ++v) {
      const ovn::SimpleVector<NamedText>& keys = talk.versions[v].keys;
      if (keys.count() > 0 && keys[0].nameId == keyId) {
        level = talk.level;
        version = v;
        return true;
      }
    }
  }
  return false;
}

}  // namespace vask
