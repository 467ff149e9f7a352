#pragma once
// vask::Event3dAct: the base of every action of a 3D cut scene. An action is
// one timed change applied to its sequence's actor or to the world; its
// section starts it when the scene's frame enters its window, updates it
// while the window holds and ends it when the window is left or the cut
// stops.
//
// The document reader makes the class of an "action" element's "name"
// (createEvent3dAct), sets the index, lets the action read the rest of its
// element (readXml), and then sets the enable flag, in frame and out frame
// from the element's common attributes.
//
// Threads: as Event3dNode.

#include <cstdint>
#include <string>

#include "engine/core/vector_math.h"
#include "engine/core/xml_reader.h"
#include "game/event/event3d/event3d_node.h"

namespace vask {

class Event3dActor;
class Event3dSection;

class Event3dAct : public Event3dNode {
public:
  std::int32_t getNodeType() const override { return kAction; }
  // The cut of the section's sequence (null without them).
  Event3dCut* getCut() const override;

  // Reads the action's child elements; the reader stands on the "action"
  // start tag and is left on its end tag (or at the end of the text).
  virtual void readXml(ovn::XmlReader& reader) = 0;
  // Once for every enabled action after the whole document was read.
  virtual void prepare() {}
  // True while the action still waits for a resource of its own.
  virtual bool isLoading() const { return false; }
  virtual void start() = 0;
  virtual void end() = 0;
  // reason: the cut's pause reason mask.
  virtual void pause(std::uint32_t /*reason*/) {}
  virtual void resume(std::uint32_t /*reason*/) {}
  // dt: the frame's elapsed time in seconds.
  virtual void update(float dt) = 0;
  // Instead of update while the scene waits for its continue signal.
  virtual void updateWhileWaiting(float /*dt*/) {}
  // The second per-frame pass; rate is 1.0.
  virtual void lateUpdate(float dt, float rate) = 0;
  // The effect file the action needs loaded with the scene (flag: its slow
  // draw layer), or null.
  virtual const char* getEffectFile(bool& /*flag*/) const { return nullptr; }
  // The motion the sequence's actor must load (flag: additive), or null.
  virtual const char* getMotionFile(bool& /*flag*/) const { return nullptr; }
  // A further resource the scene must request, or null.
  virtual const char* getExtraResource() const { return nullptr; }

  // The value conventions of the action readers. Angles of the documents
  // are degrees.
  static constexpr float kDegreesToRadians = 6.283185307f / 360.0f;
  // Reads count numbers of a comma list (a field in double quotes may hold
  // commas, a carriage return ends the text) into out; fields past count are
  // not read, missing ones give 0.
  static void readFloatList(const std::string& text, float* out, std::uint32_t count);
  // x, y and z of a comma list; w 0 ("1 2 3" is one field: x 1).
  static ovn::math::Vector4 readVector(const std::string& text);
  // True for exactly "true", and with acceptCapital also for "True".
  static bool readFlag(const std::string& text, bool acceptCapital = false);
  // A name field: at most 31 bytes up to a NUL, two-byte characters kept
  // whole (a lead byte without its second byte is left out).
  static void copyName(char (&out)[kNameCapacity], const std::string& text);
  // The integer and decimal of a start tag's attribute (missing: 0), and
  // whether it is there with a text that is not empty.
  static std::int32_t intAttribute(ovn::XmlReader& reader, const char* name);
  static float floatAttribute(ovn::XmlReader& reader, const char* name);
  static bool hasValue(ovn::XmlReader& reader, const char* name) { return !reader.attribute(name).empty(); }
  // All four lanes are numbers (a document's huge values can sum to an
  // infinity or no number, which no actor is handed).
  static bool isFinite(const ovn::math::Vector4& v);
  // Calls visit(reader, name) for every start tag of the action's content,
  // the reader standing on the "action" start tag; returns on the action's
  // end tag or at the end of the text.
  template <class Visit>
  static void readChildren(ovn::XmlReader& reader, Visit&& visit);

  Event3dSection* getSection() const { return section_; }
  std::int32_t getKind() const { return kind_; }
  bool isStarted() const { return started_; }
  void setStarted(bool on) { started_ = on; }
  bool isPaused() const { return paused_; }
  void setPaused(bool on) { paused_ = on; }

protected:
  // The in frame is 0 unless the class passes its "timeIn".
  Event3dAct(Event3dSection* section, const char* name, float startFrame, float endFrame, std::int32_t kind,
             float inFrame = 0.0f);

  // The actor of the section's sequence; null without one.
  Event3dActor* getActor() const;
  // The fraction of the window at the scene's current frame: 0 up to the
  // start frame, 1 from the end frame on, and 1 for a window of length 0 or
  // less (never a division by 0).
  float windowFraction() const;
  // The blend-in of v from saved at the scene's current frame t: while
  // start <= t < start + in frame, saved + (v - saved) x sin(k x pi / 2)
  // with k = (t - start) / in frame; v itself otherwise and for an in
  // frame of 0 or less.
  ovn::math::Vector4 blendIn(const ovn::math::Vector4& v, const ovn::math::Vector4& saved) const;

  // The "action" element with the common attributes, appended to parent;
  // null when it could not be made (or parent is null). Classes append
  // their own children to it.
  ovn::XmlElement* writeActionElement(ovn::XmlElement* parent) const;
  // Moves the reader past the action's content to its end tag, or to the
  // end of the text.
  static void skipToActionEnd(ovn::XmlReader& reader);

  Event3dSection* section_;
  std::int32_t kind_;
  bool started_ = false;
  bool paused_ = false;
};

template <class Visit>
void Event3dAct::readChildren(ovn::XmlReader& reader, Visit&& visit) {
  // A "/>" end tag names the start tag whose name was read last, so every
  // start tag's name is read: a child's "/>" then never passes for the
  // action's own.
  for (;;) {
    reader.next();
    const std::int32_t kind = reader.kind();
    if (kind == ovn::XmlReader::kNone) return;
    if (kind == ovn::XmlReader::kStartTag) {
      const std::string name = reader.name();
      visit(reader, name);
    } else if (kind == ovn::XmlReader::kEndTag && reader.nameIs("action")) {
      return;
    }
  }
}

// An action that only keeps its common attributes: it writes its "action"
// element back, passes over its children and does nothing as it plays.
class Event3dActCommon : public Event3dAct {
public:
  void writeXml(ovn::XmlElement* parent) const override { writeActionElement(parent); }
  void readXml(ovn::XmlReader& reader) override { skipToActionEnd(reader); }
  void start() override {}
  void end() override {}
  void update(float /*dt*/) override {}
  void lateUpdate(float /*dt*/, float /*rate*/) override {}

protected:
  using Event3dAct::Event3dAct;
};

// Makes the action class of a document tag (compared whole and
// case-sensitive; allocation tag: the class name) with its section, frames
// and, for the classes that take them, in and out frames. Null for any
// other tag, a null tag, or when memory is exhausted. The block comes from
// arena when one is given (event3d_node.h).
Event3dAct* createEvent3dAct(Event3dSection* section, const char* tag, float startFrame, float endFrame,
                             float inFrame, float outFrame, ovn::NodeArena* arena = nullptr);

// The kind number of a tag's class; -1 for any other tag.
std::int32_t event3dActKind(const char* tag);

}  // namespace vask
