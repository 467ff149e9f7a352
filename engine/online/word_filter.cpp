#include "engine/online/word_filter.h"

#include <new>

#include "engine/core/memory.h"

namespace jux::network {
namespace {

WordFilter* instance = nullptr;

}  // namespace

void WordFilter::createInstance() {
  if (instance) return;
  void* block = ovn::memory::allocateFrom(sizeof(WordFilter), "WordFilter", ovn::memory::getCurrentAllocator());
  if (block) instance = new (block) WordFilter();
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
    if (!word.empty() && text_.find(word) != std::u16string::npos) return true;
  }
  return false;
}

}  // namespace jux::network
