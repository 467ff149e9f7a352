#pragma once
// The texts the gallery's list pages show: a text of the text database by
// its key or key id (empty without the database or for id 0), and the
// list title a page forms.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"

namespace vask {

inline ovn::SimpleStringWide galleryText(std::uint32_t keyId) {
  ovn::SimpleStringWide out;
  if (const ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::instance(); db && keyId != 0) {
    db->getString(keyId, out, false);
  }
  return out;
}

inline ovn::SimpleStringWide galleryText(const char* key) {
  return key && key[0] != '\0' ? galleryText(ovn::crc32String(key)) : ovn::SimpleStringWide();
}

}  // namespace vask
