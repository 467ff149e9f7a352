/*
 * Loads the parameters that steer computer-controlled heroes and serves them by index. HeroAiParam
 * is a single instance that requests two files on construction, a binary table file and a JSON
 * file, and reads them one after the other as updateLoading is polled. HeroCommandParam loads one
 * file per object, finds its two tables once and then passes cell reads through to the file, which
 * therefore stays loaded. The two polls answer in opposite senses: updateLoading returns true
 * while work remains, update returns true once the tables can be read.
 */
#include "game/database/hero_ai_param.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "engine/core/json.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/vector_math.h"
#include "game/database/minion_param.h"

namespace vask {
namespace {

HeroAiParam* heroAiParamInstance = nullptr;

// Rows of the shared table that form one group; every result of slotOfCommandKind lies below it.
constexpr std::int32_t kSlots = 5;
using ovn::math::kDegreesToRadians;

// How a column of "SV_CMD_SHARED_PARAM" is read.
enum class Conversion { kInt, kFloat, kPercent, kRadians };
struct HeroAiParamColumn {
  Conversion conversion;
  // Percent columns take this value undivided, so a nonzero blank there would have to be given as
  // a fraction.
  float blank;  // the value of a blank cell (before conversion for radians)
};

// Maps a column index to its reading rule; columns not listed are plain floats with a blank of 0.
// The integer columns are stored in ints, all others in floats, under the same index.
HeroAiParamColumn sharedColumn(std::int32_t c) {
  switch (c) {
    case 0:
    case 1: return {Conversion::kInt, -1.0f};
    case 24: return {Conversion::kInt, 1.0f};
    case 2:
    case 11:
    case 13:
    case 20: return {Conversion::kPercent, 0.0f};
    case 9: return {Conversion::kRadians, 0.0f};
    // In degrees, so a blank cell ends up as about 1.22 radians.
    case 19: return {Conversion::kRadians, 70.0f};
    case 23: return {Conversion::kFloat, 100.0f};
    case 25: return {Conversion::kFloat, 10.0f};
    default: return {Conversion::kFloat, 0.0f};
  }
}

std::int32_t toInt32(std::int64_t value) {
  // Saturates instead of wrapping, so a huge JSON number keeps its place at the end of the
  // priority order.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The priority keys in the order their entries are appended.
struct PriorityKey {
  const char* key;
  std::int32_t category;
};
constexpr PriorityKey kPriorityKeys[] = {
    {"hero_route", kTargetHeroRoute},         {"hero_boss", kTargetHeroBoss},
    {"aggressor", kTargetAggressor},          {"zako", kTargetZako},
    {"hero_route_u30", kTargetHeroRouteU30},  {"hero_boss_u30", kTargetHeroBossU30},
    {"hero_player", kTargetHeroPlayer},       {"hero_friend", kTargetHeroFriend},
};

}  // namespace

void HeroAiParam::createInstance() {
  if (heroAiParamInstance) return;
  void* block = ovn::memory::allocate(sizeof(HeroAiParam), "HeroAiParam::instance_", 0);
  // If the allocation fails the pointer stays null, and a later call tries again.
  if (block) heroAiParamInstance = new (block) HeroAiParam();
}

void HeroAiParam::destroyInstance() {
  HeroAiParam* param = heroAiParamInstance;
  if (!param) return;
  // Cleared before the destructor runs, so getInstance already returns null while the object is
  // being torn down.
  heroAiParamInstance = nullptr;
  param->~HeroAiParam();
  ovn::memory::release(param);
}

HeroAiParam* HeroAiParam::getInstance() { return heroAiParamInstance; }

HeroAiParam::HeroAiParam() { requestFiles(); }

HeroAiParam::~HeroAiParam() = default;

void HeroAiParam::requestFiles() {
  // Drops the results of an earlier load first, since both readers append to these lists.
  shared_.clear();
  settings_.clear();
  for (float& value : fixed_) value = 0.0f;
  parameterFile_.load(kParameterPath, 1);
  priorityHandle_.load(kPriorityPath);
  step_ = 0;
}

// Each call makes at most one step, so even with both files loaded the first four calls return
// true and the fifth releases the files and returns false.
bool HeroAiParam::updateLoading() {
  switch (step_) {
    case 0:
      if (!parameterFile_.isLoading()) step_ = 1;
      return true;
    case 1:
      readSharedParams();
      step_ = 2;
      return true;
    case 2:
      if (!priorityHandle_.isLoading()) step_ = 3;
      return true;
    case 3:
      readPrioritySettings();
      step_ = 4;
      return true;
    default:
      // Reached only after both readers have run; the values are held in shared_, fixed_ and
      // settings_ by then.
      parameterFile_.release(false);
      priorityHandle_.release(false);
      return false;
  }
}

void HeroAiParam::readSharedParams() {
  const std::uint8_t* table = parameterFile_.findTable(ovn::crc32String("SV_CMD_SHARED_PARAM"));
  const std::int32_t rows = parameterFile_.getRowCount(table);
  for (std::int32_t row = 0; row < rows; ++row) {
    HeroSharedParam record;
    for (std::int32_t c = 0; c < HeroSharedParam::kColumns; ++c) {
      const HeroAiParamColumn column = sharedColumn(c);
      if (column.conversion == Conversion::kInt) {
        const std::int32_t value = parameterFile_.getInt(table, c, row);
        // A blank cell is marked by a reserved number, which must be replaced here or it would
        // pass for a real value.
        record.ints[c] = value == kEmptyIntCell ? static_cast<std::int32_t>(column.blank) : value;
        continue;
      }
      float value = parameterFile_.getFloat(table, c, row);
      // Tested on the raw cell, before any scaling could alter the marker.
      const bool blank = value == kEmptyFloatCell;
      if (column.conversion == Conversion::kRadians) {
        value = (blank ? column.blank : value) * kDegreesToRadians;
      } else if (blank) {
        value = column.blank;
      } else if (column.conversion == Conversion::kPercent) {
        // A cell of 25 is stored as 0.25.
        value /= 100.0f;
      }
      record.floats[c] = value;
    }
    shared_.push(record);
  }
  const std::uint8_t* fixed = parameterFile_.findTable(ovn::crc32String("SV_FIXED_PARAMS"));
  // Only row 0 is used. Column 2 is not read, and its entry is held at 0 below.
  for (std::int32_t c : {0, 1, 3, 4}) {
    const float value = parameterFile_.getFloat(fixed, c, 0);
    fixed_[c] = value == kEmptyFloatCell ? 0.0f : value;
  }
  fixed_[2] = 0.0f;
}

void HeroAiParam::readPrioritySettings() {
  // A priority file that did not become ready leaves settings_ empty, and loading still completes.
  if (priorityHandle_.getState() != ovn::LOAD_STATE_READY) return;
  const ovn::JsonElement* root = priorityHandle_.root();
  const ovn::JsonElement* object = root ? root->asObject() : nullptr;
  const ovn::JsonElement* list = object ? object->getMember("target_priority_settings") : nullptr;
  const ovn::JsonArray* items = list ? list->asArray() : nullptr;
  // A missing or wrongly typed element anywhere on the way leaves items null, and the loop does
  // not run.
  for (std::uint32_t i = 0; items && i < items->count(); ++i) {
    const ovn::JsonElement* item = list->getItem(i);
    // Entries that are not objects are skipped, so later settings move up one index.
    if (!item || !item->asObject()) continue;
    HeroTargetPrioritySetting setting;
    if (const ovn::JsonElement* limit = item->getMember("hp_lower_limit")) {
      // The file gives whole percent: 30 becomes 0.3.
      setting.hpLowerLimit = static_cast<float>(limit->getInt64()) * 0.01f;
    }
    const ovn::JsonElement* priorities = item->getMember("target_priority");
    if (priorities) {
      for (const PriorityKey& key : kPriorityKeys) {
        if (const ovn::JsonElement* value = priorities->getMember(key.key)) {
          setting.entries.push(HeroTargetPriority{toInt32(value->getInt64()), key.category});
        }
      }
      // Lowest number first. The category breaks ties because std::sort does not keep the order of
      // equal elements, so equal priorities still give one fixed order.
      std::sort(setting.entries.begin(), setting.entries.end(),
                [](const HeroTargetPriority& a, const HeroTargetPriority& b) {
                  return a.priority != b.priority ? a.priority < b.priority : a.category < b.category;
                });
    } else {
      // Without a priority object, categories 0 to 7 are ranked by their own number. An object
      // that is present but has none of the known keys gives an empty list instead.
      for (std::int32_t j = 0; j < 8; ++j) setting.entries.push(HeroTargetPriority{j, j});
    }
    settings_.push(setting);
  }
}

const HeroSharedParam* HeroAiParam::getSharedParam(std::int32_t group, std::int32_t slot) const {
  if (group < 0 || slot < 0 || slot >= kSlots) return nullptr;
  // Group 1, slot 2 is row 7. The product is formed in 64 bits so that a large group fails the
  // range test below instead of overflowing.
  const std::int64_t index = static_cast<std::int64_t>(group) * kSlots + slot;
  if (index >= shared_.count()) return nullptr;
  return &shared_[static_cast<std::uint32_t>(index)];
}

// Kinds 3 and 5 share slot 3, kinds 4 and 6 share slot 4, and any unlisted kind falls back to slot
// 0.
std::int32_t HeroAiParam::slotOfCommandKind(std::int32_t kind) {
  switch (kind) {
    case 1: return 1;
    case 2: return 2;
    case 3:
    case 5: return 3;
    case 4:
    case 6: return 4;
    default: return 0;
  }
}

// The order fixes the table argument of the getters: 0 is SV_COMMAND_DEFINE and 1 is
// SV_CMD_PROBABILITY.
HeroCommandParam::HeroCommandParam()
    : tableIds_{ovn::crc32String("SV_COMMAND_DEFINE"), ovn::crc32String("SV_CMD_PROBABILITY")} {}

void HeroCommandParam::load(const char* path) {
  file_.release(false);
  // The table pointers belong to the file just released, so they are cleared before another one is
  // requested.
  tables_[0] = tables_[1] = nullptr;
  rows_[0] = rows_[1] = 0;
  state_ = 0;
  const int written = std::snprintf(path_, sizeof path_, "%s", path ? path : "");
  // A cut path would name another character's file.
  if (written <= 0 || static_cast<std::size_t>(written) >= sizeof path_) {
    path_[0] = '\0';
    // State 0 remains, so update returns false until load is called with a usable path.
    return;
  }
  file_.load(path_, 1);
  state_ = 1;
}

bool HeroCommandParam::update() {
  // False covers both a load still running and no load at all.
  if (state_ == 0 || file_.isLoading()) return false;
  // The tables are looked up on the first call after the file has arrived; later calls skip this
  // and just return true.
  if (state_ == 1) {
    state_ = 2;
    for (std::int32_t t = 0; t < 2; ++t) {
      tables_[t] = file_.findTable(tableIds_[t]);
      rows_[t] = file_.getRowCount(tables_[t]);
    }
    state_ = 3;
  }
  return true;
}

const std::uint8_t* HeroCommandParam::tableAt(std::int32_t table) const {
  return table == 0 || table == 1 ? tables_[table] : nullptr;
}

const char* HeroCommandParam::getString(std::int32_t table, std::int32_t column, std::int32_t row) const {
  return file_.getString(tableAt(table), column, row);
}

std::uint32_t HeroCommandParam::getStringId(std::int32_t table, std::int32_t column, std::int32_t row) const {
  return file_.getStringId(tableAt(table), column, row);
}

std::int32_t HeroCommandParam::getInt(std::int32_t table, std::int32_t column, std::int32_t row) const {
  return file_.getInt(tableAt(table), column, row);
}

float HeroCommandParam::getFloat(std::int32_t table, std::int32_t column, std::int32_t row) const {
  return file_.getFloat(tableAt(table), column, row);
}

std::int32_t HeroCommandParam::rowCount(std::int32_t table) const {
  // The count is 0 for any other table index, and also until update has found the tables.
  return table == 0 || table == 1 ? rows_[table] : 0;
}

}  // namespace vask
