#include "game/flow/menu_gallery_page_base.h"

namespace vask {

std::int32_t toCompletionPercent(std::int32_t obtained, std::int32_t total) {
  if (total <= 0 || obtained <= 0) return 0;
  if (obtained >= total) return 100;
  // 64-bit: counts near the i32 limit must not overflow the product.
  const std::int64_t percent = static_cast<std::int64_t>(obtained) * 100 / total;
  return percent < 1 ? 1 : static_cast<std::int32_t>(percent);
}

MenuGalleryPageBase::MenuGalleryPageBase(ovn::TaskBase* parent, const char* name, std::int32_t layoutKind)
    : MenuPageBase(parent, name, layoutKind) {}

void MenuGalleryPageBase::close() {
  MenuPageBase::close();
  running_ = false;
}

void MenuGalleryPageBase::start() {
  MenuPageBase::start();
  // changePage has made this page current before it starts it: the page
  // that opened it is the owner's previous one.
  if (returnPageId_ == -1) {
    if (MenuTaskBase* menu = owner()) returnPageId_ = menu->previousPageId();
  }
}

void MenuGalleryPageBase::handleInput() {
  MenuPageBase::handleInput();
  onInput();
}

}  // namespace vask
