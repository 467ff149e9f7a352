/*
 * Turns the rows of a loaded table file into a list of contents and answers queries on it by
 * index. Construction only starts the load, so parse() has to wait until the file is ready, and
 * refresh() has to follow parse(), which makes every row anew as unavailable. Folder names stay
 * pointers into the file's data, so the rows depend on config_ keeping that file.
 */
#include "game/resource/add_content_manager.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"

namespace vask {
namespace {

AddContentManager* instance = nullptr;

}  // namespace

AddContentManager* AddContentManager::createInstance() {
  if (instance) return instance;
  void* block = ovn::memory::allocate(sizeof(AddContentManager), "AddContentManager", 0);
  if (block) instance = new (block) AddContentManager();
  return instance;
}

void AddContentManager::destroyInstance() {
  if (!instance) return;
  AddContentManager* manager = instance;
  // Cleared first, so getInstance() already answers null while the destructor runs.
  instance = nullptr;
  manager->~AddContentManager();
  ovn::memory::release(manager);
}

AddContentManager* AddContentManager::getInstance() { return instance; }

AddContentManager::AddContentManager() { config_.load(kConfigPath); }

void AddContentManager::parse() {
  // Emptied before the table is looked up: a parse that fails leaves no contents instead of the
  // old ones.
  contents_.clear();
  const std::uint8_t* table = config_.findTable(ovn::crc32String(kTableName));
  // Only the cell layout has the grid the contents are read from; a
  // record-layout table's row count is not bounded by anything in the file,
  // so it must not size the contents.
  if (!table || config_.hasRelocations()) return;
  const std::int32_t rows = config_.getRowCount(table);
  if (rows <= 0) return;
  contents_.reserve(static_cast<std::uint32_t>(rows));
  for (std::int32_t row = 0; row < rows; ++row) {
    Content content;
    content.kind = row >= kFirstKindOneIndex ? 1 : 0;
    content.folder = config_.getString(table, 0, row);
    // memcpy reads the eight bytes whatever the cell's alignment. A missing cell leaves value at
    // 0, so getValue() then answers 0, not -1.
    if (const std::uint8_t* cell = config_.getCell(table, 1, row)) std::memcpy(&content.value, cell, sizeof(content.value));
    contents_.push(content);
  }
}

const AddContentManager::Content* AddContentManager::content(std::int32_t index) const {
  if (index < 0 || index >= getContentCount()) return nullptr;
  return &contents_[static_cast<std::uint32_t>(index)];
}

void AddContentManager::refresh(std::int32_t index) {
  if (index >= 0 && index < getContentCount()) contents_[static_cast<std::uint32_t>(index)].available = 1;
}

std::int64_t AddContentManager::getValue(std::int32_t index) const {
  const Content* found = content(index);
  return found ? static_cast<std::int64_t>(found->value) : -1;
}

bool AddContentManager::isAvailable(std::int32_t index) const {
  const Content* found = content(index);
  return found && found->available != 0;
}

std::int32_t AddContentManager::getKind(std::int32_t index) const {
  const Content* found = content(index);
  return found ? found->kind : -1;
}

char* AddContentManager::getPath(std::int32_t index, char* buffer, std::uint64_t size) const {
  if (!buffer || size == 0) return nullptr;
  // Emptied before the lookup, so a caller that ignores the null result still holds a valid, empty
  // string.
  buffer[0] = '\0';
  const Content* found = content(index);
  if (!found || !found->folder) return nullptr;
  const int written = std::snprintf(buffer, size, "%sdlc/%s", "resource/common/", found->folder);
  // snprintf returns the length it needed without the terminator, so a result equal to size is
  // already a cut path. Folder "a" needs 21 characters: a buffer of 21 is refused, one of 22 fits.
  if (written < 0 || static_cast<std::uint64_t>(written) >= size) {
    buffer[0] = '\0';
    return nullptr;
  }
  return buffer;
}

}  // namespace vask
