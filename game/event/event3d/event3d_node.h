#pragma once
// vask::Event3dNode: what the nodes of a 3D cut scene's document share (cuts,
// sequences, sections, actions and markers): enable flag, index, name and
// its name id, the frame window and the filter id.
//
// Frames count at 30 per second of the scene's clock. A window runs from
// the larger of the start and in frames to the end frame, cut down to the
// out frame when that lies above 0 and below the end; both ends count.
//
// Threads: the thread that plays the scene (a document is read on the
// loader's thread before the scene is handed over).

#include <cstddef>
#include <cstdint>

#include "game/event/runtime/event_allocated.h"

namespace ovn {
class NodeArena;
class XmlElement;
}

namespace vask {

class Event3dCut;

class Event3dNode : public EventAllocated {
public:
  // Node types (getNodeType).
  static constexpr std::int32_t kCut = 0;
  static constexpr std::int32_t kSequence = 1;
  static constexpr std::int32_t kSection = 2;
  static constexpr std::int32_t kAction = 3;
  static constexpr std::int32_t kMarker = 4;
  // A name keeps at most this many characters (and its terminating zero).
  static constexpr std::uint32_t kNameCapacity = 32;

  // Copies at most 31 bytes of name in whole characters (null reads as
  // empty) and takes its name id; enabled, index -1, out frame -1, no
  // filter.
  Event3dNode(const char* name, float startFrame, float endFrame, float inFrame);
  virtual ~Event3dNode() = default;
  Event3dNode(const Event3dNode&) = delete;
  Event3dNode& operator=(const Event3dNode&) = delete;

  // A node comes from heap 0 under its tag, or, given an arena, from that
  // arena (heap 0 when the arena is null). Null when memory is exhausted
  // (the new-expression then constructs nothing). delete gives a heap block
  // back at once; an arena's block stays until its arena ends, so a node of
  // an arena is deleted before the arena.
  static void* operator new(std::size_t size, const char* tag) noexcept;
  static void* operator new(std::size_t size, const char* tag, ovn::NodeArena* arena) noexcept;
  static void operator delete(void* block);
  static void operator delete(void* block, const char* tag);
  static void operator delete(void* block, const char* tag, ovn::NodeArena* arena);

  // The current frame of the scene that owns the node's cut; 0 without the
  // Event3dManager or without a task.
  virtual float getCurrentFrame() const;
  virtual std::int32_t getNodeType() const = 0;
  // The window of the scene's current cut (0 and -1 without one).
  virtual float getStartFrame() const;
  virtual float getEndFrame(bool endMarkerOnly) const;
  // Whether frame lies in the node's window, narrowed to its cut's window
  // unless ignoreCut; negative bounds count as 0.
  virtual bool isActiveAt(float frame, bool ignoreCut) const;
  // Appends the node's element to parent (some nodes write nothing).
  virtual void writeXml(ovn::XmlElement* parent) const = 0;
  virtual Event3dCut* getCut() const = 0;

  // Appends "name" and "enable" and, withTimes, "timeStart", "timeEnd",
  // "timeIn" and "timeOut" with two decimals.
  void writeCommonAttributes(ovn::XmlElement* element, bool withTimes) const;

  bool isEnabledFlag() const { return enabled_; }
  // Enabled and passing its filter (event3d_filter.h): a node that is not
  // is skipped as if absent.
  bool isEnabled() const;
  void setEnabled(bool on) { enabled_ = on; }
  std::int32_t getIndex() const { return index_; }
  void setIndex(std::int32_t index) { index_ = index; }
  const char* getName() const { return name_; }
  std::uint32_t getNameId() const { return nameId_; }
  float getOwnStartFrame() const { return startFrame_; }
  float getOwnEndFrame() const { return endFrame_; }
  float getLength() const { return length_; }
  float getInFrame() const { return inFrame_; }
  void setInFrame(float frame) { inFrame_ = frame; }
  float getOutFrame() const { return outFrame_; }
  void setOutFrame(float frame) { outFrame_ = frame; }
  std::uint32_t getFilterId() const { return filterId_; }
  void setFilterId(std::uint32_t id) { filterId_ = id; }

  // The frames of the window that have passed at the scene's current frame:
  // 0 up to the start frame, the length from the end frame on.
  float elapsedFrames() const;

protected:
  // The window [lo, hi] of the node itself, before any cut narrows it.
  void ownWindow(float& lo, float& hi) const;

  bool enabled_ = true;
  std::int32_t index_ = -1;
  char name_[kNameCapacity] = {};
  std::uint32_t nameId_ = 0;
  float startFrame_ = 0.0f;
  float endFrame_ = 0.0f;
  float length_ = 0.0f;
  float inFrame_ = 0.0f;
  float outFrame_ = -1.0f;
  std::uint32_t filterId_ = 0;
};

}  // namespace vask
