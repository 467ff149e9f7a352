#pragma once
// The text keys of a menu page's buttons: a page id's menu number
// (menuIdToNumber) and a button index give the text-database keys of the
// button's name ("SYS_MENU_<number>_button_<n>") and of its one-line
// explanation ("SYS_MENU_<number>_INFO_<n>"), n = index + 1, the number's
// levels joined by "-" up to its depth (the leading levels that are not
// negative).
//
// Threads: the task tree's thread.

#include <cstdint>

namespace ovn {
class SimpleStringWide;
}

namespace vask {

struct MenuNumber;

// The count of leading levels that are not negative (0 to 4).
std::int32_t menuNumberDepth(const MenuNumber& number);

// Writes the two keys of button buttonIndex of a page of that number
// (zero-filled buffers of size bytes; both empty at depth 0).
void formatMenuTextKeys(const MenuNumber& number, std::int32_t buttonIndex, char* nameKey, char* infoKey,
                        std::uint32_t size);

// The name (raw text) and the info (outline-font wrapping allowed) of
// button buttonIndex (from 0) of page menuId; nothing without the text
// database.
void buildMenuTextKeys(std::int32_t buttonIndex, std::int32_t menuId, ovn::SimpleStringWide& name,
                       ovn::SimpleStringWide& info);

}  // namespace vask
