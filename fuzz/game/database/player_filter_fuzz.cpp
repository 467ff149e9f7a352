// The player-filter parser over arbitrary text: every item names a
// character a filter may name, its key id is its key's name id, and its key
// holds no bracket or slash.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "game/database/stage_text_param_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  ovn::SimpleVector<vask::StageTextFilter> items;
  vask::parsePlayerFilter(text.data(), items);
  std::uint32_t groups = 0;
  for (const char* p = text.data(); (p = std::strchr(p, '>')) != nullptr; ++p) ++groups;
  ovn::fuzz::require(items.count() <= groups);
  for (const vask::StageTextFilter& item : items) {
    ovn::fuzz::require((item.chara >= 1 && item.chara <= 16) || (item.chara >= 21 && item.chara <= 29));
    const char* key = item.key.c_str();
    ovn::fuzz::require(item.keyId == (item.key.empty() ? 0u : ovn::crc32String(key)));
    ovn::fuzz::require(std::strpbrk(key, "</>") == nullptr);
  }
  return 0;
}
