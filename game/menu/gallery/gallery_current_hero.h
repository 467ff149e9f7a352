#pragma once
// GalleryCurrentHero: the gallery's current-hero record, the hero chosen in
// the gallery and the entry the hero menu's cursor was on. The gallery
// pages own it and install it while the gallery is open; the views read it
// (and the hero menu writes its cursor back). Without one installed there
// is no current hero (-1) and the saved cursor is 0.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

struct GalleryCurrentHero {
  std::int32_t heroKind = -1;
  std::int32_t menuCursor = 0;

  // The record in use (null: none); the caller keeps it alive while
  // installed.
  static void install(GalleryCurrentHero* record);
  static GalleryCurrentHero* instance();
  // The installed record's hero kind, -1 without one.
  static std::int32_t currentHeroKind();
};

}  // namespace vask
