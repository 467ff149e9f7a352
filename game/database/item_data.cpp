/*
 * Loads the item database from one binary file over many calls, then answers questions about
 * items, install skills, dresses, charm skills and gold. createInstance starts the file load;
 * repeated updateLoading calls go through parseStep, readTable and nextRow, which share one cursor
 * and pass each row to a reader that appends to a list. Four lists also have an id index of
 * positions, extended right after each push. Lookups turn an id into a position and then a record,
 * with a default or null for a miss. selectStageDrops has to run before the random picks, which
 * draw from the lists it fills.
 */
#include "game/database/item_data.h"

#include <cstring>
#include <new>

#include "engine/core/date_time.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/database/database_text.h"
#include "game/database/hero_db.h"
#include "game/ui/install_skill_data.h"

namespace vask {

// What one table step reads: its tables in order, their record size and the
// offsets that the reader reads as texts.
struct ItemData::Step {
  // Counts from 1, as parseStep_ does while tables are read; readTable and readOther switch on it.
  std::int32_t number = 0;
  // ids and texts have four places each, so a row of kStepTexts can list at most four table names
  // and four text offsets.
  std::uint32_t ids[4] = {};
  std::uint32_t nameCount = 0;
  std::uint32_t recordSize = 0;
  std::uint32_t texts[4] = {};
  std::uint32_t textCount = 0;
};

namespace {

// The written form of a step, which stepAt turns into a Step with hashed names.
struct StepText {
  std::initializer_list<const char*> names;
  std::uint32_t recordSize;
  std::initializer_list<std::uint32_t> texts;
};

// The fifteen steps, in reading order.
const StepText kStepTexts[ItemData::kStepCount] = {
    {{"ITEM"}, 72, {8, 16, 32, 64}},
    {{"HEAL_1", "HEAL_1_VITA", "HEAL_2", "HEAL_2_VITA"}, 16, {}},
    {{"DRIVE_1", "DRIVE_1_VITA", "DRIVE_2", "DRIVE_2_VITA"}, 20, {}},
    {{"GOLD_1", "GOLD_2"}, 8, {}},
    {{"ES_PARTS_TBL", "VH_PARTS_TBL", "EX_PARTS_TBL"}, 16, {}},
    {{"STRENGTH", "SPEED", "ATTACKSPEED"}, 24, {8}},
    {{"ABCODE"}, 264, {8, 24, 32}},
    {{"BOOST"}, 4, {}},
    {{"CROSS_SAVE_REWARD"}, 4, {}},
    {{"DRESS"}, 256, {8, 24, 40}},
    {{"DressSellRate"}, 16, {0}},
    {{"CHARMSKILL"}, 80, {8, 16, 24, 32}},
    {{"cdtable"}, 104, {}},
    {{"goldDropPrice"}, 20, {}},
    {{"goldDropRate"}, 20, {}},
};

// Step 1 to 15 with the table names' ids, hashed once.
const ItemData::Step& stepAt(std::int32_t number);

// The position in this list is cast to ItemKind, so the order has to follow the enum: "GOLD" is 1
// and "DRESS_PARTS" is 10.
constexpr const char* kItemKindNames[] = {"RECOVER",     "GOLD",          "EXP",           "SPECIAL",
                                          "SPECIAL_FULL", "CHARMSKILL_RECOVER", "ABILITYCODE", "DRIVE_RECOVER",
                                          "ALL_RECOVER", "LEVELUP",       "DRESS_PARTS",   "STR_UP",
                                          "SPEED_UP",    "ATTACKSPEED_UP"};
// Cast to InstallSkillCategory in the same way; an unknown text gives 0, the place of "SUPPORT".
constexpr const char* kCategoryNames[] = {"SUPPORT", "ATTACK", "DEFENCE", "DOUBLE"};
// Cast to DressGrade: "D" is 0 and "EX" is 4. Dress rows and sell-rate rows both go through this
// list, which is what lets dressSellRate match their grades.
constexpr const char* kGradeNames[] = {"D", "C", "B", "A", "EX"};

// The name ids of a fixed list of names; indexOf gives the position of a
// text's name id among them, 0 when it names none (the first value is
// every list's default).
template <std::size_t N>
struct NameIds {
  // N comes from the array passed in, so a list can grow without a change here.
  explicit NameIds(const char* const (&names)[N]) {
    for (std::size_t i = 0; i < N; ++i) id[i] = ovn::crc32String(names[i]);
  }
  std::int32_t indexOf(const char* text) const {
    const std::uint32_t wanted = nameIdOrZero(text);
    for (std::size_t i = 0; i < N; ++i) {
      if (id[i] == wanted) return static_cast<std::int32_t>(i);
    }
    return 0;
  }
  std::uint32_t id[N] = {};
};

// Each list hashed once.
std::int32_t itemKindOf(const char* text) {
  static const NameIds ids(kItemKindNames);
  return ids.indexOf(text);
}
std::int32_t categoryOf(const char* text) {
  static const NameIds ids(kCategoryNames);
  return ids.indexOf(text);
}
std::int32_t gradeOf(const char* text) {
  static const NameIds ids(kGradeNames);
  return ids.indexOf(text);
}

// The hashes are made on the first call and reused for each later install-skill and dress row.
const std::uint32_t* stageNameIds() {
  static const struct Ids {
    std::uint32_t id[ItemData::kStageCount];
  } ids = [] {
    Ids built{};
    for (std::uint32_t i = 0; i < ItemData::kStageCount; ++i) built.id[i] = ovn::crc32String(ItemData::kStageNames[i]);
    return built;
  }();
  return ids.id;
}

// The seventy stage entries of a row: "st000" one byte at first, "st001" to
// "st027" four bytes each from first + 1, the other 42 one byte each from
// first + 109.
template <class AddOne, class AddFour>
void readStageColumns(std::uint32_t first, AddOne&& addOne, AddFour&& addFour) {
  // With first = 108, st000 is at 108, st001 at 109 to 112, st027 at 213 to 216, st105 at 217 and
  // the last name, st118, at 258.
  const std::uint32_t* ids = stageNameIds();
  addOne(ids[0], first);
  for (std::uint32_t n = 1; n <= 27; ++n) addFour(ids[n], first + 1 + 4 * (n - 1));
  for (std::uint32_t k = 0; k < 42; ++k) addOne(ids[28 + k], first + 109 + k);
}

}  // namespace

// The order is the column order of the rows, not that of the stage numbers. readStageColumns pairs
// names and offsets by position, so moving a name would give it another stage's values. Places 1
// to 27 are the four-byte columns.
const char* const ItemData::kStageNames[kStageCount] = {
    "st000",   "st001",   "st002",   "st003",   "st004",   "st005",   "st006",   "st007",   "st008",   "st009",
    "st010",   "st011",   "st012",   "st013",   "st014",   "st015",   "st016",   "st017",   "st018",   "st019",
    "st020",   "st021",   "st022",   "st023",   "st024",   "st025",   "st026",   "st027",   "st105",   "st103",
    "st004ex", "st109",   "st008ex", "st016ex", "st114",   "st021ex", "st115",   "st011ex", "st102",   "st015ex",
    "st024ex", "st106",   "st012ex", "st111",   "st007ex", "st108",   "st013ex", "st020ex", "st101",   "st002ex",
    "st010ex", "st112",   "st116",   "st018ex", "st023ex", "st110",   "st014ex", "st017ex", "st113",   "st003ex",
    "st006ex", "st005ex", "st022ex", "st107",   "st019ex", "st009ex", "st104",   "st001ex", "st117",   "st118",
};

namespace {

// number must lie in 1 to kStepCount; parseStep deals with 0 and with anything past the end before
// it calls.
const ItemData::Step& stepAt(std::int32_t number) {
  static const struct Steps {
    ItemData::Step step[ItemData::kStepCount];
  } steps = [] {
    Steps built{};
    for (std::int32_t s = 0; s < ItemData::kStepCount; ++s) {
      ItemData::Step& step = built.step[s];
      step.number = s + 1;
      // The count doubles as the write position, so it ends as the number of names; textCount
      // below works the same way.
      for (const char* name : kStepTexts[s].names) step.ids[step.nameCount++] = ovn::crc32String(name);
      step.recordSize = kStepTexts[s].recordSize;
      for (std::uint32_t at : kStepTexts[s].texts) step.texts[step.textCount++] = at;
    }
    return built;
  }();
  return steps.step[number - 1];
}

// Records where the list's last record is, under its id (lists are read in
// order, so the first record of an id keeps its place).
template <class Record>
void indexLast(ovn::IdIndex& ids, const ovn::SimpleVector<Record>& records) {
  if (records.count() == 0) return;
  // Meant to be called straight after a push and with the record's id already set, so that id and
  // position belong to the newest record.
  const std::uint32_t last = records.count() - 1;
  ids.append(static_cast<std::uint32_t>(records[last].id), static_cast<std::int32_t>(last), "ITEMDATA");
}

}  // namespace

ItemData* ItemData::instance_ = nullptr;

// ---- Creation and loading ----

namespace {
// The install-skill rules (game/ui) read the item and hero databases
// through this table, installed with the first instance; a database that is
// not there answers as for an absent record.
const ItemData* itemData() { return ItemData::instance_; }
// Entries are matched to the members of InstallSkillData by position, so their order must not
// change on its own. Each one asks for the instance when it is called, so the same table also
// serves while there is no instance and for a later one.
const InstallSkillData kInstallSkillData = {
    [](std::int32_t id) { return itemData() && itemData()->isInstallSkill(id); },
    [](std::int32_t id) { return itemData() ? itemData()->getInstallSkillMaxLevel(id) : 0; },
    [](std::int32_t id) { return itemData() ? itemData()->getInstallSkillGroup(id) : 0; },
    [](std::int32_t id) { return itemData() && itemData()->isInstallSkillCombined(id); },
    // A skill's conditions are its first per-level list.
    [](std::int32_t id, std::int32_t j) { return itemData() ? itemData()->getInstallSkillListValue(id, 0, j) : 0; },
    [](std::int32_t id, std::int32_t j) { return itemData() ? itemData()->getInstallSkillEffectKind(id, j) : 0; },
    [](std::int32_t id, float* out, std::int32_t n) {
      // copyEffectParams may write fewer than n floats, and none for an unknown id, so the rest
      // must be 0 beforehand.
      for (std::int32_t i = 0; out && i < n; ++i) out[i] = 0.0f;
      if (itemData()) itemData()->copyEffectParams(id, out, n);
    },
    [](std::int32_t id, std::int32_t level, float (&out)[2][4]) {
      // A kind of 0 marks an empty entry. The other three floats are not cleared, so a reader has
      // to look at the kind first.
      for (auto& entry : out) entry[0] = 0.0f;
      if (itemData()) itemData()->getInstallSkillEffects(id, level, out);
    },
    [](std::int32_t id) { return itemData() ? itemData()->getCharmSkillClass(id) : 0; },
    [](std::int32_t heroId, std::int32_t k) {
      const HeroDB* heroes = HeroDB::getInstance();
      return heroes ? heroes->getTrait(heroId, k) : 0;
    },
    [](std::int32_t index) {
      const HeroDB* heroes = HeroDB::getInstance();
      // Without a hero database the rate is 1 and not 0, which is neutral in a multiplication.
      return heroes ? heroes->rateAt(index) : 1.0f;
    },
    // The icon atlas's category is the skill's category column; the item
    // file has no mark column, so that answers as absent.
    [](std::int32_t id) { return itemData() && itemData()->isInstallSkill(id) ? itemData()->getCategoryValue(id) : 0; },
    // A charm skill's icon is its place in the charm-skill table.
    [](std::int32_t id) { return itemData() ? itemData()->getIconIndex(id) : 0; },
    nullptr,
    [](std::int32_t id) { return itemData() ? itemData()->getNameTextId(id) : 0u; },
    [](std::int32_t id) { return itemData() ? itemData()->getInfoTextId(id) : 0u; },
    [](std::int32_t id) { return itemData() ? itemData()->getCoolTime(id) : 0.0f; },
    [](std::int32_t id) { return itemData() ? itemData()->getDressRank(id) : 0; },
    [](DressInstance& out, std::int32_t id, bool plus) { return itemData() && itemData()->makeDress(out, id, plus); },
};

}  // namespace

// A second call returns the existing instance and starts no new load. The result is null when the
// allocation fails, so callers have to check it.
ItemData* ItemData::createInstance() {
  if (instance_) return instance_;
  setInstallSkillData(&kInstallSkillData);
  void* block = ovn::memory::allocate(sizeof(ItemData), "ITEMDATA", 0);
  if (block) instance_ = new (block) ItemData();
  return instance_;
}

void ItemData::destroyInstance() {
  ItemData* data = instance_;
  if (!data) return;
  // Cleared before the teardown so that the rules table already finds no database while the lists
  // go away.
  instance_ = nullptr;
  // These two are not among the lists that destroyLists clears.
  data->stageDropListA_.clear();
  data->stageDropListB_.clear();
  // The object was built with placement new in a block from ovn::memory, so it is destroyed by
  // hand and the block handed back separately.
  data->~ItemData();
  ovn::memory::release(data);
}

ItemData::ItemData() { init(); }

ItemData::~ItemData() { destroyLists(); }

// Puts both state counters at their start and requests the file; updateLoading then polls for its
// arrival.
void ItemData::init() {
  loadState_ = 0;
  parseStep_ = 0;
  clearCursor();
  file_.load(kPath, 1);
}

// The id indexes hold positions in the lists, so an index and its list have to be cleared
// together; one left behind would name records that are gone.
void ItemData::destroyLists() {
  items_.clear();
  itemIds_.clear();
  installSkillIds_.clear();
  dressIds_.clear();
  charmSkillIds_.clear();
  healTables_.clear();
  driveTables_.clear();
  goldTables_.clear();
  partsTables_.clear();
  boostStatTables_.clear();
  installSkills_.clear();
  boostValues_.clear();
  crossSaveRewards_.clear();
  dresses_.clear();
  dressSellRates_.clear();
  charmSkills_.clear();
  charmSkillLevels_.clear();
  goldDropPrices_.clear();
  goldDropRates_.clear();
  // currentView_ is built on file_, so the cursor lets go of it before the file is released.
  clearCursor();
  file_.release(false);
}

// Returns false while busy and true once ready, the opposite of ItemBox::updateLoading. A call
// does one piece of work at most, so the caller repeats it until it answers true.
bool ItemData::updateLoading() {
  switch (loadState_) {
    case 0:
      loadState_ = 1;
      return false;
    case 1:
      if (!file_.isLoading()) loadState_ = 2;
      return false;
    case 2:
      if (parseStep()) {
        // From here on the lookups work from the lists alone.
        clearCursor();
        file_.release(false);
        loadState_ = 3;
      }
      return false;
    default:
      return true;
  }
}

// Works on one step per call. When step 15 is done parseStep_ becomes 16 and the call still
// returns false; the call after that returns true.
bool ItemData::parseStep() {
  if (parseStep_ == 0) {
    if (!file_.isLoading()) parseStep_ = 1;
    return false;
  }
  if (parseStep_ > kStepCount) return true;
  if (readTable(stepAt(parseStep_))) ++parseStep_;
  return false;
}

// With tableIndex_ at 0 the next nextRow opens a step's first table, so this has to run between
// two steps.
void ItemData::clearCursor() {
  currentTable_ = nullptr;
  currentView_ = DbRecordTable();
  tableIndex_ = 0;
  rowIndex_ = 0;
}

// Yields the rows of all the step's tables as if they were one list. The 64 tries are a bound on
// opening and closing, not on rows: four tables that are present but empty take nine, an open and
// a close for each and one more to see the end.
bool ItemData::nextRow(const Step& step, Row& out) {
  for (std::int32_t attempt = 0; attempt < 64; ++attempt) {
    if (currentTable_ && rowIndex_ < currentView_.rows()) {
      // tableIndex_ already counts the open table, hence the - 1. The Row points at currentView_,
      // so it must be used up before nextRow is called again.
      out = Row{&currentView_, rowIndex_++, step.ids[tableIndex_ - 1]};
      return true;
    }
    if (currentTable_) {
      // Dropping the finished table sends the next try on to the part below, which opens another
      // table or ends the step.
      currentTable_ = nullptr;
      continue;
    }
    if (tableIndex_ >= step.nameCount) {
      clearCursor();
      return false;
    }
    // A table that is missing, or whose records are not the step's, has no
    // rows and closes on the next try.
    currentTable_ = file_.findTable(step.ids[tableIndex_]);
    currentView_ = DbRecordTable(file_, currentTable_, step.recordSize, step.texts, step.textCount);
    ++tableIndex_;
    rowIndex_ = 0;
  }
  return false;
}

// Reads up to kRowsPerCall rows and returns true once the step has none left; the cursor keeps its
// place between calls. A step with exactly kRowsPerCall rows returns false first, because its end
// is noticed by the following nextRow.
bool ItemData::readTable(const Step& step) {
  for (std::int32_t read = 0; read < kRowsPerCall; ++read) {
    Row row{};
    if (!nextRow(step, row)) {
      clearCursor();
      return true;
    }
    // Steps that keep an id index or make several entries from a row have a reader of their own;
    // the others are a single push each in readOther.
    switch (step.number) {
      case 1:
        readItem(row);
        break;
      case 7:
        readInstallSkill(row);
        break;
      case 10:
        readDress(row);
        break;
      case 12:
        readCharmSkill(row);
        break;
      case 13:
        readCharmSkillLevels(row);
        break;
      default:
        readOther(step.number, row);
        break;
    }
  }
  return false;
}

template <class Row_>
ovn::SimpleVector<Row_>& ItemData::rowListFor(ovn::SimpleVector<NamedRowList<Row_>>& lists, std::uint32_t key) {
  // Searches by key and appends an empty list when there is none, so the lists stand in order of
  // first appearance. The returned reference leads into lists, so use it before another list is
  // added.
  for (NamedRowList<Row_>& list : lists) {
    if (list.key == key) return list.rows;
  }
  NamedRowList<Row_> entry;
  entry.key = key;
  lists.push(entry);
  return lists[lists.count() - 1].rows;
}

// ---- Rows ----

void ItemData::readItem(const Row& row) {
  // The offsets given to text() are those that step 1 lists in kStepTexts (8, 16, 32 and 64); a
  // new text column has to be added there as well.
  const DbRecordTable& t = *row.table;
  ItemRecord record;
  record.id = t.i32(row.row, 0);
  record.nameTextId = nameIdOrZero(t.text(row.row, 8));
  record.infoTextId = nameIdOrZero(t.text(row.row, 16));
  record.maxOnField = t.i32(row.row, 24);
  record.paramTableId = nameIdOrZero(t.text(row.row, 32));
  record.percent = t.f32(row.row, 40);
  record.kind = static_cast<ItemKind>(itemKindOf(t.text(row.row, 64)));
  items_.push(record);
  indexLast(itemIds_, items_);
}

// The case numbers are places in kStepTexts counted from 1, so inserting a step there shifts them
// here and in readTable. Steps 2 to 6 keep one row list per table, keyed by the table's name id,
// while the other cases push to a single list.
void ItemData::readOther(std::int32_t step, const Row& row) {
  const DbRecordTable& t = *row.table;
  const std::int32_t r = row.row;
  switch (step) {
    case 2:
      rowListFor(healTables_, row.tableNameId).push(HealRow{t.f32(r, 0), t.f32(r, 4), t.f32(r, 8), t.f32(r, 12)});
      break;
    case 3:
      rowListFor(driveTables_, row.tableNameId)
          .push(DriveRow{t.f32(r, 0), t.f32(r, 4), t.f32(r, 8), t.f32(r, 12), t.f32(r, 16)});
      break;
    case 4:
      rowListFor(goldTables_, row.tableNameId).push(GoldRow{t.i32(r, 0), t.f32(r, 4)});
      break;
    case 5:
      rowListFor(partsTables_, row.tableNameId).push(PartsRow{{t.f32(r, 0), t.f32(r, 4), t.f32(r, 8), t.f32(r, 12)}});
      break;
    case 6: {
      BoostStatRow boost;
      boost.first = t.i32(r, 0);
      boost.second = t.i32(r, 4);
      copyTextCut(boost.name, sizeof boost.name, t.text(r, 8));
      boost.fourth = t.i32(r, 16);
      rowListFor(boostStatTables_, row.tableNameId).push(boost);
      break;
    }
    case 8:
      boostValues_.push(t.i32(r, 0));
      break;
    case 9:
      crossSaveRewards_.push(t.i32(r, 0));
      break;
    case 11:
      dressSellRates_.push(DressSellRateEntry{static_cast<DressGrade>(gradeOf(t.text(r, 0))),
                                              t.i32(r, 8)});
      break;
    case 14:
      // getGoldBaseCount and getGoldValue take their answers from the first of these rows.
      goldDropPrices_.push(GoldDropPriceRow{{t.f32(r, 0), t.f32(r, 4), t.f32(r, 8), t.f32(r, 12)}, t.i32(r, 16)});
      break;
    case 15:
      // Row order matters, as getGoldTierChance and getBigEnemyGoldCount pick a row by its number,
      // counted from 1.
      goldDropRates_.push(GoldDropRateRow{{t.f32(r, 0), t.f32(r, 4), t.f32(r, 8), t.f32(r, 12)}, t.i32(r, 16)});
      break;
    default:
      break;
  }
}

// The place of a row counts as well as its id, because getIconIndex returns it as the icon.
// Sorting or skipping rows here would change icons.
void ItemData::readCharmSkill(const Row& row) {
  const DbRecordTable& t = *row.table;
  const std::int32_t r = row.row;
  CharmSkillRecord record;
  record.id = t.i32(r, 0);
  record.nameTextId = nameIdOrZero(t.text(r, 8));
  record.infoTextId = nameIdOrZero(t.text(r, 16));
  record.thirdTextId = nameIdOrZero(t.text(r, 24));
  copyTextCut(record.effectName, sizeof record.effectName, t.text(r, 32));
  record.type = t.i8(r, 41);
  record.extraValues[0] = static_cast<std::uint32_t>(t.i32(r, 44));
  record.extraValues[1] = static_cast<std::uint32_t>(t.i32(r, 48));
  record.castTime = t.f32(r, 52);
  // The five numbers lie at 56, 60, 64, 68 and 72 and end where levelBonus starts.
  for (std::uint32_t i = 0; i < 5; ++i) record.fiveValues[i] = static_cast<std::uint32_t>(t.i32(r, 56 + 4 * i));
  record.levelBonus = t.i32(r, 76);
  record.dialogValue = t.i8(r, 40);
  charmSkills_.push(record);
  indexLast(charmSkillIds_, charmSkills_);
}

// Turns one row of parallel columns into ten entries: for i = 3 the number is at 16, the two bytes
// at 47 and 57, and the float at 76. A row whose id was seen before adds another ten to the same
// list.
void ItemData::readCharmSkillLevels(const Row& row) {
  const DbRecordTable& t = *row.table;
  const std::int32_t r = row.row;
  ovn::SimpleVector<CharmSkillLevelEntry>& levels =
      rowListFor(charmSkillLevels_, static_cast<std::uint32_t>(t.i32(r, 0)));
  for (std::uint32_t i = 0; i < 10; ++i) {
    levels.push(CharmSkillLevelEntry{static_cast<std::uint32_t>(t.i32(r, 4 + 4 * i)), t.i8(r, 44 + i),
                                     t.i8(r, 54 + i), t.f32(r, 64 + 4 * i)});
  }
}

// A stage with a single byte gets that value in all four columns, so selectStageDrops can treat it
// like the others and the difficulty makes no difference to it.
void ItemData::addStageValue(ovn::SimpleVector<StageValues>& list, std::uint32_t stageNameId, std::int8_t value) {
  list.push(StageValues{stageNameId, 4, {value, value, value, value}});
}

// The dress counterpart of addStageValue, with unsigned bytes.
void ItemData::addDressStageValue(ovn::SimpleVector<DressStageValues>& list, std::uint32_t stageNameId,
                                  std::uint8_t value) {
  list.push(DressStageValues{stageNameId, 4, {value, value, value, value}});
}

void ItemData::readInstallSkill(const Row& row) {
  const DbRecordTable& t = *row.table;
  const std::int32_t r = row.row;
  // The record is pushed empty and then filled in place. The reference stays good because nothing
  // else is pushed to installSkills_ before the row is done.
  installSkills_.push(InstallSkillRecord());
  InstallSkillRecord& record = installSkills_[installSkills_.count() - 1];
  record.id = t.i32(r, 0);
  // Has to come after the id is set, since indexLast reads the id back from the list.
  indexLast(installSkillIds_, installSkills_);
  record.nameTextId = nameIdOrZero(t.text(r, 8));
  record.type = t.i8(r, 16);
  record.maxLevel = t.i32(r, 20);
  record.infoTextId = nameIdOrZero(t.text(r, 24));
  record.unlisted = t.u8(r, 17) != 0;
  record.special = t.u8(r, 18) != 0;
  record.category = static_cast<InstallSkillCategory>(categoryOf(t.text(r, 32)));
  // The pairs start at 40, 48, 56 and 76, so i = 1 reads 44, 52, 60 and 80.
  for (std::uint32_t i = 0; i < 2; ++i) {
    record.valuesA[i] = t.i32(r, 48 + 4 * i);
    record.valuesB[i] = t.i32(r, 56 + 4 * i);
    record.valuesC[i] = t.i32(r, 76 + 4 * i);
    record.effectIds[i] = t.i32(r, 40 + 4 * i);
  }
  record.byteValue = t.i8(r, 64);
  record.price = t.i32(r, 68);
  record.sellRate = t.f32(r, 72);
  // The six floats fill 84 to 107, right up to the stage columns at 108.
  for (std::uint32_t i = 0; i < 6; ++i) record.coefficients[i] = t.f32(r, 84 + 4 * i);
  readStageColumns(
      108, [&](std::uint32_t id, std::uint32_t at) { addStageValue(record.stageValues, id, t.i8(r, at)); },
      [&](std::uint32_t id, std::uint32_t at) {
        // These stages carry one byte for each difficulty from 0 to 3, in that order.
        record.stageValues.push(StageValues{id, 4, {t.i8(r, at), t.i8(r, at + 1), t.i8(r, at + 2), t.i8(r, at + 3)}});
      });
}

// Fills a pushed record in place as readInstallSkill does, again with the id set before indexLast.
void ItemData::readDress(const Row& row) {
  const DbRecordTable& t = *row.table;
  const std::int32_t r = row.row;
  dresses_.push(DressRecord());
  DressRecord& record = dresses_[dresses_.count() - 1];
  record.id = t.i32(r, 0);
  indexLast(dressIds_, dresses_);
  record.nameTextId = nameIdOrZero(t.text(r, 8));
  record.unlisted = t.u8(r, 16) != 0;
  record.infoTextId = nameIdOrZero(t.text(r, 24));
  record.price = t.i32(r, 32);
  for (std::uint32_t i = 0; i < 3; ++i) record.params[i] = t.i8(r, 36 + i);
  record.isDefault = t.u8(r, 96);
  // -1 stands for no hero, which getDressKizunaUnlock tests for.
  record.kizunaChara = t.i8(r, 97);
  record.kizunaLevel = t.i8(r, 98);
  record.grade = static_cast<DressGrade>(gradeOf(t.text(r, 40)));
  // All four slots are pushed, empty ones included, so that the position in the list stays the
  // slot number. Slot 2 takes its id from 56 and its bytes from 66 and 70; makeDress later treats
  // an id of 0 or below as empty.
  for (std::uint32_t i = 0; i < 4; ++i) {
    record.charmSkillSlots.push(
        DressCharmSkillSlot{static_cast<std::uint32_t>(t.i32(r, 48 + 4 * i)), t.i8(r, 64 + i), t.i8(r, 68 + i)});
  }
  // Laid out like the charm slots: slot 2 has its id at 80 and its bytes at 90 and 94. The last
  // byte is at 95, just before isDefault.
  for (std::uint32_t i = 0; i < 4; ++i) {
    record.bonusSlots.push(DressBonusSlot{static_cast<std::uint32_t>(t.i32(r, 72 + 4 * i)), t.u8(r, 88 + i), t.u8(r, 92 + i)});
  }
  // Here the block starts at 99, so st001 is at 100 to 103 and the last stage at 249.
  readStageColumns(
      99, [&](std::uint32_t id, std::uint32_t at) { addDressStageValue(record.stageValues, id, t.u8(r, at)); },
      [&](std::uint32_t id, std::uint32_t at) {
        record.stageValues.push(
            DressStageValues{id, 4, {t.u8(r, at), t.u8(r, at + 1), t.u8(r, at + 2), t.u8(r, at + 3)}});
      });
}

// ---- Lookups ----

namespace {

// The index answers as the scan would: it holds the first position of
// every id, added in list order.
template <class Record>
std::int32_t indexOfId(const ovn::SimpleVector<Record>& records, const ovn::IdIndex& ids, std::int32_t id) {
  // The scan below is the fallback for an index that is not ready.
  if (ids.ready()) return ids.find(static_cast<std::uint32_t>(id));
  for (std::uint32_t i = 0; i < records.count(); ++i) {
    if (records[i].id == id) return static_cast<std::int32_t>(i);
  }
  return -1;
}

template <class Record>
const Record* recordAt(const ovn::SimpleVector<Record>& records, std::int32_t index) {
  // Accepts any index, including the -1 of a failed search, and answers null outside the list.
  if (index < 0 || static_cast<std::uint32_t>(index) >= records.count()) return nullptr;
  return &records[static_cast<std::uint32_t>(index)];
}

}  // namespace

// The pointer leads into items_, so take it after updateLoading has answered true and drop it
// before destroyInstance. The same holds for the other methods that return pointers to records.
const ItemRecord* ItemData::findItem(std::int32_t id) const { return recordAt(items_, indexOfId(items_, itemIds_, id)); }
std::int32_t ItemData::findItemIndex(std::int32_t id) const { return indexOfId(items_, itemIds_, id); }
const ItemRecord* ItemData::itemAt(std::int32_t index) const { return recordAt(items_, index); }

const CharmSkillRecord* ItemData::findCharmSkill(std::int32_t id) const {
  return recordAt(charmSkills_, indexOfId(charmSkills_, charmSkillIds_, id));
}
std::int32_t ItemData::findCharmSkillIndex(std::int32_t id) const { return indexOfId(charmSkills_, charmSkillIds_, id); }
const CharmSkillRecord* ItemData::charmSkillAt(std::int32_t index) const { return recordAt(charmSkills_, index); }

const InstallSkillRecord* ItemData::findInstallSkill(std::int32_t id) const {
  return recordAt(installSkills_, indexOfId(installSkills_, installSkillIds_, id));
}
const InstallSkillRecord* ItemData::installSkillAt(std::int32_t index) const { return recordAt(installSkills_, index); }

const DressRecord* ItemData::findDress(std::int32_t id) const { return recordAt(dresses_, indexOfId(dresses_, dressIds_, id)); }
const DressRecord* ItemData::dressAt(std::int32_t index) const { return recordAt(dresses_, index); }

// Difficulties 0 to 2 share a table and 3 has its own, while extra selects the EX table whatever
// the difficulty. Difficulty 4 without extra matches nothing and gives null; -1 gives the EX table
// even without extra.
const ovn::SimpleVector<PartsRow>* ItemData::findPartsTable(std::int32_t difficulty, bool extra) const {
  static const struct Choice {
    std::int32_t difficulty;
    std::uint32_t tableId;
  } kChoices[] = {{0, ovn::crc32String("ES_PARTS_TBL")},
                  {1, ovn::crc32String("ES_PARTS_TBL")},
                  {2, ovn::crc32String("ES_PARTS_TBL")},
                  {3, ovn::crc32String("VH_PARTS_TBL")},
                  {-1, ovn::crc32String("EX_PARTS_TBL")}};
  for (const Choice& choice : kChoices) {
    if ((choice.difficulty == difficulty && !extra) || (choice.difficulty == -1 && extra)) {
      return findPartsRows(choice.tableId);
    }
  }
  return nullptr;
}

const ovn::SimpleVector<PartsRow>* ItemData::findPartsRows(std::uint32_t tableNameId) const {
  return findNamedRows(partsTables_, tableNameId);
}

// The first row of a grade in file order wins. A grade without a row gives 0, the same answer as a
// stored 0.
std::int32_t ItemData::dressSellRate(DressGrade grade) const {
  for (const DressSellRateEntry& entry : dressSellRates_) {
    if (entry.grade == grade) return entry.percent;
  }
  return 0;
}

std::int32_t ItemData::crossSaveRewardAt(std::int32_t index) const {
  const std::int32_t* value = recordAt(crossSaveRewards_, index);
  return value ? *value : 0;
}

// ---- What the game asks about items ----

std::int32_t ItemData::getItemKind(std::int32_t id) const {
  if (findInstallSkill(id)) return 2;
  return findDress(id) ? 1 : 0;
}

// The tables are asked in a fixed order and the first record found answers, even if its text id is
// 0. The ITEM table is not asked.
std::uint32_t ItemData::getNameTextId(std::int32_t id) const {
  if (const InstallSkillRecord* skill = findInstallSkill(id)) return skill->nameTextId;
  if (const DressRecord* dress = findDress(id)) return dress->nameTextId;
  const CharmSkillRecord* charm = findCharmSkill(id);
  return charm ? charm->nameTextId : 0;
}

// Keeps the order of getNameTextId, so that name and info text come from the same record when
// tables share an id.
std::uint32_t ItemData::getInfoTextId(std::int32_t id) const {
  if (const InstallSkillRecord* skill = findInstallSkill(id)) return skill->infoTextId;
  if (const DressRecord* dress = findDress(id)) return dress->infoTextId;
  const CharmSkillRecord* charm = findCharmSkill(id);
  return charm ? charm->infoTextId : 0;
}

// The cool time is the castTime of the charm skill, so an id that is not a charm skill gives 0.
float ItemData::getCoolTime(std::int32_t id) const { return getCharmSkillDuration(id); }

// 0 means grade "D" as well as an unknown dress.
std::int32_t ItemData::getDressRank(std::int32_t id) const {
  const DressRecord* dress = findDress(id);
  return dress ? static_cast<std::int32_t>(dress->grade) : 0;
}

// The result has two scales, a category for an install skill and a grade for a dress. The icon
// entry of kInstallSkillData therefore checks isInstallSkill first, so that a grade is not taken
// for a category.
std::int32_t ItemData::getCategoryValue(std::int32_t id) const {
  if (const InstallSkillRecord* skill = findInstallSkill(id)) return static_cast<std::int32_t>(skill->category);
  if (const DressRecord* dress = findDress(id)) return static_cast<std::int32_t>(dress->grade);
  // The charm-skill rows carry no category column.
  return 0;
}

std::int32_t ItemData::getShopPrice(std::int32_t id) const {
  if (const InstallSkillRecord* skill = findInstallSkill(id)) return skill->price;
  const DressRecord* dress = findDress(id);
  return dress ? dress->price : 0;
}

// A skill carries its own rate, while a dress gets the percentage of its grade from
// dressSellRates_.
float ItemData::getShopRate(std::int32_t id) const {
  if (const InstallSkillRecord* skill = findInstallSkill(id)) return skill->sellRate;
  const DressRecord* dress = findDress(id);
  return dress ? static_cast<float>(dressSellRate(dress->grade)) : 0.0f;
}

// The key is the grade that dressSellRate takes, as a plain number.
std::int32_t ItemData::getDressRateKey(std::int32_t id) const {
  const DressRecord* dress = findDress(id);
  return dress ? static_cast<std::int32_t>(dress->grade) : 0;
}

// Copies the smaller of n and the record's coefficient count and leaves the rest of out as it was.
// The result says whether the skill exists, not whether anything was written: a null out still
// gives true.
bool ItemData::copyEffectParams(std::int32_t id, float* out, std::int32_t n) const {
  const InstallSkillRecord* skill = findInstallSkill(id);
  if (!skill) return false;
  constexpr std::int32_t kCount = static_cast<std::int32_t>(sizeof skill->coefficients / sizeof(float));
  for (std::int32_t i = 0; i < n && i < kCount && out; ++i) out[i] = skill->coefficients[i];
  return true;
}

// kind is looked up as an item id here and in isMoneyItem; it is not an ItemKind value.
std::int32_t ItemData::getDropLimit(std::int32_t kind) const {
  const ItemRecord* item = findItem(kind);
  return item ? item->maxOnField : 0;
}

// Counts listed skills alone, while getInstallSkillIndex and getInstallSkillIdAt number the
// unlisted ones too, so this is no upper bound for those positions.
std::int32_t ItemData::getListedInstallSkillCount() const {
  std::int32_t count = 0;
  for (const InstallSkillRecord& skill : installSkills_) count += skill.unlisted ? 0 : 1;
  return count;
}

std::int32_t ItemData::getInstallSkillIndex(std::int32_t id) const { return indexOfId(installSkills_, installSkillIds_, id); }

// A position outside the list gives -1, where the value lookups answer 0.
std::int32_t ItemData::getInstallSkillIdAt(std::int32_t index) const {
  const InstallSkillRecord* skill = installSkillAt(index);
  return skill ? skill->id : -1;
}

std::int32_t ItemData::getInstallSkillMaxLevel(std::int32_t id) const {
  const InstallSkillRecord* skill = findInstallSkill(id);
  return skill ? skill->maxLevel : 0;
}

std::int32_t ItemData::getInstallSkillType(std::int32_t id) const {
  const InstallSkillRecord* skill = findInstallSkill(id);
  return skill ? skill->type : 0;
}

std::int32_t ItemData::getInstallSkillGroup(std::int32_t id) const {
  const InstallSkillRecord* skill = findInstallSkill(id);
  return skill ? skill->byteValue : 0;
}

namespace {

// Has to match the two values per list that readInstallSkill fills.
constexpr std::int32_t kLevelListLength = 2;

// List 0 is the one that the rules table reads as a skill's conditions. A number outside 0 to 2
// gives null, which getInstallSkillListValue turns into 0.
const std::int32_t* levelList(const InstallSkillRecord& skill, std::int32_t list) {
  switch (list) {
    case 0: return skill.valuesA;
    case 1: return skill.valuesB;
    case 2: return skill.valuesC;
    default: return nullptr;
  }
}

// The number of effect kinds the skill names (they fill the slots from the
// first one).
std::int32_t effectKindCount(const InstallSkillRecord& skill) {
  // Counting stops at the first 0: {5, 0} gives 1 and {0, 7} gives 0, so a kind after a gap is not
  // seen.
  std::int32_t count = 0;
  while (count < 2 && skill.effectIds[count] != 0) ++count;
  return count;
}

}  // namespace

// A known skill reports the full length whatever its values are; 0 means that the skill is
// unknown.
std::int32_t ItemData::getInstallSkillListCount(std::int32_t id) const {
  return findInstallSkill(id) ? kLevelListLength : 0;
}

// An unknown skill, a bad list and a bad i all give 0, just like a stored 0.
std::int32_t ItemData::getInstallSkillListValue(std::int32_t id, std::int32_t list, std::int32_t i) const {
  const InstallSkillRecord* skill = findInstallSkill(id);
  const std::int32_t* values = skill ? levelList(*skill, list) : nullptr;
  return values && i >= 0 && i < kLevelListLength ? values[i] : 0;
}

// Bounded by effectKindCount rather than by the array, so both slots have to be in use before i =
// 1 gives anything but 0.
std::int32_t ItemData::getInstallSkillEffectKind(std::int32_t id, std::int32_t i) const {
  const InstallSkillRecord* skill = findInstallSkill(id);
  return skill && i >= 0 && i < effectKindCount(*skill) ? skill->effectIds[i] : 0;
}

bool ItemData::isInstallSkillCombined(std::int32_t id) const {
  const InstallSkillRecord* skill = findInstallSkill(id);
  return skill && skill->combined;
}

bool ItemData::isInstallSkillUnlisted(std::int32_t id) const {
  const InstallSkillRecord* skill = findInstallSkill(id);
  return skill && skill->unlisted;
}

bool ItemData::isInstallSkillSpecial(std::int32_t id) const {
  const InstallSkillRecord* skill = findInstallSkill(id);
  return skill && skill->special;
}

bool ItemData::isMoneyItem(std::int32_t kind) const {
  const ItemRecord* item = findItem(kind);
  return item && item->kind == ItemKind::GOLD;
}

// As with the install skills, unlisted dresses are left out here but still take up positions in
// getDressIdAt.
std::int32_t ItemData::getListedDressCount() const {
  std::int32_t count = 0;
  for (const DressRecord& dress : dresses_) count += dress.unlisted ? 0 : 1;
  return count;
}

std::int32_t ItemData::getDressIndex(std::int32_t id) const { return indexOfId(dresses_, dressIds_, id); }

std::int32_t ItemData::getDressIdAt(std::int32_t index) const {
  const DressRecord* dress = dressAt(index);
  return dress ? dress->id : -1;
}

std::int32_t ItemData::getDressValue(std::int32_t id, std::int32_t k) const {
  const DressRecord* dress = findDress(id);
  return dress && k >= 0 && k < 3 ? dress->params[k] : 0;
}

const DressCharmSkillSlot* ItemData::getDressCharmSkillSlot(std::int32_t id, std::int32_t i) const {
  const DressRecord* dress = findDress(id);
  return dress ? recordAt(dress->charmSkillSlots, i) : nullptr;
}

// All four places of out are written in each case, with 0 for an unknown dress. The returned list
// tells that case (null) from a dress with empty slots.
const ovn::SimpleVector<DressCharmSkillSlot>* ItemData::getDressCharmSkillIds(std::int32_t id,
                                                                              std::int32_t (&out)[4]) const {
  const DressRecord* dress = findDress(id);
  for (std::int32_t i = 0; i < 4; ++i) {
    const DressCharmSkillSlot* slot = dress ? recordAt(dress->charmSkillSlots, i) : nullptr;
    out[i] = slot ? static_cast<std::int32_t>(slot->charmSkillId) : 0;
  }
  return dress ? &dress->charmSkillSlots : nullptr;
}

bool ItemData::dressHasTabledCharmSkill(std::int32_t id) const {
  const DressRecord* dress = findDress(id);
  if (!dress) return false;
  // One level entry whose first value is not -4, in any of the slots, is enough. Slots whose skill
  // has no level rows are passed over.
  for (const DressCharmSkillSlot& slot : dress->charmSkillSlots) {
    const ovn::SimpleVector<CharmSkillLevelEntry>* entries = findNamedRows(charmSkillLevels_, slot.charmSkillId);
    if (!entries) continue;
    for (const CharmSkillLevelEntry& entry : *entries) {
      if (entry.first != -4) return true;
    }
  }
  return false;
}

// The first flagged dress in file order wins; 0 means that no row has the flag.
std::int32_t ItemData::getDefaultDressId() const {
  for (const DressRecord& dress : dresses_) {
    if (dress.isDefault) return dress.id;
  }
  return 0;
}

bool ItemData::isDressUnlisted(std::int32_t id) const {
  const DressRecord* dress = findDress(id);
  return dress && dress->unlisted;
}

bool ItemData::isDressDefaultAt(std::int32_t index) const {
  const DressRecord* dress = dressAt(index);
  return dress && dress->isDefault != 0;
}

// Takes a position in the list, not a dress id. When the answer is false both outputs keep their
// values.
bool ItemData::getDressKizunaUnlock(std::int32_t index, std::int32_t& outHero, std::int32_t& outLevel) const {
  const DressRecord* dress = dressAt(index);
  if (!dress || dress->kizunaChara == -1) return false;
  outHero = dress->kizunaChara;
  outLevel = dress->kizunaLevel;
  return true;
}

// Also takes a position, and tests the level alone without asking whether a hero is set.
bool ItemData::hasDressKizunaLevel(std::int32_t index) const {
  const DressRecord* dress = dressAt(index);
  return dress && dress->kizunaLevel > 0;
}

// Appends to both lists without clearing them, one value each per match, so lists of equal length
// at the start stay parallel. A heroValue of -1 matches the dresses that have no hero.
bool ItemData::collectDressesForHero(std::int32_t heroValue, ovn::SimpleVector<std::int32_t>& outIndices,
                                     ovn::SimpleVector<std::int32_t>& outLevels) const {
  bool found = false;
  for (std::uint32_t i = 0; i < dresses_.count(); ++i) {
    if (dresses_[i].kizunaChara != heroValue) continue;
    outIndices.push(static_cast<std::int32_t>(i));
    outLevels.push(dresses_[i].kizunaLevel);
    found = true;
  }
  return found;
}

std::int32_t ItemData::getCharmSkillIdAt(std::int32_t index) const {
  const CharmSkillRecord* charm = charmSkillAt(index);
  return charm ? charm->id : -1;
}

// An empty name gives null as well, so a caller has one case to test. The text itself lives in the
// record.
const char* ItemData::getCharmSkillName(std::int32_t id) const {
  const CharmSkillRecord* charm = findCharmSkill(id);
  return charm && charm->effectName[0] != '\0' ? charm->effectName : nullptr;
}

float ItemData::getCharmSkillDuration(std::int32_t id) const {
  const CharmSkillRecord* charm = findCharmSkill(id);
  return charm ? charm->castTime : 0.0f;
}

std::int32_t ItemData::getCharmSkillBaseLevel(std::int32_t id) const {
  const CharmSkillRecord* charm = findCharmSkill(id);
  return charm ? charm->levelBonus : 0;
}

// 0 is the place of the first charm skill and also the answer for an unknown id, so the caller
// gets no negative icon index.
std::int32_t ItemData::getIconIndex(std::int32_t id) const {
  const std::int32_t index = findCharmSkillIndex(id);
  return index < 0 ? 0 : index;
}

std::int32_t ItemData::getCharmSkillClass(std::int32_t id) const {
  const CharmSkillRecord* charm = findCharmSkill(id);
  return charm ? charm->type : 0;
}

std::int32_t ItemData::getCharmSkillAuxValue(std::int32_t id) const {
  const CharmSkillRecord* charm = findCharmSkill(id);
  return charm ? charm->dialogValue : 0;
}

namespace {

// Row min(row, count) - 1 of rows; null for a row below 1 or no rows.
template <class Record>
const Record* countedRow(const ovn::SimpleVector<Record>& rows, std::int32_t row) {
  // Row numbers start at 1 and are held at the last row: with 5 rows, 2 gives index 1 and 9 gives
  // index 4. Ruling out values below 1 first is what makes the cast to unsigned correct.
  if (row < 1 || rows.count() == 0) return nullptr;
  const std::uint32_t clamped = static_cast<std::uint32_t>(row) < rows.count() ? static_cast<std::uint32_t>(row) : rows.count();
  return &rows[clamped - 1];
}

}  // namespace

std::int32_t ItemData::getGoldBaseCount() const {
  return goldDropPrices_.count() > 0 ? goldDropPrices_[0].pieceCount : 0;
}

float ItemData::getGoldValue(std::int32_t tier) const {
  // The four tiers are the four floats of the row, so the range test guards the array access.
  if (tier < 0 || tier > 3 || goldDropPrices_.count() == 0) return 0.0f;
  return goldDropPrices_[0].pieceValue[tier];
}

float ItemData::getGoldTierChance(std::int32_t row, std::int32_t tier) const {
  const GoldDropRateRow* found = countedRow(goldDropRates_, row);
  return found && tier >= 0 && tier <= 3 ? found->kindRate[tier] : 0.0f;
}

std::int32_t ItemData::getBigEnemyGoldCount(std::int32_t row) const {
  const GoldDropRateRow* found = countedRow(goldDropRates_, row);
  return found ? found->count : 0;
}

// Fills each out[i] with a kind and the values worked out for it. An unknown skill leaves out
// untouched, so a caller should set the kinds to 0 first, as kInstallSkillData does.
void ItemData::getInstallSkillEffects(std::int32_t id, std::int32_t level, float (&out)[2][4]) const {
  const InstallSkillRecord* skill = findInstallSkill(id);
  if (!skill) return;
  for (std::int32_t i = 0; i < 2; ++i) {
    const InstallSkillRecord* provider = skill;
    std::int32_t used = level;
    std::int32_t kind = 0;
    if (skill->combined) {
      // A combined skill takes entry i from the skill its effect kind i
      // names, at that skill's first effect kind and its own maximum level.
      used = skill->maxLevel;
      provider = i < effectKindCount(*skill) ? findInstallSkill(skill->effectIds[i]) : nullptr;
      kind = provider && effectKindCount(*provider) > 0 ? provider->effectIds[0] : 0;
    } else {
      kind = i < effectKindCount(*skill) ? skill->effectIds[i] : 0;
    }
    out[i][0] = static_cast<float>(kind);
    // An entry of kind 0 keeps its other three floats as they came in.
    if (kind == 0 || !provider) continue;
    const float* q = provider->coefficients;
    // With used = 3 and q = {0.5, 2, 0.1, 1}, the scaled kind gives (3 + 1) * 0.5 = 2 in [1] and 2
    // in [2]. Other kinds give 3 * 0.5 + 2 = 3.5 in [1] and 3 * 0.1 + 1 = 1.3 in [3]. The place
    // that a branch does not write keeps its old value.
    if (kind == kScaledEffectCode) {
      out[i][1] = static_cast<float>(used + 1) * q[0];
      out[i][2] = q[1];
    } else {
      out[i][1] = static_cast<float>(used) * q[0] + q[1];
      out[i][3] = static_cast<float>(used) * q[2] + q[3];
    }
  }
}

bool ItemData::makeDress(DressInstance& instance, std::int32_t dressId, bool bonus) const {
  const DressRecord* record = findDress(dressId);
  // An unknown dress leaves the instance unchanged.
  if (!record) return false;
  // The flags are added to those already set, so a fresh dress needs an instance whose flags start
  // out clear.
  instance.flags |= DressInstance::kMade;
  if (bonus) instance.flags |= DressInstance::kBonus;
  instance.dressId = dressId;
  instance.next = 0;
  const ovn::DateTime now = ovn::currentDateTime();
  // The time is packed into one number, with seconds in the lowest byte, then minutes, hours, day
  // and month in a byte each, and the year from bit 40 up. Low bytes of 0x1E05 mean minute 30 and
  // second 5.
  instance.created.year = static_cast<std::int16_t>(now >> 40);
  instance.created.month = static_cast<std::int8_t>((now >> 32) & 0xFF);
  instance.created.day = static_cast<std::int8_t>((now >> 24) & 0xFF);
  instance.created.hour = static_cast<std::int8_t>((now >> 16) & 0xFF);
  instance.created.minute = static_cast<std::int8_t>((now >> 8) & 0xFF);
  instance.created.second = static_cast<std::int8_t>(now & 0xFF);
  const std::int32_t raise = bonus ? 1 : 0;
  for (std::int32_t i = 0; i < DressInstance::kSlotCount; ++i) {
    DressInstance::CharmSlot& slot = instance.slots[i];
    // Reset before the test below, because an empty slot leaves the loop body early.
    slot.level = 0;
    slot.randomised = 0;
    const DressCharmSkillSlot* entry = recordAt(record->charmSkillSlots, i);
    // The id is kept unsigned; casting it back makes a negative number from the file count as
    // empty too.
    if (!entry || static_cast<std::int32_t>(entry->charmSkillId) <= 0) {
      // A slot without a charm skill has nothing to cast.
      slot.charmSkillId = 0;
      slot.uses = 0;
      continue;
    }
    slot.charmSkillId = static_cast<std::int32_t>(entry->charmSkillId);
    // With low 2, high 4 and bonus set, the level is drawn from the range 3 to 5. With low and
    // high both 2 it is 3 without a draw, and randomised stays 0.
    std::int32_t level = entry->low + raise;
    if (entry->low != entry->high) {
      level = ovn::randomRange(entry->low + raise, entry->high + raise);
      slot.randomised = 1;
    }
    // levelBonus comes on top of the drawn level; a skill that is not in the charm-skill table
    // adds nothing.
    if (const CharmSkillRecord* charm = findCharmSkill(slot.charmSkillId)) level += charm->levelBonus;
    slot.level = static_cast<std::int16_t>(level);
  }
  // The bonus skills are drawn after all the charm slots, which fixes the order of the random
  // calls. Their levels are not increased by raise.
  for (std::int32_t i = 0; i < DressInstance::kSlotCount; ++i) {
    DressInstance::BonusSkill& extra = instance.bonus[i];
    // Cleared first, so a slot without an entry does not keep a skill from earlier use of the
    // instance.
    extra = DressInstance::BonusSkill{};
    const DressBonusSlot* entry = recordAt(record->bonusSlots, i);
    if (!entry) continue;
    extra.skillId = static_cast<std::int32_t>(entry->id);
    // Unlike the charm slots, this calls randomRange even when low and high are equal.
    extra.level = static_cast<std::uint8_t>(ovn::randomRange(entry->low, entry->high));
  }
  return true;
}

// ---- Stage drop lists ----

void ItemData::selectStageDrops(std::uint32_t stageNameId, std::int32_t difficulty) {
  // The lists are rebuilt on each call, so the picks below refer to the stage selected last. A
  // stage id that no skill carries leaves both empty.
  stageDropListA_.clear();
  stageDropListB_.clear();
  for (const InstallSkillRecord& skill : installSkills_) {
    for (const StageValues& entry : skill.stageValues) {
      if (entry.stageNameId != stageNameId) continue;
      // The row's last column serves the difficulties past it.
      const std::int64_t columns = entry.count < 4 ? static_cast<std::int64_t>(entry.count) : 4;
      // With four columns, difficulty 2 reads column 2, difficulty 5 reads column 3 and -1 reads
      // column 0. The signed type lets columns - 1 become -1 for an entry without columns, which
      // then gives flags of 0.
      std::int64_t column = difficulty < columns - 1 ? difficulty : columns - 1;
      if (column < 0) column = 0;
      const std::int32_t flags = columns > 0 ? entry.values[column] : 0;
      // The two lowest bits are independent: a value of 1 puts the skill in list A, 2 in list B
      // and 3 in both.
      if (flags & 1) stageDropListA_.push(skill.id);
      if (flags & 2) stageDropListB_.push(skill.id);
      // A skill's first entry for the stage decides, so a skill enters each list at most once.
      break;
    }
  }
}

namespace {

std::int32_t pickFrom(const ovn::SimpleVector<std::int32_t>& list) {
  // Without this test an empty list would ask for a random number up to -1.
  if (list.count() == 0) return -1;
  // The argument is the last index, so a list of three entries asks for randomInt(2).
  return list[static_cast<std::uint32_t>(ovn::randomInt(static_cast<std::int32_t>(list.count()) - 1))];
}

}  // namespace

std::int32_t ItemData::pickFromListA() const { return pickFrom(stageDropListA_); }
std::int32_t ItemData::pickFromListB() const { return pickFrom(stageDropListB_); }

// Makes one draw over both lists laid end to end instead of choosing a list first, so a skill in
// both has two places. With 3 entries in A and 2 in B, a draw of 4 gives entry 1 of B. The result
// is -1 when both are empty.
std::int32_t ItemData::randomRewardItem() const {
  const std::uint32_t first = stageDropListA_.count();
  const std::uint32_t total = first + stageDropListB_.count();
  if (total == 0) return -1;
  const auto at = static_cast<std::uint32_t>(ovn::randomInt(static_cast<std::int32_t>(total) - 1));
  return at < first ? stageDropListA_[at] : stageDropListB_[at - first];
}

}  // namespace vask
