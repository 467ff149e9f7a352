#include "engine/text/d2a_task.h"

#include <cstring>

#include "engine/core/load/loader.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"

namespace ovn {

// ---- D2aTask ----

D2aTask::D2aTask(const char* path, std::int32_t flags) {
  flags_ = kFlagActive | kFlagPlaying | kFlagLoop | kFlagDisplay;
  if (flags & 1) flags_ |= kFlagFractionalFrames;
  if (path) load(path);
  const RenderManager* manager = RenderManager::getInstance();
  const LayerManager* layers = manager ? manager->getLayerManager() : nullptr;
  layer_ = layers ? layers->getLayer(kDefaultLayer) : nullptr;
}

void D2aTask::load(const char* path) {
  state_ = kStateLoading;
  if (!path) {
    file_.release(false);  // nothing to read: the load fails
    return;
  }
  const char* dot = std::strrchr(path, '.');
  if (dot && std::strcmp(dot + 1, "d2b") == 0) {
    flags_ |= kFlagBinaryFile;
  } else {
    flags_ &= static_cast<std::uint8_t>(~kFlagBinaryFile);
  }
  char resolved[Loader::kPathCapacity];
  if (Loader::resolvePath(resolved, path)) {
    file_.load(resolved, 1);
  } else {
    file_.release(false);  // refused: the load fails, never a cut path
  }
}

bool D2aTask::checkLoaded() {
  switch (state_) {
    case kStateLoading:
      if (file_.isLoading()) return false;
      if (!file_.getData()) {
        file_.release(false);
        state_ = kStateFailed;
        return true;
      }
      // The layout readers fill the data here once they exist; the bytes
      // are released once the data is built.
      flags_ = static_cast<std::uint8_t>((flags_ & ~kFlagBinaryFile) | kFlagDataReady);
      file_.release(false);
      startChildLoads();
      rangeStart_ = 0.0f;
      rangeEnd_ = data_.length;
      state_ = kStateBuilt;
      return false;
    case kStateBuilt:
      // No object is busy yet; the children must have finished loading.
      if (!areChildrenLoaded()) return false;
      for (ChildBinding& binding : bindings_) binding.bound = 1;
      state_ = kStateReady;
      return true;
    case kStateReady:
    case kStateFailed:
      return true;
    default:
      return false;
  }
}

void D2aTask::startChildLoads() {
  const std::uint32_t count = data_.refFiles.count();
  if (count == 0) return;
  children_.resize(count);
  bindings_.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    SimpleString path(data_.refFiles[i].file.c_str());
    path.appendCStr(".d2b");
    children_[i].flags_ = static_cast<std::uint8_t>((children_[i].flags_ & ~kFlagFractionalFrames) |
                                                    (flags_ & kFlagFractionalFrames));
    children_[i].layer_ = layer_;
    children_[i].load(path.c_str());
    bindings_[i].fileNameId = data_.refFiles[i].fileNameId;
  }
}

bool D2aTask::areChildrenLoaded() {
  bool loaded = true;
  for (D2aTask& child : children_) loaded = child.checkLoaded() && loaded;  // every child is driven
  return loaded;
}

D2aTask* D2aTask::findChildByHash(std::uint32_t fileNameId, std::int32_t n) {
  if (n < 0) return nullptr;
  for (std::uint32_t i = 0; i < bindings_.count(); ++i) {
    if (bindings_[i].fileNameId == fileNameId && n-- == 0) return &children_[i];
  }
  return nullptr;
}

D2aTask* D2aTask::getChild(std::int32_t index) {
  if (index < 0 || static_cast<std::uint32_t>(index) >= children_.count()) return nullptr;
  return &children_[static_cast<std::uint32_t>(index)];
}

void D2aTask::update(float dt) {
  if (state_ != kStateReady) {
    checkLoaded();
    return;
  }
  if (flags_ & kFlagActive) advanceFrame(dt);
  for (D2aTask& child : children_) child.update(dt);
}

void D2aTask::draw() {
  if (state_ != kStateReady || (flags_ & (kFlagDisplay | kFlagActive)) != (kFlagDisplay | kFlagActive)) return;
  DrawHelper* helper = DrawHelper::getInstance();
  if (!helper) return;
  LayerListElement* saved = helper->setLayer(layer_);
  // The objects draw here once they exist, each reference's child right
  // after its object.
  data_.currentFrame = (flags_ & kFlagFractionalFrames) ? frame_ : static_cast<float>(static_cast<std::int32_t>(frame_));
  for (D2aTask& child : children_) child.draw();
  helper->setLayer(saved);
}

void D2aTask::advanceFrame(float dt) {
  if ((flags_ & (kFlagDataReady | kFlagPlaying)) != (kFlagDataReady | kFlagPlaying)) return;
  float next = frame_ + dt * 30.0f * speed_;
  if (next >= rangeEnd_) {
    if (flags_ & kFlagLoop) {
      next = rangeStart_;
      ++loopCount_;
    } else {
      next = rangeEnd_;
    }
  }
  if (next < rangeStart_) {
    if (flags_ & kFlagLoop) {
      ++loopCount_;
      setFrame(rangeEnd_);
      return;
    }
    next = rangeStart_;
  }
  setFrame(next);
}

bool D2aTask::isAnimeEnd() const { return speed_ >= 0.0f ? frame_ >= rangeEnd_ : rangeStart_ >= frame_; }

bool D2aTask::playLabel(const char* name, bool loop, bool fromEnd, float speed, bool force) {
  const D2aSection* found = data_.findSection(name);
  const std::int32_t index = found ? static_cast<std::int32_t>(found - &data_.sections[0]) : -1;
  bool changed = false;
  if (index != section_ || force) {
    section_ = index;
    rangeStart_ = found ? static_cast<float>(found->start) : 0.0f;
    rangeEnd_ = found ? static_cast<float>(found->end) : data_.length;
    setFrame(fromEnd ? rangeEnd_ : rangeStart_);
    changed = true;
  }
  if (loop) {
    flags_ |= kFlagLoop;
  } else {
    flags_ &= static_cast<std::uint8_t>(~kFlagLoop);
  }
  loopCount_ = 0;
  speed_ = speed;
  return changed;
}

float D2aTask::getLabelStart(const char* name) const {
  const D2aSection* found = data_.findSection(name);
  return found ? static_cast<float>(found->start) : 0.0f;
}

float D2aTask::getLabelEnd(const char* name) const {
  const D2aSection* found = data_.findSection(name);
  return found ? static_cast<float>(found->end) : 0.0f;
}

void D2aTask::setObjectPosByHash(std::uint32_t nameId, float value, std::int32_t channel, std::int32_t key) {
  D2aCommon* object = data_.findObjectByHash(nameId);
  if (!object || channel < 0 || channel >= D2aVarPos::kChannels) return;
  object->varPos.channels[channel].setValue(key, value);
}

void D2aTask::setObjectColorU32(std::uint32_t nameId, std::uint32_t color) {
  D2aCommon* object = data_.findObjectByHash(nameId);
  if (!object) return;
  const float values[4] = {static_cast<float>(color >> 24), static_cast<float>((color >> 16) & 0xFF),
                           static_cast<float>((color >> 8) & 0xFF), static_cast<float>(color & 0xFF)};
  for (int c = 0; c < 4; ++c) object->varColor.channels[c].setValue(0, values[c]);
}

}  // namespace ovn
