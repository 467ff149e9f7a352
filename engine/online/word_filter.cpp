/*
 * Holds one global filter that looks for listed words in a text by plain substring search.
 * createInstance fills the list from the environment; then request stores a text, isDone tells
 * whether an answer may be read, and isNg runs the search anew on each call.
 */
#include "engine/online/word_filter.h"

#include <cstdlib>
#include <new>

#include "engine/core/memory.h"

namespace jux::network {
namespace {

WordFilter* instance = nullptr;

}  // namespace

void WordFilter::createInstance() {
  if (instance) return;
  void* block = ovn::memory::allocateFrom(sizeof(WordFilter), "WordFilter", ovn::memory::getCurrentAllocator());
  if (!block) return;
  instance = new (block) WordFilter();
  instance->setNgWords(parseNgWords(std::getenv(kNgWordsVariable)));
}

std::vector<std::u16string> WordFilter::parseNgWords(const char* list) {
  std::vector<std::u16string> words;
  if (!list) return words;
  std::u16string word;
  bool valid = true;
  // Runs at each comma and once after the loop, so the last word needs no comma behind it;
  // resetting valid keeps a bad word from spoiling the next one.
  const auto finish = [&] {
    if (valid && !word.empty()) words.push_back(word);
    word.clear();
    valid = true;
  };
  for (const auto* at = reinterpret_cast<const unsigned char*>(list); *at; ++at) {
    if (*at == ',') {
      finish();
      continue;
    }
    // One character of one to three bytes; anything else spoils the word.
    std::uint32_t code = *at;
    std::int32_t more = 0;
    if (code >= 0xE0 && code <= 0xEF) {
      code &= 0x0F;
      more = 2;
    } else if (code >= 0xC2 && code <= 0xDF) {
      code &= 0x1F;
      more = 1;
    } else if (code >= 0x80) {
      valid = false;
    }
    const bool threeBytes = more == 2;
    for (; more > 0; --more) {
      // At the end of the list at[1] is the zero, which is no continuation byte, so at never steps
      // past the terminator.
      if ((at[1] & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      // Each step appends six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
      code = code << 6 | (*++at & 0x3Fu);
    }
    // Rejects three-byte forms of values that fit in fewer bytes, and surrogate values, which are
    // not characters.
    if ((threeBytes && code < 0x800) || (code >= 0xD800 && code <= 0xDFFF)) valid = false;
    word.push_back(static_cast<char16_t>(code));
  }
  finish();
  return words;
}

void WordFilter::destroyInstance() {
  WordFilter* filter = instance;
  instance = nullptr;
  if (!filter) return;
  filter->~WordFilter();
  ovn::memory::release(filter);
}

WordFilter* WordFilter::getInstance() { return instance; }

void WordFilter::request(const char16_t* text) {
  text_ = text ? text : u"";
  requested_ = true;
  ++requests_;
}

bool WordFilter::isDone() const { return requested_ && !hold_; }

bool WordFilter::isNg() const {
  if (!isDone()) return false;
  for (const std::u16string& word : words_) {
    // An empty word would be found at position 0 of every text; setNgWords can bring one in.
    if (!word.empty() && text_.find(word) != std::u16string::npos) return true;
  }
  return false;
}

}  // namespace jux::network
