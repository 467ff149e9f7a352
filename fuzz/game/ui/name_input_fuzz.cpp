// The name input window's checks of a typed text on any UTF-16 (the input's
// bytes after the first in pairs, low byte first; full-width and half-width
// digits, forbidden characters, unpaired surrogates): the first byte picks
// the preset (its input kind and length) and whether a word filter exists.
// The forbidden characters leave in one pass and nothing else does; a code
// is accepted exactly when its first digits are all digits, as half-width
// digits; an online text without a filter is never accepted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"
#include "fuzz/check.h"
#include "game/ui/d2a_text_input_dialog.h"
#include "game/ui/name_input_window.h"

namespace {

using ovn::fuzz::require;
using vask::NameInputWindow;

OVN_FUZZ_UNTRACED bool forbidden(char16_t c) {
  for (char16_t f : vask::D2aTextInputDialog::kForbiddenCharacters) {
    if (c == f) return true;
  }
  return false;
}

OVN_FUZZ_UNTRACED bool isDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'\uFF10' && c <= u'\uFF19'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool created = false;
  if (!created) {
    created = true;
    ovn::TextDatabaseSystem::createInstance();
  }
  if (size == 0) return 0;
  const std::int32_t preset = data[0] % NameInputWindow::kPresetCount;
  const bool filterExists = (data[0] & 0x80) != 0;
  std::vector<char16_t> units;
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  ovn::SimpleStringWide typed;
  typed.assign(units.data(), units.size());

  ovn::SimpleStringWide cleaned = typed;
  vask::removeForbiddenCharacters(cleaned);
  std::vector<char16_t> kept;
  for (char16_t c : units) {
    if (!forbidden(c)) kept.push_back(c);
  }
  require(cleaned.length() == kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) require(cleaned.c_str()[i] == kept[i]);

  const NameInputWindow::Preset& row = NameInputWindow::kPresets[preset];
  ovn::SimpleStringWide accepted;
  const NameInputWindow::TextCheck check = NameInputWindow::checkText(
      cleaned, row.inputKind, row.maxLength, preset == NameInputWindow::kOnlinePreset, filterExists, accepted);
  if (row.inputKind == 2) {
    bool digits = kept.size() >= static_cast<std::size_t>(row.maxLength);
    for (std::int32_t i = 0; digits && i < row.maxLength; ++i) digits = isDigit(kept[static_cast<std::size_t>(i)]);
    require((check.outcome == NameInputWindow::TextCheck::kAccepted) == digits);
    if (digits) {
      require(accepted.length() == static_cast<std::uint64_t>(row.maxLength));
      for (std::int32_t i = 0; i < row.maxLength; ++i) {
        const char16_t c = accepted.c_str()[i];
        require(c >= u'0' && c <= u'9');
      }
    }
  } else if (preset == NameInputWindow::kOnlinePreset && !filterExists) {
    require(check.outcome == NameInputWindow::TextCheck::kRefused);
  } else {
    require(check.outcome != NameInputWindow::TextCheck::kNotice);
  }
  return 0;
}
