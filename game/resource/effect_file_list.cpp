/*
 * Collects effect files in order of first adding, for a container to read back by index. The name
 * id alone decides whether a file is already listed.
 */
#include "game/resource/effect_file_list.h"

#include <cstring>

#include "engine/core/name_id.h"
#include "game/resource/effect_file_container.h"

namespace vask {

EffectFileList::EffectFileList() { items_.setGrowth(2.0f); }

bool EffectFileList::setName(const char* name) {
  return EffectFileContainer::copyNameChecked(name_, sizeof(name_), name ? name : "",
                                              name ? std::strlen(name) : 0);
}

void EffectFileList::add(const char* name, bool isPackage, bool slow) {
  if (!name) return;
  const std::uint32_t id = ovn::crc32String(name);
  // Adding a listed name again with another kind or slow flag changes nothing: the first item
  // keeps its settings.
  for (const Item& listed : items_) {
    if (listed.nameId == id) return;
  }
  Item item;
  item.name.assignCStr(name);
  item.nameId = id;
  item.isPackage = isPackage ? 1 : 0;
  item.slow = slow ? 1 : 0;
  items_.push(item);
}

const EffectFileList::Item& EffectFileList::item(std::int32_t index) const {
  if (index < 0 || index >= count()) return default_;
  return items_[static_cast<std::uint32_t>(index)];
}


}  // namespace vask
