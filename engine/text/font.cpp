#include "engine/text/font.h"

#include <new>

#include "engine/core/memory.h"

namespace ovn {
namespace {

Font* instance = nullptr;

}  // namespace

void Font::create() {
  if (instance) return;
  void* block = memory::allocateFrom(sizeof(Font), "Font", memory::getCurrentAllocator());
  if (!block) return;
  instance = new (block) Font();
}

void Font::destroy() {
  if (!instance) return;
  instance->~Font();
  memory::release(instance);
  instance = nullptr;
}

Font* Font::getInstance() { return instance; }

// Nothing to tend until the font table and the outline fonts exist.
void Font::update(float) {}

void Font::swap() {}

void Font::loadFonts(const void* data, std::uint32_t size) { fontConfigSize_ = data ? size : 0; }

void Font::requestOutlineCache(std::int32_t) { ++outlineCacheRequests_; }

float Font::getCharSize(char16_t, float) { return 0.0f; }

void Font::drawText(float, float, float, float, const char* text, std::uint32_t, std::uint32_t) {
  if (instance && text) ++instance->debugTexts_;
}

void Font::drawTextW(float, float, float, float, float, const char16_t* text, std::uint32_t, std::uint32_t,
                     std::int32_t, float, std::int32_t, float, float, std::uint32_t, float) {
  if (instance && text && text[0]) ++instance->wideTexts_;
}

}  // namespace ovn
