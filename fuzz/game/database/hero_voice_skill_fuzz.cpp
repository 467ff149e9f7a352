// The voice database and the hero database's skill and support tables over
// arbitrary bytes: the same bytes serve as hero_voice.bin, hero_parameter.bin
// and hero_support.bin; both databases load through the loader and their
// load steps, then every voice, skill and support lookup runs with a spread
// of arguments and with ids and characters taken from the rows. Misses come
// where the indices leave the tables, chosen rows belong to the character
// asked for, and the load steps end.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/database/hero_db.h"
#include "game/database/voice_data_db.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;
using vask::HeroDB;
using vask::VoiceDataDB;

// 15 and 16 lie on either side of the voice line limit checked below, and the two ends of the
// 32-bit range catch index sums that would overflow.
constexpr std::int32_t kNumbers[] = {INT_MIN, -1, 0, 1, 2, 3, 4, 6, 7, 8, 15, 16, 17, 30, 36, 37, 999, INT_MAX};

using ovn::fuzz::settle;

// updateLoading returns true while work is left, and settle lets the loader go on between steps.
// After the loop one more call must still report that nothing is left, so a finished database has
// to stay finished.
template <class Db>
void loadAll(Db& db, ovn::Loader& loader) {
  bool loading = true;
  for (int frame = 0; loading && frame < 1000; ++frame) {
    loading = db.updateLoading();
    settle(loader);
  }
  require(!loading && !db.updateLoading());
}

// Reads the whole text, so an unterminated one shows under ASan.
volatile std::size_t sink = 0;
void touch(const char* text) {
  if (text) sink = sink + std::strlen(text);
}

void voiceLookups(const VoiceDataDB& voices, const HeroDB& heroes) {
  // The table gives the first master row of each kind, eight rows apart but not in rising order.
  // The class slot is added to it: kind 1 with slot 2 is row 9 + 2 = 11.
  static constexpr std::int32_t kFirstRowOfKind[4] = {25, 9, 17, 1};
  for (std::int32_t n : kNumbers) {
    for (std::int32_t i : kNumbers) {
      const char* line = voices.voiceLine(n, i);
      // The check runs one way only. A line may be missing for any pair, since the file can be
      // short, but a line that is found needs a voice index from 0 to 15 and a character above 0.
      require(!line || (i >= 0 && i < 16 && n > 0));
      touch(line);
      touch(voices.costumeVoiceLine(n, i, i));
      if (i < 1 || i > 3) require(voices.costumeVoiceLine(n, 0, i) == nullptr);
      // Masking with 1 turns every number into column 0 or 1, negative ones included: -1 becomes 1
      // and INT_MIN becomes 0. Column 2 must miss for every row.
      touch(voices.masterLine(i & 1, n));
      require(voices.masterLine(2, n) == nullptr);
    }
    for (std::int32_t kind = -1; kind <= 4; ++kind) {
      for (std::int32_t column : {0, 1, 2}) {
        const char* line = voices.masterClassLine(column, n, kind);
        // A character that isn't in the hero table gets slot -1 before its text record is asked
        // for, so the class is worked out only for characters that exist.
        const std::int32_t slot = heroes.findCharaIndex(n) < 0 ? -1 : VoiceDataDB::classSlot(heroes.textRecordInt(n));
        if (slot < 0 || kind < 0 || kind > 3) {
          require(line == nullptr);
        } else {
          // The pointers are compared, not the texts, so both ways must lead to the same cell. Two
          // nulls also pass, which is how column 2 gets through here.
          require(line == voices.masterLine(column, slot + kFirstRowOfKind[kind]));
        }
      }
    }
    require(voices.supportValue(n, 2) == -1 && voices.supportCue(n, -1) == nullptr && voices.supportChara(n, 2) == -1);
  }
  const std::int32_t supports = voices.supportCount();
  require(supports >= 0);
  // The loop takes one row before the first and one after the last. With no support rows it still
  // runs for -1 and 0, and both must miss.
  for (std::int32_t row = -1; row <= supports; ++row) {
    const bool inside = row >= 0 && row < supports;
    for (std::int32_t index : {0, 1}) {
      const char* cue = voices.supportCue(row, index);
      require(inside || cue == nullptr);
      touch(cue);
      require(inside || voices.supportValue(row, index) == -1);
      const std::int32_t chara = voices.supportChara(row, index);
      require(chara == -1 || (inside && chara > 0));
      // The copy has the same text at another address, so the answer must depend on the characters
      // and not on where the cue is stored.
      if (cue) require(voices.isMasterCue(cue) == voices.isMasterCue(std::string(cue).c_str()));
    }
  }
  require(!voices.isMasterCue(nullptr));
}

void skillLookups(const HeroDB& heroes) {
  const vask::DbRecordTable& skills = heroes.skillTable();
  ovn::SimpleVector<std::int32_t> rows;
  // The limit of 64 rows bounds the work, as each row goes through all the levels. For a shorter
  // table the loop also visits -1 and rows(), whose values for id and character then feed the
  // lookups below.
  for (std::int32_t r = -1; r <= skills.rows() && r < 64; ++r) {
    const std::uint8_t* record = heroes.recordAt(r);
    require((record != nullptr) == (r >= 0 && r < skills.rows()));
    const std::int32_t id = skills.i32(r, 0);
    const std::int32_t chara = vask::parseCharaId(skills.text(r, 8));
    const std::int32_t group = heroes.textIdOf(id);
    require(group >= -128 && group < 128);
    touch(skills.text(r, 40));
    for (std::int32_t level : kNumbers) {
      heroes.collectCharaRows(chara, level, rows);
      for (std::int32_t row : rows) {
        // Entries of -1 are places without a row and must be skipped before the entry is used as a
        // row number.
        if (row == -1) continue;
        require(row >= 0 && row < skills.rows() && vask::parseCharaId(skills.text(row, 8)) == chara);
        // Rows with 6 in byte 21 are kept out of this list; getSkillSlots below hands out only
        // those. The 16-bit value at 18 is the level a row needs, so a row needing 8 may show up
        // at 8 but not at 7.
        require(skills.i8(row, 20) != 0 && skills.u8(row, 21) != 6 && skills.i16(row, 18) <= level);
      }
      const std::int32_t chosen = heroes.getGroupSkillAtLevel(group, chara, level);
      // Both 0 and -1 stand for no skill, so only other results have to belong to the character.
      require(chosen == 0 || chosen == -1 || heroes.isSkillOfChara(chara, chosen));
      sink = sink + static_cast<std::size_t>(heroes.getSkillLevelInGroup(id, level & 7, chara));
    }
    heroes.getSkillSlots(chara, rows);
    // rows still holds what the last collectCharaRows left in it, so getSkillSlots has to replace
    // the content rather than append to it. A slot without a skill is 0, which means that row 0
    // can't be told from an empty slot.
    require(rows.count() == 4);
    for (std::int32_t row : rows) require(row == 0 || (skills.u8(row, 21) == 6 && skills.i8(row, 20) != 0));
    // The power is that of the first row of the id, which need not be r.
    const float power = heroes.getSkillPower(chara, id);
    const std::uint8_t* first = heroes.findRecord(id);
    float base = 0.0f;
    if (first) std::memcpy(&base, first + 252, sizeof base);
    if (!first) require(power == 0.0f);
    // The power may be at most four times the base in size: a base of 0.5 allows 2, and a base of
    // 0 allows only 0. The input can hold any bit pattern, so infinities and NaN are left out, as
    // a comparison with NaN would fail.
    if (std::isfinite(base) && std::isfinite(power)) require(std::fabs(power) <= 4.0f * std::fabs(base));
    touch(skills.text(r, 256));
    for (std::int32_t side = -1; side <= 2; ++side) {
      const std::uint8_t* trigger = heroes.findTriggerSkill(side, chara);
      require(!trigger || (side >= 0 && side <= 1));
    }
    const std::int32_t side = heroes.getTriggerSkillSide(id, chara);
    require(side >= -1 && side <= 1);
    // The results of these calls are dropped; they are made for their memory reads, which the
    // sanitizer watches.
    for (std::int32_t classIndex : kNumbers) heroes.isClassSkill(classIndex, id);
    heroes.findIconColor(id);
    heroes.findShortRecord(id);
  }
  const std::int32_t supports = heroes.getSupportCount();
  ovn::SimpleVector<HeroDB::SupportAdjustItem> adjust;
  for (std::int32_t i = -1; i <= supports && i < 64; ++i) {
    require((heroes.supportAt(i) != nullptr) == (i >= 0 && i < supports));
    const vask::DbRecordTable& table = heroes.supportTable();
    const std::int32_t chara = vask::parseCharaId(table.text(i, 8));
    require(heroes.supportOwnerAt(i) == (i >= 0 && i < supports ? chara : -1));
    const std::int32_t key = heroes.supportSkillKeyAt(i);
    // The key must fit a signed 16-bit number, and outside the table only 0 is allowed.
    require(key >= -32768 && key <= 32767 && (key == 0 || (i >= 0 && i < supports)));
    sink = sink + static_cast<std::size_t>(heroes.getGroupSkillAtLevel(key, chara, HeroDB::kSupportSkillLevel) > 0) +
           static_cast<std::size_t>(heroes.supportLevelAt(i) != 0);
    for (std::int32_t level : kNumbers) {
      // Only levels not above 0 can hide behind a highest level of 0.
      const std::int32_t highest = heroes.getSupportLevelBetween(chara, level, level / 2);
      const bool has = heroes.hasSupportLevelBetween(chara, level, level / 2);
      // The lower bound is exclusive and the upper one inclusive: level 15 gives 7 as the lower
      // bound, so 8 to 15 count. For level 0 or below the range is empty and the highest level
      // must be 0.
      require(highest == 0 || (has && level / 2 < highest && highest <= level));
      sink = sink + static_cast<std::size_t>(heroes.getSupportAdjust(table.text(i, 24), level) != 0.0f);
    }
  }
  for (std::int32_t kind = 0; kind <= 5; ++kind) {
    // adjust is never emptied between kinds, so what one call added is the difference between the
    // counts.
    const std::uint32_t before = adjust.count();
    const std::int32_t count = heroes.collectSupportAdjust(kind, adjust);
    const std::uint32_t added = adjust.count() - before;
    if (kind < 2 || kind > 4) {
      require(count == 1 && added == 0);
    } else {
      // For kinds 2 to 4 a result of 1 can mean one item or none, so a caller has to look at the
      // list to tell them apart. Kinds 0, 1 and 5 give 1 and add nothing.
      require(added == static_cast<std::uint32_t>(count) || (count == 1 && added == 0));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* path : {VoiceDataDB::kPath, HeroDB::kParameterPath, HeroDB::kSupportPath}) {
    platform::file::addMemoryFile(path, data, size);
  }
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();

  HeroDB::createInstance();
  VoiceDataDB::createInstance();
  HeroDB* heroes = HeroDB::getInstance();
  VoiceDataDB* voices = VoiceDataDB::getInstance();
  // Both instances must exist before either loads, and both loads must end before the lookups,
  // because voiceLookups finds characters and their classes through the hero database.
  require(heroes && voices);
  loadAll(*heroes, *loader);
  loadAll(*voices, *loader);
  voiceLookups(*voices, *heroes);
  skillLookups(*heroes);

  // Teardown runs in reverse order of creation, so both databases are gone before the loader.
  // getInstance must then return null, or the next input in this process would meet the old
  // tables.
  VoiceDataDB::destroyInstance();
  HeroDB::destroyInstance();
  require(!VoiceDataDB::getInstance() && !HeroDB::getInstance());
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
