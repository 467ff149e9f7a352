/*
 * Keeps the registry of gadget groups and of the files each one holds. loadGroupFile() builds a
 * path, finds or creates the group by the CRC-32 of its name, and records the file there under an
 * id hashed from the path. Groups store just ids and suspend flags; no file is opened here. Later
 * queries go by these ids, so a caller keeps the one loadGroupFile() returns.
 */
#include "game/stage/gadget_manager.h"

#include <cstdio>
#include <cstring>

#include "engine/core/name_id.h"

namespace vask {

namespace {

GadgetManager* instance_ = nullptr;

// kGadgetFolder + fileName into out; false when it does not fit.
bool gadgetPath(char (&out)[256], const char* fileName) {
  // snprintf returns the length the whole text needs, so a path of 255 characters fits and one of
  // 256 is refused rather than cut short.
  const int written = std::snprintf(out, sizeof out, "%s%s", GadgetManager::kGadgetFolder, fileName ? fileName : "");
  return written >= 0 && static_cast<std::size_t>(written) < sizeof out;
}

}  // namespace

GadgetGroup::GadgetGroup(ovn::TaskBase* parent, std::uint32_t nameId)
    : TaskBase(parent, "GadgetGroup", 0, 0), nameId_(nameId) {
  ovn::math::matrixIdentity(placement_);
}

const GadgetGroup::File* GadgetGroup::findFile(std::uint32_t fileId) const {
  for (const File& file : files_) {
    if (file.id == fileId) return &file;
  }
  return nullptr;
}

// Loading a file again adds no second entry and leaves its suspend flag as it was.
void GadgetGroup::loadFile(std::uint32_t fileId, const char*) {
  if (!findFile(fileId)) files_.push(File{fileId, false});
}

void GadgetGroup::setFileSuspended(std::uint32_t fileId, bool suspended) {
  for (File& file : files_) {
    if (file.id == fileId) file.suspended = suspended;
  }
}

bool GadgetGroup::isFileSuspended(std::uint32_t fileId) const {
  const File* file = findFile(fileId);
  return file && file->suspended;
}

bool GadgetGroup::isFileHeld(std::uint32_t fileId) const { return findFile(fileId) != nullptr; }

bool GadgetGroup::hasLiveGadgets(std::uint32_t) const { return false; }

// Later calls return the existing manager and ignore their parent; without a parent none is made.
GadgetManager* GadgetManager::createInstance(ovn::TaskBase* parent) {
  if (!instance_ && parent) instance_ = new ("GadgetManager") GadgetManager(parent);
  return instance_;
}

GadgetManager* GadgetManager::getInstance() { return instance_; }

GadgetManager::~GadgetManager() {
  if (instance_ == this) instance_ = nullptr;
}

std::uint32_t GadgetManager::loadGroupFile(const char* groupName, const char* fileName) {
  char path[256];
  // Checked before the group lookup, so a path that is too long returns 0 and leaves no empty
  // group behind.
  if (!gadgetPath(path, fileName)) return 0;
  const std::uint32_t groupId = ovn::crc32String(groupName ? groupName : "");
  GadgetGroup* group = findGroup(groupId);
  if (!group) {
    group = new ("GadgetGroup") GadgetGroup(this, groupId);
    groups_.push(group);
  }
  // The file id drops the kind prefix's four letters (the '/' stays).
  char id[256];
  std::memcpy(id, path, sizeof id);
  const char* prefix = nullptr;
  // The last match in the path wins, so a folder that starts with one of these prefixes does not
  // hide the file's own.
  for (const char* kind : {"/ACS_", "/GIM_", "/PRM_", "/SND_"}) {
    for (const char* at = std::strstr(path, kind); at; at = std::strstr(at + 1, kind)) {
      if (!prefix || at > prefix) prefix = at;
    }
  }
  if (prefix) {
    const std::size_t cut = static_cast<std::size_t>(prefix - path) + 1;
    // "a/GIM_door" has its '/' at 1, so cut is 2 and the id text becomes "a/door". The ranges
    // overlap, hence memmove, and the + 1 carries the terminator along.
    std::memmove(id + cut, id + cut + 4, std::strlen(id + cut + 4) + 1);
  }
  const std::uint32_t fileId = ovn::crc32String(id);
  group->loadFile(fileId, path);
  return fileId;
}

std::int32_t GadgetManager::findGroupIndex(std::uint32_t id) const {
  for (std::uint32_t i = 0; i < groups_.count(); ++i) {
    if (groups_[i]->nameId() == id) return static_cast<std::int32_t>(i);
  }
  return -1;
}

GadgetGroup* GadgetManager::findGroup(std::uint32_t id) const {
  const std::int32_t index = findGroupIndex(id);
  return index < 0 ? nullptr : groups_[static_cast<std::uint32_t>(index)];
}

// Hashes the path as given, with any kind prefix left in; 0 when it does not fit.
std::uint32_t GadgetManager::gadgetFileId(const char* fileName) const {
  char path[256];
  return gadgetPath(path, fileName) ? ovn::crc32String(path) : 0;
}

}  // namespace vask
