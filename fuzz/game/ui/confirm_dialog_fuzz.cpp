// The confirm dialog's rows of a custom-match room's rule record, which
// comes from a peer (tests/support/room_rule_record_writer.h gives the byte
// form): any choice indices and texts. The rows are the caption's (when
// given), one per rule item 37 to 42 with item 40's only for choice 2 of
// item 39, and a choice outside its item's list shows an empty text.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "game/ui/d2a_confirm_dialog.h"
#include "game/ui/dialog_services.h"

namespace {

using ovn::fuzz::require;

// Option page 77 as the option table lists it: items 37 to 42, three
// choices each (37 and 40 show texts of the record instead).
constexpr std::uint32_t kChoices[3] = {0x100, 0x101, 0x102};

std::int32_t rulePage(std::int32_t page, vask::DialogOptionItem* out, std::int32_t capacity) {
  if (page != vask::D2aConfirmDialog::kRulePage) return 0;
  std::int32_t n = 0;
  for (std::int32_t item = 37; item <= 42 && n < capacity; ++item, ++n) {
    out[n].titleId = 0x200 + static_cast<std::uint32_t>(item);
    out[n].itemId = item;
    out[n].choiceIds = kChoices;
    out[n].choiceCount = 3;
  }
  return n;
}

bool readText(ovn::fuzz::ByteReader& in, std::vector<char16_t>& out) {
  out.clear();
  if (!in.has(2)) return false;
  const auto count = in.value<std::uint16_t>();
  for (std::uint16_t i = 0; i < count && in.has(2); ++i) {
    const auto unit = in.value<char16_t>();
    if (unit != 0) out.push_back(unit);
  }
  out.push_back(0);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool created = false;
  static vask::DialogServices services;
  if (!created) {
    created = true;
    ovn::TextDatabaseSystem::createInstance();
    services.optionPageItems = &rulePage;
    vask::setDialogServices(&services);
  }
  ovn::fuzz::ByteReader in(data, size);
  if (!in.has(16)) return 0;
  vask::RoomRuleRecord record;
  record.choice38 = in.value<std::int32_t>();
  record.choice39 = in.value<std::int32_t>();
  record.choice41 = in.value<std::int32_t>();
  record.choice42 = in.value<std::int32_t>();
  std::vector<char16_t> name, extra, caption;
  const bool hasName = readText(in, name);
  const bool hasExtra = readText(in, extra);
  record.ruleName = hasName ? name.data() : nullptr;
  record.extraText = hasExtra ? extra.data() : nullptr;
  const bool withCaption = in.has(1) && (in.byte() & 1) != 0 && readText(in, caption);

  vask::D2aConfirmDialog dialog(nullptr, 12);
  dialog.setRuleRecord(record, withCaption ? caption.data() : nullptr);
  const std::uint32_t first = withCaption ? 1 : 0;
  const bool extraRow = record.choice39 == vask::D2aConfirmDialog::kChoiceWithExtra;
  require(dialog.rows().count() == first + 5 + (extraRow ? 1 : 0));
  // Items 38, 39, 41 and 42 in order, item 40 between 39 and 41.
  const std::int32_t choices[4] = {record.choice38, record.choice39, record.choice41, record.choice42};
  const std::uint32_t at[4] = {first + 1, first + 2, first + (extraRow ? 4u : 3u), first + (extraRow ? 5u : 4u)};
  for (int i = 0; i < 4; ++i) {
    const bool inList = choices[i] >= 0 && choices[i] < 3;
    if (!inList) require(dialog.rows()[at[i]].text.empty());
  }
  // The same record again gives the same rows (the old ones are dropped).
  dialog.setRuleRecord(record, withCaption ? caption.data() : nullptr);
  require(dialog.rows().count() == first + 5 + (extraRow ? 1 : 0));
  return 0;
}
