/*
 * Loads a layout, runs its timeline and draws it together with a tree of child layouts.
 * checkLoaded takes the task from loading through built to ready; update calls it until then, and
 * afterwards advances the frame, reports the cues passed and updates the children. setFrame pushes
 * a frame down into bound children, while draw evaluates the data at the frame that update left.
 * children_ and bindings_ run in parallel, so one index serves both.
 */
#include "engine/text/d2a_task.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_manager.h"
#include "engine/text/d2a_xml_reader.h"
#include "engine/text/d2b_reader.h"

namespace ovn {
namespace {

// Written by every task's update on the update thread, read by the draws
// on the distribution threads.
std::atomic<float> gFrameTime{0.0f};

// The smallest frame step that counts as movement for the sound tags.
constexpr float kFrameEpsilon = 1.1920929e-7f;

const D2aMessageTables* managerTables() {
  const D2aManager* manager = D2aManager::getInstance();
  return manager ? &manager->messageTables : nullptr;
}

}  // namespace

D2aTask::D2aTask(const char* path, std::int32_t flags) {
  flags_ = kFlagActive | kFlagPlaying | kFlagLoop | kFlagDisplay;
  if (flags & 1) flags_ |= kFlagFractionalFrames;
  if (path) load(path);
  const RenderManager* manager = RenderManager::getInstance();
  const LayerManager* layers = manager ? manager->getLayerManager() : nullptr;
  layer_ = layers ? layers->getLayer(kDefaultLayer) : nullptr;
}

float D2aTask::frameTime() { return gFrameTime.load(std::memory_order_relaxed); }

void D2aTask::load(const char* path) {
  state_ = kStateLoading;
  data_.sourcePath.assignCStr(path ? path : "");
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

void D2aTask::releaseFile() { file_.release(false); }

bool D2aTask::checkLoaded() {
  switch (state_) {
    case kStateLoading: {
      if (file_.isLoading()) return false;
      const std::uint8_t* bytes = file_.getData();
      if (!bytes) {
        releaseFile();
        state_ = kStateFailed;
        return true;
      }
      // A false result means setupData has already set kStateFailed, so loading is over and the
      // answer is true.
      if (!setupData(bytes, file_.getSize(), (flags_ & kFlagBinaryFile) != 0)) return true;
      startChildLoads();
      // The range is the whole timeline until a label is played. This call still answers false:
      // pictures and children are first asked about on the next one.
      rangeStart_ = 0.0f;
      rangeEnd_ = data_.length;
      return false;
    }
    case kStateBuilt: {
      // Both are asked every time, so that the children's loads advance
      // while pictures still arrive.
      const bool busy = data_.isBusy();
      const bool children = areChildrenLoaded();
      if (busy || !children) return false;
      // Binding waits until all children have finished, because it looks up start sections in
      // their data.
      bindChildren();
      state_ = kStateReady;
      return true;
    }
    case kStateReady:
    case kStateFailed:
      return true;
    default:
      return false;
  }
}

bool D2aTask::setupData(const std::uint8_t* bytes, std::uint32_t size, bool binary) {
  // The ready bit is set ahead of the build and taken back below if the binary reader refuses the
  // bytes.
  flags_ = static_cast<std::uint8_t>((flags_ & ~kFlagBinaryFile) | kFlagDataReady);
  if (binary) flags_ |= kFlagBinaryFile;
  bool built = true;
  if (binary) {
    built = loadD2b(bytes, size, data_, managerTables(), true);
  } else {
    readD2aXml(reinterpret_cast<const char*>(bytes), size, data_, true);
  }
  if (!built) {
    const char* path = file_.getPath();
    ErrorMessage::reportLoadError(path ? path : "");
    flags_ &= static_cast<std::uint8_t>(~kFlagDataReady);
    releaseFile();
    state_ = kStateFailed;
    return false;
  }
  // The length must be known before this returns: checkLoaded takes it as the end of the range.
  data_.computeLength();
  data_.variables.evaluateAll(data_.currentFrame);
  // Only now, since the bytes that checkLoaded passes in belong to this file and the readers
  // needed them.
  releaseFile();
  state_ = kStateBuilt;
  return true;
}

void D2aTask::startChildLoads() {
  // Counted first, so that both arrays have their final size before the first child starts
  // loading.
  std::uint32_t count = 0;
  for (const D2aCommon* object : data_.objects) {
    if (object->type == D2aCommon::kTypeReference && static_cast<const D2aReference*>(object)->refFile) ++count;
  }
  if (count == 0) return;
  children_.resize(count);
  bindings_.resize(count);
  std::uint32_t j = 0;
  for (D2aCommon* object : data_.objects) {
    if (object->type != D2aCommon::kTypeReference) continue;
    const RefFile::Detail* detail = static_cast<const D2aReference*>(object)->refFile;
    if (!detail) continue;
    D2aTask& child = children_[j];
    SimpleString path(detail->file.c_str());
    path.appendCStr(".d2b");
    // A default-made child has fractional frames on, so the bit is replaced by the parent's and
    // not just added to.
    child.flags_ = static_cast<std::uint8_t>((child.flags_ & ~kFlagFractionalFrames) | (flags_ & kFlagFractionalFrames));
    child.layer_ = layer_;
    child.load(path.c_str());
    bindings_[j] = {detail->fileNameId, object, 0};
    ++j;
  }
}

bool D2aTask::areChildrenLoaded() {
  bool loaded = true;
  for (D2aTask& child : children_) loaded = child.checkLoaded() && loaded;  // every child is driven
  return loaded;
}

void D2aTask::bindChildren() {
  for (std::uint32_t i = 0; i < children_.count(); ++i) {
    D2aTask& child = children_[i];
    ChildBinding& binding = bindings_[i];
    child.data_.attachTo(binding.reference);
    const RefFile::Detail* detail = static_cast<const D2aReference*>(binding.reference)->refFile;
    // Without a start section the child stays unbound: it is attached to its reference but keeps
    // its own range and plays by its own updates.
    if (!detail || detail->command.length() == 0) continue;
    const D2aSection* found = child.data_.findSection(detail->command.c_str());
    const std::int32_t index = found ? static_cast<std::int32_t>(found - &child.data_.sections[0]) : -1;
    // A new child's section_ is -1, so a section name it does not have leaves it the range its own
    // load gave it.
    if (index != child.section_) {
      child.section_ = index;
      child.rangeStart_ = found ? static_cast<float>(found->start) : 0.0f;
      child.rangeEnd_ = found ? static_cast<float>(found->end) : child.data_.length;
      child.setFrame(child.rangeStart_);
    }
    if (detail->flag & 1) {
      child.flags_ |= kFlagLoop;
    } else {
      child.flags_ &= static_cast<std::uint8_t>(~kFlagLoop);
    }
    child.speed_ = 1.0f;
    child.loopCount_ = 0;
    // From here on setFrame passes the parent's frame to this child, and update runs it only
    // within the reference's display range.
    binding.bound = 1;
  }
}

D2aTask* D2aTask::findChildByHash(std::uint32_t fileNameId, std::int32_t n) {
  if (n < 0) return nullptr;
  for (std::uint32_t i = 0; i < bindings_.count(); ++i) {
    // n is counted down only on a matching id. With ids A, B, A, asking for A with n = 1 passes
    // index 0 and returns the child at index 2.
    if (bindings_[i].fileNameId == fileNameId && n-- == 0) return &children_[i];
  }
  return nullptr;
}

D2aTask* D2aTask::findChild(const char* fileName, std::int32_t n) {
  return fileName ? findChildByHash(crc32String(fileName), n) : nullptr;
}

D2aTask* D2aTask::findChildByObject(const D2aCommon* reference) {
  for (std::uint32_t i = 0; i < bindings_.count(); ++i) {
    if (bindings_[i].reference == reference) return &children_[i];
  }
  return nullptr;
}

D2aTask* D2aTask::getChild(std::int32_t index) {
  if (index < 0 || static_cast<std::uint32_t>(index) >= children_.count()) return nullptr;
  return &children_[static_cast<std::uint32_t>(index)];
}

void D2aTask::update(float dt) {
  gFrameTime.store(dt, std::memory_order_relaxed);
  if (state_ != kStateReady) {
    // The call that reaches ready returns here too, so playback starts with the next update.
    checkLoaded();
    return;
  }
  const float previousFrame = frame_;
  const std::int32_t previousLoops = loopCount_;
  if (flags_ & kFlagActive) advanceFrame(dt);
  // Forward play only: the interval tests in reportSoundTags expect the frame to have grown or
  // wrapped.
  if (speed_ > 0.0f && data_.soundTags.count() > 0 && std::fabs(frame_ - previousFrame) >= kFrameEpsilon) {
    reportSoundTags(previousFrame, previousLoops);
  }
  // Runs after the frame has moved, because setFrame has by then given the bound children theirs.
  for (std::uint32_t i = 0; i < children_.count(); ++i) {
    const ChildBinding& binding = bindings_[i];
    if (!binding.bound || binding.reference->isInDisplayRange()) children_[i].update(dt);
  }
}

void D2aTask::reportSoundTags(float previousFrame, std::int32_t previousLoops) {
  const bool wrapped = loopCount_ > previousLoops;
  for (const d2a::SoundTag& tag : data_.soundTags.tags) {
    const auto f = static_cast<float>(tag.frame);
    // The start of a step counts and its end does not, so a tag on the new frame waits for the
    // next step. After a wrap the end of the range counts as well: with range 10 to 40, a step of
    // 2 from 38.5 lands on 10, which fires tags on 39 and 40, while one on 10 fires with the
    // following step.
    const bool fires = wrapped ? (rangeStart_ <= f && f < frame_) || (previousFrame <= f && f <= rangeEnd_)
                               : previousFrame <= f && f < frame_;
    if (!fires) continue;
    char name[kNameCapacity];
    std::strncpy(name, tag.name, kNameCapacity - 1);
    // strncpy writes no terminator when the name fills the space it is given.
    name[kNameCapacity - 1] = '\0';
    // A numbered variant ("_01") plays the cue of its base name.
    const std::size_t length = std::strlen(name);
    // "hit_01" becomes "hit". "_01" stays whole, since nothing would be left of it, and so do
    // "hit_1" and "hit_001", which have no underscore third from the end.
    if (length > 3 && name[length - 3] == '_' && name[length - 2] >= '0' && name[length - 2] <= '9' &&
        name[length - 1] >= '0' && name[length - 1] <= '9') {
      name[length - 3] = '\0';
    }
    D2aManager::notifySoundTag(name);
  }
}

void D2aTask::draw() {
  // Both bits are compared against the mask, since a plain bit test would pass with just one of
  // them set.
  if (state_ != kStateReady || (flags_ & (kFlagDisplay | kFlagActive)) != (kFlagDisplay | kFlagActive)) return;
  if (const D2aManager* manager = D2aManager::getInstance(); manager && !manager->drawEnabled) return;
  DrawHelper* helper = DrawHelper::getInstance();
  if (!helper) return;
  // The previous layer is put back at the end, so a child drawn from within drawObjects leaves its
  // parent's layer selected for the objects that follow.
  LayerListElement* saved = helper->setLayer(layer_);
  drawObjects();
  helper->setLayer(saved);
}

void D2aTask::drawObjects() {
  if (!(flags_ & kFlagDataReady)) return;
  // update only moves frame_; the values to draw are brought up to it here.
  applyCurrentFrame();
  const float dt = frameTime();
  // True while the frame rests: the task is not playing, or its range does not loop and has
  // reached its end.
  data_.checkPlacement = !(flags_ & kFlagPlaying) || (!(flags_ & kFlagLoop) && isAnimeEnd());
  data_.drawMessageTags(dt);
  for (std::uint32_t i = 0; i < data_.objects.count(); ++i) {
    data_.drawObject(static_cast<std::int32_t>(i), dt);
    const D2aCommon* object = data_.objects[i];
    if (object->type != D2aCommon::kTypeReference || children_.count() == 0) continue;
    // The child's own draw checks its state and flags, so one that failed to load or is hidden
    // draws nothing.
    if (D2aTask* child = findChildByObject(object)) child->draw();
  }
}

void D2aTask::applyCurrentFrame() {
  if (!(flags_ & kFlagDataReady)) return;
  // Only the evaluated frame is cut, 12.7 to 12. frame_ keeps its fraction, so steps smaller than
  // a frame still add up.
  const float x = (flags_ & kFlagFractionalFrames) ? frame_ : std::trunc(frame_);
  data_.currentFrame = x;
  // A layout resting on its frame, with no key changed anywhere since it
  // was last evaluated, keeps the values it has.
  if (data_.variables.evaluateChanged(x)) data_.evaluate();
}

void D2aTask::advanceFrame(float dt) {
  if ((flags_ & (kFlagDataReady | kFlagPlaying)) != (kFlagDataReady | kFlagPlaying)) return;
  // At speed 1, a dt of 1/60 second moves half a frame.
  float next = frame_ + dt * 30.0f * speed_;
  if (next >= rangeEnd_) {
    if (flags_ & kFlagLoop) {
      // The overshoot is dropped: with range 10 to 40, a step of 1 from 39.5 lands on 10, not
      // 10.5.
      next = rangeStart_;
      ++loopCount_;
    } else {
      next = rangeEnd_;
    }
  }
  // The mirror case for negative speed: a looping range continues from its end, any other stays on
  // its start.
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

void D2aTask::setFrame(float frame) {
  frame_ = frame;
  for (std::uint32_t i = 0; i < children_.count(); ++i) {
    if (!bindings_[i].bound) continue;
    D2aTask& child = children_[i];
    const float offset = frame - bindings_[i].reference->dispStart;
    // Before the reference's first display frame the offset is negative, and the child is held on
    // its range start.
    float c = child.rangeStart_ + (offset > 0.0f ? offset : 0.0f);
    if (c >= child.rangeEnd_) {
      const float span = child.rangeEnd_ - child.rangeStart_;
      if (!(child.flags_ & kFlagLoop)) {
        c = child.rangeEnd_ - 1.0f;
      } else if (span > 0.0f) {
        // With child range 10 to 30, dispStart 5 and parent frame 50, c is 10 + 45 = 55. Two whole
        // spans of 20 fit, so c becomes 15. Without the loop flag the child would rest on 29.
        c -= std::trunc((c - child.rangeStart_) / span) * span;
      } else {
        c = child.rangeStart_;  // an empty range has nothing to wrap over
      }
    }
    // The call recurses, so the child's own bound children follow as well.
    child.setFrame(c);
  }
}

// A speed of 0 is judged as forward play.
bool D2aTask::isAnimeEnd() const { return speed_ >= 0.0f ? frame_ >= rangeEnd_ : rangeStart_ >= frame_; }

bool D2aTask::playLabel(const char* name, bool loop, bool fromEnd, float speed, bool force) {
  const D2aSection* found = data_.findSection(name);
  const std::int32_t index = found ? static_cast<std::int32_t>(found - &data_.sections[0]) : -1;
  bool changed = false;
  // Playing the current section again without force lets the frame run on. Unknown names all give
  // -1, so a second one in a row does not restart the timeline either.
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

void D2aTask::playLabelAll(const char* name, bool loop, bool fromEnd, float speed, bool force) {
  // The check matters because playLabel would answer an unknown name by switching this layout to
  // its whole timeline.
  if (hasLabel(name)) playLabel(name, loop, fromEnd, speed, force);
  for (D2aTask& child : children_) child.playLabelAll(name, loop, fromEnd, speed, force);
}

bool D2aTask::hasLabel(const char* name) const { return data_.findSection(name) != nullptr; }

bool D2aTask::isPlayingLabel(const char* name) const {
  // section_ is an index kept from an earlier lookup, so it is checked against the present table
  // before use.
  if (section_ < 0 || !name || static_cast<std::uint32_t>(section_) >= data_.sections.count()) return false;
  return std::strcmp(data_.sections[static_cast<std::uint32_t>(section_)].name, name) == 0;
}

float D2aTask::getLabelStart(const char* name) const {
  const D2aSection* found = data_.findSection(name);
  // A section may really start at 0; hasLabel tells that apart from a missing one.
  return found ? static_cast<float>(found->start) : 0.0f;
}

float D2aTask::getLabelEnd(const char* name) const {
  const D2aSection* found = data_.findSection(name);
  return found ? static_cast<float>(found->end) : 0.0f;
}

void D2aTask::setClipRect(const ClipRect& clip) { applyClipRect(clip, nullptr, 0); }

void D2aTask::setClipRectExcept(const ClipRect& clip, const std::uint32_t* excluded, std::uint32_t count) {
  applyClipRect(clip, excluded, count);
}

void D2aTask::applyClipRect(const ClipRect& clip, const std::uint32_t* excluded, std::uint32_t count) {
  for (D2aCommon* object : data_.objects) {
    if (object->type == D2aCommon::kTypeReference) {
      // The exception list is not consulted for the reference itself: even if its id is listed,
      // the child's objects are clipped unless they are listed too.
      if (D2aTask* child = findChildByObject(object)) child->applyClipRect(clip, excluded, count);
      continue;
    }
    bool kept = false;
    // A null list means no exceptions, which is how setClipRect uses this.
    for (std::uint32_t i = 0; excluded && i < count && !kept; ++i) kept = excluded[i] == object->nameId;
    if (!kept) object->clipRect = clip;
  }
}

}  // namespace ovn
