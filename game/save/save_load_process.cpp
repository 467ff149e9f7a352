#include "game/save/save_load_process.h"

#include <memory>
#include <type_traits>

#include "engine/core/kept_block.h"
#include "game/save/save_process.h"

namespace vask {
namespace {

SaveLoadProcess* instance = nullptr;
// The block of the last task that went, kept for the next one.
ovn::memory::KeptBlock keptTask(sizeof(SaveLoadProcess));

std::int32_t mapResult(std::int32_t result) {
  switch (result) {
    case 1: return 1;
    case 2: return 2;
    case 3:
    case 4: return 4;
    case 5: return 3;
    case 8: return 5;
    default: return 6;
  }
}

}  // namespace

SaveLoadProcess* SaveLoadProcess::create(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("SaveLoadProcess") SaveLoadProcess(parent);
  return instance;
}

SaveLoadProcess* SaveLoadProcess::getInstance() { return instance; }

void* SaveLoadProcess::operator new(std::size_t size, const char* tag, std::int32_t heap) {
  if (size == sizeof(SaveLoadProcess)) {
    if (void* block = keptTask.take()) return block;
  }
  return TaskBase::operator new(size, tag, heap);
}

void SaveLoadProcess::operator delete(void* block) {
  if (!block) return;
  if (!keptTask.keep(block)) TaskBase::operator delete(block);
}

void SaveLoadProcess::operator delete(void* block, const char*, std::int32_t) { operator delete(block); }

SaveLoadProcess::SaveLoadProcess(ovn::TaskBase* parent) : TaskBase(parent, "SaveLoadProcess", 0, 0) {
  image_.resetOptions();
  LoadProcess::create(this);
}

SaveLoadProcess::~SaveLoadProcess() {
  // The processes go first: one whose storage call still runs lets the
  // user service's worker go, which reads or writes the buffer.
  closing_ = true;
  destroyChildren();
  if (instance == this) instance = nullptr;
}

VaskUserData& SaveLoadProcess::freshProcessBuffer() {
  // Made anew in place over the last image, which needs no destruction.
  static_assert(std::is_trivially_destructible_v<VaskUserData>);
  return *std::construct_at(reinterpret_cast<VaskUserData*>(processStorage_));
}

bool SaveLoadProcess::query() { return areChildrenActive() && !firstChild(); }

void SaveLoadProcess::requestSave() {
  if (!isBusy()) SaveProcess::create(this, image_);
}

void SaveLoadProcess::requestDelete() {
  if (!isBusy()) DeleteProcess::create(this);
}

void SaveLoadProcess::requestUpload(std::uint8_t option) {
  if (!isBusy()) PsnUploadProcess::create(this, image_, option);
}

void SaveLoadProcess::requestDownload(std::uint8_t option) {
  if (!isBusy()) PsnDownloadProcess::create(this, option);
}

void SaveLoadProcess::onOwnedTaskDeleted(ovn::TaskBase* task) {
  if (closing_) return;
  auto* process = static_cast<SaveDataProcess*>(task);
  lastResult_ = mapResult(process->result());
  // A failed or refused operation leaves the image as it was.
  if (lastResult_ != 1) return;
  process->apply(image_, process->buffer());
  if (process->repairKind() == 0) image_.upgradeAll();
  // The reset image of a delete replaces the file at once.
  if (process->saveAfter()) SaveProcess::create(this, image_);
}

}  // namespace vask
