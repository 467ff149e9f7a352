// The tag strippers on any UTF-16 text (the input's bytes in pairs, low
// byte first): the text database's removeTags and the tagged-text width
// that the help bar measures its key help with. Both end (a "<" without a
// ">" after it stays text), removeTags leaves no "<" that a ">" follows,
// and the width is finite and at least that of the stripped characters.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_message.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "fuzz/check.h"
#include "game/ui/d2a_tree.h"

namespace {

using ovn::fuzz::require;

OVN_FUZZ_UNTRACED bool hasClosedTag(const ovn::SimpleStringWide& text) {
  const char16_t* units = text.c_str();
  bool open = false;
  for (std::uint64_t i = 0; i < text.length(); ++i) {
    if (units[i] == u'<') open = true;
    if (units[i] == u'>' && open) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool created = false;
  if (!created) {
    created = true;
    ovn::Font::create();
    ovn::TextDatabaseSystem::createInstance();
  }
  // A terminator ends the text, as it ends every text the game measures.
  std::vector<char16_t> units;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  ovn::SimpleStringWide text;
  text.assign(units.data(), units.size());

  ovn::SimpleStringWide stripped = text;
  ovn::TextDatabaseSystem::removeTags(stripped);
  require(stripped.length() <= text.length());
  require(!hasClosedTag(stripped));

  ovn::D2aMessage message(nullptr, 1, false);
  message.character_gap = size > 0 ? static_cast<float>(data[0] % 8) : 0.0f;
  const float fontSize = 32.0f;
  const float width = vask::measureTaggedTextWidth(text, fontSize, &message);
  require(std::isfinite(width));
  const std::uint64_t n = stripped.length();
  const float plain = ovn::Font::getInstance()->measureText(fontSize, stripped.c_str(), true, message.font, 0.0f) +
                      (n > 1 ? message.character_gap * static_cast<float>(n - 1) : 0.0f);
  require(width >= plain - 0.01f * (1.0f + plain));
  return 0;
}
