// The name entry board's text side over any UTF-16: the first byte picks
// the board (short names of 4 units or long ones of 12) and the path (the
// IME's text through the glyph mask, or names set by the page), the second
// seeds a glyph table (which units font 1 and font 2 lack); the rest, in
// pairs low byte first, is the first name up to a zero unit, then the
// second. Every text that comes out (the masked text, the cells, the names
// and the full name) is valid UTF-16, each name at most the board's
// maximum length; names set by the page hold none of the characters the
// IME refuses, and no name starts or ends with U+3000.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "engine/core/simple_string_wide.h"
#include "engine/render/frame/render_manager.h"
#include "fuzz/check.h"
#include "game/event/view/d2a_name_input.h"
#include "game/ui/d2a_text_input_dialog.h"
#include "platform/file/file.h"
#include "tests/support/name_input_layout_writer.h"

namespace {

using vask::D2aNameInput;

struct World {
  World() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    for (const ovn::test::TheaterLayoutFile& file : ovn::test::nameInputLayoutFiles(true)) {
      platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
    }
    const std::uint32_t language = ovn::getLanguageIndex();
    ovn::setLanguageIndex(0);
    boards[0] = D2aNameInput::create(&root, 0, false);
    ovn::setLanguageIndex(1);
    boards[1] = D2aNameInput::create(&root, 1, true);
    ovn::setLanguageIndex(language);
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 1000 && !(boards[0]->query() && boards[1]->query()); ++pass) loader->update();
  }
  ovn::TaskBase root{nullptr, "root", 0, 0};
  D2aNameInput* boards[2] = {nullptr, nullptr};
};

World& world() {
  static World w;
  return w;
}

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

OVN_FUZZ_UNTRACED bool validUtf16(const ovn::SimpleStringWide& text) {
  const std::uint64_t n = text.length();
  const char16_t* s = text.empty() ? u"" : text.c_str();
  for (std::uint64_t i = 0; i < n; ++i) {
    if (isLow(s[i])) return false;
    if (isHigh(s[i])) {
      if (i + 1 >= n || !isLow(s[i + 1])) return false;
      ++i;
    }
  }
  return true;
}

OVN_FUZZ_UNTRACED bool holdsForbidden(const ovn::SimpleStringWide& text) {
  const char16_t* s = text.empty() ? u"" : text.c_str();
  for (std::uint64_t i = 0; i < text.length(); ++i) {
    for (char16_t c : vask::D2aTextInputDialog::kForbiddenCharacters) {
      if (s[i] == c) return true;
    }
  }
  return false;
}

bool edgedByIdeographicSpace(const ovn::SimpleStringWide& text) {
  return !text.empty() && (text.c_str()[0] == u'\u3000' || text.c_str()[text.length() - 1] == u'\u3000');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 0x2000) return 0;
  World& w = world();
  D2aNameInput* board = w.boards[data[0] & 1];
  const bool fromIme = (data[0] & 2) != 0;
  const std::uint8_t table = data[1];
  std::u16string names[2];
  int part = 0;
  for (std::size_t i = 2; i + 1 < size; i += 2) {
    const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0 && part == 0) {
      part = 1;
      continue;
    }
    names[part].push_back(unit);
  }
  ovn::SimpleStringWide texts[2];
  for (int k = 0; k < 2; ++k) texts[k].assign(names[k].data(), names[k].size());
  if (fromIme) {
    const auto lacks = [table](char16_t unit, std::int32_t font) {
      return table != 0 && (static_cast<std::uint32_t>(unit) * 31u + static_cast<std::uint32_t>(font)) % table == 0;
    };
    for (ovn::SimpleStringWide& text : texts) {
      const std::uint64_t before = text.length();
      D2aNameInput::maskUndisplayable(text, lacks);
      ovn::fuzz::require(validUtf16(text));
      ovn::fuzz::require(text.length() <= before);
    }
    board->setCellTexts(texts[0], texts[1]);
  } else {
    board->setNames(texts[0].empty() ? nullptr : texts[0].c_str(), texts[1].c_str());
  }
  for (std::int32_t kind = 0; kind < 2; ++kind) {
    for (std::int32_t i = 0; i < board->maxLength(); ++i) ovn::fuzz::require(validUtf16(board->cell(kind, i)->character()));
  }
  ovn::SimpleStringWide first;
  ovn::SimpleStringWide second;
  board->getNames(first, second);
  const std::uint64_t most = static_cast<std::uint64_t>(board->maxLength());
  for (const ovn::SimpleStringWide* name : {&first, &second}) {
    ovn::fuzz::require(validUtf16(*name));
    ovn::fuzz::require(name->length() <= most);
    ovn::fuzz::require(!edgedByIdeographicSpace(*name));
    if (!fromIme) ovn::fuzz::require(!holdsForbidden(*name));
  }
  ovn::SimpleStringWide full;
  board->getFullName(full);
  ovn::fuzz::require(validUtf16(full));
  ovn::fuzz::require(full.length() == first.length() + second.length());
  std::int32_t kind = -1;
  ovn::fuzz::require(board->findEmptyField(kind) == (first.empty() || second.empty()));
  return 0;
}
