/*
 * Fills the gadget records from a binary cell table a few rows at a time, then answers lookups by
 * name or position. Creating the instance requests the file; updateLoading must then be called
 * until it returns false, since it waits for the file, reads batches through readGadgetRows and
 * readRow, and finally releases the file. Cells are addressed by hashed column name and hashed row
 * key, with the column hashes computed once and shared through ids(). Texts are copied into the
 * records, which therefore outlive the file data.
 */
#include "game/database/gadget_db.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/text_parse.h"
#include "game/database/database_text.h"

namespace vask {

// The position in this list is not the value: ITEM_FOLDER stands at index 6 and yields 50, while
// GATE_OF_ASHKARA at index 9 yields 6. Code must use the value that kindOf returns and never an
// index. kKindCount has to match the number of entries, because a shorter list would leave null
// texts for ids() to hash.
const Gadget::KindName Gadget::kKinds[kKindCount] = {
    {"OBSTACLE", 0},
    {"SACRED_WALL", 1},
    {"DOOR", 2},
    {"RAID_GATE", 3},
    {"WARP_HOLE", 4},
    {"EFFECTIVE_OBJECT", 5},
    {"ITEM_FOLDER", 50},
    {"CHECK_COLLISION", 100},
    {"MARKER", 101},
    {"GATE_OF_ASHKARA", 6},
    {"SVTPU_AREA", 7},
    {"ACCESSORIES_MODEL", 8},
    {"ACCESSORIES_PLAYER", 9},
    {"LOST_MATRIX", 11},
    {"BOSS_FIREWALL", 12},
    {"SOUND", 10},
    {"LENS_FLARE", 13},
    {"EFFECT_GROUP", 14},
    {"EFFECT_AREA", 15},
    {"CAPTURE_POINT", 16},
    {"BASECAMP_DOOR", 17},
    {"PATH_WALL", 18},
    {"DESTRUCTABLE_OBJ", 19},
    {"POINT_LIGHT", 20},
    {"GORVETH_SPELL_MARK", 21},
    {"KIYURA_TORII", 22},
    {"MAGIC_BASE", 23},
    {"PALADIS_CANON_OBJECT", 24},
    {"VIRUS_GENERATOR", 25},
    {"GATE_KEEPER_WALL", 26},
    {"PILLAR_CANNON", 27},
    {"PILLAR", 28},
    {"STAINED_GLASS", 29},
    {"VIRUS_WALL", 30},
};

namespace {
constexpr GadgetParamKind kInt = GadgetParamKind::INTEGER;
constexpr GadgetParamKind kReal = GadgetParamKind::REAL;
constexpr GadgetParamKind kText = GadgetParamKind::TEXT;
}  // namespace

// The column texts are lookup keys, hashed letter by letter, so changing a spelling here means the
// cell is no longer found in the file. The kind is only stored next to the value; the paramInt and
// paramFloat readers convert whatever text is there without checking it.
const Gadget::ParamName Gadget::kParams[kParamCount] = {
    {kReal, "wp_chkcol_size_x"},     {kReal, "wp_chkcol_size_y"},      {kReal, "wp_chkcol_size_z"},
    {kReal, "wp_chkcol_rot_x"},      {kReal, "wp_chkcol_rot_y"},       {kReal, "wp_chkcol_rot_z"},
    {kReal, "wp_chkcol_offset_x"},   {kReal, "wp_chkcol_offset_y"},    {kReal, "wp_chkcol_offset_z"},
    {kText, "mdl_names_regimat"},    {kText, "mdl_names_regimat_core"}, {kText, "supression_effect"},
    {kText, "regi_hide_effect"},     {kText, "regi_remnant_effect"},   {kText, "regi_camera_effect"},
    {kText, "regi_effect_sound"},    {kInt, "charge_num_ps4"},         {kInt, "charge_num_vita"},
    {kText, "item_mdl_name"},        {kText, "item_break_effect"},     {kText, "aim_eff"},
    {kReal, "aim_time"},             {kReal, "damage"},                {kText, "fall_bullet_eff"},
    {kText, "bullet_smoke_eff"},     {kText, "explosion_eff"},         {kReal, "fall_time"},
    {kReal, "interval"},             {kReal, "explosion_delay_time"},  {kReal, "check_radius"},
    {kText, "losmat_change_effect"}, {kText, "losmat_appear_effect"},  {kText, "fw_model"},
    {kText, "set_camp_color"},       {kText, "standard_rad"},          {kText, "caputure_time"},
    {kText, "effect_neutral"},       {kText, "effect_friendly"},       {kText, "effect_enemy"},
    {kText, "health"},               {kText, "name_text_id"},          {kText, "job_text_id"},
    {kReal, "turret_rot_speed"},     {kReal, "barrel_rot_speed"},      {kReal, "sleep_time"},
    {kReal, "prepare_time"},         {kText, "wait_mdl_name"},         {kText, "break_mdl_name"},
};

namespace {

// Set by createInstance and cleared by the destructor, not by destroyInstance itself.
Gadget* gadgetDbInstance = nullptr;

// The fixed columns, in reading order.
enum Column : std::uint32_t {
  // The order is part of the logic: readRow adds an axis of 0 to 2 to the X columns and 0 to 6 to
  // kWakeupEffect, so those runs must stay contiguous.
  kName, kType, kKind, kShadow, kMdlName, kMdlOffsetX, kMdlOffsetY, kMdlOffsetZ, kColType, kColName,
  kColOffsetX, kColOffsetY, kColOffsetZ, kColSizeX, kColSizeY, kColSizeZ, kColRotX, kColRotY, kColRotZ,
  kWakeupEffect, kWakeupSe, kWaitEffect, kWaitSe, kBreakEffect, kBreakSe, kExtEffect, kBreakPlayer,
  kBreakEnemy, kDestructionType, kDurable, kMotionSetList, kMotionCommandList, kColumnCount
};

// Indexed by Column, so both lists must change together. For example kColOffsetX is 10, and entry
// 10 here is col_offset_x.
constexpr const char* kColumnNames[kColumnCount] = {
    "name",         "type",         "kind",          "shadow",        "mdl_name",         "mdl_offset_x",
    "mdl_offset_y", "mdl_offset_z", "col_type",      "col_name",      "col_offset_x",     "col_offset_y",
    "col_offset_z", "col_size_x",   "col_size_y",    "col_size_z",    "col_rot_x",        "col_rot_y",
    "col_rot_z",    "wakeup_effect", "wakeup_SE",    "wait_effect",   "wait_SE",          "break_effect",
    "break_SE",     "ext_effect",   "break_player",  "break_enemy",   "destruction_type", "durable",
    "motion_set_list", "motion_command_list"};

// Name ids of the fixed columns, the parameter columns and the kinds,
// hashed once.
struct Ids {
  std::uint32_t table = 0;
  std::uint32_t column[kColumnCount] = {};
  std::uint32_t param[Gadget::kParamCount] = {};
  std::uint32_t kind[Gadget::kKindCount] = {};
};

const Ids& ids() {
  // A function-local static is built on the first call and initialised once even if several
  // threads arrive together.
  static const Ids built = [] {
    Ids out;
    out.table = ovn::crc32String("GADGET_DATA");
    for (std::uint32_t c = 0; c < kColumnCount; ++c) out.column[c] = ovn::crc32String(kColumnNames[c]);
    for (std::uint32_t p = 0; p < Gadget::kParamCount; ++p) out.param[p] = ovn::crc32String(Gadget::kParams[p].column);
    for (std::uint32_t k = 0; k < Gadget::kKindCount; ++k) out.kind[k] = ovn::crc32String(Gadget::kKinds[k].text);
    return out;
  }();
  return built;
}

// The position of text among names when it equals one exactly, else -1. A
// text too long for a field of capacity bytes matches nothing.
template <std::size_t N>
std::int32_t matchExact(const char* text, std::size_t capacity, const char* const (&names)[N]) {
  // Rejecting texts with no terminator within capacity keeps strcmp from running past that bound.
  // With a capacity of 16 the longest text compared has 15 characters.
  if (strnlen(text, capacity) >= capacity) return -1;
  for (std::size_t i = 0; i < N; ++i) {
    if (std::strcmp(text, names[i]) == 0) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// The comparison is case-sensitive and covers the whole text, so "true", "1" and an empty cell all
// read as false.
bool isTrue(const char* text) {
  static const char* const kTrue[] = {"TRUE"};
  return matchExact(text, 16, kTrue) == 0;
}

void reportUnknownType(const char* text) {
  ovn::ErrorMessage* list = ovn::ErrorMessage::instance_;
  if (!list) return;
  char message[256];
  // Cutting the text to 63 characters keeps the line well inside the buffer: 40 characters of
  // prefix, 63 of text and the terminator make 104.
  std::snprintf(message, sizeof message, "[ERROR][db_gadget]Unknown Gadget Type : %.63s", text);
  list->add(message, false, false);
}

}  // namespace

// ---- GadgetData ----

const GadgetParam* GadgetData::findParam(std::uint32_t nameId) const {
  for (const GadgetParam& param : params) {
    if (param.nameId == nameId) return &param;
  }
  return nullptr;
}

std::int32_t GadgetData::paramInt(std::uint32_t nameId) const {
  // A missing parameter and one whose text converts to 0 give the same result; call findParam
  // where the difference matters.
  const GadgetParam* param = findParam(nameId);
  return param ? ovn::parseInt(param->value.c_str()) : 0;
}

float GadgetData::paramFloat(std::uint32_t nameId) const {
  const GadgetParam* param = findParam(nameId);
  return param ? ovn::parseFloat(param->value.c_str()) : 0.0f;
}

const char* GadgetData::paramText(std::uint32_t nameId) const {
  const GadgetParam* param = findParam(nameId);
  // The pointer refers to the record's own string, so it is valid only as long as the record and
  // its params stay unchanged.
  return param ? param->value.c_str() : "";
}

// ---- Gadget ----

std::int32_t Gadget::kindOf(const char* text) {
  // Null and texts of 64 characters or more are turned away before hashing, so an overlong name
  // can't be matched.
  if (!text || strnlen(text, 64) >= 64) return -1;
  const std::uint32_t id = ovn::crc32String(text);
  for (std::uint32_t k = 0; k < kKindCount; ++k) {
    if (ids().kind[k] == id) return kKinds[k].value;
  }
  return -1;
}

void Gadget::createInstance() {
  if (gadgetDbInstance) return;
  void* block = ovn::memory::allocate(sizeof(Gadget), "Gadget::instance_", 0);
  // A failed allocation leaves the instance null, and a later call tries again. The constructor
  // starts the file request, so a repeated call with an instance present does not load twice.
  if (block) gadgetDbInstance = new (block) Gadget();
}

Gadget* Gadget::getInstance() { return gadgetDbInstance; }

void Gadget::destroyInstance() {
  Gadget* gadget = gadgetDbInstance;
  if (!gadget) return;
  // The object was built with placement new in a block from the engine allocator, so the
  // destructor is called by hand before the block is released. Pointers to records obtained
  // earlier are invalid from here on.
  gadget->~Gadget();
  ovn::memory::release(gadget);
}

Gadget::Gadget() { file_.load(kPath, 1); }

Gadget::~Gadget() {
  if (gadgetDbInstance == this) gadgetDbInstance = nullptr;
  records_.clear();
  file_.release(false);
}

bool Gadget::updateLoading() {
  switch (step_) {
    case 0:
      if (!file_.isLoading()) step_ = 1;
      return true;
    case 1:
      // The call that reads the last row still returns true; the file is released and false
      // returned on the next one. Once that state is reached every further call releases again, so
      // release has to tolerate repetition.
      if (readGadgetRows()) step_ = 2;
      return true;
    default:
      file_.release(false);
      return false;
  }
}

bool Gadget::readGadgetRows() {
  const std::uint8_t* table = file_.findTable(ids().table);
  const std::uint32_t rows = static_cast<std::uint32_t>(file_.getRowCount(table));
  // The number of stored records doubles as the index of the next row, so no separate cursor is
  // needed and each row must push exactly one record. With 20 rows the calls read 9, 9 and 2, and
  // the third returns true. A table with no rows finishes at once.
  for (std::uint32_t n = 0; n < kRowsPerCall && records_.count() < rows; ++n) {
    GadgetData record;
    readRow(table, static_cast<std::int32_t>(records_.count()), record);
    records_.push(record);
  }
  return records_.count() >= rows;
}

void Gadget::readRow(const std::uint8_t* table, std::int32_t row, GadgetData& record) const {
  // Cells are found by key: rows that share a key text all read the first.
  const std::uint32_t rowId = ovn::crc32String(file_.getRowKey(table, row));
  const Ids& id = ids();
  // A missing cell becomes an empty text, so the comparisons and copies below never receive null.
  auto text = [&](std::uint32_t column) {
    const char* value = file_.getStringByKey(table, id.column[column], rowId);
    return value ? value : "";
  };
  auto number = [&](std::uint32_t column) { return file_.getFloatByKey(table, id.column[column], rowId); };
  auto copy = [&](char* field, std::uint32_t column) {
    return copyTextCut(field, GadgetData::kTextCapacity, text(column));
  };

  // Only the name remembers that it was cut. Other texts that exceed their field are shortened
  // without a trace in the record.
  record.nameCut = !copy(record.name, kName);

  // The position in the list is stored as the GadgetType value, so the order must follow that
  // enum. The same holds for the collision and destruction lists below.
  static const char* const kTypes[] = {"GIMMICK", "ACCESSORIES", "PARMANENT"};
  record.type = matchExact(text(kType), 64, kTypes);
  if (record.type < 0) reportUnknownType(text(kType));
  record.kind = kindOf(text(kKind));
  // An unknown kind is reported with the same wording as an unknown type, so only the quoted text
  // tells them apart. In both cases the record is kept with -1.
  if (record.kind < 0) reportUnknownType(text(kKind));
  record.shadow = isTrue(text(kShadow));

  copy(record.mdl_name, kMdlName);
  // Only three axes are read; the fourth element of this and the collision arrays keeps its
  // initial 0.
  for (std::uint32_t axis = 0; axis < 3; ++axis) record.mdl_offset[axis] = number(kMdlOffsetX + axis);

  static const char* const kCollisions[] = {"NONE", "FILE", "BOX", "SPHERE", "CUPSULE"};
  const std::int32_t collision = matchExact(text(kColType), 64, kCollisions);
  // An unmatched collision text falls back to FILE instead of -1 and is not reported, so "box" in
  // lower case ends up as FILE.
  record.col_type = collision >= 0 ? collision : static_cast<std::int32_t>(GadgetCollisionType::FILE);
  copy(record.col_name, kColName);
  for (std::uint32_t axis = 0; axis < 3; ++axis) {
    record.col_offset[axis] = number(kColOffsetX + axis);
    record.col_size[axis] = number(kColSizeX + axis);
    record.col_rot[axis] = number(kColRotX + axis);
  }

  // The fields must be listed in the order of the columns from kWakeupEffect on: e = 3 pairs
  // wait_SE with kWaitSe.
  char* const effects[] = {record.wakeup_effect, record.wakeup_SE,    record.wait_effect, record.wait_SE,
                           record.break_effect,  record.break_SE,     record.ext_effect};
  for (std::uint32_t e = 0; e < 7; ++e) copy(effects[e], kWakeupEffect + e);
  record.break_player = isTrue(text(kBreakPlayer));
  record.break_enemy = isTrue(text(kBreakEnemy));

  static const char* const kDestructions[] = {"A-TYPE", "B-TYPE", "C-TYPE"};
  record.destruction_type = matchExact(text(kDestructionType), 16, kDestructions);
  record.durable = number(kDurable);
  copy(record.motion_set_list, kMotionSetList);
  copy(record.motion_command_list, kMotionCommandList);

  for (std::uint32_t p = 0; p < kParamCount; ++p) {
    const char* value = file_.getStringByKey(table, id.param[p], rowId);
    // Null means the row has no such parameter, so nothing is appended and findParam later returns
    // null. This is why the raw cell is read here and not the text helper, which would hide the
    // difference.
    if (!value) continue;
    GadgetParam param;
    copyTextCut(param.name, sizeof param.name, kParams[p].column);
    param.value = value;
    // Lookups compare this hash of the full column text, so the stored name plays no part in them.
    param.nameId = id.param[p];
    param.valueKind = kParams[p].kind;
    record.params.push(param);
  }
}

const GadgetData* Gadget::findByName(const char* name) const {
  if (!name) return nullptr;
  for (const GadgetData& record : records_) {
    // A cut name is skipped because its shortened form could equal another record's real name. The
    // load step is not checked, so a lookup made before loading ends sees only the rows read so
    // far.
    if (!record.nameCut && std::strcmp(record.name, name) == 0) return &record;
  }
  return nullptr;
}

const GadgetData* Gadget::getAt(std::uint32_t index) const {
  // The index is unsigned, so a -1 passed in becomes a huge number and yields null.
  return index < records_.count() ? &records_[index] : nullptr;
}

}  // namespace vask
