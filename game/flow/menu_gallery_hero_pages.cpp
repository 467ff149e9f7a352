#include "game/flow/menu_gallery_hero_pages.h"

namespace vask {

MenuGalleryHeroPage::MenuGalleryHeroPage(ovn::TaskBase* parent, const char* name, std::int32_t pageId)
    : MenuPageBase(parent, name, 0) {
  pageId_ = pageId;
}

MenuGalleryHeroStatus::MenuGalleryHeroStatus(ovn::TaskBase* parent, std::int32_t returnPage, std::int32_t hero)
    : MenuGalleryHeroPage(parent, "MenuGalleryHeroStatus", kPageId), returnPage_(returnPage), hero_(hero) {}

MenuGalleryHeroDetail::MenuGalleryHeroDetail(ovn::TaskBase* parent)
    : MenuGalleryHeroPage(parent, "MenuGalleryHeroDetail", kPageId) {}

MenuGalleryHeroVoice::MenuGalleryHeroVoice(ovn::TaskBase* parent)
    : MenuGalleryHeroPage(parent, "MenuGalleryHeroVoice", kPageId) {}

MenuGalleryHeroAction::MenuGalleryHeroAction(ovn::TaskBase* parent, std::int32_t openedFrom)
    : MenuGalleryHeroPage(parent, "MenuGalleryHeroAction", kPageId), openedFrom_(openedFrom) {}

}  // namespace vask
