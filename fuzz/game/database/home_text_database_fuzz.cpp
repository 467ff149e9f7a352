// The stage text, stage select, home-base, private-room and user-title
// databases over arbitrary bytes: the same bytes serve as each of their
// files; each database loads through the loader and its load steps, then
// its lookups run with a spread of arguments and with keys taken from what
// it read. Every text handed out is terminated, counts stay in their
// bounds, and the load steps end.
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/database/basecamp.h"
#include "game/database/myroom.h"
#include "game/database/stage_select.h"
#include "game/database/stage_text_param_record.h"
#include "game/database/user_title_db.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

// Shared arguments for every lookup below, used as character numbers, levels, indexes and, after a
// cast to unsigned, as ids. The cast turns -1 into 0xFFFFFFFF, and INT_MIN and INT_MAX sit at the
// ends where index arithmetic would overflow.
constexpr std::int32_t kNumbers[] = {INT_MIN, -1, 0, 1, 2, 3, 5, 16, 17, 21, 29, 30, 99, INT_MAX};

using ovn::fuzz::settle;

// Drives one database until updateLoading returns false, letting the loader settle after each step
// so that the next step can see finished work. Needs the loader and the database instance to exist
// already.
template <class Db>
void loadAll(Db& db, ovn::Loader& loader) {
  bool loading = true;
  // The frame limit turns a load that would never end into a failed check below instead of a hang.
  // Starting with loading set to true guarantees at least one step.
  for (int frame = 0; loading && frame < 100000; ++frame) {
    loading = db.updateLoading();
    settle(loader);
  }
  require(!loading);
}

// The search stops at capacity, so a text without a terminator fails the check and is not read
// past the end of its field.
void terminated(const char* text, std::uint64_t capacity) { require(std::memchr(text, '\0', capacity) != nullptr); }

// Walks every entry that was read and feeds its own keys back into the free lookup functions, then
// repeats them with numbers that need not match anything. Runs only after loadAll, since it
// requires isReady.
void stageTextLookups() {
  const vask::StageTextParamRecord* db = vask::StageTextParamRecord::getInstance();
  require(db && db->isReady());
  volatile std::int64_t sink = 0;
  for (std::uint32_t i = 0; i < db->entryCount(); ++i) {
    const vask::StageTextEntry* entry = db->entryAt(static_cast<std::int32_t>(i));
    // An entry with neither a filter nor the flag must not have been kept by the load.
    require(entry && (entry->filters.count() > 0 || entry->flag));
    const char* key = entry->textKey.c_str();
    for (const vask::StageTextFilter& item : entry->filters) {
      // Rebuilds the character's name from its number and expects the hash to lead back to the
      // same number. Adding 1000 and dropping the first digit pads to three digits: 5 gives
      // "1005", then "005", then "ch005". This only works for 0 to 999, so a stored number outside
      // that range fails here too.
      require(vask::stageTextCharaOf(ovn::crc32String(("ch" + std::to_string(1000 + item.chara).substr(1)).c_str())) ==
              item.chara);
      sink = sink + vask::stageTextFindForChara(item.chara, item.keyId);
      const char* shown = vask::findStageText(item.chara, item.key.c_str());
      require(shown != nullptr);
    }
    // The key is real but the character often is not, and the answer must still be a text pointer,
    // never null.
    for (std::int32_t n : kNumbers) {
      const char* shown = vask::findStageText(n, key);
      require(shown != nullptr);
    }
    sink = sink + vask::stageTextIndexOf(entry->nameId) + vask::stageTextFlag(entry->nameId);
  }
  // Here the numbers stand in for entry indexes and name ids, so negative and far too large values
  // must be answered without reading outside the entries.
  for (std::int32_t n : kNumbers) {
    sink = sink + vask::stageTextFilters(n).count() + (vask::stageTextAt(n) != nullptr) +
           vask::stageTextIndexOf(static_cast<std::uint32_t>(n));
  }
}

// Checks each select row in place and then again through its key.
void stageSelectLookups() {
  const vask::StageSelect* db = vask::StageSelect::getInstance();
  require(db != nullptr);
  for (std::uint32_t i = 0; i < db->count(); ++i) {
    const vask::StageSelectRecord* record = db->recordAt(i);
    require(record && record->charaCount <= vask::StageSelectRecord::kMaxCharas);
    require(record->backgroundIndex >= 0 && record->backgroundIndex < 5);
    // Compares key ids and not addresses or positions: when two rows share a key, the lookup may
    // return either one and the check still holds.
    const vask::StageSelectRecord& found = db->findByKeyId(record->key.nameId);
    require(found.key.nameId == record->key.nameId);
  }
  // An unknown id still yields a record reference. The check on charaCount decides the result only
  // when the table is empty; with rows present, the call just has to return.
  require(db->findByKeyId(0xDEADBEEFu).charaCount == 0 || db->count() > 0);
}

// Runs the lookups that take numbers first, then those keyed by the positions the database read
// from the file.
void basecampLookups() {
  const vask::Basecamp* db = vask::Basecamp::getInstance();
  require(db && db->isReady());
  volatile std::int64_t sink = 0;
  for (std::int32_t a : kNumbers) {
    const vask::BasecampMotionSet& set = db->findMotionSet(a);
    // Each count is checked before it serves as a loop bound, here and for entryCount below, so a
    // bad count stops the run before the loops index past the fixed arrays.
    require(set.groupCount <= vask::BasecampMotionSet::kMaxGroups);
    terminated(set.name, sizeof set.name);
    for (std::uint64_t g = 0; g < set.groupCount; ++g) {
      require(set.groups[g].entryCount <= vask::BasecampMotionGroup::kMaxEntries);
      for (std::uint64_t e = 0; e < set.groups[g].entryCount; ++e) {
        terminated(set.groups[g].entries[e].name, vask::BasecampSightEntry::kNameCapacity);
        require(set.groups[g].entries[e].boneCount <= vask::BasecampSightEntry::kMaxBones);
      }
    }
    for (std::int32_t b : kNumbers) sink = sink + db->findPairTalkKeys(a, b).count();
    sink = sink + db->findRoomChara(static_cast<std::uint32_t>(a));
  }
  // Arbitrary numbers would seldom hit a stored position, so the positions come from the database
  // itself; this is what reaches the talk lines, speakers and briefings.
  for (std::uint32_t position : db->positions()) {
    const ovn::SimpleVector<vask::BasecampTalkLine>& lines = db->findTalkLines(position);
    for (const vask::BasecampTalkLine& line : lines) sink = sink + line.value + line.key.length();
    for (std::int32_t speaker : db->findSpeakers(position)) require(speaker >= 0);
    sink = sink + db->findBriefings(position).count();
  }
  sink = sink + db->findSidemissionTalkLines().count();
}

// Crosses every number as character with every number as level, 14 by 14, so valid and invalid
// values meet in both places.
void myroomLookups() {
  const vask::Myroom* db = vask::Myroom::getInstance();
  require(db && db->isReady());
  volatile std::int64_t sink = 0;
  require(db->countKizunaTalks() >= 0 && db->countRoomTalks() >= 0);
  for (std::int32_t chara : kNumbers) {
    for (std::int32_t level : kNumbers) {
      sink = sink + db->findKizunaTalkKeys(chara, level).count() + db->talkFlag(chara, level) +
             db->isKizunaTalkAvailable(chara, level, 1) + db->isKizunaTalkAvailableFirst(chara, level);
      // Versions 0 and 1 are the ones a key lookup may report below; -1 and 2 lie just outside
      // them.
      for (std::int32_t version : {-1, 0, 1, 2}) {
        sink = sink + db->findRoomTalkKeys(chara, level, version).count() + db->talkLineFlag(chara, level, version) +
               db->isRoomTalkAvailable(chara, level, version, 2);
      }
    }
    std::int32_t level = 0;
    std::int32_t version = 0;
    // The two out values are judged only when the lookup reports a hit, and they are set to zero
    // anew for each key so nothing carries over from the previous one.
    if (db->findRoomTalkByKey(static_cast<std::uint32_t>(chara), level, version)) require(version == 0 || version == 1);
  }
}

// Reads each title by index, where -1 is the lowest character number accepted, then asks for name
// ids at indexes that may lie outside the list.
void userTitleLookups() {
  const vask::UserTitleDB* db = vask::UserTitleDB::getInstance();
  require(db != nullptr);
  volatile std::int64_t sink = 0;
  for (std::uint32_t i = 0; i < db->count(); ++i) {
    const vask::UserTitle* title = db->titleAt(static_cast<std::int32_t>(i));
    require(title && title->chara >= -1 && title->secondChara >= -1);
    sink = sink + db->nameIdAt(static_cast<std::int32_t>(i));
  }
  for (std::int32_t n : kNumbers) sink = sink + db->nameIdAt(n);
}

}  // namespace

// Runs once per input, many times in one process, so everything created here is also destroyed
// before returning; a leftover instance or memory file would leak into the next input. The files
// must be registered before any load starts, and the loader must exist before loadAll uses it.
// Each database is loaded and checked before the next is created.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* path : {vask::StageTextParamRecord::kStoryPath, vask::StageTextParamRecord::kAnotherPath,
                           vask::StageTextParamRecord::kEventListPath, vask::StageSelect::kPath,
                           vask::Basecamp::kTextPath, vask::Basecamp::kPath, vask::Myroom::kPath,
                           vask::UserTitleDB::kPath}) {
    platform::file::addMemoryFile(path, data, size);
  }
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();

  vask::StageTextParamRecord::createInstance();
  loadAll(*vask::StageTextParamRecord::getInstance(), *loader);
  stageTextLookups();
  vask::StageSelect::createInstance();
  loadAll(*vask::StageSelect::getInstance(), *loader);
  stageSelectLookups();
  vask::Basecamp::createInstance();
  loadAll(*vask::Basecamp::getInstance(), *loader);
  basecampLookups();
  vask::Myroom::createInstance();
  loadAll(*vask::Myroom::getInstance(), *loader);
  myroomLookups();
  vask::UserTitleDB::createInstance();
  loadAll(*vask::UserTitleDB::getInstance(), *loader);
  userTitleLookups();

  // Tears down in reverse order of creation, so the loader and the error message outlive every
  // database.
  vask::UserTitleDB::destroyInstance();
  vask::Myroom::destroyInstance();
  vask::Basecamp::destroyInstance();
  vask::StageSelect::destroyInstance();
  vask::StageTextParamRecord::destroyInstance();
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
