/*
 * Sends two local messages about one character: a minimap notice in every case, then a label
 * request filled from a fixed table of job types. The table holds CRC text ids, two of which are
 * markers for ordinary and hidden text. A job type without a row leads to the return message
 * instead.
 */
#include "game/rules/values/outer_info_label.h"

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"

namespace vask {

namespace {

constexpr std::int32_t kCodeMinimapOuterInfo = 220009;
constexpr std::int32_t kCodeLabel = 180114;
constexpr std::int32_t kCodeLabelReturn = 180115;

struct LabelTable {
  LabelTable() {
    const std::uint32_t none = labelTextNone();
    const std::uint32_t keep = labelTextDefault();
    const OuterInfoLabel table[outerInfoLabelCount] = {
        {501, none, ovn::crc32String("SYS_PN_jobname_messenger"), 0},
        {505, keep, ovn::crc32String("SYS_MES_outer_info_magic_buff"), 0},
        {506, keep, ovn::crc32String("SYS_MES_outer_info_magic_buff"), 0},
        {508, ovn::crc32String("SYS_MES_outer_info_mimic"), none, 0},
        {511, keep, ovn::crc32String("SYS_MES_outer_info_escort_target"), 1},
        {515, keep, ovn::crc32String("SYS_MES_outer_info_weakening"), 0},
        {516, none, ovn::crc32String("SYS_MES_outer_info_key"), 0},
        {517, none, ovn::crc32String("SYS_MES_outer_info_engineer"), 0},
    };
    for (std::uint32_t i = 0; i < outerInfoLabelCount; ++i) rows[i] = table[i];
  }
  OuterInfoLabel rows[outerInfoLabelCount];
};

// The table is never destroyed before program exit, so the row pointers that findOuterInfoLabel
// returns into it stay valid between calls.
const LabelTable& labels() {
  static const LabelTable table;
  return table;
}

// The category is one bit, picked by the code's block of 20000: 220009 / 20000 is 11, giving 2048,
// and 180114 / 20000 is 9, giving 512.
std::int32_t categoryOf(std::int32_t code) { return 1 << (code / 20000); }

}  // namespace

std::uint32_t labelTextDefault() {
  static const std::uint32_t id = ovn::crc32String("DEFAULT");
  return id;
}

std::uint32_t labelTextNone() {
  static const std::uint32_t id = ovn::crc32String("NONE");
  return id;
}

const OuterInfoLabel* findOuterInfoLabel(std::int32_t jobType) {
  for (const OuterInfoLabel& row : labels().rows) {
    if (row.jobType == jobType) return &row;
  }
  return nullptr;
}

void requestOuterInfoLabel(std::int32_t jobType, std::uint32_t character) {
  const auto chara = static_cast<std::int32_t>(character);
  message::appendData minimap;
  minimap.pushInt(jobType);
  minimap.pushInt(chara);
  message::sendMessage({categoryOf(kCodeMinimapOuterInfo), kCodeMinimapOuterInfo, 0}, message::ROUTE_LOCAL, false,
                       minimap);
  message::appendData label;
  const OuterInfoLabel* row = findOuterInfoLabel(jobType);
  if (!row) {
    label.pushInt(chara);
    label.intsB.push(1);
    message::sendMessage({categoryOf(kCodeLabelReturn), kCodeLabelReturn, 0}, message::ROUTE_LOCAL, false, label);
    return;
  }
  label.pushInt(chara);
  // An ordinary line is sent as 0. A hidden line still sends its marker id and is turned off by
  // the bools below: job type 501 sends the NONE id and its job text id, then false and true.
  label.pushInt(static_cast<std::int32_t>(isDefaultLabelText(row->nameText) ? 0 : row->nameText));
  label.pushInt(static_cast<std::int32_t>(isDefaultLabelText(row->jobText) ? 0 : row->jobText));
  label.intsB.push(1);
  label.intsB.push(row->labelFlag);
  label.pushBool(!isNoneLabelText(row->nameText));
  label.pushBool(!isNoneLabelText(row->jobText));
  message::sendMessage({categoryOf(kCodeLabel), kCodeLabel, 0}, message::ROUTE_LOCAL, false, label);
}

}  // namespace vask
