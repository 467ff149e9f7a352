#pragma once
// Event2DManager: the talk sequencer of the home base and the main menu. A
// screen posts a talk (100012: the lines' text key ids in intsA, a lead
// value in intsB, a scene-effect byte in bools and five effect values in
// floats); the sequencer plays its lines one after another through the 2D
// message events that event scripts use: a hero's line (ids 1 to 30, 290
// to 299) goes to the theater scene, every other line to the first
// stage-direction event (slot 0). Around a talk it dims the screen (a
// captured picture and the scene look's event override, which is its
// background blur: strengths A and B its blend alpha and power), preloads the pictures of
// every character the lines name, and runs the actions that tags at the
// start of a line's text ask for ("{face=<character>,<face>,<seconds>}"
// changes a face that many seconds after the line was accepted).
//
// Talks queue first in, first out; one plays at a time, in phases: 0 begin,
// 1 loading, 2 line tags, 3 tag resources, 4 showing, 5 after a skip, 6
// closing, 7 end (five frames). A skip (100021) jumps to phase 5; the end
// sends 100040. A talk's start, each line the theater scene takes, its
// skip and its end are echoed ("event 2d: talk of <n> lines", "event 2d:
// talk line <i>" from 1, "event 2d: talk skipped", "event 2d: talk
// ended").
//
// The sequencer gives back exactly what it took: the event resource
// store's references it added for a talk (none for a talk that never
// began), every tag action's textures when the action goes, and, when it is
// destroyed during a talk, the talk's closing steps run.
//
// One instance, a child of the main-menu task or the home-base scene.
//
// Threads: the task tree's thread (its execute and the message dispatch).

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "engine/text/text_record.h"
#include "game/event/event2d/event2d_message_base.h"
#include "game/event/runtime/event_allocated.h"
#include "game/ui/progress_timer.h"

namespace vask {

// One action a text tag asks for; owned by the sequencer while its line
// shows.
class EventTagAction : public EventAllocated {
public:
  static constexpr std::uint32_t kMaxParams = 4;
  explicit EventTagAction(std::int32_t kind) : kind(kind) {}
  virtual ~EventTagAction() = default;
  EventTagAction(const EventTagAction&) = delete;
  EventTagAction& operator=(const EventTagAction&) = delete;

  virtual void start() {}
  virtual bool isBusy() const { return false; }
  virtual void finish() {}
  virtual void fire() {}

  std::int32_t kind;
  bool done = false;
  // The integers stored in params (at most four).
  std::uint64_t paramCount = 0;
  std::int32_t params[kMaxParams] = {};
  // Seconds after the line's acceptance; a negative delay never fires.
  float delay = 0.0f;
  ProgressTimer timer{0.0f};
};

// "{face=<character>,<face>,<seconds>}": the theater shows the character
// with that face. The master's ids (301, 302) stand for the player's own
// master. The face's textures are referenced from start until the action
// goes.
class EventTagActionChangeFace final : public EventTagAction {
public:
  static constexpr std::int32_t kKind = 2;
  EventTagActionChangeFace() : EventTagAction(kKind) {}
  // The textures it still references are released.
  ~EventTagActionChangeFace() override;

  void start() override;
  // The event resource store loads something.
  bool isBusy() const override;
  void fire() override;
  // Drops the textures start added; nothing the second time.
  void release();

  std::int32_t charaId() const;
  std::int32_t faceId() const { return params[1]; }
  bool holdsTextures() const { return held_; }

private:
  bool held_ = false;
  std::int32_t heldChara_ = -1;
  std::uint32_t heldVariant_ = 0;
  std::int32_t heldFace_ = 0;
};

// One talk in the queue.
struct Event2DTalkRequest {
  // Bits of the first intsB value; a talk plays only while it is 0 (any
  // other talk leaves the queue unplayed).
  std::uint32_t leadValue = 0;
  ovn::SimpleVector<ovn::TextRecord> lines;
  std::int32_t currentLine = 0;
  bool sceneEffect = false;
  // Override strengths A and B, colour whiteness, colour luminance, seconds
  // of the closing fade.
  float effectValues[5] = {};
};

class Event2DManager final : public ovn::TaskBase {
public:
  static constexpr std::int32_t kMessageCategory = 32;
  static constexpr std::int32_t kCodeTalk = 100012;
  static constexpr std::int32_t kCodeSkip = 100021;
  static constexpr std::int32_t kCodeTalkFinished = 100040;
  static constexpr std::int32_t kEndFrames = 5;
  static constexpr std::int32_t kCaptureChannel = 0;
  static constexpr std::int32_t kSkipFadeChannel = 2;
  static constexpr std::uint32_t kColorBalanceOverride = 16;
  enum Phase : std::int32_t {
    kBegin = 0,
    kLoading = 1,
    kLineTags = 2,
    kTagResources = 3,
    kShowing = 4,
    kAfterSkip = 5,
    kClosing = 6,
    kEnd = 7,
  };
  enum LineStatus : std::int32_t { kLineInProgress = 0, kLineShown = 2, kLineClosed = 3 };

  // The instance (tag "Event2DManager", heap 0) under parent when none
  // exists; with a null parent only the instance (or null).
  static Event2DManager* createInstance(ovn::TaskBase* parent);
  static Event2DManager* getInstance();
  // The instance exists and plays a talk or holds one.
  static bool isTalking();
  ~Event2DManager() override;

  bool query() override { return true; }
  void execute(float dt) override;

  // The actions of text's tags, in order, appended to actions (owned by the
  // caller). Tags are read from the earliest one on: a tag of the table
  // that makes no action ("{fadeout", "{fadein"), a tag without "=" and a
  // tag without its "}" (that one dropped) end the scan.
  static void parseTextTags(const ovn::SimpleStringWide& text, ovn::SimpleVector<EventTagAction*>& actions);
  // The action of a tag kind; null for kinds that make none.
  static EventTagAction* createTagAction(std::int32_t kind);

  // The first stage-direction event (slot 0); null when none runs.
  static Event2DMessageBase* stageDirectionEvent();

  bool isBusy() const { return busy_ != 0; }
  std::int32_t phase() const { return phase_; }
  std::int32_t endCountdown() const { return endCountdown_; }
  bool lineAccepted() const { return lineAccepted_; }
  std::uint32_t requestCount() const { return requests_.count(); }
  const Event2DTalkRequest& request(std::uint32_t index) const { return requests_[index]; }
  const ovn::SimpleVector<EventTagAction*>& tagActions() const { return tagActions_; }
  std::uint32_t resourceKeyCount() const { return resourceKeys_.count(); }
  const MessageRequester& requester() const { return requester_; }

private:
  struct ResourceKey {
    std::int32_t charaId;
    std::uint32_t variant;
    std::int32_t face;
  };

  explicit Event2DManager(ovn::TaskBase* parent);
  void onMessage(const message::messageData& message);
  void queueTalk(const message::messageData& message);
  void skip();
  // True once the talk has ended.
  bool updateTalk(float dt);
  void beginSceneEffect();
  void endSceneEffect();
  void requestResources();
  void releaseResources();
  bool submitLine();
  void releaseLine();
  std::int32_t getLineStatus() const;
  // The event that shows line (theater for heroes).
  static Event2DMessageBase* eventFor(const ovn::TextRecord& line);
  void parseLineTags();
  void updateTagActions(float dt);
  void destroyTagActions();
  // Phases 6 and 7's steps after the request left the queue or when the
  // sequencer goes during a talk.
  void runClosingSteps();
  void runEndSteps();

  ovn::SimpleVector<Event2DTalkRequest> requests_;
  std::int32_t busy_ = 0;
  std::int32_t phase_ = kBegin;
  std::int32_t endCountdown_ = 0;
  bool lineAccepted_ = true;
  // The current talk's begin ran (scene effect, help bar state) and its
  // closing steps have not.
  bool talkBegun_ = false;
  bool closingDone_ = false;
  // The begun talk's scene effect, ended with the talk.
  bool effectActive_ = false;
  float closingFadeSeconds_ = 0.0f;
  // Stage-direction slot 0's capture request and override switch before
  // the talk's scene effect.
  bool savedCaptureRequest_ = false;
  bool savedSceneOverride_ = true;
  ovn::SimpleVector<EventTagAction*> tagActions_;
  ovn::SimpleVector<ResourceKey> resourceKeys_;
  // The layouts referenced for the talk: {character, variant, 0}.
  ovn::SimpleVector<ResourceKey> layoutKeys_;
  MessageRequester requester_;
  message::MessageSubscription subscription_;
};

}  // namespace vask
