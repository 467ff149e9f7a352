/*
 * Turns a page id and a button index into two text keys, then looks their hashes up in the text
 * database. The page's menu number decides how many levels go into the keys, and both keys share
 * the same levels and button number.
 */
#include "game/ui/menu_text_keys.h"

#include <cstdio>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/ui/ui_layout_utility.h"

namespace vask {

std::int32_t menuNumberDepth(const MenuNumber& number) {
  // Counting stops at the first negative level, whatever follows it: levels 6, -1, 2, -1 give
  // depth 1.
  std::int32_t depth = 0;
  while (depth < 4 && number.level[depth] >= 0) ++depth;
  return depth;
}

void formatMenuTextKeys(const MenuNumber& number, std::int32_t buttonIndex, char* nameKey, char* infoKey,
                        std::uint32_t size) {
  // At depth 0 the switch writes nothing, so this clearing is what leaves both keys as empty
  // strings.
  std::memset(nameKey, 0, size);
  std::memset(infoKey, 0, size);
  const std::int32_t* l = number.level;
  // Keys count buttons from 1: levels 5, 4, 1, -1 with button index 0 give
  // "SYS_MENU_5-4-1_button_1" and "SYS_MENU_5-4-1_INFO_1".
  const std::int32_t n = buttonIndex + 1;
  switch (menuNumberDepth(number)) {
    case 1:
      std::snprintf(nameKey, size, "SYS_MENU_%d_button_%d", l[0], n);
      std::snprintf(infoKey, size, "SYS_MENU_%d_INFO_%d", l[0], n);
      break;
    case 2:
      std::snprintf(nameKey, size, "SYS_MENU_%d-%d_button_%d", l[0], l[1], n);
      std::snprintf(infoKey, size, "SYS_MENU_%d-%d_INFO_%d", l[0], l[1], n);
      break;
    case 3:
      std::snprintf(nameKey, size, "SYS_MENU_%d-%d-%d_button_%d", l[0], l[1], l[2], n);
      std::snprintf(infoKey, size, "SYS_MENU_%d-%d-%d_INFO_%d", l[0], l[1], l[2], n);
      break;
    case 4:
      std::snprintf(nameKey, size, "SYS_MENU_%d-%d-%d-%d_button_%d", l[0], l[1], l[2], l[3], n);
      std::snprintf(infoKey, size, "SYS_MENU_%d-%d-%d-%d_INFO_%d", l[0], l[1], l[2], l[3], n);
      break;
    default:
      break;
  }
}

void buildMenuTextKeys(std::int32_t buttonIndex, std::int32_t menuId, ovn::SimpleStringWide& name,
                       ovn::SimpleStringWide& info) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return;
  char nameKey[64];
  char infoKey[64];
  // One size serves both buffers, so the two arrays must stay equally long.
  formatMenuTextKeys(menuIdToNumber(menuId), buttonIndex, nameKey, infoKey, sizeof(nameKey));
  texts->getRawString(ovn::crc32String(nameKey), name);
  texts->getString(ovn::crc32String(infoKey), info, false);
}

}  // namespace vask
