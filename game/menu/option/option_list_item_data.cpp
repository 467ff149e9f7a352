/*
 * Turns a compact constant table into option items whose texts are stored as hashed name ids, and
 * builds page lists from them. The constructor joins each row of kItems with the key formats of
 * its page and sends it through setItemByKind and setItem. buildPageList then takes a page's ids
 * from getPageItems and copies the matching items into entries for the caller to complete. The
 * single table is shared by counted owners, so each successful createInstance needs one
 * destroyInstance.
 */
#include "game/menu/option/option_list_item_data.h"

#include <cstdio>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"

namespace vask {
namespace {

OptionListItemData* optionListItemDataInstance = nullptr;
// Counts successful createInstance calls that have not yet been matched by destroyInstance.
std::int32_t optionListItemDataOwners = 0;

// The title and info formats take the item's text number; the choice format takes that number and
// then the choice number, counted from 1.
struct PageFormats {
  std::int32_t page;
  const char* title;
  const char* info;
  const char* choice;
};

constexpr PageFormats kFormats[] = {
    {41, "SYS_MENU_9-2_preview_title_%d", "SYS_MENU_9-2_INFO_%d", "SYS_MENU_9-2_preview_mes_%d_%d"},
    {42, "SYS_MENU_9-6_preview_title_%d", "SYS_MENU_9-6_INFO_%d", "SYS_MENU_9-6_preview_mes_%d_%d"},
    {43, "SYS_MENU_9-3_button_%d", "SYS_MENU_9-3_INFO_%d", "SYS_MENU_9-3_preview_mes_%d_%d"},
    {46, "SYS_MENU_9-4_preview_title_%d", "SYS_MENU_9-4_INFO_%d", "SYS_MENU_9-4_preview_mes_%d_%d"},
    {47, "SYS_MENU_9-5_preview_title_%d", "SYS_MENU_9-5_INFO_%d", "SYS_MENU_9-5_preview_mes_%d_%d"},
    {50, "SYS_MENU_9-9_preview_title_%d", "SYS_MENU_9-9_INFO_%d", "SYS_MENU_9-9_preview_mes_%d_%d"},
    {77, "SYS_MENU_6-6-1_preview_title_%d", "SYS_MENU_6-6-1_INFO_%d", "SYS_MENU_6-6-1_preview_mes_%d_%d"},
};

// Null for a page without formats, which the constructor uses to give items 43 and 44 no text ids.
const PageFormats* formatsOf(std::int32_t page) {
  for (const PageFormats& formats : kFormats) {
    if (formats.page == page) return &formats;
  }
  return nullptr;
}

// One item of the table: page, kind, text number, whether its choices have
// keys.
struct ItemRow {
  std::int32_t page;
  std::int32_t kind;
  std::int32_t number;
  bool choiceKeys;
};

// A row's place is its item id, so inserting or moving a row would break the page lists below and
// the special cases for ids 11 and 17. The text number is separate from the id: row 4 is {41, 4,
// 6, true}, so item 4 gets the title key "SYS_MENU_9-2_preview_title_6" and four choice keys
// ending in 6_1 to 6_4.
constexpr ItemRow kItems[OptionListItemData::kItemCount] = {
    {41, 4, 1, true},  {41, 2, 2, true},  {41, 2, 3, true},   {41, 2, 11, true}, {41, 4, 6, true},
    {41, 2, 7, true},  {41, 2, 8, true},  {41, 2, 9, true},   {41, 2, 10, true}, {41, 2, 12, true},
    {42, 2, 1, true},  {42, 2, 2, true},  {42, 5, 3, false},  {42, 5, 4, false}, {42, 5, 6, false},
    {42, 5, 5, false}, {43, -1, 1, false}, {43, 2, 2, true},  {43, -1, 4, false}, {43, -1, 5, false},
    {43, 2, 6, true},  {43, 6, 7, false}, {43, 2, 8, true},   {43, -1, 3, false}, {46, 5, 1, false},
    {46, 5, 2, false}, {46, 5, 3, false}, {46, 5, 4, false},  {46, 2, 5, true},  {50, 6, 1, false},
    {50, 4, 2, true},  {50, 7, 3, false}, {50, 2, 4, true},   {50, 2, 5, true},  {50, 2, 6, true},
    {47, 0, 1, false}, {47, 2, 2, true},  {77, 0, 2, false},  {77, 3, 4, true},  {77, 3, 5, true},
    {77, 0, 10, false}, {77, 3, 6, true}, {77, 4, 7, true},   {0, 1, 0, false},  {0, 1, 0, false},
};

// These lists set the order on the page, which need not follow the ids: the controller page starts
// with 18 and then 17. Identify an entry by its itemId, not by its position.
constexpr std::int32_t kGameItems[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
constexpr std::int32_t kCameraItems[] = {10, 11, 12, 13, 14, 15};
constexpr std::int32_t kControllerItems[] = {18, 17, 19, 20, 21, 22, 23};
constexpr std::int32_t kSoundItems[] = {24, 25, 26, 27, 28};
constexpr std::int32_t kProfileItems[] = {35, 36};
constexpr std::int32_t kDisplayItems[] = {29, 30, 31, 32, 33, 34};
constexpr std::int32_t kRoomRuleItems[] = {37, 38, 39, 40, 41, 42};

// A format may hold one or two %d. With one, b is ignored, as printf functions allow for surplus
// arguments. A key longer than 127 characters would be cut and hash to a different id.
std::uint32_t formattedId(const char* format, std::int32_t a, std::int32_t b) {
  char key[128];
  std::snprintf(key, sizeof(key), format, a, b);
  return ovn::crc32String(key);
}

}  // namespace

// If the allocation fails, the result is null and no owner is counted, so a later call can try
// again.
OptionListItemData* OptionListItemData::createInstance() {
  if (!optionListItemDataInstance) {
    if (void* block = ovn::memory::allocate(sizeof(OptionListItemData), "OptionListItemData::instance__", 0)) {
      optionListItemDataInstance = new (block) OptionListItemData();
    }
  }
  if (optionListItemDataInstance) ++optionListItemDataOwners;
  return optionListItemDataInstance;
}

void OptionListItemData::destroyInstance() {
  if (!optionListItemDataInstance) return;
  // With two owners the first call only lowers the count to 1; the second reaches 0 and frees the
  // table. Pointers from getInstance or item are invalid after that.
  if (--optionListItemDataOwners > 0) return;
  optionListItemDataOwners = 0;
  // The object was built with placement new in a block from allocate, so the destructor and the
  // release are separate steps, in this order.
  optionListItemDataInstance->~OptionListItemData();
  ovn::memory::release(optionListItemDataInstance);
  optionListItemDataInstance = nullptr;
}

OptionListItemData* OptionListItemData::getInstance() { return optionListItemDataInstance; }

OptionListItemData::OptionListItemData() {
  for (std::int32_t id = 0; id < kItemCount; ++id) {
    const ItemRow& row = kItems[id];
    const PageFormats* formats = formatsOf(row.page);
    if (!formats) {
      // Items 43 and 44: one choice, every text id 0.
      setItem(id, row.kind, nullptr, nullptr, 0, kindChoiceCount(row.kind), nullptr);
      continue;
    }
    setItemByKind(id, row.kind, formats->title, formats->info, row.number, row.choiceKeys ? formats->choice : nullptr);
  }
  // This must follow the loop, which gives item 17 the id of "SYS_MENU_9-3_INFO_2". A later
  // setItem for 17 would replace it again.
  items_[17].info = ovn::crc32String("SYS_MENU_9-3_INFO_2_win");
}

// Kinds -1, 0, 5 and 6 give 0, because their items have no list of choices.
std::int32_t OptionListItemData::kindChoiceCount(std::int32_t kind) {
  if (kind == 1 || kind == 7) return 1;
  return kind >= 2 && kind <= 4 ? kind : 0;
}

void OptionListItemData::setItem(std::int32_t id, std::int32_t kind, const char* titleFormat, const char* infoFormat,
                                 std::int32_t number, std::int32_t choiceCount, const char* choiceFormat) {
  if (id < 0 || id >= kItemCount) return;
  OptionItem& item = items_[id];
  item.id = id;
  item.kind = kind;
  item.title = titleFormat ? formattedId(titleFormat, number, 0) : 0;
  item.info = infoFormat ? formattedId(infoFormat, number, 0) : 0;
  // A negative count is raised to 0 before the unsigned cast, which would otherwise turn -1 into
  // 4294967295.
  const std::int32_t count = choiceCount > 0 ? choiceCount : 0;
  item.choices.resize(static_cast<std::uint32_t>(count));
  // Item 11 shows the choices of item 10.
  const std::int32_t choiceNumber = id == 11 ? 1 : number;
  for (std::int32_t k = 0; k < count; ++k) {
    // Without a format the choice still exists with id 0, which tells the page to show the entry's
    // choiceTexts instead.
    item.choices[static_cast<std::uint32_t>(k)] = choiceFormat ? formattedId(choiceFormat, choiceNumber, k + 1) : 0;
  }
}

void OptionListItemData::setItemByKind(std::int32_t id, std::int32_t kind, const char* titleFormat,
                                       const char* infoFormat, std::int32_t number, const char* choiceFormat) {
  setItem(id, kind, titleFormat, infoFormat, number, kindChoiceCount(kind), choiceFormat);
}

const OptionItem* OptionListItemData::item(std::int32_t id) const {
  return id >= 0 && id < kItemCount ? &items_[id] : nullptr;
}

const std::int32_t* OptionListItemData::getPageItems(std::int32_t pageId, std::int32_t* count) {
  // list is taken by reference to keep its array type; as a pointer, sizeof would no longer give
  // the length. The returned pointer refers to constant data that the caller must not free.
  const auto take = [count](const auto& list) {
    if (count) *count = static_cast<std::int32_t>(sizeof(list) / sizeof(list[0]));
    return &list[0];
  };
  switch (pageId) {
    case 41:
      return take(kGameItems);
    case 42:
      return take(kCameraItems);
    case 43:
      return take(kControllerItems);
    case 46:
      return take(kSoundItems);
    case 47:
      return take(kProfileItems);
    case 50:
      return take(kDisplayItems);
    case 77:
      return take(kRoomRuleItems);
    default:
      if (count) *count = 0;
      return nullptr;
  }
}

// The place in the array is the keyboard row, so the order matters. The last four keys are not in
// number order: index 23 is Ccast1, 24 is Ccast4, 25 is Ccast2 and 26 is Ccast3.
const char16_t* OptionListItemData::keyEmoticonText(std::int32_t index) {
  // The keyboard rows in order: actions 1 to 4, 5 and its four directions,
  // 6 to 10, the directions of 11 and 12, 14 and the four keys of 15.
  static constexpr const char16_t* kKeys[27] = {
      u"<emoticon/KEY_LAttack>",    u"<emoticon/KEY_HAttack>",     u"<emoticon/KEY_Jump>",
      u"<emoticon/KEY_Drive>",      u"<emoticon/KEY_ASkillMenu>",  u"<emoticon/KEY_ASkillUp>",
      u"<emoticon/KEY_ASkillRight>", u"<emoticon/KEY_ASkillDown>", u"<emoticon/KEY_ASkillLeft>",
      u"<emoticon/KEY_Dash>",       u"<emoticon/KEY_Guard>",       u"<emoticon/KEY_Ultimate>",
      u"<emoticon/KEY_CSpell>",     u"<emoticon/KEY_Pause>",       u"<emoticon/KEY_MoveUp>",
      u"<emoticon/KEY_MoveRight>",  u"<emoticon/KEY_MoveDown>",    u"<emoticon/KEY_MoveLeft>",
      u"<emoticon/KEY_CameraUp>",   u"<emoticon/KEY_CameraRight>", u"<emoticon/KEY_CameraDown>",
      u"<emoticon/KEY_CameraLeft>", u"<emoticon/KEY_LockOn>",      u"<emoticon/KEY_Ccast1>",
      u"<emoticon/KEY_Ccast4>",     u"<emoticon/KEY_Ccast2>",      u"<emoticon/KEY_Ccast3>"};
  return index >= 0 && index < 27 ? kKeys[index] : u"";
}

const char16_t* OptionListItemData::padEmoticonText(std::int32_t index) {
  // The empty first entry stands for button 0, so the button number can be used as the index
  // without subtracting 1.
  static constexpr const char16_t* kPad[15] = {
      u"",                       u"<emoticon/PAD_SQUARE>", u"<emoticon/PAD_TRIANGLE>", u"<emoticon/PAD_CROSS>",
      u"<emoticon/PAD_CIRCLE>",  u"<emoticon/PAD_L>",      u"<emoticon/PAD_L2>",       u"<emoticon/PAD_R>",
      u"<emoticon/PAD_R2>",      u"<emoticon/PAD_START>",  u"<emoticon/PAD_SELECT>",   u"<emoticon/PAD_LSTICK>",
      u"<emoticon/PAD_RSTICK>",  u"<emoticon/PAD_L3>",     u"<emoticon/PAD_R3>"};
  return index >= 1 && index <= 14 ? kPad[index] : u"";
}

// A page without items leaves entries empty. The disabled, value, text and number fields are not
// written here; the caller sets them.
void OptionListItemData::buildPageList(ovn::SimpleArray<OptionListEntry>& entries, std::int32_t pageId) const {
  std::int32_t count = 0;
  const std::int32_t* ids = getPageItems(pageId, &count);
  entries.resize(static_cast<std::uint32_t>(count));
  const std::uint32_t noneKeyHelp = ovn::crc32String("SYS_MENU_option_none_item_key_help");
  const std::uint32_t textKeyHelp = ovn::crc32String("SYS_MENU_option_text_input_key_help");
  const std::uint32_t normalKeyHelp = ovn::crc32String("SYS_MENU_option_nolmal_key_help");
  for (std::int32_t i = 0; i < count; ++i) {
    // The index is not checked, so the page lists may hold only ids from 0 to 44.
    const OptionItem& item = items_[ids[i]];
    OptionListEntry& entry = entries[static_cast<std::uint32_t>(i)];
    entry.title = item.title;
    entry.info = item.info;
    entry.itemId = item.id;
    entry.kind = item.kind;
    // Kind -1 gets the help for items without a value and kind 0 the text input help; the rest,
    // bars included, share the normal one.
    entry.keyHelp = item.kind == -1 ? noneKeyHelp : item.kind == 0 ? textKeyHelp : normalKeyHelp;
    const std::uint32_t choices = item.choices.count();
    entry.choiceIds.resize(choices);
    for (std::uint32_t k = 0; k < choices; ++k) entry.choiceIds[k] = item.choices[k];
    entry.choiceTexts.resize(choices);
    // A kind 5 bar has 0 choices but still gets one flag, so choiceFlags[0] exists for every
    // entry.
    entry.choiceFlags.resize(choices > 0 ? choices : 1);
    for (std::uint8_t& flag : entry.choiceFlags) flag = 0;
  }
}

}  // namespace vask
