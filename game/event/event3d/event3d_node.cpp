#include "game/event/event3d/event3d_node.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/node_arena.h"
#include "engine/core/xml_document.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_task.h"

namespace vask {

namespace {

// The scene's current cut, through the node's own cut; null without the
// manager, a task or a current cut.
const Event3dCut* currentCutOf(const Event3dNode& node) {
  if (!Event3dManager::getInstance()) return nullptr;
  const Event3dCut* cut = node.getCut();
  const Event3dTask* task = cut ? cut->getTask() : nullptr;
  return task ? task->getCut(task->getCurrentCutIndex()) : nullptr;
}

void appendAttribute(ovn::XmlElement* element, const char* name, const char* value) {
  element->appendAttribute(ovn::XmlAttribute::create(name, value));
}

void appendFrame(ovn::XmlElement* element, const char* name, float frame) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(frame));
  appendAttribute(element, name, text);
}

// Each node's block starts with its origin (the arena, or null for heap 0),
// padded to keep the node 16-byte aligned.
constexpr std::size_t kHead = 16;

#if defined(__SANITIZE_ADDRESS__)
// Stale uses of a node are caught only on blocks of its own.
constexpr bool kArenas = false;
#else
constexpr bool kArenas = true;
#endif

void* headed(void* block, ovn::NodeArena* arena) {
  std::memcpy(block, &arena, sizeof arena);
  return static_cast<char*>(block) + kHead;
}

}  // namespace

void* Event3dNode::operator new(std::size_t size, const char* tag) noexcept {
  return operator new(size, tag, nullptr);
}

void* Event3dNode::operator new(std::size_t size, const char* tag, ovn::NodeArena* arena) noexcept {
  if (size > SIZE_MAX - kHead) return nullptr;
  if (arena && kArenas) {
    void* block = arena->allocate(size + kHead, 16);
    return block ? headed(block, arena) : nullptr;
  }
  void* block = ovn::memory::allocate(size + kHead, tag, 0);
  return block ? headed(block, nullptr) : nullptr;
}

void Event3dNode::operator delete(void* block) {
  if (!block) return;
  void* head = static_cast<char*>(block) - kHead;
  ovn::NodeArena* arena = nullptr;
  std::memcpy(&arena, head, sizeof arena);
  if (!arena) ovn::memory::release(head);
}

void Event3dNode::operator delete(void* block, const char*) { operator delete(block); }
void Event3dNode::operator delete(void* block, const char*, ovn::NodeArena*) { operator delete(block); }

Event3dNode::Event3dNode(const char* name, float startFrame, float endFrame, float inFrame)
    : startFrame_(startFrame), endFrame_(endFrame), length_(endFrame - startFrame), inFrame_(inFrame) {
  // Whole characters only: a two-byte character that does not fit, or a
  // lead byte that the text's end follows, is left out, so that a name
  // written back never swallows the quote after it.
  std::size_t size = 0;
  while (name && name[size] != '\0') {
    const std::size_t step = static_cast<unsigned char>(name[size]) >= 0x80 ? 2 : 1;
    if ((step == 2 && name[size + 1] == '\0') || size + step > kNameCapacity - 1) break;
    size += step;
  }
  if (size > 0) std::memcpy(name_, name, size);
  name_[size] = '\0';
  nameId_ = ovn::crc32Buffer(name_, size);  // crc32String of name_, its length known
}

float Event3dNode::getCurrentFrame() const {
  if (!Event3dManager::getInstance()) return 0.0f;
  const Event3dCut* cut = getCut();
  const Event3dTask* task = cut ? cut->getTask() : nullptr;
  return task ? task->getCurrentFrame() : 0.0f;
}

float Event3dNode::getStartFrame() const {
  const Event3dCut* cut = currentCutOf(*this);
  return cut ? cut->getStartFrame() : 0.0f;
}

float Event3dNode::getEndFrame(bool endMarkerOnly) const {
  const Event3dCut* cut = currentCutOf(*this);
  return cut ? cut->getEndFrame(endMarkerOnly) : -1.0f;
}

void Event3dNode::ownWindow(float& lo, float& hi) const {
  lo = inFrame_ > startFrame_ ? inFrame_ : startFrame_;
  hi = outFrame_ > 0.0f && outFrame_ < endFrame_ ? outFrame_ : endFrame_;
}

bool Event3dNode::isActiveAt(float frame, bool ignoreCut) const {
  float lo = 0.0f;
  float hi = 0.0f;
  ownWindow(lo, hi);
  if (!ignoreCut) {
    if (const Event3dCut* cut = getCut()) {
      const float cutStart = cut->getStartFrame();
      const float cutEnd = cut->getEndFrame(false);
      if (cutStart > lo) lo = cutStart;
      if (cutEnd < hi) hi = cutEnd;
    }
  }
  if (lo < 0.0f) lo = 0.0f;
  if (hi < 0.0f) hi = 0.0f;
  return lo <= frame && frame <= hi;
}

float Event3dNode::elapsedFrames() const {
  const float t = getCurrentFrame();
  if (t <= startFrame_) return 0.0f;
  if (t >= endFrame_) return length_;
  return t - startFrame_;
}

void Event3dNode::writeCommonAttributes(ovn::XmlElement* element, bool withTimes) const {
  if (!element) return;
  appendAttribute(element, "name", name_);
  appendAttribute(element, "enable", enabled_ ? "true" : "false");
  if (!withTimes) return;
  appendFrame(element, "timeStart", startFrame_);
  appendFrame(element, "timeEnd", endFrame_);
  appendFrame(element, "timeIn", inFrame_);
  appendFrame(element, "timeOut", outFrame_);
}

}  // namespace vask
