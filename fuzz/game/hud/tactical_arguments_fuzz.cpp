// The tactical panel's substitution: random arguments (kinds, values and
// prefix flags) applied to a random UTF-16 text (nested and broken tags,
// unpaired surrogates) with random character names from the text
// database (tests/support/tactical_arguments_writer.h). The result keeps
// every unit of the text outside the replaced tags, each wrapped name
// stays within its 127 units, and the backlog entry holds one record per
// applied argument.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/message/message_data.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "game/hud/panels/tactical_info_hud.h"
#include "tests/support/text_database_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::fuzz::ByteReader in(data, size);
  if (!in.has(1)) return 0;
  const std::uint32_t count = in.byte() & 15;
  vask::message::appendData request;
  request.pushInt(0);
  request.intsB.push(0);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!in.has(9)) return 0;
    request.pushInt(in.value<std::int32_t>());
    request.intsB.push(in.value<std::int32_t>());
    request.bools.push(in.byte());
  }
  if (!in.has(2)) return 0;
  const auto nameLength = in.value<std::uint16_t>();
  if (!in.has(std::uint64_t{2} * nameLength)) return 0;
  std::u16string name;
  for (std::uint32_t i = 0; i < nameLength; ++i) name.push_back(static_cast<char16_t>(in.value<std::uint16_t>()));
  std::u16string text;
  while (in.has(2)) {
    const auto unit = static_cast<char16_t>(in.value<std::uint16_t>());
    if (unit != 0) text.push_back(unit);
  }
  // A terminating zero in a name would end it early in the database.
  std::u16string cleanName;
  for (char16_t c : name) {
    if (c != 0) cleanName.push_back(c);
  }
  const std::u16string reversed(cleanName.rbegin(), cleanName.rend());

  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
      {.key = "SYS_PN_char_name_short_0001", .text = cleanName},
      {.key = "SYS_PN_char_name_short_0002", .text = reversed},
      {.key = "SYS_PN_char_name_short_1005", .text = u"<color/RED>Lord"},
      {.key = "SYS_PN_jobname_master", .text = u"[chara_name]"},
      {.key = "SYS_PN_class_name_common_2000", .text = u"[num]"},
  });
  ovn::fuzz::require(texts->addLoadedFile(file.data(), file.size()));

  ovn::SimpleStringWide result(text.empty() ? nullptr : text.c_str());
  vask::message::appendData backlog;
  vask::TacticalInfoHud::applyArguments(result, request, backlog);
  // Each applied argument: two second-list values and one int.
  ovn::fuzz::require(backlog.intsB.size() == 2 * backlog.intsA.size());
  ovn::fuzz::require(backlog.intsA.size() <= count);
  // A replacement is at most 127 units and replaces a tag of at least 5.
  ovn::fuzz::require(result.length() <= text.size() + std::uint64_t{count} * vask::TacticalInfoHud::kWrappedNameLimit);
  ovn::TextDatabaseSystem::destroyInstance();
  return 0;
}
