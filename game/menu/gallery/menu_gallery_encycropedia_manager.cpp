/*
 * Makes the encyclopedia's terms from the gallery database and carries their marks from and to the
 * save's copy. The terms are built first; loadFlags then fills the marks, clearNew drops them one
 * at a time and storeFlags hands the change back. Both flag methods pair by position, so terms_
 * has to keep the table's row order.
 */
#include "game/menu/gallery/menu_gallery_encycropedia_manager.h"

#include "engine/text/text_database_system.h"
#include "game/database/gallery.h"

namespace vask {

void MenuGalleryEncycropediaManager::build() {
  terms_.clear();
  const Gallery* gallery = Gallery::getInstance();
  if (!gallery) return;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  for (const GalleryItem& row : gallery->items) {
    Term term;
    term.key.assignCStr(row.first.text.c_str());
    term.secondKey.assignCStr(row.second.text.c_str());
    term.charaId = row.charaId;
    // Without the text database, or with a name id of 0, the text stays empty but the term is
    // still pushed: a skipped row would shift the positions of those after it.
    if (texts) {
      if (row.first.nameId != 0) texts->getRawString(row.first.nameId, term.name);
      if (row.second.nameId != 0) texts->getString(row.second.nameId, term.explanation, false);
    }
    terms_.push(term);
  }
}

bool MenuGalleryEncycropediaManager::ensureBuilt() {
  if (!built_) {
    build();
    // Set even when build found no gallery, so the list then stays empty until build is called
    // directly.
    built_ = 1;
  }
  return true;
}

void MenuGalleryEncycropediaManager::loadFlags(const Flags& flags) {
  for (std::uint32_t j = 0; j < terms_.count() && j < flags.count(); ++j) {
    terms_[j].isNew = flags[j].state.isNew() ? 1 : 0;
    terms_[j].unlocked = flags[j].state.isUnlocked() ? 1 : 0;
  }
}

void MenuGalleryEncycropediaManager::storeFlags(Flags& flags) const {
  // A freshly built term has isNew 0, so storing before loadFlags would mark new entries of the
  // copy as seen.
  for (std::uint32_t j = 0; j < terms_.count() && j < flags.count(); ++j) {
    if (flags[j].state.isNew() && !terms_[j].isNew) flags[j].state.markSeen();
  }
}

void MenuGalleryEncycropediaManager::clearNew(std::int32_t index) {
  if (index >= 0 && index < termCount()) terms_[static_cast<std::uint32_t>(index)].isNew = 0;
}

const MenuGalleryEncycropediaManager::Term* MenuGalleryEncycropediaManager::term(std::int32_t index) const {
  return index >= 0 && index < termCount() ? &terms_[static_cast<std::uint32_t>(index)] : nullptr;
}

}  // namespace vask
