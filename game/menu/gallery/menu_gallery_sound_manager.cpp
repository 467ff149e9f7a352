/*
 * Builds the gallery's track list, plays a chosen track as BGM and exchanges the marks with the
 * save's copy. playing_ is an index into tracks_, and playingTrack, isPlaying and stop all work
 * from it. The save's entries are found by a checksum of the cue name, so loading and storing do
 * not depend on the table's order.
 */
#include "game/menu/gallery/menu_gallery_sound_manager.h"

#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/database/gallery.h"
#include "game/sound/bgm.h"

namespace vask {

bool MenuGallerySoundManager::buildList() {
  tracks_.clear();
  // The index belongs to the old list, so it is dropped along with it; a BGM already started is
  // not stopped here.
  playing_ = -1;
  const Gallery* gallery = Gallery::getInstance();
  if (!gallery) {
    // An empty sound page is not a built one: say why.
    if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
      list->add("MenuGallerySoundManager: no gallery database, no tracks", false, false);
    }
    return false;
  }
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  for (std::uint32_t i = 0; i < gallery->bgms.count(); ++i) {
    const GalleryBgmItem& row = gallery->bgms[i];
    Track track;
    track.index = static_cast<std::int32_t>(i);
    track.unlocked = row.openFromStart ? 1 : 0;
    track.key.assignCStr(row.title.text.c_str());
    if (texts && row.title.nameId != 0 && texts->hasText(row.title.nameId)) {
      texts->getString(row.title.nameId, track.title, false);
    }
    track.cue.assignCStr(row.key.text.c_str());
    track.repeat = row.flagA ? 1 : 0;
    tracks_.push(track);
  }
  return true;
}

const MenuGallerySoundManager::Track* MenuGallerySoundManager::track(std::int32_t index) const {
  return index >= 0 && index < trackCount() ? &tracks_[static_cast<std::uint32_t>(index)] : nullptr;
}

MenuGallerySoundManager::Track* MenuGallerySoundManager::track(std::int32_t index) {
  return index >= 0 && index < trackCount() ? &tracks_[static_cast<std::uint32_t>(index)] : nullptr;
}

bool MenuGallerySoundManager::play(std::int32_t index) {
  Track* chosen = track(index);
  if (!chosen) return false;
  // Cleared before the cue is looked at, so choosing a track without a cue also counts as having
  // seen it.
  chosen->isNew = 0;
  if (chosen->cue.empty()) {
    playing_ = -1;
    return true;
  }
  playing_ = index;
  playBgm(chosen->cue.c_str(), kBgmLevel, 0, true, 1.0f, 1.0f, 1.0f, false);
  return true;
}

bool MenuGallerySoundManager::isPlaying() const {
  const Track* playing = playingTrack();
  if (!playing) return false;
  ovn::SimpleString name;
  // playing_ only says what was chosen last. The name of the BGM that really plays is compared
  // with the cue, so this turns false once another BGM has taken over.
  return findPlayingBgm(name) && name.c_str() && std::strcmp(name.c_str(), playing->cue.c_str()) == 0;
}

void MenuGallerySoundManager::stop() {
  // With no track chosen the BGM is left alone, as it was not started from this list.
  if (playingTrack()) stopBgm(-1.0f, false);
  playing_ = -1;
}

void MenuGallerySoundManager::clearNew(std::int32_t index) {
  if (Track* chosen = track(index)) chosen->isNew = 0;
}

namespace {
std::int32_t cueId(const MenuGallerySoundManager::Track& track) {
  // The checksum is cast to signed to compare with the copy's ids; a track without a cue gets 0.
  return track.cue.empty() ? 0 : static_cast<std::int32_t>(ovn::crc32String(track.cue.c_str()));
}
}  // namespace

void MenuGallerySoundManager::loadFlags(const Flags& flags) {
  for (Track& t : tracks_) {
    const std::int32_t id = cueId(t);
    for (const MenuUserData::NamedGalleryEntry& entry : flags) {
      // A track with no matching entry keeps what buildList gave it: unlocked if open from the
      // start, and new. If several entries match, the last one counts.
      if (entry.id != id) continue;
      t.unlocked = entry.unlocked ? 1 : 0;
      t.isNew = entry.isNew ? 1 : 0;
    }
  }
}

void MenuGallerySoundManager::storeFlags(Flags& flags) const {
  for (const Track& t : tracks_) {
    const std::int32_t id = cueId(t);
    for (MenuUserData::NamedGalleryEntry& entry : flags) {
      // Writes the byte both ways, not just from new to seen. When two tracks share a cue, the
      // later track's byte stands.
      if (entry.id == id) entry.isNew = t.isNew != 0;
    }
  }
}

std::int32_t MenuGallerySoundManager::unlockedCount() const {
  std::int32_t count = 0;
  for (const Track& t : tracks_) count += t.unlocked ? 1 : 0;
  return count;
}

}  // namespace vask
