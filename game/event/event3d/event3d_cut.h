#pragma once
// vask::Event3dCut, Event3dSequence, Event3dSection and Event3dMarker: the
// tree of a 3D cut scene's document. A cut holds sequences (one per actor
// that takes part) and markers; a sequence holds sections; a section holds
// actions. Each parent owns its children and deletes them with itself.
//
// Only cuts and sections write themselves back as XML: a cut writes an
// empty "cut" element (name, enable and its four frames), a section a
// "section" element (name, enable) holding its actions' elements.
//
// Threads: as Event3dNode.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/event/event3d/event3d_node.h"

namespace vask {

class Event3dAct;
class Event3dActor;
class Event3dMarker;
class Event3dSection;
class Event3dSequence;
class Event3dTask;

class Event3dCut final : public Event3dNode {
public:
  // A deltaRate of 0 or below reads as 1.0.
  Event3dCut(Event3dTask* task, const char* name, float startFrame, float endFrame, float deltaRate);
  ~Event3dCut() override;

  std::int32_t getNodeType() const override { return kCut; }
  // The larger of the in frame and the start marker's frame.
  float getStartFrame() const override;
  // The smaller of the out frame (when it lies after the in frame, else the
  // end frame) and the end marker's frame (when one lies after the in frame;
  // with endMarkerOnly only a marker of type 2 counts).
  float getEndFrame(bool endMarkerOnly) const override;
  // [max(start, in, start marker), min(end, out after in, end marker)].
  bool isActiveAt(float frame, bool ignoreCut) const override;
  void writeXml(ovn::XmlElement* parent) const override;
  Event3dCut* getCut() const override { return const_cast<Event3dCut*>(this); }

  // Takes the sequence (null is ignored).
  void addSequence(Event3dSequence* sequence);
  // Creates a marker (tag "Event3dMarker") and appends it; false only when
  // it could not be created.
  bool addMarker(const char* name, std::int32_t index, float frame, bool enabled, std::int32_t type);

  // ---- Run time ----
  // Sequences a cut updates at most, in its update order.
  static constexpr std::uint32_t kMaxUpdated = 150;
  // checkEnd's answers: the next cut plays, the scene stops, the scene waits.
  static constexpr std::int32_t kEndNext = 0;
  static constexpr std::int32_t kEndStop = 1;
  static constexpr std::int32_t kEndWait = 2;
  // The pause reason of a wait marker.
  static constexpr std::uint32_t kWaitPauseMask = 6;
  // A result marker was reached (category 32, its name id attached).
  static constexpr std::int32_t kCodeResultMarker = 100048;

  // The cut becomes the scene's current one: its update order is built, its
  // play rate applied, and each sequence's actor begins at its placement.
  void start(const ovn::math::Vector4& position, const ovn::math::Vector4& rotation);
  // The task's execute: the sequences in update order but the plain models.
  void update(float dt, bool waiting);
  // The task's clock, before the frame advances: the plain models, then the
  // result markers crossed.
  void updateClocked(float dt, bool waiting);
  void lateUpdate(float dt);
  // Ends the started actions and the actors, forgets the markers and
  // announces the result markers not announced yet.
  void end();
  // The end of a play: not paused, no result announced, play rate 1.0, the
  // actions' started flags cleared.
  void reset();
  void pause(std::uint32_t mask);
  void resume();
  // When the cut's window has been left: kEndNext, kEndStop or kEndWait
  // (the cut paused with kWaitPauseMask and 100033 posted).
  std::int32_t checkEnd();
  bool isLoading() const;
  void prepareActions();
  // Rates of 0 or less are ignored; otherwise the game's time scale becomes
  // rate x deltaRate (the Timer's floor and scale) and the actors are told.
  void setPlayRate(float rate);
  float getPlayRate() const { return playRate_; }
  void buildUpdateOrder();
  std::uint32_t getUpdateCount() const { return updateCount_; }
  // The sequence index of update entry i; -1 out of range.
  std::int32_t getUpdateEntry(std::uint32_t i) const { return i < updateCount_ ? updateOrder_[i] : -1; }

  // ---- Markers ----
  // The first marker of name's id and type becomes the start marker (none:
  // -1), then the end marker is found from it.
  void setStartMarker(const char* name, std::int32_t type);
  // The wait or end marker of smallest frame at or after from's (0 without
  // from), from itself left out; the earlier in the list on equal frames.
  void findEndMarker(std::int32_t from);
  void advanceMarkers();
  std::int32_t getStartMarkerType() const;
  std::int32_t getEndMarkerType() const;
  Event3dMarker* getEndMarkerIfEnd() const;
  bool hasFired(std::uint32_t nameId) const;

  // ---- Access ----
  // The actor of the first sequence whose actor is the stage model; null.
  Event3dActor* getStageModel() const;
  Event3dActor* findActorByIndex(std::int32_t index) const;
  bool containsActor(const Event3dActor* actor) const;
  const ovn::SimpleString& getMotionName() const { return motionName_; }
  void setMotionName(const char* name) { motionName_.assignCStr(name); }

  Event3dTask* getTask() const { return task_; }
  const ovn::SimpleVector<Event3dSequence*>& getSequences() const { return sequences_; }
  const ovn::SimpleVector<Event3dMarker*>& getMarkers() const { return markers_; }
  float getDeltaRate() const { return deltaRate_; }
  // The start and end markers (indices into the markers; -1 for none).
  Event3dMarker* getStartMarker() const;
  Event3dMarker* getEndMarker() const;

private:
  Event3dTask* task_;
  ovn::SimpleVector<Event3dSequence*> sequences_;
  ovn::SimpleVector<Event3dMarker*> markers_;
  float deltaRate_;
  std::int32_t startMarker_ = -1;
  std::int32_t endMarker_ = -1;
  // ---- Run time ----
  void announceResultMarkers(bool crossedOnly);

  float playRate_ = 1.0f;
  // rate x deltaRate, handed to the actors by address.
  float timeScale_ = 1.0f;
  ovn::SimpleString motionName_;
  std::uint32_t pauseMask_ = 0;
  ovn::SimpleVector<std::uint32_t> firedMarkers_;
  std::int32_t updateOrder_[kMaxUpdated] = {};
  std::uint32_t updateCount_ = 0;
};

class Event3dSequence final : public Event3dNode {
public:
  // Placement modes.
  static constexpr std::int32_t kPlaceAtScene = 0;
  static constexpr std::int32_t kPlaceAtJoint = 2;
  // A file name keeps at most this many characters (and its zero).
  static constexpr std::uint32_t kFileCapacity = 64;

  // name is the actor kind word, target the actor's name (null: none); the
  // files are copied with at most 63 characters each (null reads as empty).
  Event3dSequence(Event3dCut* cut, const char* name, const ovn::math::Vector4& initPos, const char* target,
                  std::int32_t id, const char* file, const char* file2, const char* file3, std::int32_t index,
                  std::int32_t placementMode);
  ~Event3dSequence() override;

  std::int32_t getNodeType() const override { return kSequence; }
  // A sequence writes nothing.
  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  Event3dCut* getCut() const override { return cut_; }

  // Takes the section (null is ignored).
  void addSection(Event3dSection* section);
  void setPauseMotion(const char* name);
  void setPauseAddMotion(const char* name);
  // The next three are handed on to the actor: the pause motions as
  // motions to load (flag 0), the automatic assignment, the flags.
  void setAutoAssign(std::int32_t value);
  void setFlags(std::int32_t flags);

  // ---- Run time ----
  // The actor takes the pause motions and begins at position plus initPos
  // turned by rotation (w 1).
  void begin(const ovn::math::Vector4& position, const ovn::math::Vector4& rotation);
  // Per enabled section: unless waiting the end and start passes, then the
  // update pass; then the actor's update.
  void update(float dt, bool waiting);
  void lateUpdate(float dt);
  // The started actions end, then the actor (false).
  void end();
  void clearStarted();

  const ovn::SimpleVector<Event3dSection*>& getSections() const { return sections_; }
  // The actor the sequence drives (owned by the scene's actor factory; may be null).
  Event3dActor* getActor() const { return actor_; }
  const ovn::SimpleString& getTarget() const { return target_; }
  std::int32_t getPlacementMode() const { return placementMode_; }
  std::int32_t getActorId() const { return actorId_; }
  const ovn::math::Vector4& getInitPos() const { return initPos_; }
  // File 0 to 2 ("file", "file2", "file3"); empty for another number.
  const char* getFile(std::int32_t number) const;
  const ovn::SimpleString& getPauseMotion() const { return pauseMotion_; }
  const ovn::SimpleString& getPauseAddMotion() const { return pauseAddMotion_; }
  std::int32_t getAutoAssign() const { return autoAssign_; }
  std::int32_t getFlags() const { return flags_; }

private:
  ovn::SimpleVector<Event3dSection*> sections_;
  Event3dCut* cut_;
  Event3dActor* actor_ = nullptr;
  ovn::math::Vector4 initPos_;
  ovn::SimpleString target_;
  ovn::SimpleString pauseMotion_;
  ovn::SimpleString pauseAddMotion_;
  std::int32_t placementMode_;
  std::int32_t actorId_;
  std::int32_t autoAssign_ = -1;
  std::int32_t flags_ = 0;
  char files_[3][kFileCapacity] = {};
};

class Event3dSection final : public Event3dNode {
public:
  explicit Event3dSection(Event3dSequence* sequence, const char* name);
  ~Event3dSection() override;

  std::int32_t getNodeType() const override { return kSection; }
  void writeXml(ovn::XmlElement* parent) const override;
  Event3dCut* getCut() const override;

  // Takes the action (null is ignored).
  void addAction(Event3dAct* action);

  // ---- Run time: the passes over the enabled actions at the scene's frame ----
  void endLeftActions();
  void startEnteredActions();
  // While waiting, the action's own window alone decides.
  void updateActions(float dt, bool waiting);
  void lateUpdate(float dt);
  void endStartedActions();
  void clearStarted();
  void pauseActions(std::uint32_t mask);
  void resumeActions(std::uint32_t mask);
  void prepareActions();
  bool isLoading() const;

  Event3dSequence* getSequence() const { return sequence_; }
  const ovn::SimpleVector<Event3dAct*>& getActions() const { return actions_; }

private:
  Event3dSequence* sequence_;
  ovn::SimpleVector<Event3dAct*> actions_;
};

class Event3dMarker final : public Event3dNode {
public:
  // Marker types.
  static constexpr std::int32_t kWait = 1;
  static constexpr std::int32_t kEnd = 2;
  static constexpr std::int32_t kResult = 3;

  // The frame is the start frame; end and in frame are 0.
  Event3dMarker(Event3dCut* cut, const char* name, float frame, std::int32_t type);

  std::int32_t getNodeType() const override { return kMarker; }
  // A marker writes nothing.
  void writeXml(ovn::XmlElement* /*parent*/) const override {}
  Event3dCut* getCut() const override { return cut_; }

  std::uint32_t getMarkerNameId() const { return markerNameId_; }
  std::int32_t getType() const { return type_; }
  float getFrame() const { return startFrame_; }

private:
  Event3dCut* cut_;
  std::uint32_t markerNameId_;
  std::int32_t type_;
};

}  // namespace vask
