/*
 * Loads a stage's picture on demand and shows it when it is ready. setStage builds the file name,
 * retires the held texture and starts a load; update then polls that load until pending_ clears,
 * so it must keep being called after a change.
 */
#include "game/ui/d2a_obj_stage_thumbnail.h"

#include <cstdio>
#include <cstring>

#include "engine/core/tagged_object.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_task.h"
#include "game/ui/delay_delete_task.h"
#include "game/ui/hud_utility.h"

namespace vask {
namespace {

constexpr const char* kThumb = "t_thumb_00";

void destroyTexture(void* held) {
  auto* texture = static_cast<ovn::Texture*>(held);
  ovn::memory::destroyTagged(texture);
}

}  // namespace

D2aObjStageThumbnail::D2aObjStageThumbnail(ovn::D2aTask* task) : D2aObjStateTable(task) {}

D2aObjStageThumbnail::~D2aObjStageThumbnail() { ovn::memory::destroyTagged(texture_); }

bool D2aObjStageThumbnail::setStage(const char* name, std::int32_t number) {
  if (!task_) return false;
  setDisplay(true);
  if (!name) return false;
  if (!stageName_.empty() && std::strcmp(stageName_.c_str(), name) == 0) {
    task_->setObjectVisible(kThumb, true);
    return true;
  }
  char file[kFileNameSize];
  const int written = std::snprintf(file, sizeof(file), kFileFormat, name, number);
  // The format adds 33 characters around a name with a two-digit number: a 222-character name
  // gives 255 and fits with its terminator, 223 gives 256 and is refused. Returning here leaves
  // the current picture, its name and its visibility as they were.
  if (written < 0 || static_cast<std::uint32_t>(written) >= sizeof(file)) return false;
  task_->setObjectVisible(kThumb, false);
  ovn::SimpleString path;
  hudUtility::makeDdsFileName(path, file);
  if (texture_) {
    // Ownership passes to the delete task, so the pointer is cleared to keep the destructor from
    // deleting the texture again.
    DelayDeleteTask::createFor("D2aObjStageThumbnail::bgTexture_ Deleter", texture_, destroyTexture, nullptr);
    texture_ = nullptr;
  }
  texture_ = ovn::memory::createTagged<ovn::Texture>("D2aObjStageThumbnail::bgTexture_", ovn::memory::getHeap(0));
  if (texture_) texture_->load(path.c_str());
  pending_ = true;
  stageName_.assignCStr(name);
  return true;
}

void D2aObjStageThumbnail::update(float dt) {
  D2aObjStateTable::update(dt);
  if (!pending_ || !task_) return;
  // True means the load is still running, so the next update asks again.
  if (texture_ && texture_->updateWhenLoaded()) return;
  pending_ = false;
  // A picture that failed to load leaves the part without one.
  if (!texture_ || !texture_->isReady()) return;
  task_->setTextureObject(kThumb, *texture_);
  task_->setObjectVisible(kThumb, true);
}

}  // namespace vask
