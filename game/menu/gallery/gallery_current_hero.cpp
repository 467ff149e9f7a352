/*
 * Keeps one unowned pointer to the record in use; install(nullptr) removes it, and currentHeroKind
 * then answers -1.
 */
#include "game/menu/gallery/gallery_current_hero.h"

namespace vask {
namespace {

GalleryCurrentHero* installed = nullptr;

}  // namespace

void GalleryCurrentHero::install(GalleryCurrentHero* record) { installed = record; }

GalleryCurrentHero* GalleryCurrentHero::instance() { return installed; }

std::int32_t GalleryCurrentHero::currentHeroKind() { return installed ? installed->heroKind : -1; }

}  // namespace vask
