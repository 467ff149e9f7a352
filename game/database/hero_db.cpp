/*
 * Loads seven table files in sequence and then answers lookups by character number with pointers
 * into their records. The loader is polled: a step waits for the file an earlier step started,
 * takes what it needs and starts the next file. A number parsed from a row name leads to a pair
 * index k, and k selects row 2k or 2k+1 as well as the character's combo lists; the path table has
 * a pair index of its own. The free functions at the end go through the registered instance and
 * read record fields at fixed byte offsets.
 */
#include "game/database/hero_db.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/text_parse.h"

namespace vask {
namespace {

HeroDB* heroDbInstance = nullptr;

// Characters 3 to 5 of text as a number, reading no further than its end;
// -1 unless above 0.
std::int32_t numberAt(const char* text) {
  // Three digits and a terminator: "ch012_x" leaves "012" here. The zero fill ends the text when
  // fewer digits are copied.
  char digits[4] = {};
  const std::size_t length = strnlen(text, 5);
  // Starting at 2 means a text of length 0 or 1 copies nothing, so i - 2 cannot wrap.
  for (std::size_t i = 2; i < length; ++i) digits[i - 2] = text[i];
  const std::int32_t number = ovn::parseInt(digits);
  return number > 0 ? number : -1;
}

// Offsets of the text fields of a record: "HeroPathData" holds texts at
// 0 ... 584 and 616 ... 752 (bytes between); "HeroComboList" at 8, the ten
// buttons and the ten motion names.
struct TextOffsets {
  std::uint32_t offsets[96];
  std::uint32_t count = 0;
  // Both ends are included, in steps of 8: range(32, 104) adds 10 offsets. Nothing checks the
  // capacity here; the path table is the largest user with 74 + 18 = 92 of the 96 entries.
  void range(std::uint32_t first, std::uint32_t last) {
    for (std::uint32_t at = first; at <= last; at += 8) offsets[count++] = at;
  }
};

const TextOffsets& pathTexts() {
  // Built once on first use. Static storage keeps the offsets array valid after the call that
  // hands its pointer to a DbRecordTable.
  static const TextOffsets texts = [] {
    TextOffsets t;
    t.range(0, 584);
    t.range(616, 752);
    return t;
  }();
  return texts;
}

const TextOffsets& comboTexts() {
  static const TextOffsets texts = [] {
    TextOffsets t;
    t.range(8, 8);
    t.range(32, 104);
    t.range(296, 368);
    return t;
  }();
  return texts;
}

// The first pair k whose row 2k names the character, or -1: the answer of
// the pair indices while they are not made (when memory was short).
[[gnu::noinline]] std::int32_t scanPairs(const DbRecordTable& table, std::int32_t chara) {
  for (std::int32_t k = 0; 2 * k < table.rows(); ++k) {
    if (parseCharaId(table.text(2 * k, 0)) == chara) return k;
  }
  return -1;
}

// The first pair k of every character number parsed from row 2k's name
// (-1 for a name that is null or short, as a scan compares it).
void indexPairs(ovn::IdIndex& index, const DbRecordTable& table) {
  // Rounds up so that an odd last row still counts as a pair, as in scanPairs: 5 rows give pairs
  // 0, 1 and 2.
  const std::int32_t pairs = (table.rows() + 1) / 2;
  if (!index.reset(static_cast<std::uint32_t>(pairs), "HERO_DB")) return;
  for (std::int32_t k = 0; k < pairs; ++k) {
    // The cast turns -1 into the largest unsigned key. Lookups cast the same way, so index and
    // scan agree for -1 too.
    index.add(static_cast<std::uint32_t>(parseCharaId(table.text(2 * k, 0))), k);
  }
}

}  // namespace

// The order must match the Table enum, because one number indexes both this array and tables_. The
// loader also walks ranges of it, so a table has to stay within the group of its file. The hash of
// the name is the key used to find the table.
const char* const HeroDB::kTableNames[kTableCount] = {
    "HeroCommonParameter", "RushParameter",        "HeroComboTable",   "SpecialParameter",  "SpecialWork",
    "rampage",             "InstallSkillBoost",    "ClassExParameter", "HeroParameter",     "HeroComboList",
    "HeroPathData",        "activeskill",          "ActiveskillIconColor", "AlignmentTable", "HeroCameraParameter",
    "HeroAdjustParameter", "Support",              "TriggerSkill",     "TriggerCombo",      "supportUp1Adjust",
    "supportUp2Adjust",    "supportSideAdjust",
};

std::int32_t parseCharaId(const char* text) {
  // The length test is what separates this from heroIdAt: "ch12" gives -1 here, while numberAt
  // alone would read its two digits.
  if (!text || std::strlen(text) < 5) return -1;
  return numberAt(text);
}

bool formatCharaId(char* buffer, std::int32_t chara) {
  const int written = std::snprintf(buffer, 8, "ch%03d", chara);
  // snprintf returns the length it wanted, so 8 or more means the text was cut: 99999 just fits
  // with 7 characters, 100000 does not. Only three digits are read back by parseCharaId, so
  // numbers above 999 do not survive the round trip ("ch1234" reads as 123).
  if (written < 0 || written >= 8) {
    buffer[0] = '\0';
    return false;
  }
  return true;
}

void HeroDB::createInstance() {
  void* block = ovn::memory::allocate(sizeof(HeroDB), "HeroDB", 0);
  // The constructor registers the object. If the allocation fails, the registered instance stays
  // as it was.
  if (block) new (block) HeroDB();
}

HeroDB* HeroDB::getInstance() { return heroDbInstance; }

void HeroDB::destroyInstance() {
  // The local copy is needed because the destructor clears heroDbInstance before the block is
  // released.
  HeroDB* db = heroDbInstance;
  if (!db) return;
  db->~HeroDB();
  ovn::memory::release(db);
}

HeroDB::HeroDB() {
  // A second instance replaces the first as the one the game reads.
  heroDbInstance = this;
}

HeroDB::~HeroDB() {
  freeComboLists();
  // Destroying an instance that a newer one has replaced must not unregister the newer one.
  if (heroDbInstance == this) heroDbInstance = nullptr;
}

// Destroys heroCount_ elements per list array, so it must run before heroCount_ changes. Pointers
// are nulled, which makes a repeated call harmless.
void HeroDB::freeComboLists() {
  for (ovn::SimpleVector<std::int32_t>*& lists : comboLists_) {
    if (!lists) continue;
    for (std::int32_t k = 0; k < heroCount_; ++k) lists[k].~SimpleVector();
    ovn::memory::release(lists);
    lists = nullptr;
  }
}

bool HeroDB::updateLoading() {
  // A relaxed load is enough here, since this function is also the only writer of the step and
  // runs on the loading thread.
  switch (step_.load(std::memory_order_relaxed)) {
    case 0:
      parameterFile_.load(kParameterPath, 1);
      step_.store(1, std::memory_order_relaxed);
      return true;
    case 1:
      // While a file is loading the step stays put and the next call asks again. The same test
      // opens each later step.
      if (parameterFile_.isLoading()) return true;
      parseParameterFile();
      cameraFile_.load(kCameraPath, 1);
      step_.store(2, std::memory_order_relaxed);
      return true;
    case 2:
      if (cameraFile_.isLoading()) return true;
      tables_[kHeroCameraParameter] = cameraFile_.findTable(ovn::crc32String(kTableNames[kHeroCameraParameter]));
      bindCameraTable();
      adjustFile_.load(kAdjustPath, 1);
      step_.store(3, std::memory_order_relaxed);
      return true;
    case 3:
      if (adjustFile_.isLoading()) return true;
      tables_[kHeroAdjustParameter] = adjustFile_.findTable(ovn::crc32String(kTableNames[kHeroAdjustParameter]));
      bindAdjustTable();
      supportFile_.load(kSupportPath, 1);
      step_.store(4, std::memory_order_relaxed);
      return true;
    case 4:
      // Only waits for the support file; its tables are looked up in step 6.
      if (supportFile_.isLoading()) return true;
      rushFile_.load(kRushPath, 1);
      step_.store(5, std::memory_order_relaxed);
      return true;
    case 5:
      if (rushFile_.isLoading()) return true;
      readRushTables();
      diagramFile_.load(kDiagramPath, 1);
      step_.store(6, std::memory_order_relaxed);
      return true;
    case 6:
      if (diagramFile_.isLoading()) return true;
      buildDiagramList();
      for (std::uint32_t t = kSupport; t <= kSupportSideAdjust; ++t) {
        tables_[t] = supportFile_.findTable(ovn::crc32String(kTableNames[t]));
      }
      bindSupportTables();
      uiSettingFile_.load(kUiSettingPath, 1);
      step_.store(7, std::memory_order_relaxed);
      return true;
    case 7:
      if (uiSettingFile_.isLoading()) return true;
      buildMenuOrder();
      // Publishes every table and list to readers on other threads.
      step_.store(kStepReady, std::memory_order_release);
      // Still true although isReady already holds. The first false comes from the next call, so at
      // least eight calls return true before it.
      return true;
    default:
      return false;
  }
}

void HeroDB::parseParameterFile() {
  for (std::uint32_t t = 0; t <= kAlignmentTable; ++t) {
    tables_[t] = parameterFile_.findTable(ovn::crc32String(kTableNames[t]));
  }
  parameter_ = DbRecordTable(parameterFile_, tables_[kHeroParameter], kParameterRecordSize, {0});
  combo_ = DbRecordTable(parameterFile_, tables_[kHeroComboList], kComboRecordSize, comboTexts().offsets,
                         comboTexts().count);
  path_ = DbRecordTable(parameterFile_, tables_[kHeroPathData], kPathRecordSize, pathTexts().offsets,
                        pathTexts().count);
  // The indices read names through the views, so they are built after parameter_ and path_ are
  // set.
  indexPairs(parameterPairs_, parameter_);
  indexPairs(pathPairs_, path_);
  bindParameterTables();
  bindSkillTables();

  // Must precede the new count, which would otherwise be used to destroy the old arrays.
  freeComboLists();
  heroCount_ = parameter_.rows() / 2;
  // Keeps the allocation size above zero when there are no rows.
  if (heroCount_ == 0) heroCount_ = 1;
  for (ovn::SimpleVector<std::int32_t>*& lists : comboLists_) {
    void* block = ovn::memory::allocate(sizeof(ovn::SimpleVector<std::int32_t>) * static_cast<std::uint64_t>(heroCount_),
                                        "HERO_DB", 0);
    if (!block) {
      // The first array may already exist with heroCount_ constructed lists, so it is freed before
      // the count drops to 1. Combo lookups then find null arrays and answer 0 or null.
      freeComboLists();
      heroCount_ = 1;
      return;
    }
    lists = static_cast<ovn::SimpleVector<std::int32_t>*>(block);
    // The block is raw memory; every element is constructed because freeComboLists destroys every
    // one.
    for (std::int32_t k = 0; k < heroCount_; ++k) new (&lists[k]) ovn::SimpleVector<std::int32_t>();
  }
  for (std::int32_t k = 0; k < heroCount_; ++k) {
    const char* name = parameter_.text(2 * k, 0);
    if (!name) continue;
    comboLists_[0][k].clear();
    comboLists_[1][k].clear();
    for (std::int32_t j = 0; j < combo_.rows(); ++j) {
      const char* owner = combo_.text(j, 8);
      // Only the first five characters count, so a suffix after "chNNN" in either name does not
      // matter.
      if (!owner || std::strncmp(owner, name, 5) != 0) continue;
      const std::uint8_t flags = combo_.u8(j, 16);
      // Bit 0 lists the row for form 0, bit 1 for form 1, and 0 means both: flags 2 goes to list 1
      // only, flags 3 to both. Rows are pushed in table order, which fixes the combo index callers
      // use.
      if (flags == 0 || (flags & 1)) comboLists_[0][k].push(j);
      if (flags == 0 || (flags & 2)) comboLists_[1][k].push(j);
    }
  }
}

std::int32_t HeroDB::findCharaIndex(std::int32_t chara) const {
  if (parameterPairs_.ready()) return parameterPairs_.find(static_cast<std::uint32_t>(chara));
  return scanPairs(parameter_, chara);
}

const std::uint8_t* HeroDB::findTextRecord(std::int32_t chara, std::int32_t form) const {
  const std::int32_t k = findCharaIndex(chara);
  // An unknown character gets the first row. Callers that must tell the difference check
  // findCharaIndex first.
  if (k < 0) return parameter_.record(0);
  return parameter_.record(2 * k + (form != 0 ? 1 : 0));
}

const std::uint8_t* HeroDB::findModelRecord(std::int32_t chara, std::int32_t form) const {
  // Uses the path table's own pairs, because a character's k there need not equal its k in the
  // parameter table.
  const std::int32_t k =
      pathPairs_.ready() ? pathPairs_.find(static_cast<std::uint32_t>(chara)) : scanPairs(path_, chara);
  return k < 0 ? nullptr : path_.record(2 * k + (form != 0 ? 1 : 0));
}

std::int32_t HeroDB::heroIdAt(std::int32_t k) const {
  // Widened to 64 bits because doubling a k of 1073741824 or more would overflow 32 bits.
  if (k < 0 || 2 * static_cast<std::int64_t>(k) >= parameter_.rows()) return -1;
  const char* name = parameter_.text(2 * k, 0);
  return name ? numberAt(name) : -1;
}

const ovn::SimpleVector<std::int32_t>* HeroDB::comboList(std::int32_t chara, std::int32_t form) const {
  const std::int32_t k = findCharaIndex(chara);
  const ovn::SimpleVector<std::int32_t>* lists = comboLists_[form != 0 ? 1 : 0];
  // heroCount_ rounds down while pairs round up: with 5 rows, k = 2 can be found but only lists 0
  // and 1 exist, so it answers null.
  if (k < 0 || k >= heroCount_ || !lists) return nullptr;
  return &lists[k];
}

std::int32_t HeroDB::getComboCount(std::int32_t chara, std::int32_t form) const {
  const ovn::SimpleVector<std::int32_t>* list = comboList(chara, form);
  return list ? static_cast<std::int32_t>(list->count()) : 0;
}

const std::uint8_t* HeroDB::getComboRow(std::int32_t chara, std::int32_t index, std::int32_t form) const {
  const ovn::SimpleVector<std::int32_t>* list = comboList(chara, form);
  if (!list || index < 0 || static_cast<std::uint32_t>(index) >= list->count()) return nullptr;
  // The list holds row numbers, not records: with entries 4 and 9, index 1 gives record 9.
  return combo_.record((*list)[static_cast<std::uint32_t>(index)]);
}

std::int32_t HeroDB::textRecordInt(std::int32_t chara) const {
  // Not findTextRecord's row-0 fallback: an unknown character would take the
  // first hero's class.
  const std::int32_t k = findCharaIndex(chara);
  const std::uint8_t* record = k < 0 ? nullptr : parameter_.record(2 * k);
  // The byte is signed, so a stored 0xFF also reads as -1, the same answer as for a missing
  // character.
  return record ? static_cast<std::int8_t>(record[192]) : -1;
}

namespace {

// The form-0 record of the character on the instance, or null.
const std::uint8_t* profileRecord(std::int32_t chara) {
  const HeroDB* db = HeroDB::getInstance();
  return db ? db->findTextRecord(chara, 0) : nullptr;
}

std::int16_t readI16(const std::uint8_t* record, std::uint32_t offset) {
  std::int16_t value;
  // Copied rather than cast, so the offset needs no particular alignment.
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

// Entry i of the list of eight i16 at offset; i outside 0..7 reads entry 0.
std::int32_t profileListEntry(std::int32_t chara, std::uint32_t offset, std::int32_t i) {
  const std::uint8_t* record = profileRecord(chara);
  if (!record) return 0;
  // A bad index falls back to 0 instead of being clamped: 9 reads entry 0, not 7. For the list at
  // 218, i = 3 reads byte 224.
  const std::uint32_t entry = i >= 0 && i <= 7 ? static_cast<std::uint32_t>(i) : 0;
  return readI16(record, offset + 2 * entry);
}

}  // namespace

std::int32_t HeroDB::getTrait(std::int32_t heroId, std::int32_t k) const {
  // The index check comes first because findTextRecord would substitute the first hero's traits.
  // heroProfileValue reads the same list without that check.
  if (k < 0 || k > 7 || findCharaIndex(heroId) < 0) return 0;
  const std::uint8_t* record = findTextRecord(heroId, 0);
  return record ? readI16(record, 202 + 2 * static_cast<std::uint32_t>(k)) : 0;
}

bool hasHeroData(std::int32_t chara) {
  const HeroDB* db = HeroDB::getInstance();
  // Without this test an unknown character would be judged by the first hero's record.
  if (!db || db->findCharaIndex(chara) < 0) return false;
  const std::uint8_t* record = db->findTextRecord(chara, 0);
  std::int32_t first = 0;
  if (record) std::memcpy(&first, record, sizeof first);
  return first != 0;
}

std::int32_t heroTextRecordInt(std::int32_t chara) {
  const HeroDB* db = HeroDB::getInstance();
  return db ? db->textRecordInt(chara) : -1;
}

std::int32_t heroProfileGender(std::int32_t chara) {
  const std::uint8_t* record = profileRecord(chara);
  return record ? record[193] : 0;
}

std::int32_t heroProfileEntryCount(std::int32_t chara) {
  const std::uint8_t* record = profileRecord(chara);
  // A count stored in the record, read as signed. heroProfileCount works out its own from the
  // list, so the two need not agree.
  return record ? static_cast<std::int8_t>(record[201]) : 0;
}

std::int32_t heroProfileValue(std::int32_t chara, std::int32_t i) { return profileListEntry(chara, 202, i); }

std::int32_t heroProfileCount(std::int32_t chara) {
  const std::uint8_t* record = profileRecord(chara);
  std::int32_t count = 0;
  // Counts non-zero entries anywhere in the list; a zero does not end it, so 5, 0, 7 followed by
  // zeros gives 2.
  for (std::uint32_t i = 0; record && i < 8; ++i) count += readI16(record, 202 + 2 * i) != 0 ? 1 : 0;
  return count;
}

// The three lists lie back to back, 16 bytes each, at 202, 218 and 234, so a changed list length
// would move the later ones.
std::int32_t heroProfileParam(std::int32_t chara, std::int32_t i) { return profileListEntry(chara, 218, i); }

std::int32_t heroEncyclopediaTermId(std::int32_t chara, std::int32_t i) { return profileListEntry(chara, 234, i); }

std::int32_t heroProfileRating(std::int32_t chara, std::int32_t i) {
  const std::uint8_t* record = profileRecord(chara);
  if (!record) return 0;
  // Six signed bytes at 195 to 200, directly before the count at 201. An index outside 0 to 5
  // reads the first.
  const std::uint32_t entry = i >= 0 && i <= 5 ? static_cast<std::uint32_t>(i) : 0;
  return static_cast<std::int8_t>(record[195 + entry]);
}

}  // namespace vask
