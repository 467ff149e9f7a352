#pragma once
// OptionListItemData: the table of the 45 option items (index = id) that
// every option page lists: each item's control kind and the name ids of its
// title, its explanation and its choices, built once in memory from the
// text keys of its page. A page asks for its item ids and gets a list of
// OptionListEntry records (buildPageList) that it fills with the current
// values. The online room-rule screens (page 77) and the controller page
// (page 43) read it too.
//
// Item kinds: -1 plain button, 0 text field, 1 to 4 that many choices,
// 5 stepped bar, 6 float bar, 7 side selector (one choice).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_array.h"
#include "engine/core/simple_string_wide.h"

namespace vask {

struct OptionItem {
  std::int32_t id = 45;  // a record not filled
  std::int32_t kind = 0;
  std::uint32_t title = 0;
  std::uint32_t info = 0;
  ovn::SimpleArray<std::uint32_t> choices;
};

struct OptionListEntry {
  std::uint32_t title = 0;
  std::uint32_t info = 0;
  std::uint32_t keyHelp = 0;
  std::int32_t itemId = 0;
  std::int32_t kind = 0;
  std::uint8_t disabled = 0;
  ovn::SimpleArray<std::uint32_t> choiceIds;
  // One per choice, at least one.
  ovn::SimpleArray<std::uint8_t> choiceFlags;
  // Shown instead of a choice whose text id is 0.
  ovn::SimpleArray<ovn::SimpleStringWide> choiceTexts;
  std::uint32_t value = 0;
  ovn::SimpleStringWide text;
  float number = 0.0f;
};

class OptionListItemData {
public:
  static constexpr std::int32_t kItemCount = 45;

  // The singleton, built on the first call (tag "OptionListItemData::instance__").
  // Each menu task that can open options owns it from its createInstance to
  // its destroyInstance: the table is freed with the last owner's call, so
  // a menu ending under another (the pause menu over the main menu's)
  // leaves the other's pages a table to build from.
  static OptionListItemData* createInstance();
  static void destroyInstance();
  static OptionListItemData* getInstance();

  // The item ids of a page in list order (count in *count); null and 0 for
  // a page without items.
  static const std::int32_t* getPageItems(std::int32_t pageId, std::int32_t* count);
  // The number of choices of a kind: 1 for 1 and 7, 2 to 4 for 2 to 4, else 0.
  static std::int32_t kindChoiceCount(std::int32_t kind);

  // The keyboard-key emoticon text of key row 0-26 and the pad-button one of
  // button 1-14 that items 44 and 43 show; empty outside.
  static const char16_t* keyEmoticonText(std::int32_t index);
  static const char16_t* padEmoticonText(std::int32_t index);

  // entries resized to the page's items (the old ones destroyed), each
  // filled from its item: texts, id, kind, the key help of its kind, the
  // choice ids, one empty text and one clear flag per choice (one flag for
  // an item without choices).
  void buildPageList(ovn::SimpleArray<OptionListEntry>& entries, std::int32_t pageId) const;
  // Fills item id: the title and info keys formatted with number, and
  // choice k (1 .. choiceCount) from choiceFormat with number and k (ids 0
  // without a format). Nothing outside 0 .. 44.
  void setItem(std::int32_t id, std::int32_t kind, const char* titleFormat, const char* infoFormat,
               std::int32_t number, std::int32_t choiceCount, const char* choiceFormat);
  void setItemByKind(std::int32_t id, std::int32_t kind, const char* titleFormat, const char* infoFormat,
                     std::int32_t number, const char* choiceFormat);
  // Null outside 0 .. 44.
  const OptionItem* item(std::int32_t id) const;

private:
  OptionListItemData();

  OptionItem items_[kItemCount];
};

}  // namespace vask
